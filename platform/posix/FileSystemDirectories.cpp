// CreateDirectoryW. Calls that change the tree set the last error to
// ERROR_SUCCESS when they succeed, so what a caller logs after a success is
// always the success text.
#include <sys/stat.h>

#include <cerrno>

#include "FileSystemPaths.h"
#include "Kernel32Api.h"
#include "Kernel32Errors.h"

extern "C" BOOL WINAPI CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES /*security*/) {
    using namespace standin;
    FoundPath found;
    if (!StartPathCall(__func__, ERROR_ACCESS_DENIED, path, found))
        return FALSE;
    // Whatever stands there, a dangling link too, or the volume's root.
    if (found.driveRoot || found.entry.kind != EntryKind::Missing) {
        SetThreadLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    if (mkdirat(found.parent.Get(), found.Name(), 0777) != 0) {
        const int error = errno;
        SetThreadLastError(error == ENOENT ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(error));
        return FALSE;
    }
    SetThreadLastError(ERROR_SUCCESS);
    return TRUE;
}
