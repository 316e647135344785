// Shared by the kernel32 stand-ins: the system error codes they answer that
// the library itself never names, the mapping of errno to those codes, and
// the entry check that lets a test fail any call (FaultInjection.h).
#pragma once

#include "WinTypes.h"

namespace standin {

constexpr DWORD kErrorInvalidFunction = 1;           // ERROR_INVALID_FUNCTION
constexpr DWORD kErrorTooManyOpenFiles = 4;          // ERROR_TOO_MANY_OPEN_FILES
constexpr DWORD kErrorOutOfMemory = 14;              // ERROR_OUTOFMEMORY
constexpr DWORD kErrorNotSameDevice = 17;            // ERROR_NOT_SAME_DEVICE
constexpr DWORD kErrorWriteProtect = 19;             // ERROR_WRITE_PROTECT
constexpr DWORD kErrorBadLength = 24;                // ERROR_BAD_LENGTH
constexpr DWORD kErrorGenFailure = 31;               // ERROR_GEN_FAILURE
constexpr DWORD kErrorDiskFull = 112;                // ERROR_DISK_FULL
constexpr DWORD kErrorInvalidName = 123;             // ERROR_INVALID_NAME
constexpr DWORD kErrorModNotFound = 126;             // ERROR_MOD_NOT_FOUND
constexpr DWORD kErrorMrMidNotFound = 317;           // ERROR_MR_MID_NOT_FOUND
constexpr DWORD kErrorIoDevice = 1117;               // ERROR_IO_DEVICE
constexpr DWORD kErrorOldWinVersion = 1150;          // ERROR_OLD_WIN_VERSION
constexpr DWORD kErrorResourceLangNotFound = 15100;  // ERROR_RESOURCE_LANG_NOT_FOUND

// The thread's last error as the stand-ins set and read it among themselves,
// without counting a platform call (GetLastError/SetLastError count).
void SetThreadLastError(DWORD code);
DWORD ThreadLastError();

// The system error code Windows gives for the condition errno names. ENOENT
// and ENOTDIR need the path to choose between "file" and "path" not found,
// which FileSystemPaths.h does; here they give ERROR_PATH_NOT_FOUND.
DWORD Win32ErrorFromErrno(int error);

// The entry check of every stand-in call that can fail: counts the call and,
// when a test planned a fault for it, sets the thread's last error to the
// planned code (`usualCode` for a fault planned by call number) and answers
// true, so the caller returns its failure value at once.
bool FailsByInjection(const char* function, DWORD usualCode);

// The entry check of the calls that never fail (GetLastError, SetLastError,
// LocalFree, OutputDebugStringW, VerSetConditionMask): they are counted like
// every platform call, but a planned fault is dropped, since Windows gives
// them no way to report one.
void CountNeverFailingCall(const char* function);

}  // namespace standin
