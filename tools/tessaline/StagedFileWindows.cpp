// StagedFile on Windows (tessaline.exe): the file is made and flushed through
// the wide API, and put in place by ReplaceFileW, which keeps the
// destination's attributes and security as the Linux build keeps its mode, or
// by MoveFileExW with write-through for a new destination.
#include <windows.h>

#include <random>

#include "StagedFile.h"
#include "tools/package/LocalFile.h"

namespace tessaline {
namespace {

std::string SystemError(DWORD code) {
    return "Windows error " + std::to_string(code);
}

}  // namespace

StagedFile::~StagedFile() {
    if (!path_.empty())
        DeleteFileW(package::LocalPath(path_).wstring().c_str());
}

bool StagedFile::Create(const std::string& destination, std::string& error) {
    destination_ = destination;
    const std::filesystem::path target = package::LocalPath(destination);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = L".";
    std::random_device seed;
    std::mt19937_64 numbers(seed());
    DWORD code = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < 100 && code == ERROR_FILE_EXISTS; ++attempt) {
        const std::filesystem::path staged =
            folder / (L"." + target.filename().wstring() + L"." + std::to_wstring(numbers()));
        const HANDLE file = CreateFileW(staged.wstring().c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            path_ = staged.u8string();
            return true;
        }
        code = GetLastError();
    }
    error = SystemError(code);
    return false;
}

bool StagedFile::PutInPlace(std::string& error) {
    // Full paths: Wine's ReplaceFileW refuses a relative one (error 267).
    std::error_code ignored;
    const std::wstring staged =
        std::filesystem::absolute(package::LocalPath(path_), ignored).wstring();
    const std::wstring destination =
        std::filesystem::absolute(package::LocalPath(destination_), ignored).wstring();
    // On the disk before it takes the destination's name: a crash then
    // leaves the old file or the new one, never a name without its data.
    const HANDLE file = CreateFileW(staged.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool flushed = file != INVALID_HANDLE_VALUE && FlushFileBuffers(file);
    const DWORD flushError = GetLastError();
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    if (!flushed) {
        error = SystemError(flushError);
        return false;
    }
    const bool replaced =
        GetFileAttributesW(destination.c_str()) != INVALID_FILE_ATTRIBUTES
            ? ReplaceFileW(destination.c_str(), staged.c_str(), nullptr,
                           REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
            : MoveFileExW(staged.c_str(), destination.c_str(), MOVEFILE_WRITE_THROUGH);
    if (!replaced) {
        error = SystemError(GetLastError());
        return false;
    }
    path_.clear();
    return true;
}

}  // namespace tessaline
