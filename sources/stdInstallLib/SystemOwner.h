// The owners of what the system hands out outside the installer: listing
// handles, kernel handles and LocalFree blocks. One template, a traits struct
// per kind giving its close function and its invalid value, so that an owner
// cannot test a handle against the wrong "none" (a file handle against null,
// a token against INVALID_HANDLE_VALUE): each is its own type.
//
// It lives in msistd, beside the installer handle owner, because every layer
// above the platform holds such handles (linkops, the message texts of
// msistd, the simulator) and may use msistd.
#pragma once

#include "platform/Platform.h"
#include "sources/stdInstallLib/KeptLastError.h"

namespace msistd {

template <class Traits>
class SystemOwner {
public:
    using Value = typename Traits::Value;

    SystemOwner() = default;
    explicit SystemOwner(Value value) : value(value) {}
    // Closing keeps the thread's last error, so a caller may still read the
    // error of the call that failed before it.
    ~SystemOwner() {
        if (!Valid())
            return;
        const KeptLastError kept;
        Traits::Close(value);
    }
    SystemOwner(const SystemOwner&) = delete;
    SystemOwner& operator=(const SystemOwner&) = delete;

    bool Valid() const { return value != Traits::Invalid(); }
    Value Get() const { return value; }
    // Where a call that opens or allocates writes what it hands out; only for
    // an owner that holds nothing yet.
    Value* Receiver() { return &value; }
    void Swap(SystemOwner& other) {
        const Value held = value;
        value = other.value;
        other.value = held;
    }

private:
    Value value = Traits::Invalid();
};

// FindFirstFileW's listing: INVALID_HANDLE_VALUE for none, FindClose.
struct FindHandleTraits {
    using Value = HANDLE;
    static Value Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(Value find) { FindClose(find); }
};

// CreateFileW's entry or file: INVALID_HANDLE_VALUE for none, CloseHandle.
struct FileHandleTraits {
    using Value = HANDLE;
    static Value Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(Value file) { CloseHandle(file); }
};

// An access token (OpenProcessToken, OpenThreadToken): null for none,
// CloseHandle.
struct TokenHandleTraits {
    using Value = HANDLE;
    static Value Invalid() { return nullptr; }
    static void Close(Value token) { CloseHandle(token); }
};

// A block the system allocated for its caller (FormatMessageW's message, a
// security descriptor, a SID's text): null for none, LocalFree.
template <class T>
struct LocalBufferTraits {
    using Value = T*;
    static Value Invalid() { return nullptr; }
    static void Close(Value block) { LocalFree(block); }
};

using FindHandle = SystemOwner<FindHandleTraits>;
using FileHandle = SystemOwner<FileHandleTraits>;
using TokenHandle = SystemOwner<TokenHandleTraits>;
template <class T>
using LocalBuffer = SystemOwner<LocalBufferTraits<T>>;

}  // namespace msistd
