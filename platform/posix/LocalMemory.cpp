#include "LocalMemory.h"

#include <cstdlib>
#include <mutex>
#include <set>

#include "Kernel32Api.h"
#include "Kernel32Errors.h"

namespace standin {
namespace {

struct LocalBlocks {
    std::mutex lock;
    std::set<void*> live;
};

LocalBlocks& Blocks() {
    static LocalBlocks blocks;
    return blocks;
}

}  // namespace

void* AllocateLocalMemory(size_t bytes) {
    void* block = std::calloc(bytes == 0 ? 1 : bytes, 1);
    if (!block)
        return nullptr;
    LocalBlocks& blocks = Blocks();
    std::lock_guard<std::mutex> guard(blocks.lock);
    try {
        blocks.live.insert(block);
    } catch (...) {
        std::free(block);  // memory ran out for the bookkeeping: no block then
        return nullptr;
    }
    return block;
}

size_t OpenLocalMemoryCount() {
    LocalBlocks& blocks = Blocks();
    std::lock_guard<std::mutex> guard(blocks.lock);
    return blocks.live.size();
}

}  // namespace standin

// Counted but never failed by injection: a caller cannot act on a failed
// release, and failing it would only leak the block.
extern "C" HLOCAL WINAPI LocalFree(HLOCAL memory) {
    using namespace standin;
    CountNeverFailingCall("LocalFree");
    if (!memory)
        return nullptr;
    LocalBlocks& blocks = Blocks();
    {
        std::lock_guard<std::mutex> guard(blocks.lock);
        auto found = blocks.live.find(memory);
        if (found == blocks.live.end()) {
            // Not a block of ours: Windows answers the handle back.
            SetThreadLastError(ERROR_INVALID_HANDLE);
            return memory;
        }
        blocks.live.erase(found);
    }
    std::free(memory);
    return nullptr;
}
