// Owner of a block that the system allocated for its caller and LocalFree
// releases (FormatMessageW's message, a security descriptor, a SID's text).
#pragma once

#include "platform/Platform.h"
#include "sources/stdInstallLib/KeptLastError.h"

namespace msistd {

template <class T>
class LocalBuffer {
public:
    LocalBuffer() = default;
    // Releasing keeps the thread's last error, so a caller may still read it.
    ~LocalBuffer() {
        if (!block)
            return;
        const KeptLastError kept;
        LocalFree(block);
    }
    LocalBuffer(const LocalBuffer&) = delete;
    LocalBuffer& operator=(const LocalBuffer&) = delete;

    T* Get() const { return block; }
    // Where the system writes the address of the block it allocates; only
    // for a buffer that holds none yet.
    T** Receiver() { return &block; }

private:
    T* block = nullptr;
};

}  // namespace msistd
