// The table of kernel handles, and CloseHandle.
#include "KernelObjects.h"

#include <unistd.h>

#include <memory>
#include <mutex>
#include <new>
#include <set>

#include "FileSystemStandIn.h"
#include "Kernel32Api.h"
#include "Kernel32Errors.h"

namespace standin {
namespace {

struct OpenObjects {
    std::mutex lock;
    std::set<KernelObject*> open;
};

OpenObjects& Objects() {
    static OpenObjects objects;
    return objects;
}

}  // namespace

HANDLE OpenKernelObject(const KernelObject& object) {
    std::unique_ptr<KernelObject> copy(new (std::nothrow) KernelObject(object));
    if (!copy)
        return nullptr;
    OpenObjects& objects = Objects();
    std::lock_guard<std::mutex> guard(objects.lock);
    try {
        objects.open.insert(copy.get());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return copy.release();
}

bool ReadKernelObject(HANDLE handle, KernelObject::Kind kind, KernelObject& object) {
    OpenObjects& objects = Objects();
    std::lock_guard<std::mutex> guard(objects.lock);
    auto found = objects.open.find(static_cast<KernelObject*>(handle));
    if (found == objects.open.end() || (*found)->kind != kind)
        return false;
    object = **found;
    return true;
}

size_t OpenKernelHandleCount() {
    OpenObjects& objects = Objects();
    std::lock_guard<std::mutex> guard(objects.lock);
    return objects.open.size();
}

}  // namespace standin

extern "C" BOOL WINAPI CloseHandle(HANDLE object) {
    using namespace standin;
    bool injected = false;
    try {
        injected = FailsByInjection("CloseHandle", ERROR_INVALID_HANDLE);
    } catch (const std::bad_alloc&) {
        // A close runs in its owner's destructor and cannot throw on Windows:
        // a planned out-of-memory has no place to happen here.
    }
    OpenObjects& objects = Objects();
    std::unique_ptr<KernelObject> closing;
    {
        std::lock_guard<std::mutex> guard(objects.lock);
        auto found = objects.open.find(static_cast<KernelObject*>(object));
        if (found == objects.open.end()) {
            SetThreadLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        closing.reset(*found);
        objects.open.erase(found);
    }
    if (closing->kind == KernelObject::Kind::DataFile && closing->descriptor >= 0)
        close(closing->descriptor);
    // An injected failure still releases the object: the caller has no way
    // to close it again, and tests count open handles to find real leaks.
    return injected ? FALSE : TRUE;
}
