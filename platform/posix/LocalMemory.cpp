#include "LocalMemory.h"

#include <cstdlib>
#include <memory>
#include <utility>

#include "Kernel32Api.h"
#include "Kernel32Errors.h"
#include "LiveObjects.h"

namespace standin {
namespace {

struct FreeBlock {
    void operator()(void* block) const { std::free(block); }
};

LiveObjects<void, FreeBlock>& Blocks() {
    static LiveObjects<void, FreeBlock> blocks;
    return blocks;
}

}  // namespace

void* AllocateLocalMemory(size_t bytes) {
    std::unique_ptr<void, FreeBlock> block(std::calloc(bytes == 0 ? 1 : bytes, 1));
    if (!block)
        return nullptr;
    // Null when memory ran out for the bookkeeping: no block then.
    return Blocks().Add(std::move(block));
}

size_t OpenLocalMemoryCount() {
    return Blocks().Count();
}

}  // namespace standin

// Counted but never failed by injection: a caller cannot act on a failed
// release, and failing it would only leak the block.
extern "C" HLOCAL WINAPI LocalFree(HLOCAL memory) {
    using namespace standin;
    CountNeverFailingCall(__func__);
    if (!memory)
        return nullptr;
    // Released here, as the block leaves the registry.
    if (!Blocks().Take(memory)) {
        // Not a block of ours: Windows answers the handle back.
        SetThreadLastError(ERROR_INVALID_HANDLE);
        return memory;
    }
    return nullptr;
}
