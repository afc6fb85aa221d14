/*
 * Checks that each logged analytics event goes two ways: as one JSON line to a file and as one
 * line to the run's trace. Both tests attach a TraceCapture to the trace before logging and use a
 * scratch folder for the file. The second test makes the file impossible to open and expects an
 * error in the log while the trace still gets the event.
 */
#include "platform/local/AnalyticsLocal.h"

#include "engine/core/Log.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace quenzo {
namespace {

TEST(AnalyticsLocal, EventsAreAppendedAsJsonLinesAndTracedWithParametersInOrder) {
    engine::Trace runTrace;
    test::TraceCapture trace(runTrace);
    test::ScratchFolder folder("analytics");
    AnalyticsLocal analytics(folder.path() / "analytics.jsonl", runTrace);
    analytics.logEvent("paid", {{"value", 0.5}, {"currency", std::string("USD")}});
    analytics.logEvent("empty", {});

    // Parameters are an array of pairs because JSON arrays compare in order, so swapping value and
    // currency would fail the test.
    const nlohmann::json expected =
        nlohmann::json::parse(R"({"event":"paid","params":[["value",0.5],["currency","USD"]]})");
    std::ifstream in(folder.path() / "analytics.jsonl");
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(nlohmann::json::parse(first), expected);
    EXPECT_EQ(nlohmann::json::parse(second)["event"], "empty");

    auto lines = trace.lines("analytics");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["params"], expected["params"]);
}

TEST(AnalyticsLocal, AnUnwritableFileIsLoggedAndTheEventStillReachesTheTrace) {
    engine::Log::setConsoleEnabled(false);
    engine::Trace runTrace;
    test::TraceCapture trace(runTrace);
    test::ScratchFolder folder("analytics");
    // Nothing creates missing-folder, so the file cannot be opened.
    AnalyticsLocal analytics(folder.path() / "missing-folder" / "analytics.jsonl", runTrace);
    engine::LogCapture log;
    analytics.logEvent("paid", {{"value", 1.0}});
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[analytics]"));
    EXPECT_EQ(trace.lines("analytics").size(), 1u);
}

}  // namespace
}  // namespace quenzo
