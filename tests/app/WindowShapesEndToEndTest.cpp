// The play view in windows of other shapes than the default: a tall phone, a tablet and a wide
// desktop window, resized from outside the way a player or a window manager does it. The sky
// reaches every edge (no band of the bare clear colour) and the rings stay clear of the sides,
// read back from the window's screenshots as the ring swings.
#include "tests/app/QuenzoProcess.h"
#include "tests/app/ScreenshotPicture.h"
#include "tests/app/VirtualDisplay.h"
#include "tests/support/ParamName.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace quenzo {
namespace {

using test::Picture;

struct Shape {
    const char* name;
    int width;
    int height;

    friend void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }
};

// The camera's clear colour, which shows only where nothing is drawn.
bool bareClearColour(int r, int g, int b) {
    return std::abs(r - 51) <= 4 && std::abs(g - 77) <= 4 && std::abs(b - 115) <= 4;
}

// The rings' stripes and bands: strongly coloured, unlike the soft sky and floor.
bool ringColour(int r, int g, int b) {
    return std::max({r, g, b}) - std::min({r, g, b}) > 150;
}

class WindowShapes : public testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        display = test::VirtualDisplay::start(1600, 1100);
        if (!display) {
            GTEST_SKIP() << "no Xvfb to open a window on";
        }
    }

    std::unique_ptr<test::VirtualDisplay> display;
    test::ScratchFolder home;
};

TEST_P(WindowShapes, TheSkyFillsTheWindowAndTheSwingingRingStaysInside) {
    const Shape shape = GetParam();
    const std::vector<double> times{1.2, 1.6, 2.0, 2.4};
    std::vector<std::string> arguments{"--scene",      "Game",
                                       "--seed",       "3",
                                       "--seconds",    "2.8",
                                       "--data-dir",   (home / "data").string(),
                                       "--screenshot", (home / "shot.png").string(),
                                       "--at"};
    for (double at : times) {
        arguments.push_back(std::to_string(at));
    }
    const test::StartedQuenzo game = test::startQuenzo(home, arguments);
    ASSERT_NE(game.pid, 0);
    // clang-format off
    const int resized = test::runTool({
        "timeout", "20", "xdotool",
        "search", "--sync", "--all", "--onlyvisible", "--pid", std::to_string(game.pid),
                  "--name", "^Quenzo$",
        "windowmove", "%1", "0", "0",
        "windowsize", "%1", std::to_string(shape.width), std::to_string(shape.height)});
    // clang-format on
    const test::ProcessResult result = test::waitFor(game);
    ASSERT_EQ(resized, 0) << "xdotool (./dev deps) could not find the window or resize it";
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;

    for (std::size_t i = 0; i < times.size(); ++i) {
        const std::string name = "shot-" + std::to_string(i + 1) + ".png";
        const Picture shot = Picture::load((home / name).string());
        ASSERT_EQ(shot.width, shape.width) << name;
        ASSERT_EQ(shot.height, shape.height) << name;
        EXPECT_LT(shot.count(0, 0, 1, 1, bareClearColour), shot.area(0, 0, 1, 1) / 200)
            << name << ": the sky reaches every edge";
        EXPECT_GT(shot.count(0, 0, 1, 1, ringColour), 300) << name << ": the rings show";
        EXPECT_EQ(shot.count(0, 0, 0.03f, 1, ringColour) + shot.count(0.97f, 0, 1, 1, ringColour),
                  0)
            << name << ": the rings keep clear of the sides";
    }
}

const Shape kShapes[] = {
    {"phone 9 by 19.5", 443, 960},
    {"narrow 3 by 10", 300, 1000},
    {"tablet 3 by 4", 768, 1024},
    {"desktop 16 by 10", 1500, 960},
};

INSTANTIATE_TEST_SUITE_P(Resized, WindowShapes, testing::ValuesIn(kShapes), test::ParamName());

}  // namespace
}  // namespace quenzo
