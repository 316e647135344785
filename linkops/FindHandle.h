// Owner of a directory listing handle from FindFirstFileW.
#pragma once

#include "platform/Platform.h"
#include "sources/stdInstallLib/KeptLastError.h"

namespace linkops {

class FindHandle {
public:
    explicit FindHandle(HANDLE find) : find(find) {}
    // Closing keeps the thread's last error, so a caller may read it after.
    ~FindHandle() {
        if (!Valid())
            return;
        const msistd::KeptLastError kept;
        FindClose(find);
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;

    bool Valid() const { return find != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return find; }

private:
    HANDLE find;
};

}  // namespace linkops
