/*
 * Feeds argument lists to CommandLine::parse and checks the Result it gives back: filled options
 * on success, or no options with a message and an exit code. Accepted values are checked up to
 * their limits, and refusals are checked twice, once for the option they name and once for their
 * exact wording. The tests share only the parse helper, so each one stands alone.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quenzo {
namespace {

// Builds the argc and argv a main function would get, with the program name at index 0 so that the
// given arguments start at index 1. The name goes in before any c_str() is taken, since inserting
// moves the strings and would leave earlier pointers dangling. The pointers are good only until
// this function returns.
CommandLine::Result parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "quenzo");
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    return CommandLine::parse(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLineOptions, DefaultsToAWindowOnTheMenuAtSixtyFrames) {
    const CommandLine::Result result = parse({});
    ASSERT_TRUE(result.options) << result.message;
    EXPECT_FALSE(result.options->headless);
    EXPECT_EQ(result.options->scene, "FirstScene");
    EXPECT_EQ(parse({"--headless"}).options->scene, "FirstScene");
    EXPECT_EQ(parse({"--scene", "Game"}).options->scene, "Game");
    EXPECT_EQ(parse({"--scene", "FirstScene"}).options->scene, "FirstScene");
    EXPECT_EQ(result.options->fps, 60);
    // Frames, seconds and seed stay empty when not given, which keeps "not given" apart from a
    // real value such as seed 0.
    EXPECT_FALSE(result.options->frames);
    EXPECT_FALSE(result.options->seconds);
    EXPECT_FALSE(result.options->seed);
    EXPECT_EQ(result.options->botErrorSeconds, 0.0);
    EXPECT_FALSE(result.options->verbose);
}

// One long command line covers the options that may stand together. The rest need parses of their
// own, because --seconds is refused beside --frames, --bot-sigma beside --bot-error, and
// --screenshot beside --headless.
TEST(CommandLineOptions, ReadsEveryOption) {
    const CommandLine::Result result =
        parse({"--headless",  "--frames",   "120",      "--fps",      "30",     "--seed",
               "42",          "--data-dir", "d",        "--settings", "s.json", "--script",
               "run.txt",     "--trace",    "t.jsonl",  "--scene",    "Game",   "--autoplay",
               "--bot-error", "0.05",       "--verbose"});
    ASSERT_TRUE(result.options) << result.message;
    const Options& options = *result.options;
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.frames, 120u);
    EXPECT_EQ(options.fps, 30);
    EXPECT_EQ(options.seed, 42u);
    EXPECT_EQ(options.dataDir, std::filesystem::path("d"));
    EXPECT_EQ(options.settingsFile, std::filesystem::path("s.json"));
    EXPECT_EQ(options.scriptFile, std::filesystem::path("run.txt"));
    EXPECT_EQ(options.traceFile, std::filesystem::path("t.jsonl"));
    EXPECT_EQ(options.scene, "Game");
    EXPECT_TRUE(options.autoplay);
    EXPECT_DOUBLE_EQ(options.botErrorSeconds, 0.05);
    EXPECT_TRUE(options.verbose);
    // The largest 64-bit value must come through exactly. Read by way of a double it would round
    // up to 18446744073709551616, which is one too many and is refused in the cases further down.
    EXPECT_EQ(parse({"--headless", "--seed", "18446744073709551615"}).options->seed, UINT64_MAX);
    EXPECT_EQ(parse({"--headless", "--fps", "30"}).options->fps, 30);
    EXPECT_EQ(parse({"--headless", "--fps", "1"}).options->fps, 1);
    EXPECT_EQ(parse({"--headless", "--bot-sigma", "0.025"}).options->botSigmaSeconds, 0.025);
    // The upper limit itself is accepted; only values above 1000000000 are refused.
    EXPECT_EQ(parse({"--headless", "--seconds", "1e9"}).options->seconds, 1e9);

    const CommandLine::Result window = parse({"--screenshot", "shot.png", "--at", "2.5"});
    ASSERT_TRUE(window.options) << window.message;
    EXPECT_EQ(window.options->screenshotFile, std::filesystem::path("shot.png"));
    EXPECT_EQ(window.options->screenshotAtSeconds, std::vector<double>{2.5});
    // A single --at takes several times, and they are kept as a list in the order given.
    EXPECT_EQ(
        parse({"--screenshot", "shot.png", "--at", "2.5", "2.75"}).options->screenshotAtSeconds,
        (std::vector<double>{2.5, 2.75}));
}

// Help leaves the options empty just as a refusal does, so a caller has to look at the exit code,
// 0 here, to tell the two apart.
TEST(CommandLineOptions, HelpIsAnAnswerNotAnError) {
    const CommandLine::Result result = parse({"--help"});
    EXPECT_FALSE(result.options);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.message.find("--headless"), std::string::npos);
    // The ranges read as words in each option's text, not as validator names.
    for (const char* validatorName : {"AND", "FINITE", "POSITIVE", "MAX", "INT", "FLOAT"}) {
        // The search is for plain substrings and minds case, so a longer capitalised word in the
        // help text, such as POINT, would fail this too.
        EXPECT_EQ(result.message.find(validatorName), std::string::npos) << result.message;
    }
    EXPECT_NE(result.message.find("--seconds S"), std::string::npos) << result.message;
}

TEST(CommandLineOptions, RefusesBadOptionsWithExitCodeTwoNamingTheOption) {
    struct Case {
        std::vector<std::string> arguments;
        std::string named;  // what the message must mention
    };
    // The numeric cases sit on both sides of what a type can hold. 18446744073709551616 does not
    // fit 64 bits at all, while 18446744073709551615 fits but is still far over the frame limit.
    // At 60 frames a second, 3.1e17 seconds would be about 1.86e19 frames, more than 64 bits can
    // count. The later cases are options that need a partner, such as --screenshot and --at, or
    // that exclude each other; for the two bot options the text "--bot-" lets the message name
    // either one.
    const std::vector<Case> cases = {
        {{"--headless", "--frames", "0"}, "--frames"},
        {{"--headless", "--frames", "-5"}, "--frames"},
        {{"--headless", "--frames", "ten"}, "--frames"},
        {{"--headless", "--seconds", "0"}, "--seconds"},
        {{"--headless", "--seconds", "nan"}, "--seconds"},
        {{"--headless", "--seconds", "inf"}, "--seconds"},
        {{"--headless", "--frames", "10", "--seconds", "1"}, "--frames"},
        {{"--headless", "--fps", "0"}, "--fps"},
        {{"--headless", "--fps", "2000"}, "--fps"},
        {{"--headless", "--bot-error", "0.1", "--bot-sigma", "0.02"}, "--bot-"},
        {{"--headless", "--bot-sigma", "-0.02"}, "--bot-sigma"},
        {{"--headless", "--seed", "-1"}, "--seed"},
        {{"--headless", "--seed", "18446744073709551616"}, "--seed"},
        {{"--headless", "--seed", "1e3"}, "--seed"},
        {{"--headless", "--frames", "18446744073709551616"}, "--frames"},
        {{"--headless", "--frames", "18446744073709551615"}, "--frames"},
        {{"--headless", "--seconds", "1e18"}, "--seconds"},
        {{"--headless", "--seconds", "3.1e17"}, "--seconds"},
        {{"--headless", "--seconds", "1e308"}, "--seconds"},
        {{"--headless", "--bot-error", "-0.1"}, "--bot-error"},
        {{"--headless", "--trace"}, "--trace"},
        {{"--screenshot", "shot.png"}, "--at"},
        {{"--at", "2"}, "--screenshot"},
        {{"--headless", "--screenshot", "shot.png", "--at", "2"}, "--screenshot"},
        {{"--replay", "r.qrec"}, "--data-dir"},
        {{"--replay", "r.qrec", "--data-dir", "d", "--script", "s.txt"}, "--script"},
        {{"--replay", "r.qrec", "--data-dir", "d", "--seed", "3"}, "--seed"},
        {{"--replay", "r.qrec", "--data-dir", "d", "--scene", "Game"}, "--scene"},
        {{"--replay", "r.qrec", "--data-dir", "d", "--settings", "s.json"}, "--settings"},
        {{"--replay", "r.qrec", "--data-dir", "d", "--record", "again.qrec"}, "--record"},
        {{"--replay", "r.qrec", "--data-dir", "d", "--frames", "5"}, "--frames"},
        {{"--headless", "--record", "r.qrec", "--autoplay"}, "--autoplay"},
        {{"--headless", "--jump"}, "--jump"},
        {{"--headless", "stray"}, "stray"},
    };
    for (const Case& c : cases) {
        // Names the arguments in any failure below. The checks are EXPECTs, so one bad case does
        // not hide the ones after it.
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const CommandLine::Result result = parse(c.arguments);
        EXPECT_FALSE(result.options);
        EXPECT_EQ(result.exitCode, CommandLine::kUsageError);
        EXPECT_NE(result.message.find(c.named), std::string::npos) << result.message;
    }
}

// The command line has no --headless, so the replay option must switch it on by itself. The data
// folder is given because a replay without one is refused.
TEST(CommandLineOptions, AReplayRunsHeadless) {
    const CommandLine::Result result = parse({"--replay", "r.qrec", "--data-dir", "d"});
    ASSERT_TRUE(result.options) << result.message;
    EXPECT_TRUE(result.options->headless);
    EXPECT_EQ(result.options->replayFile, std::filesystem::path("r.qrec"));
}

// A refused value's message is one plain sentence that says what the bound is in a few words.
TEST(CommandLineOptions, RefusedValuesSayWhatIsWrongInOnePlainSentence) {
    // Zero is treated differently by option: --seconds must be above 0, while --bot-error and --at
    // are refused only below 0. The value is quoted as it was typed, so 1e18 stays 1e18 beside a
    // limit written out in full.
    const struct {
        std::vector<std::string> arguments;
        std::string says;
    } cases[] = {
        {{"--headless", "--frames", "0"},
         "--frames: '0' is not a whole number from 1 to 1000000000000\n"},
        {{"--headless", "--frames", "1.5"},
         "--frames: '1.5' is not a whole number from 1 to 1000000000000\n"},
        {{"--headless", "--seconds", "abc"}, "--seconds: 'abc' is not a number\n"},
        {{"--headless", "--seconds", "nan"}, "--seconds: 'nan' is not a number\n"},
        {{"--headless", "--seconds", "-1"}, "--seconds: '-1' is not above 0\n"},
        {{"--headless", "--seed", "-3"},
         "--seed: '-3' is not a whole number from 0 to 18446744073709551615\n"},
        {{"--headless", "--bot-error", "x"}, "--bot-error: 'x' is not a number\n"},
        {{"--headless", "--bot-error", "-0.5"}, "--bot-error: '-0.5' is below 0\n"},
        {{"--screenshot", "s.png", "--at", "-1"}, "--at: '-1' is below 0\n"},
        {{"--headless", "--seconds", "1e18"}, "--seconds: '1e18' is above 1000000000\n"},
        {{"--headless", "--fps", "0"}, "--fps: '0' is not a whole number from 1 to 1000\n"},
        {{"--headless", "--fps", "abc"}, "--fps: 'abc' is not a whole number from 1 to 1000\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const CommandLine::Result result = parse(c.arguments);
        // Each expected text ends in a line break, so nothing may follow the sentence on its line,
        // though other text may come before it.
        EXPECT_NE(result.message.find(c.says), std::string::npos) << result.message;
        // The limit covers the whole message. The longest sentence above, the one for --seed,
        // takes 66 characters, so there is little room for a usage text around it.
        EXPECT_LT(result.message.size(), 120u) << result.message;
    }
}

}  // namespace
}  // namespace quenzo
