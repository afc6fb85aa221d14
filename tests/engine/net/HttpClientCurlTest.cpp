/*
 * Runs the curl HTTP client against servers the tests start themselves and checks how different
 * requests end. A request comes back from get() unfinished and advances while its client is
 * pumped, so the tests loop on pump() under a time bound and then read the outcome from the shared
 * request. That outcome is a response, an HTTP error that keeps its status, or a network error
 * with status 0 and a text. The fixture starts one HTTPS and one plain HTTP server for the whole
 * suite, and the URL path picks the document, fault or redirect.
 */
#include "engine/net/HttpClientCurl.h"

#include "engine/core/Log.h"
#include "tests/support/StudioServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace quenzo::engine {
namespace {

using test::StudioServer;
using test::StudioServerSetup;
using test::StudioTransport;

// Binary on purpose: the body must arrive byte for byte, NULs and high bytes included.
const std::string configDocument = std::string("{\"ring_speed\":\"1.5\"}\n\0\xff\x7f end", 27);

// The body limit of requests whose size is not what the test is about.
constexpr std::size_t kLimit = 1024 * 1024;

// Pumps the way the frame loop does, until the request ends or the bound passes.
void pumpUntilDone(HttpClient& client, const HttpRequest& request) {
    // The bound keeps a hung transfer from hanging the suite. Running out of time is not reported
    // here, so callers check isDone() or the outcome themselves.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!request.isDone() && std::chrono::steady_clock::now() < giveUp) {
        client.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::string lowercase(std::string text) {
    // Going through unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char holding a high byte can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

HttpClientOptions trustingTestCa() {
    HttpClientOptions options;
    options.caFile = StudioServer::caFile();
    // Short limits let the stall cases fail after about a second, well inside the 20 s bound of
    // pumpUntilDone().
    options.stallSeconds = 1.0;
    options.connectTimeoutSeconds = 1.0;
    return options;
}

// One HTTPS server with a document, every fault and the redirects, shared by the suite.
class HttpClientCurlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Log::setConsoleEnabled(false);
        // The plain server has to be up before the HTTPS one is described, because the
        // /to-loopback-http redirect is built from its URL.
        plain = std::make_unique<StudioServer>(StudioServerSetup{
            .files = {{"config.json", configDocument}},
            .transport = StudioTransport::PlainHttp,
        });
        // The sizes and rates here are what the test tables count on: slow.bin is 30000 bytes sent
        // at 10000 a second, so it takes about 3 s, and large.json is exactly 100000 bytes, the
        // edge of the body limit cases.
        studio = std::make_unique<StudioServer>(StudioServerSetup{
            .files = {{"config.json", configDocument},
                      {"large.json", std::string(100000, ' ')},
                      {"slow.bin", std::string(30000, 's')}},
            .faults = {"/broken=500", "/busy=429", "/drop=close", "/stall=stall", "/cut=truncated",
                       "/endless=endless", "/slow.bin=trickle:10000",
                       "/goes-quiet=stall-after:5000"},
            .redirects = {"/moved=/config.json", "/to-file=file:///etc/passwd",
                          "/to-remote-http=http://example.com/config.json",
                          "/to-loopback-http=" + plain->url("/config.json"), "/loop=/loop"},
        });
    }

    static void TearDownTestSuite() {
        studio.reset();
        plain.reset();
        Log::setConsoleEnabled(true);
    }

    // Each call uses a client of its own, which is gone on return while the shared request lives
    // on. A request still open when the pump bound passes is therefore ended by the client's
    // destruction, as a network error.
    std::shared_ptr<HttpRequest> fetch(const std::string& url,
                                       HttpClientOptions options = trustingTestCa(),
                                       std::size_t maxBodyBytes = kLimit) {
        HttpClientCurl client(options);
        auto request = client.get(url, {.maxBodyBytes = maxBodyBytes});
        pumpUntilDone(client, *request);
        return request;
    }

    // Both pointers are set in SetUpTestSuite() and emptied in TearDownTestSuite(), so URLs can be
    // taken from them only while the suite runs.
    static inline std::unique_ptr<StudioServer> studio;
    static inline std::unique_ptr<StudioServer> plain;
};

TEST_F(HttpClientCurlTest, DocumentOverHttpsArrivesByteForByte) {
    HttpClientCurl client(trustingTestCa());
    auto request = client.get(studio->url("/config.json"), {.maxBodyBytes = kLimit});
    // Nothing has been pumped yet, so the request must still be open and counted, however quick
    // the server is.
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(client.inFlight(), 1u);

    pumpUntilDone(client, *request);

    ASSERT_TRUE(request->isDone());
    EXPECT_FALSE(request->isNetworkError()) << request->errorText();
    EXPECT_FALSE(request->isHttpError());
    EXPECT_EQ(request->status(), 200);
    EXPECT_EQ(request->bodyText(), configDocument);
    // A missing header would be an empty optional, which compares unequal to any string, so this
    // checks presence and value together.
    EXPECT_EQ(request->header("content-length"), std::to_string(configDocument.size()));
    EXPECT_EQ(request->errorText(), "");
    EXPECT_EQ(client.inFlight(), 0u);
}

TEST_F(HttpClientCurlTest, EveryRequestCountsAsExternalWorkUntilItEnds) {
    // Declared outside the block so that it outlives the client and can be read after the client
    // is destroyed.
    ExternalWork work;
    {
        HttpClientCurl client(trustingTestCa(), work);
        // Three different endings share one counter: a redirect that arrives, an address that is
        // refused, and a 500 answer.
        auto arrives = client.get(studio->url("/moved"), {.maxBodyBytes = kLimit});
        auto refused = client.get("http://example.com/config.json", {.maxBodyBytes = kLimit});
        auto failing = client.get(studio->url("/broken"), {.maxBodyBytes = kLimit});
        EXPECT_TRUE(work.inFlight());
        // Pumping drives the whole client, not just the request waited for. That is why the
        // refused request needs no loop of its own: the first pump ends it.
        pumpUntilDone(client, *arrives);
        pumpUntilDone(client, *failing);
        ASSERT_TRUE(arrives->isDone() && refused->isDone() && failing->isDone());
        EXPECT_FALSE(work.inFlight());

        // A request the client drops on its way out ends its share too.
        client.get(studio->url("/stall"), {.maxBodyBytes = kLimit});
        // The returned pointer was discarded, yet the work still counts, so the share belongs to
        // the client's transfer and not to the caller's handle.
        EXPECT_TRUE(work.inFlight());
    }
    EXPECT_FALSE(work.inFlight());
}

struct HttpErrorCase {
    const char* path;
    int status;
    // Empty means the answer must carry no Retry-After header at all, as for the 404 and the 500.
    std::optional<std::string> retryAfter;
};

TEST_F(HttpClientCurlTest, ErrorStatusesAreHttpErrorsWithTheirStatus) {
    const HttpErrorCase cases[] = {
        {"/missing.json", 404, std::nullopt},
        {"/broken", 500, std::nullopt},
        {"/busy", 429, "60"},
    };
    for (const HttpErrorCase& c : cases) {
        SCOPED_TRACE(c.path);
        auto request = fetch(studio->url(c.path));
        ASSERT_TRUE(request->isDone());
        EXPECT_TRUE(request->isHttpError());
        EXPECT_FALSE(request->isNetworkError());
        EXPECT_EQ(request->status(), c.status);
        // An HTTP error gets a text made from its status, for example "HTTP 404" for the missing
        // file.
        EXPECT_EQ(request->errorText(), "HTTP " + std::to_string(c.status));
        EXPECT_EQ(request->header("Retry-After"), c.retryAfter);
    }
}

TEST_F(HttpClientCurlTest, BrokenTransfersAreNetworkErrors) {
    const struct {
        const char* path;
        const char* why;
    } cases[] = {
        {"/drop", "connection closed without an answer"},
        {"/cut", "body shorter than its Content-Length"},
        {"/stall", "no answer within the time-out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh capture for each case, so that a warning from one broken transfer cannot satisfy
        // the check of the next.
        LogCapture log;
        auto request = fetch(studio->url(c.path));
        ASSERT_TRUE(request->isDone());
        EXPECT_TRUE(request->isNetworkError());
        EXPECT_FALSE(request->isHttpError());
        // The status stays 0 even for /cut, where an answer had begun: a transfer that breaks off
        // does not count as a response.
        EXPECT_EQ(request->status(), 0);
        EXPECT_NE(request->errorText(), "");
        EXPECT_TRUE(log.contains(LogLevel::Warning, "[net]"));
    }
}

struct SlowCase {
    const char* name;
    const char* path;
    // Limit on the whole request, separate from the stall limit, which concerns silence between
    // bytes.
    double totalSeconds;
    // What the request ends with: the body, or a network error whose text holds `why`.
    bool arrives;
    // Must be written in lower case, since it is searched for in the lowercased error text. It is
    // not read when the body arrives.
    const char* why;
};

// The stall limit is 1 s: a body that keeps coming, however slowly, arrives within its total;
// one that stops, before or after its first bytes, fails soon after it stops.
TEST_F(HttpClientCurlTest, SlowBodiesArriveWhileStalledOnesAndOverlongOnesFail) {
    // The first and last rows fetch the same 3 s body and differ only in the total: 60 s leaves
    // room for it, while 1.5 s cuts it off although bytes never stop coming. The two stalled rows
    // keep the 60 s total, so only the stall limit can end them early.
    const SlowCase cases[] = {
        {"a body at 10 kB/s for 3 s arrives", "/slow.bin", 60.0, true, ""},
        {"no answer at all", "/stall", 60.0, false, "stalled"},
        {"5000 bytes and then silence", "/goes-quiet", 60.0, false, "stalled"},
        {"a steady body past its total", "/slow.bin", 1.5, false, "timed out"},
    };
    for (const SlowCase& c : cases) {
        SCOPED_TRACE(c.name);
        HttpClientCurl client(trustingTestCa());
        const auto started = std::chrono::steady_clock::now();
        auto request = client.get(studio->url(c.path),
                                  {.maxBodyBytes = kLimit, .totalSeconds = c.totalSeconds});
        pumpUntilDone(client, *request);
        const auto took = std::chrono::steady_clock::now() - started;

        ASSERT_TRUE(request->isDone());
        if (c.arrives) {
            EXPECT_EQ(request->status(), 200) << request->errorText();
            EXPECT_EQ(request->body().size(), 30000u);
        } else {
            EXPECT_TRUE(request->isNetworkError());
            EXPECT_NE(lowercase(request->errorText()).find(c.why), std::string::npos)
                << request->errorText();
            // Far below both the 60 s total and the 20 s pump bound, so passing shows that the
            // request's own limit ended it and not one of those.
            EXPECT_LT(took, std::chrono::seconds(5));
        }
    }
}

TEST_F(HttpClientCurlTest, CertificateFromAnUntrustedCaIsRejected) {
    // A separate server is needed because the suite's own one presents a certificate that the test
    // CA vouches for. The client still gets that CA file here, so the rejection is about who
    // signed the certificate.
    StudioServer stranger(StudioServerSetup{.files = {{"config.json", configDocument}},
                                            .transport = StudioTransport::UntrustedHttps});
    auto request = fetch(stranger.url("/config.json"));

    EXPECT_TRUE(request->isNetworkError());
    EXPECT_TRUE(request->body().empty());
    EXPECT_NE(lowercase(request->errorText()).find("certificate"), std::string::npos)
        << request->errorText();
}

TEST_F(HttpClientCurlTest, TestCaIsTrustedOnlyWhenGivenAsCaFile) {
    HttpClientOptions systemCasOnly = trustingTestCa();
    systemCasOnly.caFile = "";
    EXPECT_TRUE(fetch(studio->url("/config.json"), systemCasOnly)->isNetworkError());

    // The CAs are read when the first request goes out: neither making the client nor a
    // request refused before the wire reads them.
    LogCapture log;
    HttpClientOptions unreadable = trustingTestCa();
    unreadable.caFile = "/nonexistent/ca.pem";
    HttpClientCurl client(unreadable);
    // This address is refused before the wire, so the unreadable CA file must go unnoticed. The
    // same client then sends a real request, which shows that the missing warning was a matter of
    // timing and not of a silent failure.
    auto refused = client.get("https://config.quenzo.example/remote-config.json", {});
    pumpUntilDone(client, *refused);
    EXPECT_FALSE(log.contains(LogLevel::Warning, "[net] ca_file"));
    auto request = client.get(studio->url("/config.json"), {.maxBodyBytes = kLimit});
    pumpUntilDone(client, *request);
    EXPECT_TRUE(request->isNetworkError());
    EXPECT_TRUE(log.contains(LogLevel::Warning, "[net] ca_file /nonexistent/ca.pem"));
}

TEST_F(HttpClientCurlTest, OtherSchemesAndHostsAreRefusedBeforeAnyTransfer) {
    // Rows that repeat an address with the flag on and off show that allowLoopbackHttp opens
    // nothing but plain HTTP to loopback. It does not even cover the name localhost, and an https
    // scheme alone does not make a host acceptable.
    const struct {
        const char* url;
        bool allowLoopbackHttp;
    } cases[] = {
        {"file:///etc/passwd", false},
        {"file:///etc/passwd", true},
        {"ftp://127.0.0.1/config.json", true},
        {"gopher://127.0.0.1/", true},
        {"http://example.com/config.json", false},
        {"http://example.com/config.json", true},
        {"http://localhost/config.json", true},
        {"http://127.0.0.1/config.json", false},
        {"not an address", true},
        {"", true},
        {"https://config.quenzo.example/remote-config.json", false},
        {"https://example/", false},
        {"https://promo.quenzo.invalid/catalogue.json", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        LogCapture log;
        HttpClientOptions options = trustingTestCa();
        options.allowLoopbackHttp = c.allowLoopbackHttp;
        HttpClientCurl client(options);
        auto request = client.get(c.url, {.maxBodyBytes = kLimit});
        // Refusal is not reported from get(): a refused request starts open and counted like any
        // other, so callers handle one way of ending.
        EXPECT_FALSE(request->isDone());
        EXPECT_EQ(client.inFlight(), 1u);

        // A single pump must be enough, since no network answer is being waited for.
        client.pump();

        ASSERT_TRUE(request->isDone());
        EXPECT_TRUE(request->isNetworkError());
        EXPECT_NE(request->errorText().find("address refused"), std::string::npos);
        // The request keeps the address exactly as it was given, even one that cannot be parsed.
        EXPECT_EQ(request->url(), c.url);
        EXPECT_EQ(client.inFlight(), 0u);
        EXPECT_TRUE(log.contains(LogLevel::Warning, "[net] GET"));
    }
}

// A body over the request's limit is stopped where it passes it, with or without a declared
// length, and the request fails saying so; one within the limit arrives whole.
TEST_F(HttpClientCurlTest, ABodyOverItsLimitStopsTheTransferAndFailsTheRequest) {
    struct Case {
        const char* path;
        std::size_t limit;
        bool arrives;
    };
    // The limit is inclusive: 100000 bytes pass a limit of 100000 and fail at 99999. The /endless
    // row can end in time only if the client itself stops the transfer.
    const Case cases[] = {
        {"/large.json", 100000, true},
        {"/large.json", 99999, false},
        {"/large.json", 1000, false},
        {"/endless", 256 * 1024, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " within " + std::to_string(c.limit));
        LogCapture log;
        auto request = fetch(studio->url(c.path), trustingTestCa(), c.limit);
        ASSERT_TRUE(request->isDone());
        EXPECT_EQ(request->isNetworkError(), !c.arrives) << request->errorText();
        EXPECT_EQ(request->isBodyTooLarge(), !c.arrives);
        if (c.arrives) {
            EXPECT_EQ(request->body().size(), 100000u);
        } else {
            EXPECT_EQ(request->errorText(),
                      "body larger than " + std::to_string(c.limit) + " bytes");
            // The bytes received before the limit was passed are dropped, so a caller cannot
            // mistake a cut-off body for a whole one.
            EXPECT_TRUE(request->body().empty());
            EXPECT_TRUE(log.contains(LogLevel::Warning, "body larger than"));
        }
    }
}

TEST_F(HttpClientCurlTest, PlainHttpToLoopbackWorksOnlyWhenAllowed) {
    HttpClientOptions allowed = trustingTestCa();
    allowed.allowLoopbackHttp = true;
    auto fetched = fetch(plain->url("/config.json"), allowed);
    EXPECT_EQ(fetched->status(), 200);
    EXPECT_EQ(fetched->bodyText(), configDocument);

    // Uses the default options of fetch(), which do not set allowLoopbackHttp, so this also pins
    // that it is off unless asked for.
    auto refused = fetch(plain->url("/config.json"));
    EXPECT_TRUE(refused->isNetworkError());
    EXPECT_NE(refused->errorText().find("address refused"), std::string::npos);
}

struct RedirectCase {
    const char* path;
    bool allowLoopbackHttp;
    bool arrives;
};

TEST_F(HttpClientCurlTest, RedirectsAreFollowedOnlyToAllowedAddresses) {
    // The two /to-loopback-http rows differ only in the flag, so a redirect target is held to the
    // same rule as a first address. /loop points at itself and must end as a failure instead of
    // being followed for ever.
    const RedirectCase cases[] = {
        {"/moved", false, true},
        {"/to-loopback-http", true, true},
        {"/to-loopback-http", false, false},
        {"/to-file", true, false},
        {"/to-remote-http", true, false},
        {"/loop", false, false},
    };
    for (const RedirectCase& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.allowLoopbackHttp ? " with loopback http" : ""));
        HttpClientOptions options = trustingTestCa();
        options.allowLoopbackHttp = c.allowLoopbackHttp;
        auto request = fetch(studio->url(c.path), options);
        ASSERT_TRUE(request->isDone());
        // Following a redirect does not change url(): it stays the address that was asked for,
        // whether or not the target was reached.
        EXPECT_EQ(request->url(), studio->url(c.path));
        if (c.arrives) {
            EXPECT_EQ(request->status(), 200) << request->errorText();
            EXPECT_EQ(request->bodyText(), configDocument);
        } else {
            EXPECT_TRUE(request->isNetworkError());
            EXPECT_TRUE(request->body().empty());
            // The text has to name the redirect, because the address the caller passed in was
            // itself acceptable.
            EXPECT_NE(request->errorText().find("redirect"), std::string::npos)
                << request->errorText();
        }
    }
}

TEST_F(HttpClientCurlTest, RequestsInFlightFailWhenTheClientGoes) {
    std::shared_ptr<HttpRequest> request;
    {
        HttpClientCurl client(trustingTestCa());
        request = client.get(studio->url("/stall"), {.maxBodyBytes = kLimit});
        // Pumped once so that the client goes away with the transfer under way, unlike the dropped
        // request in the external work test, which is never pumped.
        client.pump();
    }
    // Without an ending from the client's destructor, a holder polling isDone() would wait for
    // ever, as nobody is left to pump.
    EXPECT_TRUE(request->isDone());
    EXPECT_TRUE(request->isNetworkError());
}

}  // namespace
}  // namespace quenzo::engine
