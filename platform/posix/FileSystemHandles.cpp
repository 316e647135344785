// CreateFileW, GetFileInformationByHandleEx and SetFileInformationByHandle
// (FileSystemHandles.h). Documented in "Acting by handle" of
// installer-facts.md.
#include "FileSystemHandles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <new>

#include "FileSystemChanges.h"
#include "FileSystemDataFiles.h"
#include "FileSystemEntries.h"
#include "Kernel32Api.h"
#include "Kernel32Errors.h"

namespace standin {
namespace {

// A right that includes every other.
constexpr DWORD kGenericAll = 0x10000000u;

HANDLE FailOpen(DWORD code) {
    SetThreadLastError(code);
    return INVALID_HANDLE_VALUE;
}

BOOL Fail(DWORD code) {
    SetThreadLastError(code);
    return FALSE;
}

// GENERIC_ALL satisfies whatever right is asked, while GENERIC_READ counts for
// FILE_READ_ATTRIBUTES alone. A handle opened with GENERIC_READ can therefore have its tag read
// but not be deleted or renamed, since both of those ask for DELETE.
bool Grants(DWORD access, DWORD right) {
    return (access & (right | kGenericAll)) != 0 ||
           (right == FILE_READ_ATTRIBUTES && (access & GENERIC_READ) != 0);
}

// The opening of a call through a handle: the fault check, then the entry
// the handle holds; null, with the last error set, when the call fails.
std::shared_ptr<OpenedEntry> StartHandleCall(const char* function, HANDLE file) {
    if (FailsByInjection(function, ERROR_ACCESS_DENIED))
        return nullptr;
    // The shared pointer keeps the entry and its descriptors alive until the calling function
    // returns, whatever becomes of the handle meanwhile.
    std::shared_ptr<OpenedEntry> opened = OpenedEntryOf(file);
    if (!opened)
        SetThreadLastError(ERROR_INVALID_HANDLE);
    return opened;
}

// Removes the name at once, so a cleared DeleteFile has no pending deletion to cancel and simply
// succeeds, with the last error left as it was.
BOOL Dispose(OpenedEntry& opened, const FILE_DISPOSITION_INFO& disposition) {
    if (!disposition.DeleteFile)
        return TRUE;
    // Tested ahead of StillNamed, which is false for both cases too: a volume root or an entry
    // already deleted through this handle must answer ERROR_ACCESS_DENIED, not
    // ERROR_FILE_NOT_FOUND.
    if (opened.volumeRoot || opened.deleted)
        return Fail(ERROR_ACCESS_DENIED);
    // Its name went behind the handle's back: the stand-in cannot reach it.
    if (!opened.StillNamed())
        return Fail(ERROR_FILE_NOT_FOUND);
    const Entry entry = EntryOf(opened);
    const DWORD removed =
        RemoveAt(opened.directory.Get(), opened.names.back(), entry.kind, opened.Posix());
    if (removed != ERROR_SUCCESS)
        return Fail(removed);
    // Set only after the removal succeeded, so a failed attempt can be repeated through the same
    // handle.
    opened.deleted = true;
    SetThreadLastError(ERROR_SUCCESS);
    return TRUE;
}

// Every check comes before RenameAt, so a refused rename leaves both the tree and the handle as
// they were. The handle's directory and names change only once the entry has moved.
BOOL Rename(OpenedEntry& opened, const FILE_RENAME_INFO& rename, DWORD size) {
    // The first test guards the second: it keeps FileNameLength from being read out of a buffer
    // too short to hold it, and the unsigned subtraction from wrapping. If the name starts at byte
    // 20 and size is 10, 10 - 20 would become a huge number and let any length pass.
    if (size < offsetof(FILE_RENAME_INFO, FileName) ||
        rename.FileNameLength > size - offsetof(FILE_RENAME_INFO, FileName))
        return Fail(kErrorBadLength);
    // A name relative to a directory handle is not offered.
    if (rename.RootDirectory || rename.FileNameLength == 0)
        return Fail(ERROR_INVALID_PARAMETER);
    if (opened.volumeRoot || opened.deleted)
        return Fail(ERROR_ACCESS_DENIED);
    // FileNameLength counts bytes and the name needs no terminating null. With a WCHAR of 4 bytes,
    // a length of 24 gives 6 characters.
    const std::wstring newName(rename.FileName, rename.FileNameLength / sizeof(WCHAR));
    FoundPath to;
    const DWORD found = FindPath(newName, to);
    if (found != ERROR_SUCCESS)
        return Fail(found);
    if (to.driveRoot)
        return Fail(ERROR_ACCESS_DENIED);
    if (to.volume.key != opened.volume.key)
        return Fail(ERROR_NOT_SAME_DEVICE);
    const bool replace = rename.ReplaceIfExists != 0;
    const Entry entry = EntryOf(opened);
    // A missing target takes an entry of any kind. An existing one needs ReplaceIfExists, and even
    // then neither side may be a directory or a directory link.
    if (to.entry.kind != EntryKind::Missing) {
        if (!replace)
            return Fail(ERROR_ALREADY_EXISTS);
        if (IsDirectoryKind(to.entry.kind) || IsDirectoryKind(entry.kind))
            return Fail(ERROR_ACCESS_DENIED);
    }
    // RenameAt works from the directory and the name, not from the held descriptor, so the name
    // must still lead to the entry this handle was opened on.
    if (!opened.StillNamed())
        return Fail(ERROR_FILE_NOT_FOUND);
    const DWORD renamed = RenameAt(opened.directory.Get(), opened.volume, opened.names,
                                   to.parent.Get(), to.names, replace);
    if (renamed != ERROR_SUCCESS)
        return Fail(renamed);
    // The handle follows its entry to the new name (a link written anew
    // there is the entry now).
    Descriptor moved(openat(to.parent.Get(), to.Name(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    // The rename has already happened, so a failed reopening is not reported as a failure; the
    // handle then keeps its earlier descriptor.
    if (moved.Valid())
        opened.entry = std::move(moved);
    // Directory and names must change together, because StillNamed, Dispose and a second Rename
    // look up the last name in that directory. The volume stays, as both keys were found equal
    // above.
    opened.directory = std::move(to.parent);
    opened.names = to.names;
    SetThreadLastError(ERROR_SUCCESS);
    return TRUE;
}

}  // namespace

// Reads the entry afresh through its descriptor, so it works even when the name is gone. If the
// status cannot be read, the kind stays Missing and `error` holds the errno.
Entry EntryOf(const OpenedEntry& opened) {
    Entry entry;
    if (fstatat(opened.entry.Get(), "", &entry.status, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) != 0) {
        entry.error = errno;
        return entry;
    }
    std::string text;
    if (S_ISLNK(entry.status.st_mode))
        ReadLinkTextAt(opened.entry.Get(), "", text);
    // The names without the last one give the directory a relative link starts from: {"Apps",
    // "Tool"} gives {"Apps"}. A volume root may have no names, and stepping back from the end of
    // an empty vector would be undefined.
    const std::vector<std::string> directory(opened.names.begin(),
                                             opened.names.end() - (opened.names.empty() ? 0 : 1));
    Classify(entry, opened.Posix(), text,
             [&] { return LeadsToDirectory(opened.volume, directory, text); });
    return entry;
}

std::string OpenedEntry::Posix() const {
    FoundPath path;
    path.volume = volume;
    path.names = names;
    return path.Posix();
}

// Compares device and inode of what the name leads to now with those of the held entry, following
// no link. The open descriptor keeps its inode from being reused, so a new file created under the
// old name is told apart.
bool OpenedEntry::StillNamed() const {
    if (names.empty())
        return false;
    struct stat named;
    struct stat held;
    return fstatat(directory.Get(), names.back().c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           fstatat(entry.Get(), "", &held, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) == 0 &&
           named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

std::shared_ptr<OpenedEntry> OpenedEntryOf(HANDLE handle) {
    KernelObject object;
    if (!ReadKernelObject(handle, KernelObject::Kind::File, object))
        return nullptr;
    return object.entry;
}

}  // namespace standin

// Offers what the library needs of an existing entry: OPEN_EXISTING with
// FILE_FLAG_OPEN_REPARSE_POINT, so that a link is opened itself and never
// followed; and, asked for GENERIC_READ, GENERIC_WRITE or FILE_APPEND_DATA,
// a data file (FileSystemDataFiles.cpp). Any other use fails with
// ERROR_INVALID_PARAMETER. A directory
// opens only with FILE_FLAG_BACKUP_SEMANTICS, as on Windows. The access
// asked for is what calls through the handle may do; sharing is not
// modelled.
extern "C" HANDLE WINAPI CreateFileW(LPCWSTR path, DWORD desiredAccess, DWORD /*shareMode*/,
                                     LPSECURITY_ATTRIBUTES /*security*/, DWORD creationDisposition,
                                     DWORD flagsAndAttributes, HANDLE templateFile) {
    using namespace standin;
    if (FailsByInjection(__func__, ERROR_ACCESS_DENIED))
        return INVALID_HANDLE_VALUE;
    // Data access branches off here, before the checks below, so OpenDataFile receives the
    // disposition and flags untested.
    if (IsDataFileAccess(desiredAccess))
        return OpenDataFile(path, desiredAccess, creationDisposition, flagsAndAttributes,
                            templateFile);
    if (creationDisposition != OPEN_EXISTING || templateFile ||
        (flagsAndAttributes & FILE_FLAG_OPEN_REPARSE_POINT) == 0)
        return FailOpen(ERROR_INVALID_PARAMETER);
    FoundPath found;
    const DWORD error = path ? FindPath(path, found) : static_cast<DWORD>(ERROR_PATH_NOT_FOUND);
    if (error != ERROR_SUCCESS)
        return FailOpen(error);
    // Missing also stands for a look-up that failed: only ENOENT means that no such file exists,
    // and other errno values are translated.
    if (found.entry.kind == EntryKind::Missing)
        return FailOpen(found.entry.error == ENOENT ? ERROR_FILE_NOT_FOUND
                                                    : Win32ErrorFromErrno(found.entry.error));
    // "C:\dir\" may go on, but "C:\a.txt\" is refused when a.txt is a file.
    if (found.trailingSeparator && !IsDirectoryKind(found.entry.kind))
        return FailOpen(kErrorInvalidName);
    if (IsDirectoryKind(found.entry.kind) && (flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) == 0)
        return FailOpen(ERROR_ACCESS_DENIED);

    std::shared_ptr<OpenedEntry> opened(new (std::nothrow) OpenedEntry);
    if (!opened)
        return FailOpen(ERROR_NOT_ENOUGH_MEMORY);
    // O_PATH refers to the entry without opening its contents, so no read permission on it is
    // needed; together with O_NOFOLLOW it yields a link itself instead of failing.
    opened->entry =
        Descriptor(openat(found.parent.Get(), found.Name(),
                          O_PATH | O_NOFOLLOW | O_CLOEXEC | (found.driveRoot ? O_DIRECTORY : 0)));
    if (!opened->entry.Valid())
        return FailOpen(Win32ErrorFromErrno(errno));
    struct stat status;
    if (fstatat(opened->entry.Get(), "", &status, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) != 0)
        return FailOpen(Win32ErrorFromErrno(errno));
    // Volume and names are copied, not moved, because found.Posix() below still builds the path
    // from them.
    opened->volume = found.volume;
    opened->names = found.names;
    opened->volumeRoot = found.driveRoot;
    opened->access = desiredAccess;
    KernelObject object;
    object.kind = KernelObject::Kind::File;
    SidFromText(OwnerOf(found.Posix(), status), object.sid);
    // The parent can be given away only now, after the openat above has used it. Holding it lets
    // later calls reach the entry by its last name, without resolving the whole path again.
    opened->directory = std::move(found.parent);
    object.entry = opened;
    HANDLE handle = OpenKernelObject(object);
    if (!handle)
        return FailOpen(ERROR_NOT_ENOUGH_MEMORY);
    SetThreadLastError(ERROR_SUCCESS);
    return handle;
}

extern "C" BOOL WINAPI GetFileInformationByHandleEx(HANDLE file,
                                                    FILE_INFO_BY_HANDLE_CLASS informationClass,
                                                    LPVOID information, DWORD size) {
    using namespace standin;
    const std::shared_ptr<OpenedEntry> opened = StartHandleCall(__func__, file);
    if (!opened)
        return FALSE;
    if (informationClass != FileAttributeTagInfo || !information)
        return Fail(ERROR_INVALID_PARAMETER);
    if (size < sizeof(FILE_ATTRIBUTE_TAG_INFO))
        return Fail(kErrorBadLength);
    if (!Grants(opened->access, FILE_READ_ATTRIBUTES))
        return Fail(ERROR_ACCESS_DENIED);
    // Attributes and tag describe the entry at the time of this call, not at its opening.
    const Entry entry = EntryOf(*opened);
    auto* tagInfo = static_cast<FILE_ATTRIBUTE_TAG_INFO*>(information);
    tagInfo->FileAttributes = AttributesOf(entry);
    tagInfo->ReparseTag = entry.reparseTag;
    SetThreadLastError(ERROR_SUCCESS);
    return TRUE;
}

// The name goes at once, as FileDispositionInfoEx with POSIX semantics
// removes it; Windows' FileDispositionInfo removes it when the last handle
// closes, and no caller here reads the entry between the two.
extern "C" BOOL WINAPI SetFileInformationByHandle(HANDLE file,
                                                  FILE_INFO_BY_HANDLE_CLASS informationClass,
                                                  LPVOID information, DWORD size) {
    using namespace standin;
    const std::shared_ptr<OpenedEntry> opened = StartHandleCall(__func__, file);
    if (!opened)
        return FALSE;
    if (!information)
        return Fail(ERROR_INVALID_PARAMETER);
    switch (informationClass) {
    case FileDispositionInfo:
        if (size < sizeof(FILE_DISPOSITION_INFO))
            return Fail(kErrorBadLength);
        if (!Grants(opened->access, DELETE))
            return Fail(ERROR_ACCESS_DENIED);
        return Dispose(*opened, *static_cast<const FILE_DISPOSITION_INFO*>(information));
    case FileRenameInfo:
        if (!Grants(opened->access, DELETE))
            return Fail(ERROR_ACCESS_DENIED);
        // The size goes along because the name has a variable length; Rename checks it before
        // reading any field.
        return Rename(*opened, *static_cast<const FILE_RENAME_INFO*>(information), size);
    default:
        return Fail(ERROR_INVALID_PARAMETER);
    }
}
