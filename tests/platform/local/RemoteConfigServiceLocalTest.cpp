/*
 * Runs the remote config service against real local HTTPS servers and checks fetching, activation,
 * throttling, stored state and shutdown. A fetch advances only while engine frames run, since a
 * frame pump drives the HTTP client, so the fixture's fetch() loops over frames until the callback
 * arrives. Activated values likewise become readable on a later frame. Services made in one test
 * share a state file and a hand-moved clock, so making another service stands for a restart. The
 * servers live for the whole suite, while the rest is built anew for each test.
 */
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

// A value nested far deeper than any stack can walk.
std::string deeplyNested(const std::string& key, int depth) {
    // With key "k" and depth 2 this gives {"k":[[]]}. The brackets balance, so the text is valid
    // JSON and only its depth is a problem.
    return "{\"" + key + "\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

// Trusts the test server's certificate authority, so its HTTPS address verifies. The one-second
// limits make stalled answers fail well inside the ten seconds that fetch() waits.
engine::HttpClientOptions trustingTestCa() {
    engine::HttpClientOptions options;
    options.caFile = StudioServer::caFile();
    options.stallSeconds = 1.0;
    options.connectTimeoutSeconds = 1.0;
    return options;
}

// One HTTPS server with the document and every fault, shared by the suite.
class RemoteConfigServiceLocalTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Log::setConsoleEnabled(false);
        // Each file or fault path serves one case below. The huge document is valid JSON with a
        // value of 300 * 1024 = 307,200 digits, so it can be refused only for its size.
        studio = std::make_unique<StudioServer>(StudioServerSetup{
            .files = {{"config.json", kDocument},
                      {"other.json", R"({"launchad":"1","extra":3})"},
                      {"text.json", "launchad=2"},
                      {"array.json", R"(["launchad","2"])"},
                      {"deep.json", deeplyNested("launchad", 100000)},
                      {"huge.json", R"({"launchad":")" + std::string(300 * 1024, '1') + "\"}"}},
            .faults = {"/broken=500", "/busy=429", "/drop=close", "/stall=stall", "/cut=truncated",
                       "/forever=429-forever"},
            .redirects = {"/to-ftp=ftp://127.0.0.1/config.json"}});
        // Serves the same good document, so a failed fetch from here comes from the certificate
        // and not from the content.
        untrusted = std::make_unique<StudioServer>(StudioServerSetup{
            .files = {{"config.json", kDocument}}, .transport = StudioTransport::UntrustedHttps});
    }
    static void TearDownTestSuite() {
        // Stops the servers when the suite ends instead of leaving them to the destruction of
        // static objects at program exit.
        studio.reset();
        untrusted.reset();
    }

    RemoteConfigServiceLocalTest() : http(trustingTestCa()) {
        // Transfers move only when http.pump() runs, which happens inside engine.frame(). A test
        // that stops running frames also stops its requests.
        httpPump = engine.addFramePump([this] { http.pump(); });
    }

    std::unique_ptr<RemoteConfigServiceLocal> makeService(const std::string& address) {
        // The clock lambda reads the fixture's now on each call, so a test can move time under a
        // living service. The state file path is the same for each service in a test, which lets a
        // later one find what an earlier one saved.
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
        // The short sleep gives the server and the sockets time between frames. Real time bounds
        // the loop because the fixture's now stands still.
        while (!result && std::chrono::steady_clock::now() < giveUp) {
            engine.frame(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(result.has_value());
        // After a timeout this returns Cancelled, which no test here expects, so the caller's own
        // check fails as well.
        return result.value_or(FetchResult::Cancelled);
    }

    void activate(RemoteConfigService& service) {
        // The frame is needed because activation alone does not yet change what value() returns.
        service.activate();
        engine.frame(1.0 / 60.0);
    }

    static inline std::unique_ptr<StudioServer> studio;
    static inline std::unique_ptr<StudioServer> untrusted;
    test::ScratchFolder folder{"remote-config"};
    // 18,250 days after the clock's epoch. It has to differ from a default time_point, which
    // stands for "never" in the stored times.
    Clock::time_point now = Clock::time_point(std::chrono::hours(24 * 365 * 50));
    engine::Engine engine;
    test::TestServices services{engine};
    engine::System& system = services.headlessSystem();
    engine::HttpClientCurl http;
    // Declared last and so destroyed first: the pump is unsubscribed before the HTTP client and
    // the engine it uses are gone.
    engine::Subscription httpPump;
};

TEST_F(RemoteConfigServiceLocalTest, FetchedValuesBecomeReadableOnlyOnAFrameAfterActivation) {
    auto service = makeService(studio->url("/config.json"));
    EXPECT_EQ(fetch(*service), FetchResult::Completed);
    EXPECT_EQ(service->fetchInfo().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(service->fetchInfo().fetchTime, now);
    service->activate();
    // Activation has been asked for, but the old empty value stays until the next frame, so code
    // reading values within one frame sees no change midway.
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
        // The second service reads the active values of the first, then fetches a different
        // document and ends without activating it.
        auto service = makeService(studio->url("/other.json"));
        EXPECT_EQ(service->value("launchad"), "2");
        fetch(*service);
    }
    // The third service never fetches. Its Success status and the new values after activation can
    // come only from the state file.
    auto service = makeService(studio->url("/other.json"));
    EXPECT_EQ(service->value("launchad"), "2") << "fetched but not yet activated";
    EXPECT_EQ(service->fetchInfo().lastFetchStatus, LastFetchStatus::Success);
    activate(*service);
    EXPECT_EQ(service->value("launchad"), "1");
    EXPECT_EQ(service->value("extra"), "3") << "a number is kept as its JSON text";
}

TEST_F(RemoteConfigServiceLocalTest, BadAnswersFailWithAnErrorAndKeepTheHeldValues) {
    // The first item names the case in failure messages. Some addresses fail in transport, some by
    // their status, some by their content and some by their scheme, but all have to end the same
    // way.
    const std::pair<std::string, std::string> cases[] = {
        {"500", studio->url("/broken")},
        {"closed connection", studio->url("/drop")},
        {"stall", studio->url("/stall")},
        {"truncated body", studio->url("/cut")},
        {"not JSON", studio->url("/text.json")},
        {"not an object", studio->url("/array.json")},
        {"nested 100 000 deep", studio->url("/deep.json")},
        {"larger than a document may be", studio->url("/huge.json")},
        {"missing document", studio->url("/absent.json")},
        {"certificate that does not verify", untrusted->url("/config.json")},
        {"redirect to another scheme", studio->url("/to-ftp")},
        {"another scheme", "ftp://127.0.0.1/config.json"},
        {"plain http", "http://127.0.0.1:" + std::to_string(studio->port()) + "/config.json"},
    };
    {
        // Saves launchad = "2" as the active value, which each failing service below loads from
        // the state file and has to keep.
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
        // Activating after a failed fetch must not replace the held values with nothing.
        activate(*service);
        EXPECT_EQ(service->value("launchad"), "2") << what;
    }
}

TEST_F(RemoteConfigServiceLocalTest, TooManyRequestsThrottleUntilRetryAfterWithoutAnotherRequest) {
    auto service = makeService(studio->url("/busy"));
    EXPECT_EQ(fetch(*service), FetchResult::Failed);
    FetchInfo info = service->fetchInfo();
    EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Throttled);
    // The end is counted from the fixture's clock, so it can be compared exactly.
    EXPECT_EQ(info.throttledEndTime, now + std::chrono::seconds(60));

    // Half of the 60 seconds have passed, so the service is still throttled.
    now += std::chrono::seconds(30);
    EXPECT_EQ(fetch(*service), FetchResult::Failed);
    EXPECT_EQ(http.inFlight(), 0u);
    EXPECT_EQ(service->fetchInfo().lastFetchFailureReason, FetchFailureReason::Throttled);
}

TEST_F(RemoteConfigServiceLocalTest, ARetryAfterBeyondADayThrottlesForADay) {
    auto service = makeService(studio->url("/forever"));
    EXPECT_EQ(fetch(*service), FetchResult::Failed);
    // The wait is capped at 24 hours, so a server's answer cannot silence the service for longer
    // than that.
    EXPECT_EQ(service->fetchInfo().throttledEndTime, now + std::chrono::hours(24));
}

// Moments no run of ours could have stored read as never, instead of overflowing the clock.
TEST_F(RemoteConfigServiceLocalTest, ImpossibleStoredTimesReadAsNever) {
    // The first two lie at the limits of a signed 64-bit number. The third is about 3,169 years
    // after 1970; in nanoseconds it would be near 1e20, above the 64-bit limit of about 9.2e18.
    const std::string stored[] = {"9223372036854775807", "-9223372036854775807", "99999999999999"};
    for (const std::string& ms : stored) {
        folder.write("remote_config.json",
                     R"({"info":{"status":"failure","failure_reason":"throttled",)"
                     R"("fetch_time_ms":)" +
                         ms + R"(,"throttled_end_ms":)" + ms + "}}");
        auto service = makeService(studio->url("/config.json"));
        EXPECT_EQ(service->fetchInfo().fetchTime, Clock::time_point()) << ms;
        EXPECT_EQ(service->fetchInfo().throttledEndTime, Clock::time_point()) << ms;
        // The stored state says throttled, but its end reads as never, so the fetch must go ahead.
        EXPECT_EQ(fetch(*service), FetchResult::Completed) << ms;
    }
}

TEST_F(RemoteConfigServiceLocalTest, AnUnreachableNetworkFailsTheFetch) {
    auto service = makeService(studio->url("/config.json"));
    // The server itself still works, so the failure can come only from the reported lack of a
    // network.
    system.setNetworkOverride(false);
    FetchResult result = fetch(*service);
    // The override is lifted before the checks, so it is gone whatever they find.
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
        // Starts with a status that no case expects, so an answer that was not passed on cannot
        // look correct.
        DependencyStatus status = DependencyStatus::UnavailableOther;
        std::thread::id worker;
        service->checkDependencies([&](DependencyStatus answer) {
            // status and worker are plain variables written on the worker thread. Reading them
            // below is sound because reset() joins that thread first.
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

// The check's completion asks for the first fetch from the worker, as the controller does; the
// service going away at that moment waits for it (a race ThreadSanitizer sees otherwise).
TEST_F(RemoteConfigServiceLocalTest, GoingAwayWhileTheCheckCompletionAsksForAFetchWaitsForIt) {
    // Repeated because the outcome depends on how the two threads happen to interleave.
    for (int run = 0; run < 20; ++run) {
        auto service = makeService(studio->url("/config.json"));
        std::atomic<bool> asked{false};
        bool fetched = false;
        // The lambda holds the raw pointer because unique_ptr::reset() clears the service variable
        // before it runs the destructor, and reading that variable from the worker would race with
        // it.
        service->checkDependencies([&, raw = service.get()](DependencyStatus) {
            raw->fetch(std::chrono::seconds(0), [&](FetchResult) { fetched = true; });
            // Set after fetch() returns, so finding it true after reset() shows that destruction
            // waited for the whole completion.
            asked = true;
        });
        service.reset();
        EXPECT_TRUE(asked) << run;
        // Gives a fetch posted to the main thread its chance to run, which by now must neither
        // call back nor start a request.
        engine.frame(1.0 / 60.0);
        EXPECT_FALSE(fetched) << "a fetch posted for a service that is gone does nothing";
        EXPECT_EQ(http.inFlight(), 0u);
    }
}

TEST_F(RemoteConfigServiceLocalTest, ADamagedStateFileIsLoggedAndStartsEmpty) {
    // Covers text that does not parse, valid JSON that is not an object, a field of the wrong
    // type, and nesting too deep to walk.
    const std::string damaged[] = {"{not json", "[1,2]", R"({"info":{"status":5}})",
                                   deeplyNested("fetched", 100000)};
    for (const std::string& content : damaged) {
        folder.write("remote_config.json", content);
        engine::LogCapture log;
        auto service = makeService(studio->url("/config.json"));
        // Only the first 40 characters go into the message, since the nested case is over 200,000
        // characters long.
        EXPECT_EQ(service->value("launchad"), "") << content.substr(0, 40);
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[remoteconfig]"))
            << content.substr(0, 40);
        // A bad state file must not block the service, so a normal fetch still completes
        // afterwards.
        EXPECT_EQ(fetch(*service), FetchResult::Completed) << content.substr(0, 40);
    }
}

}  // namespace
}  // namespace quenzo
