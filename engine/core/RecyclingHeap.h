// RecyclingHeap: memory for what a running game makes and drops over and over (Bullet's
// collision state as bodies meet and part, components added and destroyed), recycled by size.
//
// Every block released goes onto a free list of its size class (powers of two, 16 bytes to
// 1 MiB) and is handed to the next request of that class. The system heap (operator new) is asked
// only when a class's list is empty, so once a game has been through its busiest moment it runs
// on without it. Larger requests go to the system every time. Blocks are never given back: the
// memory held is the most that was in use in each class at once.
//
// One heap for the process, never destroyed (what is released after everything else still comes
// back to it); its lists are locked, so any thread may use it. Under AddressSanitizer a free block,
// and a block's slack past what was asked for, are poisoned, so a use after release or an overrun
// is still caught (until the block is handed out again).
#pragma once

#include <cstddef>

namespace quenzo::engine {

class RecyclingHeap {
public:
    // A block of at least `size` bytes at `alignment` (a power of two); uninitialised.
    static void* allocate(std::size_t size, std::size_t alignment);
    // A block from allocate(), or null.
    static void release(void* block) noexcept;
};

// For std::allocate_shared and the containers: objects of T from the recycling heap.
template <typename T>
struct RecyclingAllocator {
    using value_type = T;

    RecyclingAllocator() = default;
    template <typename U>
    RecyclingAllocator(const RecyclingAllocator<U>&) {}

    T* allocate(std::size_t count) {
        return static_cast<T*>(RecyclingHeap::allocate(count * sizeof(T), alignof(T)));
    }
    void deallocate(T* block, std::size_t) noexcept { RecyclingHeap::release(block); }

    template <typename U>
    friend bool operator==(const RecyclingAllocator&, const RecyclingAllocator<U>&) {
        return true;
    }
};

}  // namespace quenzo::engine
