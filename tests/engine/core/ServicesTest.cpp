/*
 * Checks the run's services, which are looked up by type, and the frame hooks, whose life hangs on
 * a Subscription. The helper types append to a shared log when they are torn down, so the order
 * can be compared as text. Components reach the same services through service, and a missing one
 * surfaces as an exception that the engine logs with the callback's name. The hook tests step
 * frames and count calls as a subscription is reset or moved, and check one that outlives its
 * engine.
 */
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quenzo::engine {
namespace {

// A service that records when it goes.
struct Recorder {
    // Keeps a reference, so the log must be declared before the engine that owns the service: the
    // destructor still writes to it.
    Recorder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    ~Recorder() { log_.push_back(name_ + " gone"); }
    std::vector<std::string>& log_;
    std::string name_;
};
struct First : Recorder {
    using Recorder::Recorder;
};
struct Second : Recorder {
    using Recorder::Recorder;
};

// Uses both services until its object is torn down.
struct UsesBoth : Component {
    std::vector<std::string>* log = nullptr;
    void onDestroy() override {
        log->push_back("component saw " + service<First>().name_ + " and " +
                       service<Second>().name_);
    }
};

TEST(Services, TheWorldGoesFirstThenTheServicesInReverseOrder) {
    std::vector<std::string> log;
    {
        Engine engine;
        engine.services().provide(std::make_unique<First>(log, "first"));
        engine.services().provide(std::make_unique<Second>(log, "second"));
        engine.createObject("user").addComponent<UsesBoth>().log = &log;
        engine.frame(1.0 / 60);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"component saw first and second", "second gone",
                                             "first gone"}));
}

TEST(Services, AMissingServiceIsAnErrorAtOnceNamingIt) {
    Engine engine;
    // Keeps the expected error out of the test output; LogCapture still receives it.
    Log::setConsoleEnabled(false);
    LogCapture log;
    EXPECT_THROW(engine.services().get<First>(), MissingService);
    EXPECT_EQ(engine.services().find<First>(), nullptr);
    Log::setConsoleEnabled(true);
    EXPECT_TRUE(log.contains(LogLevel::Error, "quenzo::engine::(anonymous namespace)::First"));
}

TEST(Services, AComponentAskingForAMissingServiceFailsItsCallbackWithTheError) {
    struct NeedsFirst : Component {
        void onStart() override { service<First>(); }
    };
    Engine engine;
    Log::setConsoleEnabled(false);
    LogCapture log;
    engine.createObject("needy").addComponent<NeedsFirst>();
    engine.frame(1.0 / 60);
    Log::setConsoleEnabled(true);
    EXPECT_TRUE(log.contains(LogLevel::Exception, "onStart: the run provides no"));
}

TEST(Services, ProvidingATypeAgainReplacesItAndTheEngineProvidesItsServers) {
    std::vector<std::string> log;
    Engine engine;
    engine.services().provide(std::make_unique<First>(log, "old"));
    engine.services().provide(std::make_unique<First>(log, "new"));
    // The old service is destroyed by the second provide itself, not with the engine.
    EXPECT_EQ(log, std::vector<std::string>{"old gone"});
    EXPECT_EQ(engine.services().get<First>().name_, "new");

    EXPECT_EQ(&engine.services().get<Input>(), &engine.input());
    EXPECT_EQ(&engine.services().get<PhysicsWorld>(), &engine.physics());
    EXPECT_EQ(&engine.services().get<PointerDispatch>(), &engine.pointer());
    engine.setAudioDevice(nullptr);
    // A null device still leaves a service to find, the same one that audio returns.
    EXPECT_EQ(&engine.services().get<AudioDevice>(), &engine.audio());
}

TEST(FrameHooks, APumpRunsUntilItsSubscriptionGoesEvenFromInsideItself) {
    Engine engine;
    int pumped = 0;
    int hooked = 0;
    Subscription pump = engine.addFramePump([&] { ++pumped; });
    // Declared on its own first, because the hook captures it by reference and is created before
    // the assignment is done.
    Subscription selfRemoving;
    selfRemoving = engine.addEndOfFrameHook([&] {
        ++hooked;
        // Drops the hook while it is running, so the engine must keep the callable alive until it
        // returns.
        selfRemoving.reset();
    });
    engine.frame(1.0 / 60);
    engine.frame(1.0 / 60);
    EXPECT_EQ(pumped, 2);
    EXPECT_EQ(hooked, 1);
    pump.reset();
    engine.frame(1.0 / 60);
    EXPECT_EQ(pumped, 2);

    Subscription moved = engine.addFramePump([&] { ++pumped; });
    Subscription holder = std::move(moved);
    EXPECT_FALSE(moved.active());
    engine.frame(1.0 / 60);
    EXPECT_EQ(pumped, 3) << "a moved subscription still holds its pump";
}

TEST(FrameHooks, ASubscriptionThatOutlivesItsEngineDoesNothingWhenItGoes) {
    // Declared outside the block so that it outlives the engine.
    Subscription pump;
    {
        Engine engine;
        pump = engine.addFramePump([] {});
        EXPECT_TRUE(pump.active());
    }
    EXPECT_FALSE(pump.active());
    pump.reset();
}

}  // namespace
}  // namespace quenzo::engine
