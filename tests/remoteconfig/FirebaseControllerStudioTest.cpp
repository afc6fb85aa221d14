/*
 * Runs the remote configuration controller against a real HTTPS server, with the request, the
 * dependency check and the certificate check all taking real time. The fixture serves one JSON
 * file, points the settings at it and builds the SDK services over a curl client. The test then
 * turns engine frames until expected log lines appear. It goes through two cycles, because values
 * fetched in the first are read from the second on, and the second is started by a pause and a
 * resume.
 */
#include "remoteconfig/FirebaseController.h"

#include "engine/core/Log.h"
#include "engine/net/HttpClientCurl.h"
#include "engine/runtime/Engine.h"
#include "platform/PreferenceStore.h"
#include "platform/Settings.h"
#include "platform/local/LocalServices.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/StudioServer.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace quenzo {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using test::StudioServer;
using test::StudioServerSetup;

// Only the start of the line is matched, because a fetch time follows it.
constexpr const char* kReady = "Remote data loaded and ready (last fetch time ";

// The whole cycle on the local services: HTTPS to the studio server with the test CA.
class FirebaseControllerStudioTest : public ::testing::Test {
protected:
    FirebaseControllerStudioTest()
        : studio(StudioServerSetup{
              .files = {{"remote-config.json", R"({"launchad":"2","LaunchAdTimeoutInSeconds":"8",)"
                                               R"("app_resume_appopenad":"0"})"}}}),
          http(services.http(std::make_unique<engine::HttpClientCurl>(
              engine::HttpClientOptions{.caFile = StudioServer::caFile(), .stallSeconds = 2.0}))) {
        engine::Log::setConsoleEnabled(false);
        Settings settings;
        settings.remoteConfigUrl = studio.url("/remote-config.json");
        settings.caFile = StudioServer::caFile();
        services.sdkServices(settings, data.path(), LocalServices::DesktopOutput::Off, 1);
    }

    // Frames until `done`, bounded by the wall clock (the check and the request are real).
    void runUntil(const std::function<bool()>& done) {
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < giveUp) {
            engine.frame(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(done());
    }

    // Members are built in this order and the later ones lean on the earlier: the system needs the
    // scratch folder's path, and the services need the engine. The constructor's body then uses
    // the server's address.
    StudioServer studio;
    test::ScratchFolder data{"firebase-studio"};
    engine::Engine engine;
    test::TestServices services{engine};
    engine::System& system = services.headlessSystem(data.path());
    PreferenceStore& store = services.memoryPreferences();
    engine::HttpClient& http;
};

TEST_F(FirebaseControllerStudioTest, TheFetchedTextsLandInThePreferencesOnTheNextCycle) {
    LogCapture log;
    auto& controller = engine.createObject("FirebaseController").addComponent<FirebaseController>();
    int subscriberCalls = 0;
    engine.frame(1.0 / 60.0);  // start: the controller subscribes itself first
    // Added behind the controller's own subscriber, so it is reached only when that one got
    // through all its values. That is why it counts 0 after the first cycle and 1 after the
    // second.
    controller.RemoteConfigSuccess.push_back([&] { ++subscriberCalls; });

    // A fresh install has nothing active yet: the first cycle stops at "launchad".
    runUntil([&] { return log.contains(LogLevel::Info, "no remote value for \"launchad\""); });
    EXPECT_TRUE(controller.isFirebaseInitialized);
    EXPECT_FALSE(store.hasKey("LaunchAdStatusInRemoteConfig"));
    EXPECT_EQ(subscriberCalls, 0);
    // Each cycle logs the ready line twice, before and after the notification, so 2 means the
    // first cycle is over and 4 below means the second is. Resuming earlier would mix the two.
    runUntil([&] { return log.count(LogLevel::Info, kReady) == 2; });  // and the cycle ends

    engine.sendPause(true);
    engine.sendPause(false);
    runUntil([&] { return log.count(LogLevel::Info, kReady) == 4; });
    EXPECT_EQ(store.getInt("LaunchAdStatusInRemoteConfig", -1), 2);
    EXPECT_EQ(store.getInt("LaunchAdTimeoutInRemoteConfig", -1), 8);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(store.getInt("AppResumeAppOpenAdStatusInRemoteConfig", -1), 0);
    EXPECT_EQ(controller.appOpenResumeState, 0);
    EXPECT_EQ(subscriberCalls, 1);
    EXPECT_EQ(log.count(LogLevel::Info, "Fetching data..."), 2);
    EXPECT_TRUE(log.contains(LogLevel::Info, "Received Registration Token: "));
}

}  // namespace
}  // namespace quenzo
