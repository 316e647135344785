// Owner of a handle that CloseHandle closes: an entry opened by CreateFileW
// or an access token.
#pragma once

#include "platform/Platform.h"
#include "sources/stdInstallLib/KeptLastError.h"

namespace linkops {

class KernelHandle {
public:
    KernelHandle() = default;
    explicit KernelHandle(HANDLE handle) : handle(handle) {}
    // Closing keeps the thread's last error, so a caller may read it after.
    ~KernelHandle() {
        if (!Valid())
            return;
        const msistd::KeptLastError kept;
        CloseHandle(handle);
    }
    KernelHandle(const KernelHandle&) = delete;
    KernelHandle& operator=(const KernelHandle&) = delete;

    // CreateFileW answers INVALID_HANDLE_VALUE for none, the token calls null.
    bool Valid() const { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle; }
    // Where a call that opens a handle writes it; only for an owner that
    // holds none yet.
    HANDLE* Receiver() { return &handle; }
    void Swap(KernelHandle& other) {
        HANDLE held = handle;
        handle = other.handle;
        other.handle = held;
    }

private:
    HANDLE handle = nullptr;
};

}  // namespace linkops
