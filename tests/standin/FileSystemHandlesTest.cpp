// CreateFileW, GetFileInformationByHandleEx and SetFileInformationByHandle:
// a handle opens the entry itself, reads its attributes and tag, deletes
// and renames it, and stays bound to what it opened when the name is
// swapped for something else.
#include <cstddef>
#include <cstring>
#include <vector>

#include "FileSystemTestDrive.h"
#include "platform/posix/WideText.h"
#include "platform/posix/FaultInjection.h"

namespace {

using Handles = TestDrive;

constexpr DWORD kDir = FILE_ATTRIBUTE_DIRECTORY;
constexpr DWORD kFile = FILE_ATTRIBUTE_ARCHIVE;
constexpr DWORD kLink = FILE_ATTRIBUTE_REPARSE_POINT;
// DELETE covers deleting and renaming, FILE_READ_ATTRIBUTES covers reading the tag. READ_CONTROL
// is left out, so reading the owner through such a handle is refused.
constexpr DWORD kForSteps = DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;

// The default flags matter together: FILE_FLAG_OPEN_REPARSE_POINT opens a link itself instead of
// its target, and FILE_FLAG_BACKUP_SEMANTICS is what lets a directory be opened at all. Sharing
// everything, deletion included, keeps the handle from blocking other opens. Returns
// INVALID_HANDLE_VALUE on failure, with the reason in the last error.
HANDLE Open(const wchar_t* path, DWORD access = kForSteps,
            DWORD flags = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS) {
    return CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, flags, nullptr);
}

bool ReadTag(HANDLE handle, FILE_ATTRIBUTE_TAG_INFO& info) {
    return GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof info) != 0;
}

// Needs a handle opened with DELETE. On Windows the entry goes when its last handle closes, so the
// tests look for it only after CloseHandle.
bool Delete(HANDLE handle) {
    FILE_DISPOSITION_INFO disposition = {TRUE};
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

bool Rename(HANDLE handle, const std::wstring& to, bool replace = false) {
    // FILE_RENAME_INFO ends in a name of variable length, so the buffer is the offset of FileName
    // plus the characters and a terminator. "C:\current" has 10 characters and takes room for 11.
    std::vector<std::byte> buffer(offsetof(FILE_RENAME_INFO, FileName) +
                                  (to.size() + 1) * sizeof(WCHAR));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = replace;
    rename->RootDirectory = nullptr;
    // The length is in bytes and leaves out the terminator, although the terminator is copied
    // below: 10 characters count as 10 * sizeof(WCHAR).
    rename->FileNameLength = static_cast<DWORD>(to.size() * sizeof(WCHAR));
    std::memcpy(rename->FileName, to.c_str(), (to.size() + 1) * sizeof(WCHAR));
    return SetFileInformationByHandle(handle, FileRenameInfo, rename,
                                      static_cast<DWORD>(buffer.size())) != 0;
}

TEST_F(Handles, AHandleReadsTheEntryItselfAndItsTag) {
    MakeDirectory("dir");
    MakeFile("file.txt");
    MakeFile("placeholder.txt");
    standin::SetReparseTag(Posix("placeholder.txt"), 0x9000001Aul);  // a cloud file
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\dirlink", L"C:\\dir", 1));
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\filelink", L"C:\\file.txt", 0));
    // The target never exists; the directory bit expected below can only come from the flag given
    // here.
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\dangling", L"C:\\gone", 1));
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\junction", L"C:\\dir", 1));
    standin::SetReparseTag(Posix("junction"), IO_REPARSE_TAG_MOUNT_POINT);
    // The junction is opened with a trailing separator and must still give the link itself, not
    // the directory behind it. Entries that are no reparse points, the drive root among them,
    // report tag 0.
    const struct {
        const wchar_t* path;
        DWORD attributes;
        DWORD tag;
    } cases[] = {
        {L"C:\\dir", kDir, 0},
        {L"C:\\file.txt", kFile, 0},
        {L"C:\\placeholder.txt", kFile | kLink, 0x9000001Au},
        {L"C:\\dirlink", kDir | kLink, IO_REPARSE_TAG_SYMLINK},
        {L"C:\\filelink", kFile | kLink, IO_REPARSE_TAG_SYMLINK},
        {L"C:\\dangling", kDir | kLink, IO_REPARSE_TAG_SYMLINK},
        {L"C:\\junction\\", kDir | kLink, IO_REPARSE_TAG_MOUNT_POINT},
        {L"C:\\", kDir, 0},
    };
    for (const auto& c : cases) {
        HANDLE handle = Open(c.path);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE) << standin::ToUtf8(c.path);
        FILE_ATTRIBUTE_TAG_INFO info = {};
        EXPECT_TRUE(ReadTag(handle, info)) << standin::ToUtf8(c.path);
        EXPECT_EQ(info.FileAttributes, c.attributes) << standin::ToUtf8(c.path);
        EXPECT_EQ(info.ReparseTag, c.tag) << standin::ToUtf8(c.path);
        EXPECT_TRUE(CloseHandle(handle));
    }
    // A flags value of 0 stands for the usual pair of flags, filled in by the loop below. A
    // missing last name and a missing folder give different codes, and a file name followed by a
    // separator is refused.
    const struct {
        const wchar_t* path;
        DWORD flags;
        DWORD error;
    } refusals[] = {
        {L"C:\\dir", FILE_FLAG_OPEN_REPARSE_POINT, ERROR_ACCESS_DENIED},  // no backup semantics
        {L"C:\\missing", 0, ERROR_FILE_NOT_FOUND},
        {L"C:\\none\\missing", 0, ERROR_PATH_NOT_FOUND},
        {L"C:\\file.txt\\", 0, 123u},
    };
    for (const auto& r : refusals) {
        // The "|" binds tighter than "?:", so the fallback is both flags combined, while a nonzero
        // r.flags is used alone.
        EXPECT_EQ(
            Open(r.path, kForSteps,
                 r.flags ? r.flags : FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS),
            INVALID_HANDLE_VALUE)
            << standin::ToUtf8(r.path);
        EXPECT_EQ(GetLastError(), r.error) << standin::ToUtf8(r.path);
    }
}

TEST_F(Handles, TheAccessAskedForDecidesWhatTheHandleMayDo) {
    MakeFile("file.txt");
    // READ_CONTROL alone allows neither reading attributes nor deleting, though the open itself
    // succeeds.
    HANDLE owner = Open(L"C:\\file.txt", READ_CONTROL);
    FILE_ATTRIBUTE_TAG_INFO info = {};
    EXPECT_FALSE(ReadTag(owner, info));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(Delete(owner));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(CloseHandle(owner));

    HANDLE steps = Open(L"C:\\file.txt");
    PSID sid = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // The opposite case: a handle good for deleting may not read the owner. GetSecurityInfo
    // returns its error code directly, so the last error is not consulted.
    EXPECT_EQ(GetSecurityInfo(steps, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &sid, nullptr,
                              nullptr, nullptr, &descriptor),
              ERROR_ACCESS_DENIED);
    // A disposition of FALSE is a valid request that deletes nothing; the file must still be there
    // after the close.
    FILE_DISPOSITION_INFO keep = {FALSE};
    EXPECT_TRUE(SetFileInformationByHandle(steps, FileDispositionInfo, &keep, sizeof keep));
    EXPECT_FALSE(SetFileInformationByHandle(steps, FileBasicInfo, &keep, sizeof keep));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(CloseHandle(steps));
    EXPECT_TRUE(Exists("file.txt"));
    // The handle was closed above, so the refusal is now about the handle and no longer about its
    // access.
    EXPECT_FALSE(ReadTag(steps, info));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(Handles, DeletingTakesTheEntryItselfAndNeverADirectoryThatHoldsAnything) {
    MakeDirectory("target");
    MakeFile("target/a.txt", "a");
    MakeDirectory("empty");
    MakeDirectory("full");
    MakeFile("full/b.txt");
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\dirlink", L"C:\\target", 1));
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\filelink", L"C:\\target\\a.txt", 0));
    // Both links go although their targets exist and "target" is not empty, because the handle is
    // on the link. Only a real directory is checked for contents, and the drive root is refused
    // outright.
    const struct {
        const wchar_t* path;
        bool deleted;
        DWORD error;
    } cases[] = {
        {L"C:\\dirlink", true, ERROR_SUCCESS}, {L"C:\\filelink", true, ERROR_SUCCESS},
        {L"C:\\empty", true, ERROR_SUCCESS},   {L"C:\\full", false, ERROR_DIR_NOT_EMPTY},
        {L"C:\\", false, ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        HANDLE handle = Open(c.path);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE) << standin::ToUtf8(c.path);
        // Set to a code no case expects. A successful delete must then reset it to ERROR_SUCCESS
        // itself, since a value left untouched would fail the check.
        SetLastError(ERROR_INVALID_PARAMETER);
        EXPECT_EQ(Delete(handle), c.deleted) << standin::ToUtf8(c.path);
        EXPECT_EQ(GetLastError(), c.error) << standin::ToUtf8(c.path);
        EXPECT_TRUE(CloseHandle(handle));
    }
    EXPECT_FALSE(Exists("dirlink"));
    EXPECT_FALSE(Exists("filelink"));
    EXPECT_FALSE(Exists("empty"));
    // The refused delete must not have emptied the directory on the way, and deleting links must
    // not have reached their target.
    EXPECT_TRUE(Exists("full/b.txt"));
    EXPECT_TRUE(Exists("target/a.txt"));
}

TEST_F(Handles, RenamingMovesTheEntryAndTheHandleGoesWithIt) {
    MakeDirectory("Apps");
    MakeFile("taken.txt");
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\current", L"C:\\Apps", 1));
    // The handle is on the link, so the rename moves the link and leaves "Apps" where it is; the
    // moved link still points there.
    HANDLE handle = Open(L"C:\\current");
    ASSERT_TRUE(Rename(handle, L"C:\\current.kept"));
    EXPECT_FALSE(Exists("current"));
    EXPECT_EQ(standin::SymbolicLinkTarget(Posix("current.kept")), Posix("Apps"));
    // "TAKEN.TXT" collides with "taken.txt" because names compare without regard to case. The
    // others fail on an unmapped drive, a missing folder and the drive root as a new name. No
    // refusal may disturb the handle, which is used again afterwards.
    const struct {
        const wchar_t* to;
        DWORD error;
    } refusals[] = {
        {L"C:\\taken.txt", ERROR_ALREADY_EXISTS}, {L"C:\\TAKEN.TXT", ERROR_ALREADY_EXISTS},
        {L"D:\\current", ERROR_PATH_NOT_FOUND},   {L"C:\\none\\current", ERROR_PATH_NOT_FOUND},
        {L"C:\\", ERROR_ACCESS_DENIED},
    };
    for (const auto& r : refusals) {
        EXPECT_FALSE(Rename(handle, r.to)) << standin::ToUtf8(r.to);
        EXPECT_EQ(GetLastError(), r.error) << standin::ToUtf8(r.to);
    }
    // Back through the same handle, which followed its entry.
    EXPECT_TRUE(Rename(handle, L"C:\\current"));
    // Deletes under the name the entry has now, after two renames through this same handle.
    EXPECT_TRUE(Delete(handle));
    EXPECT_TRUE(CloseHandle(handle));
    EXPECT_FALSE(Exists("current"));
    EXPECT_FALSE(Exists("current.kept"));
    EXPECT_TRUE(Exists("Apps"));
}

// The name swapped for something else after the open: the handle still
// holds what it opened, whose folder may have moved too; it never deletes
// or moves what came in its place.
TEST_F(Handles, AHandleStaysWithWhatItOpened) {
    MakeDirectory("Links");
    MakeDirectory("Data");
    MakeFile("Data/precious.txt", "precious");
    ASSERT_TRUE(CreateSymbolicLinkW(L"C:\\Links\\app", L"C:\\Data", 1));
    HANDLE handle = Open(L"C:\\Links\\app");
    ASSERT_EQ(std::rename(Posix("Links/app").c_str(), Posix("Links/app.moved").c_str()), 0);
    MakeFile("Links/app", "real");
    // The old name now holds another file and the opened link sits under a new one. Both calls
    // must fail: they neither touch the newcomer nor go after the link, which is still there at
    // the end.
    EXPECT_FALSE(Delete(handle));
    EXPECT_FALSE(Rename(handle, L"C:\\Links\\other"));
    EXPECT_TRUE(CloseHandle(handle));
    EXPECT_TRUE(IsRegularFile("Links/app"));
    EXPECT_TRUE(Exists("Links/app.moved"));
    EXPECT_FALSE(Exists("Links/other"));

    // Its folder moved away whole: the entry is found in it still.
    handle = Open(L"C:\\Links\\app.moved");
    // Here the entry keeps its name and only its folder moves, so the delete succeeds in
    // "Elsewhere". The new "Links" with a file of the same name is a decoy that a lookup by the
    // old path would hit.
    ASSERT_EQ(std::rename(Posix("Links").c_str(), Posix("Elsewhere").c_str()), 0);
    MakeDirectory("Links");
    MakeFile("Links/app.moved", "real");
    EXPECT_TRUE(Delete(handle));
    EXPECT_TRUE(CloseHandle(handle));
    EXPECT_FALSE(Exists("Elsewhere/app.moved"));
    EXPECT_TRUE(IsRegularFile("Links/app.moved"));
    EXPECT_TRUE(Exists("Data/precious.txt"));
}

TEST_F(Handles, InjectedFaultsChangeNothing) {
    MakeDirectory("empty");
    // Each round breaks one step of open, read tag and delete.
    for (const char* function :
         {"CreateFileW", "GetFileInformationByHandleEx", "SetFileInformationByHandle"}) {
        standin::InjectFault(function, 1, ERROR_SHARING_VIOLATION);
        HANDLE handle = Open(L"C:\\empty");
        FILE_ATTRIBUTE_TAG_INFO info = {};
        // The && chain stops at the step that failed, so no later call can overwrite the last
        // error checked below.
        const bool done = handle != INVALID_HANDLE_VALUE && ReadTag(handle, info) && Delete(handle);
        EXPECT_FALSE(done) << function;
        EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION) << function;
        // Closed only after the last error was read, and only if the open was not the step that
        // failed.
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
        EXPECT_TRUE(Exists("empty")) << function;
        standin::ClearFaults();
    }
}

}  // namespace
