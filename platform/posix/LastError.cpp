// The thread's last error, one per thread as on Windows.
#include "Kernel32Api.h"
#include "Kernel32Errors.h"

namespace standin {
namespace {

thread_local DWORD lastError = ERROR_SUCCESS;

}  // namespace

void SetThreadLastError(DWORD code) {
    lastError = code;
}

DWORD ThreadLastError() {
    return lastError;
}

}  // namespace standin

extern "C" {

DWORD WINAPI GetLastError(void) {
    standin::CountNeverFailingCall(__func__);
    return standin::ThreadLastError();
}

void WINAPI SetLastError(DWORD code) {
    standin::CountNeverFailingCall(__func__);
    standin::SetThreadLastError(code);
}

}  // extern "C"
