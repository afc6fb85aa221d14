/*
 * Checks a heap that hands out raw blocks and reuses released ones: alignment and usable size,
 * reuse within a size class, and sharing between threads. The tests go through two static calls,
 * allocate and release, so there is no instance to reset and what one test releases may serve a
 * later one. Each block taken is given back before its test ends.
 */
#include "engine/core/RecyclingHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace quenzo::engine {
namespace {

bool alignedTo(const void* block, std::size_t alignment) {
    return reinterpret_cast<std::uintptr_t>(block) % alignment == 0;
}

TEST(RecyclingHeap, BlocksAreAlignedAndHoldWhatWasAskedFor) {
    const std::pair<std::size_t, std::size_t> cases[] = {
        {1, 1},
        {16, 16},
        {17, 8},
        {100, 16},
        {4096, 16},
        {1 << 20, 16},
        {(1 << 20) + 1, 16},  // past the largest class
        {48, 64},             // more alignment than the classes have
    };
    for (const auto& [size, alignment] : cases) {
        void* block = RecyclingHeap::allocate(size, alignment);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(alignedTo(block, alignment)) << size << " at " << alignment;
        // Writing the full size makes a block shorter than asked for show up as an overrun under a
        // memory checker.
        std::memset(block, 0xab, size);
        RecyclingHeap::release(block);
    }
    RecyclingHeap::release(nullptr);
}

TEST(RecyclingHeap, AReleasedBlockServesTheNextRequestOfItsClass) {
    void* first = RecyclingHeap::allocate(100, 16);
    RecyclingHeap::release(first);
    void* second = RecyclingHeap::allocate(120, 16);  // the same class of 128 bytes
    EXPECT_EQ(second, first);
    // 200 bytes do not fit the 128-byte class, and the first block is held again, so this one must
    // be different.
    void* other = RecyclingHeap::allocate(200, 16);
    EXPECT_NE(other, first);
    RecyclingHeap::release(second);
    RecyclingHeap::release(other);
}

// Several threads at once: no block is handed to two holders, and what one writes stays.
TEST(RecyclingHeap, ThreadsShareItWithoutHandingOutABlockTwice) {
    auto churn = [](unsigned seed) {
        std::mt19937 random(seed);
        std::vector<std::pair<unsigned char*, std::size_t>> held;
        bool intact = true;
        for (int i = 0; i < 20000; ++i) {
            if (held.size() < 64 && random() % 2 == 0) {
                const std::size_t size = 1 + random() % 2000;
                auto* block = static_cast<unsigned char*>(RecyclingHeap::allocate(size, 16));
                // The seeds 1 to 4 differ per thread, so a block shared by two threads would carry
                // the wrong byte when checked.
                std::memset(block, static_cast<int>(seed), size);
                held.emplace_back(block, size);
            } else if (!held.empty()) {
                auto [block, size] = held.back();
                held.pop_back();
                for (std::size_t b = 0; b < size; ++b) {
                    intact = intact && block[b] == static_cast<unsigned char>(seed);
                }
                RecyclingHeap::release(block);
            }
        }
        for (auto [block, size] : held) {
            RecyclingHeap::release(block);
        }
        return intact;
    };
    std::vector<std::thread> threads;
    // One char per thread: a vector of bool packs its elements into shared bytes, and writing
    // neighbours from several threads would be a data race.
    std::vector<char> intact(4, 0);
    for (unsigned t = 0; t < intact.size(); ++t) {
        threads.emplace_back([&, t] { intact[t] = churn(t + 1) ? 1 : 0; });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (char ok : intact) {
        EXPECT_TRUE(ok);
    }
}

}  // namespace
}  // namespace quenzo::engine
