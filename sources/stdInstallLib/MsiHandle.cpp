#include "MsiHandle.h"

#include <memory>

namespace msistd {

namespace {

// A count of one for a handle just taken over. When memory for it cannot be
// had, the handle is closed before the failure goes on: no owner holds it yet.
int32_t* NewShareCount(MSIHANDLE handle) {
    try {
        return new int32_t(1);
    } catch (...) {
        MsiCloseHandle(handle);
        throw;
    }
}

}  // namespace

CMSIHANDLE::CMSIHANDLE() : handle(0), owns(false), shareCount(nullptr) {}

CMSIHANDLE::CMSIHANDLE(MSIHANDLE handle, bool owns)
    : handle(handle), owns(owns), shareCount(nullptr) {
    if (owns && handle != 0)
        shareCount = NewShareCount(handle);
}

CMSIHANDLE::CMSIHANDLE(const CMSIHANDLE& other) : CMSIHANDLE() {
    *this = other;
}

CMSIHANDLE& CMSIHANDLE::operator=(const CMSIHANDLE& other) {
    if (handle == other.handle) {
        if (owns == other.owns)
            return *this;
        if (owns) {
            // Owner assigned a non-owning view of its own handle: it gives
            // its share up, closing the handle when it was the last.
            Release();
            owns = false;
            return *this;
        }
        // A non-owner of the same handle joins the owners' count, so it
        // can neither close the handle early nor keep it open unseen.
        owns = true;
        shareCount = other.shareCount;
        if (shareCount)
            ++*shareCount;
        return *this;
    }
    // A count the source lacks is made before anything changes, so that a
    // failure leaves this object as it was.
    std::unique_ptr<int32_t> newCount;
    if (other.owns && other.handle != 0 && !other.shareCount)
        newCount = std::make_unique<int32_t>(0);
    Release();
    handle = other.handle;
    owns = other.owns;
    shareCount = newCount ? newCount.release() : other.shareCount;
    if (owns && handle != 0)
        ++*shareCount;
    return *this;
}

CMSIHANDLE::~CMSIHANDLE() {
    Release();
}

void CMSIHANDLE::Release() {
    if (!owns || !shareCount)
        return;
    if (--*shareCount >= 1) {
        shareCount = nullptr;
        return;
    }
    delete shareCount;
    shareCount = nullptr;
    if (handle != 0) {
        MsiCloseHandle(handle);
        handle = 0;
    }
}

}  // namespace msistd
