// RemoveDirectoryW, DeleteFileW and MoveFileExW. None ever follows a link at
// the path: a link is removed or renamed itself, its target stays. Like the other calls that
// change the tree, a success sets the last error to ERROR_SUCCESS.
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "FileSystemEntries.h"
#include "FileSystemPaths.h"
#include "Kernel32Api.h"
#include "Kernel32Errors.h"

namespace {

BOOL Fail(DWORD code) {
    standin::SetThreadLastError(code);
    return FALSE;
}

BOOL Succeed() {
    standin::SetThreadLastError(ERROR_SUCCESS);
    return TRUE;
}

}  // namespace

extern "C" BOOL WINAPI RemoveDirectoryW(LPCWSTR path) {
    using namespace standin;
    ResolvedPath resolved;
    if (!StartPathCall("RemoveDirectoryW", ERROR_ACCESS_DENIED, path, resolved))
        return FALSE;
    // A volume's root cannot be removed; here it is the mapped directory,
    // which a climb of empty directories would otherwise take away.
    if (resolved.driveRoot)
        return Fail(ERROR_ACCESS_DENIED);
    Entry entry = InspectEntry(resolved.posix);
    switch (entry.kind) {
    case EntryKind::Missing:
        return Fail(PathError(entry.error, resolved));
    case EntryKind::File:
    case EntryKind::FileLink:
        return Fail(ERROR_DIRECTORY);
    case EntryKind::DirectoryLink:
        if (unlink(resolved.posix.c_str()) != 0)
            return Fail(PathError(errno, resolved));
        ForgetPlantedMarks(resolved.posix);
        return Succeed();
    case EntryKind::Directory:
        if (rmdir(resolved.posix.c_str()) != 0) {
            int error = errno;
            return Fail(error == ENOTEMPTY || error == EEXIST ? ERROR_DIR_NOT_EMPTY
                                                              : PathError(error, resolved));
        }
        ForgetPlantedMarks(resolved.posix);
        return Succeed();
    }
    return Fail(ERROR_ACCESS_DENIED);
}

extern "C" BOOL WINAPI DeleteFileW(LPCWSTR path) {
    using namespace standin;
    ResolvedPath resolved;
    if (!StartPathCall("DeleteFileW", ERROR_ACCESS_DENIED, path, resolved))
        return FALSE;
    Entry entry = InspectEntry(resolved.posix);
    if (entry.kind == EntryKind::Missing)
        return Fail(PathError(entry.error, resolved));
    // Directories and directory links go with RemoveDirectoryW only.
    if (resolved.driveRoot || IsDirectoryKind(entry.kind))
        return Fail(ERROR_ACCESS_DENIED);
    if (resolved.trailingSeparator)
        return Fail(kErrorInvalidName);
    if (unlink(resolved.posix.c_str()) != 0)
        return Fail(PathError(errno, resolved));
    ForgetPlantedMarks(resolved.posix);
    return Succeed();
}

extern "C" BOOL WINAPI MoveFileExW(LPCWSTR existingPath, LPCWSTR newPath, DWORD flags) {
    using namespace standin;
    ResolvedPath from;
    if (!StartPathCall("MoveFileExW", ERROR_ACCESS_DENIED, existingPath, from))
        return FALSE;
    ResolvedPath to;
    if (!ResolveForCall(newPath, to))
        return FALSE;
    // Write-through changes when the call returns, not what it does.
    if ((flags & ~(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) != 0)
        return Fail(ERROR_INVALID_PARAMETER);
    if (from.driveRoot || to.driveRoot)
        return Fail(ERROR_ACCESS_DENIED);
    if (VolumeRootKey(existingPath) != VolumeRootKey(newPath))
        return Fail(ERROR_NOT_SAME_DEVICE);
    const Entry source = InspectEntry(from.posix);
    if (source.kind == EntryKind::Missing)
        return Fail(PathError(source.error, from));
    const Entry destination = InspectEntry(to.posix);
    if (destination.kind != EntryKind::Missing) {
        // Replacing takes a file or a file link, never a directory.
        if (!(flags & MOVEFILE_REPLACE_EXISTING))
            return Fail(ERROR_ALREADY_EXISTS);
        if (IsDirectoryKind(destination.kind) || IsDirectoryKind(source.kind))
            return Fail(ERROR_ACCESS_DENIED);
    }
    if (rename(from.posix.c_str(), to.posix.c_str()) != 0) {
        const int error = errno;
        return Fail(error == ENOENT || error == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                        : PathError(error, to));
    }
    MovePlantedMarks(from.posix, to.posix);
    return Succeed();
}
