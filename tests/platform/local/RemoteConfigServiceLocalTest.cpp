#include "platform/local/RemoteConfigServiceLocal.h"

#include "engine/core/Log.h"
#include "engine/net/HttpClientCurl.h"
#include "engine/runtime/Engine.h"
#include "engine/system/System.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/StudioServer.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace quenzo {
namespace {

using test::StudioServer;
using test::StudioServerSetup;
using test::StudioTransport;
using Clock = FetchInfo::Clock;

const std::string kDocument =
    R"({"launchad":"2","LaunchAdTimeoutInSeconds":"8","app_resume_appopenad":"0"})";

engine::HttpClientOptions trustingTestCa() {
    engine::HttpClientOptions options;
    options.caFile = StudioServer::caFile();
    options.timeoutSeconds = 1.0;
    options.connectTimeoutSeconds = 1.0;
    return options;
}

// One HTTPS server with the document and every fault, shared by the suite.
class RemoteConfigServiceLocalTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Log::setConsoleEnabled(false);
        studio = std::make_unique<StudioServer>(StudioServerSetup{
            .files = {{"config.json", kDocument},
                      {"other.json", R"({"launchad":"1","extra":3})"},
                      {"text.json", "launchad=2"},
                      {"array.json", R"(["launchad","2"])"}},
            .faults = {"/broken=500", "/busy=429", "/drop=close", "/stall=stall", "/cut=truncated"},
            .redirects = {"/to-ftp=ftp://127.0.0.1/config.json"}});
        untrusted = std::make_unique<StudioServer>(StudioServerSetup{
            .files = {{"config.json", kDocument}}, .transport = StudioTransport::UntrustedHttps});
    }
    static void TearDownTestSuite() {
        studio.reset();
        untrusted.reset();
    }

    RemoteConfigServiceLocalTest() : http(trustingTestCa()) {
        httpPump = engine.addFramePump([this] { http.pump(); });
    }

    std::unique_ptr<RemoteConfigServiceLocal> makeService(const std::string& address) {
        return std::make_unique<RemoteConfigServiceLocal>(
            engine, http,
            RemoteConfigServiceLocal::Config{.address = address,
                                             .stateFile = folder.path() / "remote_config.json",
                                             .now = [this] { return now; }});
    }

    // Runs frames until the fetch has ended, bounded by the wall clock.
    FetchResult fetch(RemoteConfigService& service) {
        std::optional<FetchResult> result;
        service.fetch(std::chrono::seconds(0), [&](FetchResult r) { result = r; });
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!result && std::chrono::steady_clock::now() < giveUp) {
            engine.frame(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(result.has_value());
        return result.value_or(FetchResult::Cancelled);
    }

    void activate(RemoteConfigService& service) {
        service.activate();
        engine.frame(1.0 / 60.0);
    }

    static inline std::unique_ptr<StudioServer> studio;
    static inline std::unique_ptr<StudioServer> untrusted;
    test::ScratchFolder folder{"remote-config"};
    Clock::time_point now = Clock::time_point(std::chrono::hours(24 * 365 * 50));
    engine::Engine engine;
    engine::System& system = test::provideSystem(engine);
    engine::HttpClientCurl http;
    engine::Subscription httpPump;
};

TEST_F(RemoteConfigServiceLocalTest, FetchedValuesBecomeReadableOnlyOnAFrameAfterActivation) {
    auto service = makeService(studio->url("/config.json"));
    EXPECT_EQ(fetch(*service), FetchResult::Completed);
    EXPECT_EQ(service->fetchInfo().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(service->fetchInfo().fetchTime, now);
    service->activate();
    EXPECT_EQ(service->value("launchad"), "");
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(service->value("launchad"), "2");
    EXPECT_EQ(service->value("LaunchAdTimeoutInSeconds"), "8");
    EXPECT_EQ(service->value("never delivered"), "");
}

TEST_F(RemoteConfigServiceLocalTest, FetchedAndActiveValuesSurviveARestart) {
    {
        auto service = makeService(studio->url("/config.json"));
        fetch(*service);
        activate(*service);
    }
    {
        auto service = makeService(studio->url("/other.json"));
        EXPECT_EQ(service->value("launchad"), "2");
        fetch(*service);
    }
    auto service = makeService(studio->url("/other.json"));
    EXPECT_EQ(service->value("launchad"), "2") << "fetched but not yet activated";
    EXPECT_EQ(service->fetchInfo().lastFetchStatus, LastFetchStatus::Success);
    activate(*service);
    EXPECT_EQ(service->value("launchad"), "1");
    EXPECT_EQ(service->value("extra"), "3") << "a number is kept as its JSON text";
}

TEST_F(RemoteConfigServiceLocalTest, BadAnswersFailWithAnErrorAndKeepTheHeldValues) {
    const std::pair<std::string, std::string> cases[] = {
        {"500", studio->url("/broken")},
        {"closed connection", studio->url("/drop")},
        {"stall", studio->url("/stall")},
        {"truncated body", studio->url("/cut")},
        {"not JSON", studio->url("/text.json")},
        {"not an object", studio->url("/array.json")},
        {"missing document", studio->url("/absent.json")},
        {"certificate that does not verify", untrusted->url("/config.json")},
        {"redirect to another scheme", studio->url("/to-ftp")},
        {"another scheme", "ftp://127.0.0.1/config.json"},
        {"plain http", "http://127.0.0.1:" + std::to_string(studio->port()) + "/config.json"},
    };
    {
        auto service = makeService(studio->url("/config.json"));
        fetch(*service);
        activate(*service);
    }
    for (const auto& [what, address] : cases) {
        auto service = makeService(address);
        engine::LogCapture log;
        EXPECT_EQ(fetch(*service), FetchResult::Failed) << what;
        FetchInfo info = service->fetchInfo();
        EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure) << what;
        EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Error) << what;
        EXPECT_FALSE(log.lines().empty()) << what << " leaves no log line";
        activate(*service);
        EXPECT_EQ(service->value("launchad"), "2") << what;
    }
}

TEST_F(RemoteConfigServiceLocalTest, TooManyRequestsThrottleUntilRetryAfterWithoutAnotherRequest) {
    auto service = makeService(studio->url("/busy"));
    EXPECT_EQ(fetch(*service), FetchResult::Failed);
    FetchInfo info = service->fetchInfo();
    EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Throttled);
    EXPECT_EQ(info.throttledEndTime, now + std::chrono::seconds(60));

    now += std::chrono::seconds(30);
    EXPECT_EQ(fetch(*service), FetchResult::Failed);
    EXPECT_EQ(http.inFlight(), 0u);
    EXPECT_EQ(service->fetchInfo().lastFetchFailureReason, FetchFailureReason::Throttled);
}

TEST_F(RemoteConfigServiceLocalTest, AnUnreachableNetworkFailsTheFetch) {
    auto service = makeService(studio->url("/config.json"));
    system.setNetworkOverride(false);
    FetchResult result = fetch(*service);
    system.setNetworkOverride(std::nullopt);
    EXPECT_EQ(result, FetchResult::Failed);
    EXPECT_EQ(service->fetchInfo().lastFetchFailureReason, FetchFailureReason::Error);
}

TEST_F(RemoteConfigServiceLocalTest, TheDependencyCheckAnswersOnAWorkerFromTheAddress) {
    struct Case {
        std::string address;
        DependencyStatus status;
    };
    const Case cases[] = {
        {"https://config.quenzo.example/c.json", DependencyStatus::Available},
        {"", DependencyStatus::UnavailableDisabled},
        {"ftp://config.quenzo.example/c.json", DependencyStatus::UnavailableInvalid},
        {"http://127.0.0.1:1/c.json", DependencyStatus::UnavailableInvalid}};
    for (const Case& c : cases) {
        auto service = makeService(c.address);
        std::atomic<bool> done{false};
        DependencyStatus status = DependencyStatus::UnavailableOther;
        std::thread::id worker;
        service->checkDependencies([&](DependencyStatus answer) {
            status = answer;
            worker = std::this_thread::get_id();
            done = true;
        });
        service.reset();  // joins the worker
        ASSERT_TRUE(done) << c.address;
        EXPECT_EQ(status, c.status) << c.address;
        EXPECT_NE(worker, std::this_thread::get_id());
    }
}

TEST_F(RemoteConfigServiceLocalTest, ADamagedStateFileIsLoggedAndStartsEmpty) {
    const std::string damaged[] = {"{not json", "[1,2]", R"({"info":{"status":5}})"};
    for (const std::string& content : damaged) {
        folder.write("remote_config.json", content);
        engine::LogCapture log;
        auto service = makeService(studio->url("/config.json"));
        EXPECT_EQ(service->value("launchad"), "") << content;
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[remoteconfig]")) << content;
        EXPECT_EQ(fetch(*service), FetchResult::Completed) << content;
    }
}

}  // namespace
}  // namespace quenzo
