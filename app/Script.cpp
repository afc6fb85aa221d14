/*
 * Turns the text of a script into commands in time order, or into one message about the first bad
 * line. Script::load reads the file and hands it to Script::parse, which cuts it into lines;
 * parseLine drops the comment, splits the words, reads the time and has parseAction build the
 * action through an Arguments object. Whatever is wrong with a line is thrown as a LineError at
 * the depth that finds it and caught only in parse, which puts the source and line number in
 * front. Words are views into the caller's text, so an action copies the strings it keeps.
 */
#include "app/Script.h"

#include "engine/core/OutsideText.h"
#include "engine/system/OutsideFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace quenzo {

namespace {

// A script of a long game is a few kilobytes; far larger is not a script.
constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

// What is wrong with one line; parse() adds the file and line number.
class LineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A word of the line as a message quotes it: control characters escaped, at most a short prefix.
std::string shown(std::string_view word) {
    return engine::OutsideText::escaped(word, 40);
}

// '\n' is not in the list because parse has already cut the text there. '\r' is, so a file with
// Windows line ends reads the same: "1 quit\r" still gives the command "quit".
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

struct Word {
    std::string_view text;
    std::size_t offset;  // in the line, so a text value can take the rest of it
};

// The line without its comment: a '#' counts only at the start of a word, so "a#b" stays a word.
std::string_view withoutComment(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        // This runs before the words are split, so it cuts text values too: `1 pref name text Bob
        // #2` stores "Bob", while `Bob#2` is kept whole.
        if (line[i] == '#' && (i == 0 || isSpace(line[i - 1]))) {
            return line.substr(0, i);
        }
    }
    return line;
}

std::vector<Word> splitWords(std::string_view line) {
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && !isSpace(line[i])) {
            ++i;
        }
        // Spaces at the end of the line leave `start` at the line's end with nothing after it;
        // this check drops that empty word, so callers never see one.
        if (i > start) {
            words.push_back({line.substr(start, i - start), start});
        }
    }
    return words;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The whole word must be the number: "3x" stops early and is refused, and so is "2.5" as an
// integer. from_chars ignores the locale, takes no leading '+', and reports a value out of range
// as an error, so 2147483648 is no int32_t.
template <typename Number>
std::optional<Number> parseNumber(std::string_view text) {
    Number value{};
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    if constexpr (std::is_floating_point_v<Number>) {
        // from_chars reads "inf" and "nan" as valid numbers. Refusing them here keeps NaN out of
        // the range checks and the sort by time, where its comparisons would all be false.
        if (!std::isfinite(value)) {
            return std::nullopt;
        }
    }
    return value;
}

// The words after the time and the command name, with the checks every command shares.
class Arguments {
public:
    // `words` must hold at least the time and the command, and must be split from this same
    // `line`, because the offsets index into it. parseLine sees to both; with fewer than two words
    // the unsigned subtraction in count() would wrap round.
    Arguments(std::string_view command, std::vector<Word> words, std::string_view line)
        : command_(command), words_(std::move(words)), line_(line) {}

    std::size_t count() const { return words_.size() - kFirstArgument; }

    void expectCount(std::size_t expected, std::string_view usage) const {
        if (count() != expected) {
            throw LineError(fmt::format("'{}' takes {}", shown(command_), usage));
        }
    }

    // The index is not checked, so callers settle the number of arguments first. In `2 tap 0.5
    // 0.25` count() is 2 and word(0) is "0.5", the third word of the line.
    std::string_view word(std::size_t index) const { return words_[kFirstArgument + index].text; }

    // Everything from the argument on, as written (inner spaces kept).
    std::string_view restOfLine(std::size_t index) const {
        // In `1 pref k text a  b` argument 2 is "a" at offset 14, so the result is "a  b" with
        // both spaces, which joining the split words would lose.
        return trimmed(line_.substr(words_[kFirstArgument + index].offset));
    }

    bool onOff(std::size_t index) const {
        const std::string_view value = word(index);
        if (value == "on") {
            return true;
        }
        if (value == "off") {
            return false;
        }
        throw LineError(
            fmt::format("'{}' takes on or off, not '{}'", shown(command_), shown(value)));
    }

    float fraction(std::size_t index) const {
        const std::optional<float> value = parseNumber<float>(word(index));
        if (!value || *value < 0.0f || *value > 1.0f) {
            throw LineError(fmt::format("'{}' position '{}' is not a number from 0 to 1",
                                        shown(command_), shown(word(index))));
        }
        return *value;
    }

private:
    static constexpr std::size_t kFirstArgument = 2;  // after the time and the command

    std::string_view command_;
    std::vector<Word> words_;
    std::string_view line_;
};

script::Action parsePref(const Arguments& args) {
    constexpr std::string_view kUsage = "a key, a type (int, float or text) and a value";
    if (args.count() < 3) {
        throw LineError(fmt::format("'pref' takes {}", kUsage));
    }
    const std::string key(args.word(0));
    const std::string_view type = args.word(1);
    // Text is handled before the exact count below, since its value may be several words. The
    // check above still asks for one, so a text value cannot be empty.
    if (type == "text") {
        return script::WritePref{key, std::string(args.restOfLine(2))};
    }
    args.expectCount(3, kUsage);
    const std::string_view value = args.word(2);
    if (type == "int") {
        if (std::optional<int32_t> number = parseNumber<int32_t>(value)) {
            return script::WritePref{key, *number};
        }
        throw LineError(fmt::format("pref value '{}' is not a 32-bit integer", shown(value)));
    }
    if (type == "float") {
        if (std::optional<float> number = parseNumber<float>(value)) {
            return script::WritePref{key, *number};
        }
        throw LineError(fmt::format("pref value '{}' is not a finite number", shown(value)));
    }
    throw LineError(fmt::format("unknown pref type '{}' (int, float or text)", shown(type)));
}

// Each branch checks the number of arguments before it reads one, and names match exactly, case
// included. A new command needs a branch here, a type in script::Action and an overload in
// ScriptPlayer::Applier.
script::Action parseAction(std::string_view command, const Arguments& args) {
    using namespace script;
    if (command == "tap") {
        if (args.count() == 0) {
            return Tap{};
        }
        args.expectCount(2, "no position or X and Y from 0 to 1");
        return Tap{engine::Vec2{args.fraction(0), args.fraction(1)}};
    }
    if (command == "back") {
        args.expectCount(0, "no arguments");
        return Back{};
    }
    if (command == "key") {
        args.expectCount(1, "one key name");
        if (std::optional<engine::Key> key = engine::keyFromName(args.word(0))) {
            return PressKey{*key};
        }
        throw LineError(fmt::format("unknown key '{}'", shown(args.word(0))));
    }
    if (command == "click") {
        args.expectCount(1, "one object name");
        return Click{std::string(args.word(0))};
    }
    if (command == "focus") {
        args.expectCount(1, "on or off");
        return Focus{args.onOff(0)};
    }
    if (command == "pause") {
        args.expectCount(1, "on or off");
        return Pause{args.onOff(0)};
    }
    if (command == "home") {
        args.expectCount(0, "no arguments");
        return Home{};
    }
    if (command == "return") {
        args.expectCount(0, "no arguments");
        return Return{};
    }
    if (command == "network") {
        args.expectCount(1, "on or off");
        return Network{args.onOff(0)};
    }
    if (command == "pref") {
        return parsePref(args);
    }
    if (command == "autoplay") {
        args.expectCount(1, "on or off");
        return Autoplay{args.onOff(0)};
    }
    if (command == "quit") {
        args.expectCount(0, "no arguments");
        return Quit{};
    }
    throw LineError(fmt::format("unknown command '{}'", shown(command)));
}

// The command of one line; nothing for a blank or comment line.
std::optional<ScriptCommand> parseLine(std::string_view line, int lineNumber) {
    // The shortened line serves both the split and Arguments, so offsets agree and restOfLine
    // cannot bring the comment back.
    line = withoutComment(line);
    std::vector<Word> words = splitWords(line);
    if (words.empty()) {
        return std::nullopt;
    }
    const std::string_view timeText = words[0].text;
    const std::optional<double> time = parseNumber<double>(timeText);
    if (!time) {
        throw LineError(fmt::format("'{}' is not a time in seconds", shown(timeText)));
    }
    if (*time < 0.0) {
        throw LineError(fmt::format("time {} is negative", shown(timeText)));
    }
    if (words.size() < 2) {
        throw LineError("missing command after the time");
    }
    // This view points into the line and not into `words`, so it stays good after the vector is
    // moved on the next line.
    const std::string_view command = words[1].text;
    Arguments args(command, std::move(words), line);
    return ScriptCommand{*time, lineNumber, parseAction(command, args)};
}

}  // namespace

ScriptParseResult Script::parse(std::string_view text, std::string_view sourceName) {
    Script script;
    int lineNumber = 0;
    std::size_t start = 0;
    // With `<=`, text that is empty or ends in '\n' gives one last blank line, which parseLine
    // skips. For "a\n" the starts are 0 and 2; the next would be 3, past the size of 2, and the
    // loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        ++lineNumber;
        try {
            if (std::optional<ScriptCommand> command =
                    parseLine(text.substr(start, end - start), lineNumber)) {
                script.commands_.push_back(std::move(*command));
            }
        } catch (const LineError& error) {
            return {std::nullopt, fmt::format("{}:{}: {}", sourceName, lineNumber, error.what())};
        }
        start = end + 1;
    }
    // ScriptPlayer::pumpEvents stops at the first command not yet due, so it relies on this order.
    // Being stable, the sort turns `3 quit`, `1 back`, `1 tap` into back, tap, quit.
    std::stable_sort(
        script.commands_.begin(), script.commands_.end(),
        [](const ScriptCommand& a, const ScriptCommand& b) { return a.time < b.time; });
    return {std::move(script), {}};
}

ScriptParseResult Script::load(const std::filesystem::path& path) {
    engine::OutsideFile::Read file = engine::OutsideFile::read(path, kMaxFileBytes);
    if (!file.bytes) {
        return {std::nullopt,
                fmt::format("{}: cannot read the script file ({})", path.string(), file.error)};
    }
    return parse(*file.bytes, path.string());
}

}  // namespace quenzo
