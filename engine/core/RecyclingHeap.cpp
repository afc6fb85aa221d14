/*
 * Each block sits right behind a small header that records its size class, which is how release()
 * knows where a block goes without being told its size. Pooled blocks move between the caller and
 * a locked free list per class; the others go straight back to the system.
 */
#include "engine/core/RecyclingHeap.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define QUENZO_RECYCLING_HEAP_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUENZO_RECYCLING_HEAP_ASAN 1
#endif
#endif
#ifdef QUENZO_RECYCLING_HEAP_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace quenzo::engine {

namespace {

// The alignment of pooled blocks; a request for more is not pooled.
constexpr std::size_t kAlignment = 16;
constexpr std::uint32_t kSmallestClassBits = 4;  // 16 bytes
constexpr std::uint32_t kClasses = 17;           // to 1 MiB
constexpr std::uint32_t kUnpooled = kClasses;
// Room to align a block by hand where the system's own alignment is less.
constexpr std::size_t kSlack = __STDCPP_DEFAULT_NEW_ALIGNMENT__ >= kAlignment ? 0 : kAlignment - 1;

// Just before every block handed out.
struct alignas(kAlignment) Header {
    // The two pointers can share storage because a block is either pooled or not for its whole
    // life, and sizeClass tells which.
    union {
        Header* next;  // pooled, while on its free list
        void* raw;     // unpooled: what the system gave
    };
    std::uint32_t sizeClass = kUnpooled;
};
// A header of exactly one alignment unit keeps the block behind it aligned, and lets blockOf and
// headerOf step by one Header.
static_assert(sizeof(Header) == kAlignment);

std::size_t classBytes(std::uint32_t sizeClass) {
    return std::size_t{1} << (sizeClass + kSmallestClassBits);
}

std::uint32_t classFor(std::size_t size) {
    // Sizes 0 to 16 must leave here, since the subtractions below would wrap for the smallest.
    if (size <= classBytes(0)) {
        return 0;
    }
    // Taking size - 1 keeps exact powers in their own class: 64 gives 6 bits and class 2 (64
    // bytes), 65 gives 7 bits and class 3 (128 bytes).
    const auto bits = static_cast<std::uint32_t>(std::bit_width(size - 1));
    return bits - kSmallestClassBits < kClasses ? bits - kSmallestClassBits : kUnpooled;
}

void* blockOf(Header* header) {
    return header + 1;
}
Header* headerOf(void* block) {
    return static_cast<Header*>(block) - 1;
}

void poison([[maybe_unused]] void* memory, [[maybe_unused]] std::size_t bytes) {
#ifdef QUENZO_RECYCLING_HEAP_ASAN
    ASAN_POISON_MEMORY_REGION(memory, bytes);
#endif
}
void unpoison([[maybe_unused]] void* memory, [[maybe_unused]] std::size_t bytes) {
#ifdef QUENZO_RECYCLING_HEAP_ASAN
    ASAN_UNPOISON_MEMORY_REGION(memory, bytes);
#endif
}

// A header at the first spot in `raw` that leaves it room and aligns the block after it.
Header* placeHeader(void* raw, std::size_t alignment) {
    const auto start = reinterpret_cast<std::uintptr_t>(raw) + sizeof(Header);
    // Rounds up, which works only for a power of two. With raw at 0x1008 and alignment 64, start
    // is 0x1018, the block 0x1040 and the header 0x1030.
    const std::uintptr_t block = (start + alignment - 1) & ~(std::uintptr_t{alignment} - 1);
    return new (reinterpret_cast<void*>(block - sizeof(Header))) Header{};
}

struct FreeLists {
    std::mutex mutex;
    std::array<Header*, kClasses> heads{};
};

FreeLists& freeLists() {
    static FreeLists* lists = new FreeLists;
    return *lists;
}

Header* takePooled(std::uint32_t sizeClass) {
    FreeLists& lists = freeLists();
    {
        const std::lock_guard lock(lists.mutex);
        if (Header* header = lists.heads[sizeClass]) {
            lists.heads[sizeClass] = header->next;
            return header;
        }
    }
    // The lock is already released, so a system allocation does not hold up other threads.
    Header* header =
        placeHeader(::operator new(sizeof(Header) + classBytes(sizeClass) + kSlack), kAlignment);
    header->sizeClass = sizeClass;
    poison(blockOf(header), classBytes(sizeClass));
    return header;
}

}  // namespace

void* RecyclingHeap::allocate(std::size_t size, std::size_t alignment) {
    Header* header = nullptr;
    const std::uint32_t sizeClass = classFor(size);
    if (alignment <= kAlignment && sizeClass != kUnpooled) {
        header = takePooled(sizeClass);
    } else {
        const std::size_t align = std::max(alignment, kAlignment);
        // The extra align - 1 bytes cover the furthest that placeHeader can shift the block.
        void* raw = ::operator new(sizeof(Header) + size + align - 1);
        header = placeHeader(raw, align);
        // The header may lie past the start of the memory, and operator delete needs the original
        // pointer.
        header->raw = raw;
    }
    void* block = blockOf(header);
    unpoison(block, size);
    return block;
}

void RecyclingHeap::release(void* block) noexcept {
    if (block == nullptr) {
        return;
    }
    Header* header = headerOf(block);
    const std::uint32_t sizeClass = header->sizeClass;
    if (sizeClass == kUnpooled) {
        ::operator delete(header->raw);
        return;
    }
    // Must come before the block joins the list: afterwards another thread could take it, and this
    // would poison memory in use. The header stays readable for the list.
    poison(block, classBytes(sizeClass));
    FreeLists& lists = freeLists();
    const std::lock_guard lock(lists.mutex);
    header->next = lists.heads[sizeClass];
    lists.heads[sizeClass] = header;
}

}  // namespace quenzo::engine
