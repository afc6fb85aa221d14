// TestServices: the run's services for a test's engine, each in one line.
//
// A test builds its own engine::Engine and provides only what the code under test asks for, in
// the order a run would (see app/Session.h); the engine destroys them with the test's run. What
// is not provided is missing: asking for it throws engine::MissingService, as in a real run.
#pragma once

#include "engine/system/System.h"

#include <filesystem>

namespace quenzo {
class PreferenceStore;
struct Settings;
}  // namespace quenzo

namespace quenzo::engine {
class Fonts;
class World;
}  // namespace quenzo::engine

namespace quenzo::test {

// An in-memory store whose writes go to the world's trace.
PreferenceStore& providePreferences(engine::World& world);
// The default font, baked once per test process and shared by every test's run.
engine::Fonts& provideFonts(engine::World& world);
// A headless system whose data folder is `dataFolder` (none: the system's default).
engine::System& provideSystem(engine::World& world, const std::filesystem::path& dataFolder = {},
                              engine::RunMode mode = engine::RunMode::Headless);
Settings& provideSettings(engine::World& world, const Settings& settings);

}  // namespace quenzo::test
