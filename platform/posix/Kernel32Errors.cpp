#include "Kernel32Errors.h"

#include <cerrno>
#include <new>

#include "FaultInjection.h"

namespace standin {

DWORD Win32ErrorFromErrno(int error) {
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_PATH_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ELOOP:
        return ERROR_CANT_RESOLVE_FILENAME;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY:
        return ERROR_SHARING_VIOLATION;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EROFS:
        return kErrorWriteProtect;
    case ENOSPC:
    case EDQUOT:
        return kErrorDiskFull;
    case EMFILE:
    case ENFILE:
        return kErrorTooManyOpenFiles;
    case EXDEV:
        return kErrorNotSameDevice;
    case EIO:
        return kErrorIoDevice;
    default:
        return kErrorGenFailure;
    }
}

bool FailsByInjection(const char* function, DWORD usualCode) {
    uint32_t code = 0;
    if (!ShouldFail(function, usualCode, code))
        return false;
    SetThreadLastError(code);
    return true;
}

void CountNeverFailingCall(const char* function) {
    uint32_t ignored = 0;
    try {
        ShouldFail(function, ERROR_SUCCESS, ignored);
    } catch (const std::bad_alloc&) {
        // These calls allocate nothing, so a planned out-of-memory has no
        // place to happen either.
    }
}

}  // namespace standin
