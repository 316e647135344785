// GetFileAttributesW: the attributes of the path itself, never of what a
// link there points to.
#include "FileSystemEntries.h"
#include "FileSystemPaths.h"
#include "Kernel32Api.h"
#include "Kernel32Errors.h"

extern "C" DWORD WINAPI GetFileAttributesW(LPCWSTR path) {
    using namespace standin;
    FoundPath found;
    if (!StartPathCall(__func__, ERROR_FILE_NOT_FOUND, path, found))
        return INVALID_FILE_ATTRIBUTES;
    if (found.entry.kind == EntryKind::Missing) {
        SetThreadLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    // "C:\dir\" names a directory; "C:\file.txt\" names nothing.
    if (found.trailingSeparator && !IsDirectoryKind(found.entry.kind)) {
        SetThreadLastError(kErrorInvalidName);
        return INVALID_FILE_ATTRIBUTES;
    }
    return AttributesOf(found.entry);
}
