#include "engine/physics/BulletMemory.h"

#include "engine/core/RecyclingHeap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstring>

namespace quenzo::engine {

namespace {

void* allocate(std::size_t size, int alignment) {
    void* block = RecyclingHeap::allocate(size, static_cast<std::size_t>(alignment));
    // Bullet's own allocator hands out zeroed memory; so does this one.
    std::memset(block, 0, size);
    return block;
}

void release(void* block) {
    RecyclingHeap::release(block);
}

}  // namespace

BulletMemory::BulletMemory() {
    [[maybe_unused]] static const bool installed = [] {
        btAlignedAllocSetCustomAligned(&allocate, &release);
        return true;
    }();
}

}  // namespace quenzo::engine
