/*
 * Checks the request object alone, with no client or server: each test feeds it an outcome by hand
 * through finishWithResponse() or failWithNetworkError() and reads back what it reports.
 */
#include "engine/net/HttpRequest.h"

#include <gtest/gtest.h>

namespace quenzo::engine {
namespace {

TEST(HttpRequestTest, OnlyTwoHundredsAreSuccess) {
    // The values sit on both sides of the edges: 199 is an error and 200 is not, and 299 still
    // succeeds. A 304 counts as an error too.
    const struct {
        int status;
        bool httpError;
    } cases[] = {{200, false}, {204, false}, {299, false}, {199, true},
                 {304, true},  {404, true},  {500, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        HttpRequest request("https://127.0.0.1/x");
        request.finishWithResponse({.status = c.status});
        EXPECT_TRUE(request.isDone());
        EXPECT_EQ(request.isHttpError(), c.httpError);
        EXPECT_FALSE(request.isNetworkError());
        EXPECT_EQ(request.errorText().empty(), !c.httpError);
    }
}

TEST(HttpRequestTest, HeadersMatchInAnyCaseAndTheLastRepeatWins) {
    HttpRequest request("https://127.0.0.1/x");
    request.finishWithResponse(
        {.status = 429, .headers = {{"Retry-After", "30"}, {"retry-after", "60"}}});

    EXPECT_EQ(request.header("RETRY-AFTER"), "60");
    // A name must match whole; a mere prefix finds nothing.
    EXPECT_EQ(request.header("Retry"), std::nullopt);
}

TEST(HttpRequestTest, TheFirstOutcomeStands) {
    HttpRequest request("https://127.0.0.1/x");
    // The failure comes first on purpose: the later 200 must leave no trace in status, body or
    // text.
    request.failWithNetworkError("timed out");
    request.finishWithResponse({.status = 200, .body = {'o', 'k'}});

    EXPECT_TRUE(request.isNetworkError());
    EXPECT_EQ(request.status(), 0);
    EXPECT_TRUE(request.body().empty());
    EXPECT_EQ(request.errorText(), "timed out");
}

}  // namespace
}  // namespace quenzo::engine
