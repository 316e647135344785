// Data files: CreateFileW with GENERIC_READ and OPEN_EXISTING, GENERIC_WRITE
// and CREATE_NEW, or FILE_APPEND_DATA and OPEN_EXISTING (every write then
// goes to the end); ReadFile, WriteFile and FlushFileBuffers on what it
// opened. With FILE_FLAG_OPEN_REPARSE_POINT a link at the path is opened
// itself, as on Windows: it reads as empty and takes no writes; without it,
// a link is followed.
#include "FileSystemDataFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "FileSystemEntries.h"
#include "FileSystemPaths.h"
#include "Kernel32Api.h"
#include "Kernel32Errors.h"
#include "KernelObjects.h"

namespace standin {
namespace {

constexpr DWORD kDataAccess = GENERIC_READ | GENERIC_WRITE | FILE_APPEND_DATA;
constexpr DWORD kKnownFlags = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_WRITE_THROUGH |
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS;

HANDLE FailOpen(DWORD code) {
    SetThreadLastError(code);
    return INVALID_HANDLE_VALUE;
}

BOOL Fail(DWORD code) {
    SetThreadLastError(code);
    return FALSE;
}

// The POSIX open flags for what is asked; false for a combination the
// stand-in does not offer.
bool OpenFlags(DWORD access, DWORD disposition, int& flags, bool& writable) {
    if (access == GENERIC_READ && disposition == OPEN_EXISTING) {
        flags = O_RDONLY;
        writable = false;
        return true;
    }
    if (access == GENERIC_WRITE && disposition == CREATE_NEW) {
        flags = O_WRONLY | O_CREAT | O_EXCL;
        writable = true;
        return true;
    }
    if (access == FILE_APPEND_DATA && disposition == OPEN_EXISTING) {
        flags = O_WRONLY | O_APPEND;
        writable = true;
        return true;
    }
    return false;
}

HANDLE Open(const KernelObject& object) {
    HANDLE handle = OpenKernelObject(object);
    if (!handle) {
        if (object.descriptor >= 0)
            close(object.descriptor);
        return FailOpen(ERROR_NOT_ENOUGH_MEMORY);
    }
    SetThreadLastError(ERROR_SUCCESS);
    return handle;
}

}  // namespace

bool IsDataFileAccess(DWORD desiredAccess) {
    return (desiredAccess & kDataAccess) != 0;
}

HANDLE OpenDataFile(LPCWSTR path, DWORD desiredAccess, DWORD creationDisposition,
                    DWORD flagsAndAttributes, HANDLE templateFile) {
    const DWORD access = desiredAccess & ~SYNCHRONIZE;
    KernelObject object;
    object.kind = KernelObject::Kind::DataFile;
    int flags = 0;
    if (!OpenFlags(access, creationDisposition, flags, object.writable) || templateFile ||
        (flagsAndAttributes & ~kKnownFlags) != 0)
        return FailOpen(ERROR_INVALID_PARAMETER);
    // Without FILE_FLAG_OPEN_REPARSE_POINT a link at the last name is
    // followed to what it leads to, and that is opened.
    const bool linkItself = (flagsAndAttributes & FILE_FLAG_OPEN_REPARSE_POINT) != 0;
    FoundPath found;
    const DWORD error =
        path ? FindPath(path, found, linkItself ? LastLink::Kept : LastLink::Followed)
             : static_cast<DWORD>(ERROR_PATH_NOT_FOUND);
    if (error != ERROR_SUCCESS)
        return FailOpen(error);
    if (found.driveRoot || found.trailingSeparator)
        return FailOpen(ERROR_ACCESS_DENIED);
    const Entry& entry = found.entry;
    if (creationDisposition == CREATE_NEW && entry.kind != EntryKind::Missing)
        return FailOpen(ERROR_FILE_EXISTS);
    if (IsLinkKind(entry.kind) && linkItself)
        return Open(object);  // the link itself
    if (entry.kind == EntryKind::Directory || entry.kind == EntryKind::DirectoryLink)
        return FailOpen(ERROR_ACCESS_DENIED);
    // Opened by its directory's descriptor and the name as the tree spells
    // it; a link swapped in at the name since is not followed.
    object.descriptor =
        openat(found.parent.Get(), found.Name(), flags | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (object.descriptor < 0)
        return FailOpen(errno == ENOENT ? ERROR_FILE_NOT_FOUND : Win32ErrorFromErrno(errno));
    return Open(object);
}

}  // namespace standin

extern "C" BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, DWORD* bytesRead,
                                LPOVERLAPPED overlapped) {
    using namespace standin;
    if (bytesRead)
        *bytesRead = 0;
    if (FailsByInjection(__func__, ERROR_ACCESS_DENIED))
        return FALSE;
    KernelObject object;
    if (!ReadKernelObject(file, KernelObject::Kind::DataFile, object))
        return Fail(ERROR_INVALID_HANDLE);
    if (overlapped || !bytesRead || (!buffer && bytesToRead > 0) || object.writable)
        return Fail(object.writable ? ERROR_ACCESS_DENIED : ERROR_INVALID_PARAMETER);
    if (object.descriptor < 0)
        return TRUE;  // a link opened itself holds no data
    ssize_t got;
    do {
        got = read(object.descriptor, buffer, bytesToRead);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        return Fail(Win32ErrorFromErrno(errno));
    *bytesRead = static_cast<DWORD>(got);
    return TRUE;
}

extern "C" BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite,
                                 DWORD* bytesWritten, LPOVERLAPPED overlapped) {
    using namespace standin;
    if (bytesWritten)
        *bytesWritten = 0;
    if (FailsByInjection(__func__, kErrorDiskFull))
        return FALSE;
    KernelObject object;
    if (!ReadKernelObject(file, KernelObject::Kind::DataFile, object))
        return Fail(ERROR_INVALID_HANDLE);
    if (overlapped || !bytesWritten || (!buffer && bytesToWrite > 0))
        return Fail(ERROR_INVALID_PARAMETER);
    if (!object.writable || object.descriptor < 0)
        return Fail(ERROR_ACCESS_DENIED);
    const char* data = static_cast<const char*>(buffer);
    DWORD written = 0;
    while (written < bytesToWrite) {
        const ssize_t put = write(object.descriptor, data + written, bytesToWrite - written);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            *bytesWritten = written;
            return Fail(put < 0 ? Win32ErrorFromErrno(errno) : kErrorDiskFull);
        }
        written += static_cast<DWORD>(put);
    }
    *bytesWritten = written;
    return TRUE;
}

// What is written reaches the POSIX file at once; flushing asks the host for
// nothing more (the stand-in's tests need no durability, and a flush per
// record would only slow them).
extern "C" BOOL WINAPI FlushFileBuffers(HANDLE file) {
    using namespace standin;
    if (FailsByInjection(__func__, kErrorIoDevice))
        return FALSE;
    KernelObject object;
    if (!ReadKernelObject(file, KernelObject::Kind::DataFile, object))
        return Fail(ERROR_INVALID_HANDLE);
    if (!object.writable)
        return Fail(ERROR_ACCESS_DENIED);
    return TRUE;
}
