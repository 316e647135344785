// GetFileAttributesW: the attributes of the path itself, never of what a
// link there points to.
#include "FileSystemEntries.h"
#include "FileSystemPaths.h"
#include "Kernel32Api.h"
#include "Kernel32Errors.h"

extern "C" DWORD WINAPI GetFileAttributesW(LPCWSTR path) {
    using namespace standin;
    ResolvedPath resolved;
    if (!StartPathCall("GetFileAttributesW", ERROR_FILE_NOT_FOUND, path, resolved))
        return INVALID_FILE_ATTRIBUTES;
    Entry entry =
        resolved.driveRoot ? InspectDriveRoot(resolved.posix) : InspectEntry(resolved.posix);
    if (entry.kind == EntryKind::Missing) {
        SetThreadLastError(PathError(entry.error, resolved));
        return INVALID_FILE_ATTRIBUTES;
    }
    // "C:\dir\" names a directory; "C:\file.txt\" names nothing.
    if (resolved.trailingSeparator && !IsDirectoryKind(entry.kind)) {
        SetThreadLastError(kErrorInvalidName);
        return INVALID_FILE_ATTRIBUTES;
    }
    return AttributesOf(entry);
}
