/*
 * Checks how ObjectPoolScript hands out copies of a template: free ones first, then a new one or
 * nothing, depending on willGrow. The first frame fills the pool, and a copy counts as free while
 * it is inactive, so a caller has to activate what it receives before asking again.
 */
#include "engine/runtime/Engine.h"
#include "gameplay/ObjectPoolScript.h"

#include "tests/support/ParamName.h"

#include <gtest/gtest.h>

namespace quenzo {
namespace {

struct PoolCase {
    bool willGrow;
    bool expectCopy;

    // GoogleTest finds this by argument-dependent lookup and prints the words instead of the raw
    // bytes of the struct.
    friend void PrintTo(const PoolCase& c, std::ostream* out) {
        *out << (c.willGrow ? "growing" : "fixed size");
    }
};

class Pool : public ::testing::TestWithParam<PoolCase> {};

TEST_P(Pool, HandsOutFreeCopiesThenGrowsOnlyWhenAllowed) {
    engine::Engine engine;
    auto& pool = engine.createObject("pool").addComponent<ObjectPoolScript>();
    pool.pooledObject = engine::Template("thing", [](engine::SceneObject&) {});
    pool.pooledAmount = 2;
    pool.willGrow = GetParam().willGrow;
    engine.frame(1.0 / 60.0);
    ASSERT_EQ(pool.pooledObjects.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        engine::SceneObject* copy = pool.GetPooledObject();
        ASSERT_NE(copy, nullptr);
        EXPECT_FALSE(copy->activeSelf());
        // Marks the copy as taken. Without this the next request could be given the same one, and
        // the pool would not run out after two.
        copy->setActive(true);
    }
    // Both copies are in use now. A growing pool makes a third and keeps it, while a fixed one
    // returns null and stays at two.
    engine::SceneObject* extra = pool.GetPooledObject();
    EXPECT_EQ(extra != nullptr, GetParam().expectCopy);
    EXPECT_EQ(pool.pooledObjects.size(), GetParam().expectCopy ? 3u : 2u);
}

INSTANTIATE_TEST_SUITE_P(WillGrow, Pool,
                         ::testing::Values(PoolCase{true, true}, PoolCase{false, false}),
                         test::ParamName());

// The parameterised tests are registered under the prefix WillGrow, so this plain test can use the
// same suite name.
TEST(Pool, ReplacesADestroyedCopyInPlace) {
    engine::Engine engine;
    auto& pool = engine.createObject("pool").addComponent<ObjectPoolScript>();
    pool.pooledObject = engine::Template("thing", [](engine::SceneObject&) {});
    pool.pooledAmount = 1;
    engine.frame(1.0 / 60.0);
    engine.destroy(*pool.pooledObjects[0].get());
    // Gives the destruction a frame to go through before the pool is asked. The new copy must take
    // over the dead entry, so the size stays 1 instead of growing to 2.
    engine.frame(1.0 / 60.0);
    engine::SceneObject* copy = pool.GetPooledObject();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(pool.pooledObjects.size(), 1u);
}

}  // namespace
}  // namespace quenzo
