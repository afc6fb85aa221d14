// TestServices: the run's services for a test's engine, built the way a run builds them
// (RunServices), with the parts most in-process tests use.
//
// A test builds its own engine::Engine and provides only what the code under test asks for, in
// the order a run would (RunServices.h); the engine destroys them with the test's run. What is
// not provided is missing: asking for it throws engine::MissingService, as in a real run.
// Declare it after the engine, so that it goes first.
#pragma once

#include "platform/local/RunServices.h"

#include <filesystem>

namespace quenzo::test {

class TestServices : public RunServices {
public:
    // A run told of the game as the app tells it.
    explicit TestServices(engine::World& world);

    // A headless system whose data folder is `dataFolder` (none: the system's default).
    engine::System& headlessSystem(const std::filesystem::path& dataFolder = {});
    // The default font, baked once per test process and shared by every test's run.
    engine::Fonts& sharedFonts();
    // An in-memory store whose writes go to the world's trace.
    PreferenceStore& memoryPreferences();
};

}  // namespace quenzo::test
