#include "tests/support/FailingAllocation.h"

#include <cstdlib>
#include <new>

namespace {

thread_local unsigned allocationsUntilFailure = 0;

void* Allocate(std::size_t size) {
    if (allocationsUntilFailure != 0 && --allocationsUntilFailure == 0)
        throw std::bad_alloc();
    if (void* block = std::malloc(size != 0 ? size : 1))
        return block;
    throw std::bad_alloc();
}

}  // namespace

namespace testsupport {

void FailAllocation(unsigned nth) {
    allocationsUntilFailure = nth;
}

}  // namespace testsupport

// The replaceable global forms; the library's nothrow and aligned forms fall
// back on these or on malloc and free.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
