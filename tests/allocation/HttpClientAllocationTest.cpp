// The HTTP client when memory runs out inside a transfer: that transfer fails, and the client
// goes on serving later requests. A test executable of its own, since it replaces the global
// operator new (tests/support/AllocationCounter) to make large allocations fail on demand.
#include "engine/core/Log.h"
#include "engine/net/HttpClientCurl.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/StudioServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>

namespace quenzo::engine {
namespace {

void pumpUntilDone(HttpClient& client, const HttpRequest& request) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!request.isDone() && std::chrono::steady_clock::now() < giveUp) {
        client.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

TEST(HttpClientAllocation, AFailedAllocationInATransferFailsItAndTheClientGoesOn) {
    Log::setConsoleEnabled(false);
    test::StudioServer studio(test::StudioServerSetup{
        .files = {{"large.bin", std::string(3 * 1024 * 1024, 'x')}, {"small.json", "{}"}},
        .transport = test::StudioTransport::PlainHttp});
    HttpClientCurl client({.caFile = "", .allowLoopbackHttp = true});

    // Room for the body, over a megabyte, is asked for inside libcurl's body callback.
    auto large = client.get(studio.url("/large.bin"), {.maxBodyBytes = 8 * 1024 * 1024});
    test::failAllocationsFrom(1024 * 1024);
    pumpUntilDone(client, *large);
    test::failAllocationsFrom(std::numeric_limits<std::size_t>::max());
    ASSERT_TRUE(large->isDone());
    EXPECT_TRUE(large->isNetworkError());
    EXPECT_NE(large->errorText().find("bad_alloc"), std::string::npos) << large->errorText();

    auto small = client.get(studio.url("/small.json"), {.maxBodyBytes = 1024});
    pumpUntilDone(client, *small);
    EXPECT_EQ(small->status(), 200) << small->errorText();
    EXPECT_EQ(small->bodyText(), "{}");
    Log::setConsoleEnabled(true);
}

}  // namespace
}  // namespace quenzo::engine
