// Keeps the thread's last error across a scope: owners close what they hold
// inside one, so that a caller may still read the error of the call that
// failed before the cleanup.
#pragma once

#include "platform/Platform.h"

namespace msistd {

class KeptLastError {
public:
    KeptLastError() : lastError(GetLastError()) {}
    ~KeptLastError() { SetLastError(lastError); }
    KeptLastError(const KeptLastError&) = delete;
    KeptLastError& operator=(const KeptLastError&) = delete;

private:
    DWORD lastError;
};

}  // namespace msistd
