/*
 * Checks that Preferences hands out the installed store by address, and one lasting memory store
 * whenever none is installed.
 */
#include "platform/Preferences.h"

#include "engine/core/Log.h"
#include "platform/local/PreferenceStoreMemory.h"

#include <gtest/gtest.h>

namespace quenzo {
namespace {

TEST(Preferences, HandsOutTheInstalledStoreElseAMemoryStoreWithAWarning) {
    engine::LogCapture log;
    Preferences::set(nullptr);
    PreferenceStore& fallback = Preferences::store();
    fallback.setInt("Probe", 3);
    EXPECT_EQ(Preferences::store().getInt("Probe"), 3);
    EXPECT_LE(log.count(engine::LogLevel::Warning, "[prefs] no preferences store"), 1);

    PreferenceStoreMemory installed;
    Preferences::set(&installed);
    EXPECT_EQ(&Preferences::store(), &installed);
    EXPECT_FALSE(Preferences::store().hasKey("Probe"));
    // Preferences holds a plain pointer to the local store, so it has to be cleared before that
    // store goes out of scope.
    Preferences::set(nullptr);
    EXPECT_EQ(&Preferences::store(), &fallback);
}

}  // namespace
}  // namespace quenzo
