// BulletMemory: Bullet's heap is the recycling heap (private to engine/physics).
//
// Bullet allocates while a world runs: whenever two compound bodies start to overlap, their
// collision algorithm makes a pair cache, its tables and an algorithm per pair of children, and
// frees them all when the bodies part. From the recycling heap (engine/core/RecyclingHeap.h) that
// costs the system heap nothing once a world has had as many pairs at once.
#pragma once

namespace quenzo::engine {

class BulletMemory {
public:
    // Makes the recycling heap Bullet's allocator for the rest of the process, the first time;
    // any thread. Must come before any Bullet object exists (a world holds one as its first
    // member): a block Bullet took from its own allocator cannot be given back to this one.
    BulletMemory();
};

}  // namespace quenzo::engine
