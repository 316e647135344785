// The table of kernel handles, and CloseHandle.
#include "KernelObjects.h"

#include <unistd.h>

#include <memory>
#include <new>
#include <utility>

#include "FileSystemStandIn.h"
#include "Kernel32Api.h"
#include "Kernel32Errors.h"
#include "LiveObjects.h"

namespace standin {
namespace {

LiveObjects<KernelObject>& Objects() {
    static LiveObjects<KernelObject> objects;
    return objects;
}

}  // namespace

HANDLE OpenKernelObject(const KernelObject& object) {
    std::unique_ptr<KernelObject> copy(new (std::nothrow) KernelObject(object));
    if (!copy)
        return nullptr;
    return Objects().Add(std::move(copy));
}

bool ReadKernelObject(HANDLE handle, KernelObject::Kind kind, KernelObject& object) {
    bool ofKind = false;
    Objects().With(handle, [&](const KernelObject& open) {
        ofKind = open.kind == kind;
        if (ofKind)
            object = open;
    });
    return ofKind;
}

size_t OpenKernelHandleCount() {
    return Objects().Count();
}

}  // namespace standin

extern "C" BOOL WINAPI CloseHandle(HANDLE object) {
    using namespace standin;
    bool injected = false;
    try {
        injected = FailsByInjection(__func__, ERROR_INVALID_HANDLE);
    } catch (const std::bad_alloc&) {
        // A close runs in its owner's destructor and cannot throw on Windows:
        // a planned out-of-memory has no place to happen here.
    }
    const std::unique_ptr<KernelObject> closing = Objects().Take(object);
    if (!closing) {
        SetThreadLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (closing->kind == KernelObject::Kind::DataFile && closing->descriptor >= 0)
        close(closing->descriptor);
    // An injected failure still releases the object: the caller has no way
    // to close it again, and tests count open handles to find real leaks.
    return injected ? FALSE : TRUE;
}
