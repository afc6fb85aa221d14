#include "tests/app/QuenzoProcess.h"
#include "tests/app/VirtualDisplay.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace quenzo {
namespace {

using nlohmann::json;
using test::readTrace;
using test::runQuenzo;

// Width and height of a saved screenshot; zeros when the file is not a picture.
std::pair<int, int> pictureSize(const std::string& file) {
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        return {0, 0};
    }
    stbi_image_free(pixels);
    return {width, height};
}

// Sets (or, with no value, removes) an environment variable for the children started while it
// lives.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            saved_ = old;
        }
        put(value);
    }
    ~ScopedVariable() { put(saved_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void put(const std::optional<std::string>& value) {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

    const char* name_;
    std::optional<std::string> saved_;
};

class WindowRunnerEndToEnd : public testing::Test {
protected:
    std::vector<std::string> window(std::vector<std::string> more) {
        std::vector<std::string> arguments{"--data-dir", dataDir, "--trace", trace};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }

    test::ScratchFolder home;
    std::string dataDir = (home / "data").string();
    std::string trace = (home / "trace.jsonl").string();
    std::string shot = (home / "shot.png").string();
};

TEST_F(WindowRunnerEndToEnd, WhenNoWindowCanOpenTheRunFailsWithAClearMessage) {
    ScopedVariable noVideo("SDL_VIDEODRIVER", "none");
    const test::ProcessResult result = runQuenzo(home, window({}));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errorOutput.find("cannot open a window"), std::string::npos)
        << result.errorOutput;
}

// SDL would fall back to drawing off screen, and the run would play unseen until killed.
TEST_F(WindowRunnerEndToEnd, WithoutADisplayAWindowRunSaysSoAndFails) {
    ScopedVariable noX("DISPLAY", std::nullopt);
    ScopedVariable noWayland("WAYLAND_DISPLAY", std::nullopt);
    ScopedVariable anyDriver("SDL_VIDEODRIVER", std::nullopt);
    const test::ProcessResult result = runQuenzo(home, window({"--seconds", "30"}));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errorOutput.find("quenzo: cannot open a window: there is no display"),
              std::string::npos)
        << result.errorOutput;

    ScopedVariable offscreen("SDL_VIDEODRIVER", "offscreen");
    EXPECT_EQ(runQuenzo(home, window({"--frames", "2"})).exitCode, 0)
        << "asked for by name, drawing off screen is meant";
}

// On a screen too short for the usual window (1366 x 768), the window is as tall as the screen
// lets it be, still 9:16, so nothing of the game is cut off.
TEST_F(WindowRunnerEndToEnd, OnAShortScreenTheWindowFitsTheUsableHeightKeepingItsShape) {
    const std::unique_ptr<test::VirtualDisplay> display = test::VirtualDisplay::start(1366, 768);
    if (!display) {
        GTEST_SKIP() << "no Xvfb";
    }
    const test::ProcessResult result =
        runQuenzo(home, window({"--scene", "Game", "--screenshot", shot, "--at", "0.2"}));
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    const auto [width, height] = pictureSize(shot);
    ASSERT_GT(width, 0) << "no picture in " << shot;
    EXPECT_LT(height, 768);
    EXPECT_GT(height, 600);
    EXPECT_NEAR(width * 16, height * 9, 16);
}

// These open a real window; CI runs them under Xvfb.
class WindowRunnerOnADisplay : public WindowRunnerEndToEnd {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no DISPLAY for a window";
        }
    }
};

TEST_F(WindowRunnerOnADisplay, SavesTheScreenshotAtItsTimeThenEndsAfterRunningTheScript) {
    const std::string script = (home / "script.txt").string();
    std::ofstream(script) << "0.1 pref WindowProbe int 7\n";

    const test::ProcessResult result = runQuenzo(
        home, window({"--scene", "Game", "--script", script, "--screenshot", shot, "--at", "0.4"}));
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;

    const auto [width, height] = pictureSize(shot);
    ASSERT_GT(width, 0) << "no picture in " << shot;
    EXPECT_EQ(width, 540);
    EXPECT_EQ(height, 960);

    const std::vector<json> lines = readTrace(trace);
    ASSERT_FALSE(lines.empty());
    const json& state = lines.back();
    EXPECT_EQ(state["type"], "state");
    EXPECT_EQ(state["prefs"]["WindowProbe"], 7) << "the script ran in the window";
    EXPECT_GE(state["t"].get<double>(), 0.4);
}

// Without a limit a window stays open until it is closed; either limit ends it by itself.
TEST_F(WindowRunnerOnADisplay, EndsAfterTheFramesOrTheRealSecondsAskedFor) {
    // The window's frames are the display's (each one a line of --frame-times); the game
    // inside runs its own steps.
    const std::string frameTimes = (home / "frame-times.txt").string();
    const struct {
        std::vector<std::string> limit;
        int frames;  // the exact count, or 0 for any
        double atLeastSeconds;
    } cases[] = {
        {{"--frames", "5", "--frame-times", frameTimes}, 5, 0.0},
        {{"--seconds", "0.3"}, 0, 0.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit[0]);
        const test::ProcessResult result = runQuenzo(home, window(c.limit));
        ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
        const json state = readTrace(trace).back();
        ASSERT_EQ(state["type"], "state");
        if (c.frames > 0) {
            const std::string times = test::readWholeFile(frameTimes);
            // A header line, then one line per frame.
            EXPECT_EQ(std::count(times.begin(), times.end(), '\n'), c.frames + 1) << times;
        }
        EXPECT_GE(state["t"].get<double>(), c.atLeastSeconds);
    }
}

// The last shot ends a run only when nothing else says how long it lasts.
TEST_F(WindowRunnerOnADisplay, ARunWithALengthOfItsOwnLastsItsLengthPastItsScreenshots) {
    const test::ProcessResult result =
        runQuenzo(home, window({"--screenshot", shot, "--at", "0.1", "--seconds", "0.8"}));
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    EXPECT_GT(pictureSize(shot).first, 0) << "no picture in " << shot;
    EXPECT_GE(readTrace(trace).back()["t"].get<double>(), 0.8);

    const test::ProcessResult cutShort =
        runQuenzo(home, window({"--screenshot", shot, "--at", "5", "--seconds", "0.3"}));
    EXPECT_EQ(cutShort.exitCode, 1) << "the shot asked for was never taken";
    EXPECT_NE(cutShort.errorOutput.find("the run ended before its screenshot at 5 s"),
              std::string::npos)
        << cutShort.errorOutput;
}

// The handler's own chatter (xdg-open with no browser set lists every one it tried) stays off
// the game's console: a link that cannot open is one warning line.
TEST_F(WindowRunnerOnADisplay, ALinkThatCannotOpenIsOneWarningLine) {
    const std::filesystem::path bin = home / "bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "xdg-open")
        << "#!/bin/sh\nfor i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17; do\n"
           "  echo \"xdg-open: no browser $i\" >&2\ndone\nexit 3\n";
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    ScopedVariable path("PATH", bin.string() + ":" + std::getenv("PATH"));
    const std::string script = (home / "script.txt").string();
    std::ofstream(script) << "0.3 click OpenTermsAndPolicy0\n1.5 quit\n";

    const test::ProcessResult result = runQuenzo(home, window({"--script", script}));
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    EXPECT_EQ(result.errorOutput.find("no browser"), std::string::npos) << result.errorOutput;
    std::istringstream lines(result.errorOutput);
    std::vector<std::string> warnings;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("could not open") != std::string::npos) {
            warnings.push_back(line);
        }
    }
    ASSERT_EQ(warnings.size(), 1u) << result.errorOutput;
    EXPECT_NE(warnings[0].find("https://"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("exit status 3"), std::string::npos) << warnings[0];
}

TEST_F(WindowRunnerOnADisplay, AScreenshotThatCannotBeSavedFailsTheRun) {
    const test::ProcessResult result = runQuenzo(
        home, window({"--screenshot", (home / "missing" / "shot.png").string(), "--at", "0.1"}));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errorOutput.find("could not write screenshot"), std::string::npos);
}

}  // namespace
}  // namespace quenzo
