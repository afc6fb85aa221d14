// A long bot game through the quenzo binary: the stack keeps its height under the stick at every
// recycling, so a ring falls as long at 400 points as at the start.
#include "tests/app/QuenzoProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenzo {
namespace {

using nlohmann::json;

// Seconds from each aimed tap to the landing it brought, by the score it was dropped at.
std::vector<double> fallsByScore(const std::vector<json>& lines) {
    std::vector<double> falls;
    double tappedAt = -1.0;
    for (const json& line : lines) {
        if (line["type"] == "autoplay" && line["event"] == "tap") {
            tappedAt = line["t"].get<double>();
        } else if (line["type"] == "log" &&
                   line["text"].get<std::string>().starts_with("New Ring:")) {
            falls.push_back(tappedAt >= 0.0 ? line["t"].get<double>() - tappedAt : 0.0);
            tappedAt = -1.0;
        }
    }
    return falls;
}

double meanFall(const std::vector<double>& falls, std::size_t from) {
    double sum = 0.0;
    for (std::size_t score = from; score < from + 20; ++score) {
        sum += falls[score];
    }
    return sum / 20.0;
}

TEST(LongGameEndToEnd, ARingFallsAsLongAtFourHundredPointsAsAtTheStart) {
    test::ScratchFolder home;
    const std::vector<json> lines = test::runHeadless(
        home, {.settings = json::object(),
               .script = "",
               .seconds = 730.0,
               .moreArguments = {"--scene", "Game", "--seed", "3", "--autoplay"}});
    const std::vector<double> falls = fallsByScore(lines);
    ASSERT_GE(falls.size(), 420u) << "the bot reached " << falls.size();
    const double start = meanFall(falls, 0);
    const double later = meanFall(falls, 400);
    EXPECT_NEAR(later, start, 0.1 * start) << "0-19: " << start << " s, 400-419: " << later << " s";
}

}  // namespace
}  // namespace quenzo
