/*
 * Reads, appends to and replaces small data files through handles that share reading only. Both
 * ways of writing go through one loop that ends with a flush, so success means the bytes were
 * handed to the disk. Replacement writes a second file first and renames it, so a failure while
 * writing leaves the earlier content alone.
 */
#include "linkops/DataFile.h"

#include "platform/Platform.h"

namespace linkops {

namespace {

// Sharing for reading only: nothing else writes the file while a handle is open.
constexpr DWORD kShareReading = FILE_SHARE_READ;
constexpr DWORD kFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
// The longest piece read or written at once.
constexpr DWORD kPiece = 64 * 1024;

HANDLE OpenFile(const std::wstring& path, DWORD access, DWORD disposition) {
    return CreateFileW(path.c_str(), access, kShareReading, nullptr, disposition, kFlags, nullptr);
}

// Writes in pieces of at most kPiece: 150000 bytes go out as 65536, 65536 and 18928. Empty input
// skips the loop and is only flushed.
bool WriteAll(HANDLE file, const std::string& bytes) {
    for (size_t at = 0; at < bytes.size();) {
        const DWORD piece =
            bytes.size() - at < kPiece ? static_cast<DWORD>(bytes.size() - at) : kPiece;
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + at, piece, &written, nullptr))
            return false;
        // Advances by what was really written, so a short write is continued from where it
        // stopped.
        at += written;
    }
    return FlushFileBuffers(file) != 0;
}

// The handle lives only in this function: ReplaceDataFile can rename the file only once it is
// closed, because the sharing mode does not allow deletion or renaming.
bool WriteNewFile(const std::wstring& path, const std::string& content) {
    msistd::FileHandle file(OpenFile(path, GENERIC_WRITE, CREATE_NEW));
    return file.Valid() && WriteAll(file.Get(), content);
}

}  // namespace

bool ReadDataFile(const std::wstring& path, std::string& content) {
    content.clear();
    msistd::FileHandle file(OpenFile(path, GENERIC_READ, OPEN_EXISTING));
    if (!file.Valid())
        return false;
    char piece[4096];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), piece, sizeof piece, &got, nullptr))
            return false;
        // A successful read of zero bytes marks the end of the file. When a read fails earlier,
        // `content` keeps the pieces read so far.
        if (got == 0)
            return true;
        content.append(piece, got);
    }
}

// FILE_APPEND_DATA without the right to write data makes the system put each write at the end; a
// new file starts empty, so its writes simply follow one another.
bool AppendedFile::Open(const std::wstring& path, Mode mode) {
    if (file.Valid()) {
        SetLastError(ERROR_INVALID_HANDLE_STATE);
        return false;
    }
    *file.Receiver() = mode == Mode::CreateNew
                           ? OpenFile(path, GENERIC_WRITE, CREATE_NEW)
                           : OpenFile(path, FILE_APPEND_DATA | SYNCHRONIZE, OPEN_EXISTING);
    return file.Valid();
}

bool AppendedFile::Append(const std::string& bytes) {
    return WriteAll(file.Get(), bytes);
}

bool ReplaceDataFile(const std::wstring& path, const std::string& content) {
    const std::wstring fresh = path + L".new";
    // One left by a run that stopped half-way is of no use.
    DeleteFileW(fresh.c_str());
    if (WriteNewFile(fresh, content) &&
        MoveFileExW(fresh.c_str(), path.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // Keeps the error of the failed write or rename from being overwritten by the clean-up's
    // DeleteFileW.
    const msistd::KeptLastError kept;
    DeleteFileW(fresh.c_str());
    return false;
}

}  // namespace linkops
