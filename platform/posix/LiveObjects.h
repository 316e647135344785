// The objects a stand-in has handed out and not yet taken back (listings,
// kernel objects, local memory blocks): a handle is the object's address,
// valid only while it is in the registry, so a closed or forged handle is
// never followed. Tests count what is left (StandInState.h, OpenResources).
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <set>

namespace standin {

template <class T, class Deleter = std::default_delete<T>>
class LiveObjects {
public:
    using Owned = std::unique_ptr<T, Deleter>;

    // Takes `object` in and answers its handle; null (the object released)
    // when memory runs out for the bookkeeping.
    T* Add(Owned object) {
        std::lock_guard<std::mutex> guard(lock);
        try {
            live.insert(object.get());
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        return object.release();
    }

    // Runs `use(object)` on the live object `handle` names, under the
    // registry's lock; false, without a call, when it names none.
    template <class Use>
    bool With(const void* handle, Use use) {
        std::lock_guard<std::mutex> guard(lock);
        const auto found = live.find(static_cast<T*>(const_cast<void*>(handle)));
        if (found == live.end())
            return false;
        use(**found);
        return true;
    }

    // Takes the object `handle` names out of the registry and hands it back
    // to the caller to release; empty when it names none.
    Owned Take(const void* handle) {
        std::lock_guard<std::mutex> guard(lock);
        const auto found = live.find(static_cast<T*>(const_cast<void*>(handle)));
        if (found == live.end())
            return Owned();
        Owned taken(*found);
        live.erase(found);
        return taken;
    }

    size_t Count() {
        std::lock_guard<std::mutex> guard(lock);
        return live.size();
    }

private:
    std::mutex lock;
    std::set<T*> live;
};

}  // namespace standin
