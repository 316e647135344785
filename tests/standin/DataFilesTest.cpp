// Data files (CreateFileW for reading, writing and appending; ReadFile,
// WriteFile, FlushFileBuffers), a link's reparse point read through its
// handle (DeviceIoControl), and the system's Windows folder.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FileSystemTestDrive.h"
#include "platform/posix/FaultInjection.h"

namespace {

class DataFiles : public TestDrive {
protected:
    // A test that leaves a handle open fails here, so each handle must be closed on the test's
    // normal path.
    void TearDown() override {
        TestDrive::TearDown();
        EXPECT_EQ(standin::OpenKernelHandleCount(), 0u);
    }

    // FILE_FLAG_BACKUP_SEMANTICS is left out of the default flags; Windows needs it to open a
    // directory, and without it the open is refused with ERROR_ACCESS_DENIED, the "error 5"
    // expected below.
    static HANDLE Open(const wchar_t* path, DWORD access, DWORD disposition,
                       DWORD flags = FILE_FLAG_OPEN_REPARSE_POINT) {
        return CreateFileW(path, access, FILE_SHARE_READ, nullptr, disposition, flags, nullptr);
    }

    // Writes `text` through a handle opened with `access` and `disposition`;
    // the error code of the call that failed, else 0.
    static DWORD Write(const wchar_t* path, DWORD access, DWORD disposition,
                       const std::string& text) {
        HANDLE file = Open(path, access, disposition);
        if (file == INVALID_HANDLE_VALUE)
            return GetLastError();
        DWORD written = 0;
        DWORD error = 0;
        // The flush runs only after a successful write. The error is fetched before CloseHandle,
        // which could replace it.
        if (!WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
            !FlushFileBuffers(file))
            error = GetLastError();
        // On success the whole text must have been written; after an error this compares `written`
        // with itself and so asks nothing.
        EXPECT_EQ(error == 0 ? text.size() : written, written);
        EXPECT_TRUE(CloseHandle(file));
        return error;
    }

    // The whole file read in pieces of three bytes; "error N" when a call fails.
    static std::string Read(const wchar_t* path, DWORD flags = FILE_FLAG_OPEN_REPARSE_POINT) {
        HANDLE file = Open(path, GENERIC_READ, OPEN_EXISTING, flags);
        if (file == INVALID_HANDLE_VALUE)
            return "error " + std::to_string(GetLastError());
        std::string text;
        char piece[3];
        DWORD got = 0;
        // A read at the end of the file succeeds with zero bytes, which ends the loop. The small
        // piece makes the file position count: the 13 bytes of "first\nsecond\n" take five reads
        // and a sixth that finds the end.
        while (ReadFile(file, piece, sizeof piece, &got, nullptr) && got > 0)
            text.append(piece, got);
        EXPECT_TRUE(CloseHandle(file));
        return text;
    }
};

TEST_F(DataFiles, ANewFileIsWrittenThenAppendedToAndRead) {
    MakeDirectory("state");
    EXPECT_EQ(Write(L"C:\\state\\j", GENERIC_WRITE, CREATE_NEW, "first\n"), 0u);
    // FILE_APPEND_DATA without the right to write data puts each write at the end of the file, so
    // the new handle does not overwrite "first".
    EXPECT_EQ(Write(L"C:\\state\\j", FILE_APPEND_DATA | SYNCHRONIZE, OPEN_EXISTING, "second\n"),
              0u);
    EXPECT_EQ(Read(L"C:\\state\\j"), "first\nsecond\n");
    EXPECT_EQ(Write(L"C:\\state\\j", GENERIC_WRITE, CREATE_NEW, "again"), ERROR_FILE_EXISTS)
        << "CREATE_NEW never opens what is there";
    EXPECT_EQ(Read(L"C:\\state\\missing"), "error 2");
    EXPECT_EQ(Write(L"C:\\state\\missing", FILE_APPEND_DATA, OPEN_EXISTING, "x"),
              ERROR_FILE_NOT_FOUND);
    // Here the directory is missing, not just the last name, and that has a code of its own.
    EXPECT_EQ(Write(L"C:\\nowhere\\j", GENERIC_WRITE, CREATE_NEW, "x"), ERROR_PATH_NOT_FOUND);
}

// What Windows refuses: reading through a handle opened to write and the
// reverse, a directory, and combinations the library never asks for.
TEST_F(DataFiles, HandlesDoOnlyWhatTheyWereOpenedFor) {
    MakeDirectory("state");
    MakeFile("state/j", "data");
    HANDLE reading = Open(L"C:\\state\\j", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(reading, INVALID_HANDLE_VALUE);
    // Starts at a value other than 0, so that the check below proves the failed call reset it.
    DWORD count = 7;
    EXPECT_FALSE(WriteFile(reading, "x", 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(FlushFileBuffers(reading));
    EXPECT_TRUE(CloseHandle(reading));

    HANDLE appending = Open(L"C:\\state\\j", FILE_APPEND_DATA, OPEN_EXISTING);
    ASSERT_NE(appending, INVALID_HANDLE_VALUE);
    char byte;
    EXPECT_FALSE(ReadFile(appending, &byte, 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(CloseHandle(appending));

    EXPECT_EQ(Read(L"C:\\state"), "error 5") << "a directory is no data file";
    // Reading and writing through one handle is refused at the open, so there is no handle to
    // close.
    EXPECT_EQ(Open(L"C:\\state\\j", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(WriteFile(INVALID_HANDLE_VALUE, "x", 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// Opened with FILE_FLAG_OPEN_REPARSE_POINT, a link is the link itself: it
// holds no data and takes none, whatever it points at; without the flag it
// is followed.
TEST_F(DataFiles, ALinkAtTheNameIsOpenedItselfWithTheFlag) {
    MakeDirectory("state");
    MakeFile("secret.txt", "secret");
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\state\\j", L"C:\\secret.txt", 0));
    // The open succeeds, or the text would begin with "error"; the link just has no bytes to give.
    EXPECT_EQ(Read(L"C:\\state\\j"), "");
    EXPECT_EQ(Write(L"C:\\state\\j", FILE_APPEND_DATA, OPEN_EXISTING, "x"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(Read(L"C:\\state\\j", 0), "secret");
    // The link itself occupies the name, so CREATE_NEW refuses and does not look at the target.
    EXPECT_EQ(Write(L"C:\\state\\j", GENERIC_WRITE, CREATE_NEW, "x"), ERROR_FILE_EXISTS);
}

TEST_F(DataFiles, EachCallFailsAsPlanned) {
    MakeDirectory("state");
    MakeFile("state/j", "data");
    const struct {
        const char* function;
        DWORD code;
    } cases[] = {{"WriteFile", 112}, {"FlushFileBuffers", 1117}};
    for (const auto& c : cases) {
        // The fault hits the first call of that function and is then used up. In the second round
        // WriteFile therefore works again, and Write gets as far as the failing flush. That one
        // write is the "x" found in "datax" at the end.
        standin::InjectFault(c.function, 1, c.code);
        EXPECT_EQ(Write(L"C:\\state\\j", FILE_APPEND_DATA, OPEN_EXISTING, "x"), c.code)
            << c.function;
    }
    standin::InjectFault("ReadFile", 1, ERROR_ACCESS_DENIED);
    HANDLE file = Open(L"C:\\state\\j", GENERIC_READ, OPEN_EXISTING);
    char piece[8];
    // Not 0 at the start, so that the check shows the failed read cleared it.
    DWORD got = 5;
    EXPECT_FALSE(ReadFile(file, piece, sizeof piece, &got, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(Read(L"C:\\state\\j"), "datax")
        << "a failed write wrote nothing; a failed flush came after its write";
}

// The reparse point of what stands at `path`: its tag, its print and
// substitute names and its flags, as the library parses them.
struct ReparsePoint {
    // The code from the open or from DeviceIoControl, whichever failed; otherwise 0.
    DWORD error = 0;
    DWORD tag = 0;
    std::wstring substituteName;
    std::wstring printName;
    // Stays 0 for a mount point, whose reparse data has no flags field.
    DWORD flags = 0;
};

// Joins pairs of bytes, low byte first, into units: 0x43 0x00 becomes 'C'. The length is in bytes,
// as the reparse data gives it, and a single byte left at the end is ignored. The names are taken
// by length, so no terminator is needed.
std::wstring Utf16(const BYTE* at, WORD bytes) {
    std::wstring text;
    for (WORD i = 0; i + 1 < bytes; i += 2)
        text.push_back(static_cast<wchar_t>(at[i] | at[i + 1] << 8));
    return text;
}

ReparsePoint ReadReparsePoint(const wchar_t* path) {
    ReparsePoint point;
    // FILE_FLAG_OPEN_REPARSE_POINT opens the link instead of its target, so a link to nothing can
    // be read too. FILE_FLAG_BACKUP_SEMANTICS is needed for directories and directory links.
    HANDLE entry = CreateFileW(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (entry == INVALID_HANDLE_VALUE) {
        point.error = GetLastError();
        return point;
    }
    // No reparse data may be larger than this, so one call is enough and no retry with a bigger
    // buffer is needed.
    std::vector<BYTE> data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    DWORD got = 0;
    if (!DeviceIoControl(entry, FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(),
                         static_cast<DWORD>(data.size()), &got, nullptr)) {
        point.error = GetLastError();
    } else {
        std::memcpy(&point.tag, &data[0], 4);
        if (got >= 16) {
            // After the tag, a length and a reserved word, byte 8 starts four words: offset and
            // length of the substitute name, then of the print name, all in bytes. The offsets
            // count from the start of the names, which is 20 for a symbolic link, whose flags take
            // bytes 16 to 19, and 16 for a mount point.
            WORD field[4];
            std::memcpy(field, &data[8], sizeof field);
            const size_t names = point.tag == IO_REPARSE_TAG_SYMLINK ? 20 : 16;
            if (point.tag == IO_REPARSE_TAG_SYMLINK)
                std::memcpy(&point.flags, &data[16], 4);
            point.substituteName = Utf16(&data[names + field[0]], field[1]);
            point.printName = Utf16(&data[names + field[2]], field[3]);
        }
    }
    EXPECT_TRUE(CloseHandle(entry));
    return point;
}

TEST_F(DataFiles, AReparsePointIsReadThroughItsHandle) {
    MakeDirectory("Apps/App 1.2");
    MakeFile("file.txt");
    MakeDirectory("links");
    ASSERT_TRUE(
        CreateSymbolicLinkW(L"C:\\links\\dir", L"C:\\Apps\\App 1.2", SYMBOLIC_LINK_FLAG_DIRECTORY));
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\links\\file", L"C:\\file.txt", 0));
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\links\\near", L"..\\Apps\\App 1.2",
                                    SYMBOLIC_LINK_FLAG_DIRECTORY));
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\links\\gone", L"C:\\gone", 0));
    ASSERT_TRUE(
        CreateSymbolicLinkW(L"C:\\links\\junction", L"C:\\Apps", SYMBOLIC_LINK_FLAG_DIRECTORY));
    // The entry is created as a directory link and then given the mount point tag, so the same
    // target is read back through the other layout.
    standin::SetReparseTag(Posix("links/junction"), IO_REPARSE_TAG_MOUNT_POINT);
    const struct {
        const wchar_t* path;
        DWORD tag;
        std::wstring printName;
        DWORD flags;
    } cases[] = {
        {L"C:\\links\\dir", IO_REPARSE_TAG_SYMLINK, L"C:\\Apps\\App 1.2", 0},
        {L"C:\\links\\file", IO_REPARSE_TAG_SYMLINK, L"C:\\file.txt", 0},
        {L"C:\\links\\near", IO_REPARSE_TAG_SYMLINK, L"..\\Apps\\App 1.2", SYMLINK_FLAG_RELATIVE},
        {L"C:\\links\\gone", IO_REPARSE_TAG_SYMLINK, L"C:\\gone", 0},
        {L"C:\\links\\junction", IO_REPARSE_TAG_MOUNT_POINT, L"C:\\Apps", 0},
    };
    for (const auto& c : cases) {
        const ReparsePoint point = ReadReparsePoint(c.path);
        EXPECT_EQ(point.error, 0u);
        EXPECT_EQ(point.tag, c.tag);
        EXPECT_EQ(point.printName, c.printName);
        EXPECT_EQ(point.substituteName, c.flags ? c.printName : L"\\??\\" + c.printName);
        EXPECT_EQ(point.flags, c.flags);
    }
    // A plain file and a directory both open without trouble; it is DeviceIoControl that reports
    // that they are no links.
    EXPECT_EQ(ReadReparsePoint(L"C:\\file.txt").error, ERROR_NOT_A_REPARSE_POINT);
    EXPECT_EQ(ReadReparsePoint(L"C:\\Apps").error, ERROR_NOT_A_REPARSE_POINT);
    standin::InjectFault("DeviceIoControl", 1, ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadReparsePoint(L"C:\\links\\dir").error, ERROR_ACCESS_DENIED);
}

// The handle holds the link it opened: another link put at its name after
// the open (the first moved aside, as another process may) is not read.
TEST_F(DataFiles, AReparsePointIsTheOpenedLinksAfterASwap) {
    MakeDirectory("Apps/App 1.2");
    MakeFile("file.txt");
    MakeDirectory("links");
    ASSERT_TRUE(
        CreateSymbolicLinkW(L"C:\\links\\dir", L"C:\\Apps\\App 1.2", SYMBOLIC_LINK_FLAG_DIRECTORY));
    HANDLE opened = CreateFileW(L"C:\\links\\dir", FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(opened, INVALID_HANDLE_VALUE);
    ASSERT_EQ(std::rename(Posix("links/dir").c_str(), Posix("links/aside").c_str()), 0);
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\links\\dir", L"C:\\file.txt", 0));
    // Read here through the old handle, because ReadReparsePoint opens by name and would find the
    // new link.
    std::vector<BYTE> data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    DWORD got = 0;
    EXPECT_TRUE(DeviceIoControl(opened, FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(),
                                static_cast<DWORD>(data.size()), &got, nullptr));
    EXPECT_TRUE(CloseHandle(opened));
    // Makes sure the fixed part of a symbolic link's data, 20 bytes, is there before it is
    // indexed. The handle is already closed, so a failure here leaves none open.
    ASSERT_GE(got, 20u);
    WORD printAt = 0;
    WORD printBytes = 0;
    // Bytes 12 and 14 hold the offset and length of the print name, the last two of the four words
    // that ReadReparsePoint takes at once.
    std::memcpy(&printAt, &data[12], sizeof printAt);
    std::memcpy(&printBytes, &data[14], sizeof printBytes);
    EXPECT_EQ(Utf16(&data[20 + printAt], printBytes), L"C:\\Apps\\App 1.2");
    EXPECT_EQ(ReadReparsePoint(L"C:\\links\\dir").printName, L"C:\\file.txt")
        << "a new handle reads the link now at the name";
}

TEST_F(DataFiles, TheWindowsFolderComesAsTheBufferAllows) {
    wchar_t buffer[32];
    EXPECT_EQ(GetSystemWindowsDirectoryW(buffer, 32), 10u);
    EXPECT_EQ(std::wstring(buffer), L"C:\\Windows");
    // "C:\Windows" has ten characters and needs room for eleven with the null. Success returns the
    // length without the null, 10; a buffer too small returns the size needed, 11, so a result not
    // below the given size means nothing usable was written.
    EXPECT_EQ(GetSystemWindowsDirectoryW(buffer, 10), 11u) << "the size with the null";
    EXPECT_EQ(GetSystemWindowsDirectoryW(nullptr, 0), 11u);
    standin::InjectFault("GetSystemWindowsDirectoryW", 1, ERROR_ACCESS_DENIED);
    // 0 is neither a length nor a size, so it marks failure and GetLastError holds the reason.
    EXPECT_EQ(GetSystemWindowsDirectoryW(buffer, 32), 0u);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

}  // namespace
