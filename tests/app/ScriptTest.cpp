/*
 * Feeds script text to Script::parse, and paths to Script::load, and checks either the commands
 * that come out or the exact error text. A result carries a script or an error: the accepting
 * tests look at a command's time, source line and action, while the refusing ones expect no script
 * and compare the whole message. The tests share no state. The last one works on the real file
 * system, the others on strings in memory.
 */
#include "app/Script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quenzo {
namespace {

using namespace script;

// The command is read after this call returns, so callers keep the parse result in a local
// variable rather than pass a temporary.
const ScriptCommand& onlyCommand(const ScriptParseResult& result) {
    EXPECT_TRUE(result.script) << result.error;
    EXPECT_EQ(result.script->commands().size(), 1u);
    return result.script->commands().front();
}

TEST(ScriptParser, ReadsEveryCommandWithItsArguments) {
    struct Case {
        std::string line;
        double time;
        Action action;
    };
    // The fractions, such as 0.25, 1.5 and 0.125, are exact in binary, so the equality checks need
    // no tolerance. The two text rows fix the spacing rules: outer blanks go, inner double blanks
    // stay, and a # inside a word is kept while one after a blank starts a comment.
    const std::vector<Case> cases = {
        {"0 tap", 0.0, Tap{}},
        {"1.5 tap 0.25 1", 1.5, Tap{engine::Vec2{0.25f, 1.0f}}},
        {"2 back", 2.0, Back{}},
        {"2 key 7", 2.0, PressKey{engine::Key::Digit7}},
        {"2 key escape", 2.0, PressKey{engine::Key::Back}},
        {"3 click PlayButton", 3.0, Click{"PlayButton"}},
        {"4 focus off", 4.0, Focus{false}},
        {"4 pause on", 4.0, Pause{true}},
        {"5 home", 5.0, Home{}},
        {"6 return", 6.0, Return{}},
        {"7 network off", 7.0, Network{false}},
        {"8 pref BestScoreBuilding int -12", 8.0, WritePref{"BestScoreBuilding", int32_t{-12}}},
        {"8 pref AdsCache float 0.125", 8.0, WritePref{"AdsCache", 0.125f}},
        {"8 pref Name text  two  words here ", 8.0,
         WritePref{"Name", std::string("two  words here")}},
        {"8 pref Tag text a#b # a comment", 8.0, WritePref{"Tag", std::string("a#b")}},
        {"9 autoplay on", 9.0, Autoplay{true}},
        {"10 quit", 10.0, Quit{}},
        {"  \t11   tap   # indented, with a comment\r", 11.0, Tap{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ScriptParseResult result = Script::parse(c.line, "s.txt");
        const ScriptCommand& command = onlyCommand(result);
        EXPECT_EQ(command.time, c.time);
        EXPECT_EQ(command.line, 1);
        EXPECT_EQ(command.action, c.action);
    }
}

TEST(ScriptParser, SkipsBlankAndCommentLinesAndKeepsLineNumbers) {
    const ScriptParseResult result = Script::parse("# warm-up\n\n   \n2 back\n# end\n", "s.txt");
    const ScriptCommand& command = onlyCommand(result);
    EXPECT_EQ(command.line, 4);
}

TEST(ScriptParser, OrdersCommandsByTimeAndKeepsFileOrderForEqualTimes) {
    const ScriptParseResult result = Script::parse("3 quit\n1 key 1\n2 tap\n1 key 2\n", "s.txt");
    ASSERT_TRUE(result.script) << result.error;
    std::vector<int> lines;
    for (const ScriptCommand& command : result.script->commands()) {
        lines.push_back(command.line);
    }
    EXPECT_EQ(lines, (std::vector<int>{2, 4, 3, 1}));
}

TEST(ScriptParser, RefusesABadLineNamingTheFileTheLineAndTheFault) {
    struct Case {
        std::string text;
        std::string error;
    };
    // One bad line refuses the whole script, even after good ones, as in the first row. 2147483648
    // is one above the largest 32-bit integer. The explicit length 7 keeps the zero byte inside
    // the string. Control bytes must come out escaped, and a word of 1 << 20 bytes is cut to its
    // first 40 characters followed by its full size.
    const std::vector<Case> cases = {
        {"0 tap\n1 tap\n2 jump", "s.txt:3: unknown command 'jump'"},
        {"soon tap", "s.txt:1: 'soon' is not a time in seconds"},
        {"1s tap", "s.txt:1: '1s' is not a time in seconds"},
        {"nan tap", "s.txt:1: 'nan' is not a time in seconds"},
        {"inf tap", "s.txt:1: 'inf' is not a time in seconds"},
        {"-1 tap", "s.txt:1: time -1 is negative"},
        {"\n2", "s.txt:2: missing command after the time"},
        {"1 tap 0.5", "s.txt:1: 'tap' takes no position or X and Y from 0 to 1"},
        {"1 tap 0.5 1.5", "s.txt:1: 'tap' position '1.5' is not a number from 0 to 1"},
        {"1 tap x 0", "s.txt:1: 'tap' position 'x' is not a number from 0 to 1"},
        {"1 back now", "s.txt:1: 'back' takes no arguments"},
        {"1 key", "s.txt:1: 'key' takes one key name"},
        {"1 key f", "s.txt:1: unknown key 'f'"},
        {"1 click", "s.txt:1: 'click' takes one object name"},
        {"1 focus maybe", "s.txt:1: 'focus' takes on or off, not 'maybe'"},
        {"1 pause", "s.txt:1: 'pause' takes on or off"},
        {"1 home 2", "s.txt:1: 'home' takes no arguments"},
        {"1 network", "s.txt:1: 'network' takes on or off"},
        {"1 autoplay yes", "s.txt:1: 'autoplay' takes on or off, not 'yes'"},
        {"1 quit now", "s.txt:1: 'quit' takes no arguments"},
        {"1 pref Key int", "s.txt:1: 'pref' takes a key, a type (int, float or text) and a value"},
        {"1 pref Key text", "s.txt:1: 'pref' takes a key, a type (int, float or text) and a value"},
        {"1 pref Key int 1 2",
         "s.txt:1: 'pref' takes a key, a type (int, float or text) and a value"},
        {"1 pref Key bool 1", "s.txt:1: unknown pref type 'bool' (int, float or text)"},
        {"1 pref Key int 1.5", "s.txt:1: pref value '1.5' is not a 32-bit integer"},
        {"1 pref Key int 2147483648", "s.txt:1: pref value '2147483648' is not a 32-bit integer"},
        {"1 pref Key float much", "s.txt:1: pref value 'much' is not a finite number"},
        {std::string("1 ju\0mp", 7), "s.txt:1: unknown command 'ju\\0mp'"},
        {"1 \x1b[2Jtap", "s.txt:1: unknown command '\\x1b[2Jtap'"},
        {"1 " + std::string(1 << 20, 'x'),
         "s.txt:1: unknown command '" + std::string(40, 'x') + "… (1048576 bytes)'"},
        {"1 pref Key int " + std::string(1 << 20, '9'), "s.txt:1: pref value '" +
                                                            std::string(40, '9') +
                                                            "… (1048576 bytes)' is not a 32-bit "
                                                            "integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ScriptParseResult result = Script::parse(c.text, "s.txt");
        EXPECT_FALSE(result.script);
        EXPECT_EQ(result.error, c.error);
    }
}

TEST(ScriptParser, RefusesAFileThatCannotBeRead) {
    const std::filesystem::path missing =
        std::filesystem::temp_directory_path() / "quenzo-no-such-script.txt";
    // A file that cannot be read has no line to blame, so the message starts with the path alone.
    const ScriptParseResult result = Script::load(missing);
    EXPECT_FALSE(result.script);
    EXPECT_EQ(result.error, missing.string() + ": cannot read the script file (no such file)");

    // Neither hangs nor reads without end.
    const std::filesystem::path fifo = std::filesystem::temp_directory_path() /
                                       ("quenzo-script-fifo-" + std::to_string(::getpid()));
    // The process id in the name keeps test processes running at the same time apart, as mkfifo
    // fails on a name that exists.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for reading normally blocks until a writer comes, and /dev/zero never reports
    // an end, so load has to refuse by file type before it reads.
    for (const std::filesystem::path& path :
         {std::filesystem::temp_directory_path(), std::filesystem::path("/dev/zero"), fifo}) {
        const ScriptParseResult refused = Script::load(path);
        EXPECT_FALSE(refused.script) << path;
        EXPECT_EQ(refused.error,
                  path.string() + ": cannot read the script file (not a regular file)");
    }
    // Reached even when a check in the loop fails, since EXPECT does not leave the test.
    std::filesystem::remove(fifo);
}

}  // namespace
}  // namespace quenzo
