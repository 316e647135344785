// RemoveDirectoryW, DeleteFileW and MoveFileExW. None ever follows a link at
// the path: a link is removed or renamed itself, its target stays. Like the
// other calls that change the tree, a success sets the last error to
// ERROR_SUCCESS.
#include "FileSystemChanges.h"
#include "FileSystemEntries.h"
#include "FileSystemPaths.h"
#include "Kernel32Api.h"
#include "Kernel32Errors.h"

namespace {

BOOL Answer(DWORD code) {
    standin::SetThreadLastError(code);
    return code == ERROR_SUCCESS ? TRUE : FALSE;
}

}  // namespace

extern "C" BOOL WINAPI RemoveDirectoryW(LPCWSTR path) {
    using namespace standin;
    FoundPath found;
    if (!StartPathCall(__func__, ERROR_ACCESS_DENIED, path, found))
        return FALSE;
    // A volume's root cannot be removed; here it is the mapped directory,
    // which a climb of empty directories would otherwise take away.
    if (found.driveRoot)
        return Answer(ERROR_ACCESS_DENIED);
    switch (found.entry.kind) {
    case EntryKind::Missing:
        return Answer(ERROR_FILE_NOT_FOUND);
    case EntryKind::File:
    case EntryKind::FileLink:
        return Answer(ERROR_DIRECTORY);
    case EntryKind::DirectoryLink:
    case EntryKind::Directory:
        return Answer(RemoveAt(found.parent.Get(), found.Name(), found.entry.kind, found.Posix()));
    }
    return Answer(ERROR_ACCESS_DENIED);
}

extern "C" BOOL WINAPI DeleteFileW(LPCWSTR path) {
    using namespace standin;
    FoundPath found;
    if (!StartPathCall(__func__, ERROR_ACCESS_DENIED, path, found))
        return FALSE;
    if (found.entry.kind == EntryKind::Missing)
        return Answer(ERROR_FILE_NOT_FOUND);
    // Directories and directory links go with RemoveDirectoryW only.
    if (found.driveRoot || IsDirectoryKind(found.entry.kind))
        return Answer(ERROR_ACCESS_DENIED);
    if (found.trailingSeparator)
        return Answer(kErrorInvalidName);
    return Answer(RemoveAt(found.parent.Get(), found.Name(), found.entry.kind, found.Posix()));
}

extern "C" BOOL WINAPI MoveFileExW(LPCWSTR existingPath, LPCWSTR newPath, DWORD flags) {
    using namespace standin;
    FoundPath from;
    if (!StartPathCall(__func__, ERROR_ACCESS_DENIED, existingPath, from))
        return FALSE;
    FoundPath to;
    const DWORD found = newPath ? FindPath(newPath, to) : static_cast<DWORD>(ERROR_PATH_NOT_FOUND);
    if (found != ERROR_SUCCESS)
        return Answer(found);
    // Write-through changes when the call returns, not what it does.
    if ((flags & ~(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) != 0)
        return Answer(ERROR_INVALID_PARAMETER);
    if (from.driveRoot || to.driveRoot)
        return Answer(ERROR_ACCESS_DENIED);
    if (from.volume.key != to.volume.key)
        return Answer(ERROR_NOT_SAME_DEVICE);
    if (from.entry.kind == EntryKind::Missing)
        return Answer(ERROR_FILE_NOT_FOUND);
    const bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
    if (to.entry.kind != EntryKind::Missing) {
        // Replacing takes a file or a file link, never a directory.
        if (!replace)
            return Answer(ERROR_ALREADY_EXISTS);
        if (IsDirectoryKind(to.entry.kind) || IsDirectoryKind(from.entry.kind))
            return Answer(ERROR_ACCESS_DENIED);
    }
    return Answer(
        RenameAt(from.parent.Get(), from.volume, from.names, to.parent.Get(), to.names, replace));
}
