/*
 * Reads a recording back from its text and refuses it at the first thing out of place, naming the
 * line. Reader hands out lines and raw byte blocks as views into the text, and small helpers turn
 * words into numbers, flags and commands. Recording::parse reads the header in a fixed order, then
 * the items in a loop until an 'end' line whose frame count agrees. Items about a frame must
 * follow that frame's 'f' line, so the order of lines carries meaning. What goes into the
 * Recording is copied, so it does not depend on the text afterwards.
 */
#include "app/Recording.h"

#include "engine/core/OutsideText.h"
#include "engine/input/Input.h"
#include "engine/system/OutsideFile.h"
#include "platform/local/LocalServices.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <string_view>
#include <utility>

namespace quenzo {

namespace {

// A key mask with a bit beyond the engine's keys is damage.
constexpr uint32_t kKeyMaskLimit = 1u << static_cast<int>(engine::Key::Count);

// Reads a recording's text line by line; every failure names the line.
class Reader {
public:
    // Keeps a view, so the text must outlive the reader and whatever it returns.
    explicit Reader(std::string_view text) : text_(text) {}

    bool atEnd() const { return position_ >= text_.size(); }
    int lineNumber() const { return line_; }

    // The next line without its newline; none at the end of the text.
    std::optional<std::string_view> nextLine() {
        if (atEnd()) {
            return std::nullopt;
        }
        // Counted before the line is looked at, so an error raised about this line carries its own
        // number, starting from 1.
        ++line_;
        const std::size_t end = text_.find('\n', position_);
        if (end == std::string_view::npos) {
            // A last line without its newline was cut short.
            const std::string_view line = text_.substr(position_);
            // Moving to the end makes atEnd() true, so this piece is handed out once.
            position_ = text_.size();
            cutShort_ = true;
            return line;
        }
        const std::string_view line = text_.substr(position_, end - position_);
        position_ = end + 1;
        return line;
    }

    // `count` raw bytes and the newline after them.
    std::optional<std::string_view> nextBytes(std::size_t count) {
        // Compared without adding to `count`, which may be any 64-bit number.
        if (count >= text_.size() - position_ || text_[position_ + count] != '\n') {
            return std::nullopt;
        }
        const std::string_view bytes = text_.substr(position_, count);
        position_ += count + 1;
        for (char c : bytes) {
            line_ += c == '\n' ? 1 : 0;
        }
        ++line_;
        return bytes;
    }

    bool cutShort() const { return cutShort_; }

private:
    std::string_view text_;
    std::size_t position_ = 0;
    int line_ = 0;
    bool cutShort_ = false;
};

// No item has more words; a longer line is split no further (an 's' line's text is read whole),
// so a line of spaces costs no more than a short one.
constexpr std::size_t kMostWords = 9;

// The words of a line, split at single spaces, at most kMostWords.
std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    // The <= lets a trailing space yield an empty last word, and an empty line one empty word. Two
    // spaces in a row also give an empty word between them, so a badly spaced line fails its
    // item's checks instead of being quietly mended.
    while (start <= line.size() && words.size() < kMostWords) {
        // On the last word find() gives npos, which min() turns into the line's end. start then
        // lies past the size and the loop stops.
        const std::size_t end = std::min(line.find(' ', start), line.size());
        words.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// The whole word must be the number: "12x" leaves position short of end, and a value too large for
// Number sets an error. On an error value keeps what it had.
template <typename Number>
bool readWhole(std::string_view word, Number& value) {
    const char* end = word.data() + word.size();
    auto [position, error] = std::from_chars(word.data(), end, value);
    return error == std::errc() && position == end && !word.empty();
}

// A hexadecimal floating-point number as fmt's {:a} writes it ("0x1.8p-1", "-0x0p+0").
template <typename Real>
bool readHexReal(std::string_view word, Real& value) {
    // The sign is taken off by hand because it stands before the "0x", which from_chars does not
    // accept in its hex format.
    const bool negative = !word.empty() && word.front() == '-';
    if (negative) {
        word.remove_prefix(1);
    }
    // A length of at least 3 means something follows the prefix.
    if (word.size() < 3 || word.substr(0, 2) != "0x") {
        return false;
    }
    word.remove_prefix(2);
    const char* end = word.data() + word.size();
    // "0x1.8p-1" arrives here as "1.8p-1": 1.5 times 2 to the power -1, which is 0.75. Hex digits
    // hold the binary value exactly, so a replay gets the same bits that were written.
    auto [position, error] = std::from_chars(word.data(), end, value, std::chars_format::hex);
    if (error != std::errc() || position != end || !std::isfinite(value)) {
        return false;
    }
    value = negative ? -value : value;
    return true;
}

bool readFlag(std::string_view word, bool& value) {
    if (word != "0" && word != "1") {
        return false;
    }
    value = word == "1";
    return true;
}

// Used in both directions, by appEventName and appEventFromName. These names stand in the
// recordings, so changing one makes recordings that contain the old name unreadable.
constexpr std::pair<engine::AppEvent, const char*> kAppEventNames[] = {
    {engine::AppEvent::FocusLost, "focus-lost"}, {engine::AppEvent::FocusGained, "focus-gained"},
    {engine::AppEvent::Paused, "paused"},        {engine::AppEvent::Resumed, "resumed"},
    {engine::AppEvent::HomeKey, "home"},
};

// What follows the first `count` words of a line.
std::string_view textAfterWords(std::string_view line, int count) {
    // For "s 12 7 click Play" and a count of 3, at moves to 2, 5 and then 7, which leaves "click
    // Play" with its own spaces untouched. With too few words the result is empty.
    std::size_t at = 0;
    for (int i = 0; i < count && at != std::string_view::npos; ++i) {
        at = line.find(' ', at);
        at = at == std::string_view::npos ? at : at + 1;
    }
    return at == std::string_view::npos ? std::string_view() : line.substr(at);
}

// A recorded script command: one the recording keeps (click, pref, network), read as the script
// reads it.
std::optional<ScriptCommand> recordedCommand(int line, std::string_view text) {
    // The script parser reads whole script lines, so the text gets a leading 0 to make it one.
    const ScriptParseResult parsed = Script::parse(fmt::format("0 {}", text), "recording");
    // Exactly one command has to come out; a text that parses to none is refused as well.
    if (!parsed.script || parsed.script->commands().size() != 1) {
        return std::nullopt;
    }
    ScriptCommand command = parsed.script->commands().front();
    if (!Recording::keeps(command.action)) {
        return std::nullopt;
    }
    // The parser saw a one-line script, so its line number is replaced by the recorded one.
    command.line = line;
    return command;
}

// Only the files the services read are restored, so a recording names no other path.
bool isStateFileName(std::string_view name) {
    const auto& names = LocalServices::kStateFiles;
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// recordedCommand turns down whatever is not listed here, so a new kind of script action cannot be
// read from a recording until it is added.
bool Recording::keeps(const script::Action& action) {
    return std::holds_alternative<script::Click>(action) ||
           std::holds_alternative<script::WritePref>(action) ||
           std::holds_alternative<script::Network>(action);
}

const char* Recording::appEventName(engine::AppEvent event) {
    for (const auto& [known, name] : kAppEventNames) {
        if (known == event) {
            return name;
        }
    }
    // This word is not in the table, so appEventFromName does not read it back.
    return "unknown";
}

std::optional<engine::AppEvent> Recording::appEventFromName(std::string_view name) {
    for (const auto& [event, known] : kAppEventNames) {
        if (known == name) {
            return event;
        }
    }
    return std::nullopt;
}

LoadedRecording Recording::load(const std::filesystem::path& file) {
    // Regular files only (a FIFO or /dev/zero would never end), and no larger than the limit.
    engine::OutsideFile::Read read = engine::OutsideFile::read(file, kMaxBytes);
    if (!read.bytes) {
        return {std::nullopt, fmt::format("cannot read '{}': {}", file.string(), read.error)};
    }
    LoadedRecording loaded = parse(*read.bytes);
    if (!loaded.recording) {
        loaded.error = fmt::format("'{}': {}", file.string(), loaded.error);
    }
    return loaded;
}

LoadedRecording Recording::parse(const std::string& text) {
    Reader reader(text);
    // Takes the line number at the moment of the call, so it names the last line read.
    auto refuse = [&reader](std::string_view what) {
        return LoadedRecording{std::nullopt, fmt::format("line {}: {}", reader.lineNumber(), what)};
    };
    // The header's lines, each "<name> <value>".
    auto headerValue = [&reader](std::string_view name) -> std::optional<std::string_view> {
        const std::optional<std::string_view> line = reader.nextLine();
        // The size test comes first because it makes the index name.size() valid. The space must
        // follow at once, so "seeds 5" does not pass as "seed". The value after it may be empty,
        // and the callers check for that.
        if (!line || line->size() <= name.size() || line->substr(0, name.size()) != name ||
            (*line)[name.size()] != ' ') {
            return std::nullopt;
        }
        return line->substr(name.size() + 1);
    };

    Recording recording;
    const std::optional<std::string_view> magic = headerValue("quenzo-recording");
    // Compared as text, so the version must be written exactly as to_string writes it.
    if (!magic || *magic != std::to_string(kVersion)) {
        return refuse(fmt::format("not a recording of version {}", kVersion));
    }
    const std::optional<std::string_view> seed = headerValue("seed");
    if (!seed || !readWhole(*seed, recording.seed)) {
        return refuse("expected 'seed' and a whole number");
    }
    const std::optional<std::string_view> scene = headerValue("scene");
    // The rest of the line is the name, so a scene name may contain spaces.
    if (!scene || scene->empty()) {
        return refuse("expected 'scene' and a scene name");
    }
    recording.scene = std::string(*scene);
    const std::optional<std::string_view> clock = headerValue("clock");
    if (!clock || (*clock != "fixed" && *clock != "measured")) {
        return refuse("expected 'clock fixed' or 'clock measured'");
    }
    recording.fixedSteps = *clock == "fixed";
    const std::optional<std::string_view> settings = headerValue("settings");
    if (!settings) {
        return refuse("expected 'settings none' or 'settings', a byte count and a file name");
    }
    if (*settings != "none") {
        // Split at the first space alone: "settings 120 my file.json" gives 120 bytes and the name
        // "my file.json".
        const std::size_t space = settings->find(' ');
        std::size_t settingsBytes = 0;
        // The second test refuses an empty file name. It is reached only when a space was found,
        // so the sum cannot wrap.
        if (space == std::string_view::npos || space + 1 == settings->size() ||
            !readWhole(settings->substr(0, space), settingsBytes)) {
            return refuse("expected 'settings none' or 'settings', a byte count and a file name");
        }
        recording.settingsName = std::string(settings->substr(space + 1));
        const std::optional<std::string_view> bytes = reader.nextBytes(settingsBytes);
        if (!bytes) {
            return refuse("the settings are shorter than their byte count");
        }
        recording.settingsText = std::string(*bytes);
    }
    const std::optional<std::string_view> prefs = headerValue("prefs");
    // accept() reports bad JSON as false where parse() would throw, so it has to come first. The
    // text is kept as it was written, not as a parsed object.
    if (!prefs || !nlohmann::json::accept(*prefs) || !nlohmann::json::parse(*prefs).is_object()) {
        return refuse("expected 'prefs' and a JSON object");
    }
    recording.prefsJson = std::string(*prefs);

    // The 'i', 'e' and 's' lines are about the last frame begun.
    auto isCurrent = [&recording](uint64_t frame) {
        return !recording.frameSeconds.empty() && frame + 1 == recording.frameSeconds.size();
    };
    // Looks at the last entry alone, which is enough because entries are added in rising frame
    // order.
    auto received = [&recording](uint64_t frame) {
        return !recording.frames.empty() && recording.frames.back().number == frame;
    };
    auto current = [&recording, &received]() -> Frame& {
        // Entries are made on first use, so a frame that received nothing takes no room in frames.
        // Call this only after isCurrent() has passed: with no frame begun, the subtraction would
        // wrap.
        const uint64_t frame = recording.frameSeconds.size() - 1;
        if (!received(frame)) {
            recording.frames.emplace_back().number = frame;
        }
        return recording.frames.back();
    };

    while (true) {
        const std::optional<std::string_view> line = reader.nextLine();
        if (!line) {
            return refuse("the recording was cut short: no 'end' line");
        }
        const std::vector<std::string_view> words = wordsOf(*line);
        uint64_t frame = 0;
        // The second word is a whole number in every kind of item, so it is read once here: a byte
        // count for 'file', the total for 'end' and a frame number for the rest.
        if (words.size() < 2 || !readWhole(words[1], frame)) {
            return refuse("expected 'file', 'f', 'i', 'e', 's' or 'end' and a number");
        }
        if (words[0] == "end") {
            // After frames 0 to 119 the line must read "end 120". Its newline is required too,
            // since a cut "end 120" could be the start of a longer number.
            if (words.size() != 2 || frame != recording.frameSeconds.size() || reader.cutShort()) {
                return refuse(fmt::format("'end' says {} frames where {} were recorded", frame,
                                          recording.frameSeconds.size()));
            }
            if (!reader.atEnd()) {
                return refuse("text after 'end'");
            }
            break;
        }
        // A shortened line can still look whole: "f 3 0x1.8p-1" cut to "f 3 0x1" would read as 1
        // second instead of 0.75.
        if (reader.cutShort()) {
            return refuse("the recording was cut short in the middle of a line");
        }
        if (words[0] == "file") {
            // "file N NAME": N bytes of a state file follow, then a newline; before any frame.
            std::optional<std::string_view> bytes;
            // The name is checked before any bytes are taken, and here frame holds the byte count.
            if (words.size() == 3 && recording.frameSeconds.empty() && isStateFileName(words[2])) {
                bytes = reader.nextBytes(frame);
            }
            if (!bytes) {
                return refuse(
                    "expected 'file', a byte count, a data folder's state file and its bytes");
            }
            recording.files.emplace_back(std::string(words[2]), std::string(*bytes));
            continue;
        }
        if (words[0] == "f") {
            double seconds = 0.0;
            // Frames must be numbered without gaps or repeats: with two recorded, the next line
            // has to be "f 2".
            if (words.size() != 3 || frame != recording.frameSeconds.size() ||
                !readHexReal(words[2], seconds) || seconds < 0.0) {
                return refuse("expected 'f', the next frame's number and its seconds");
            }
            recording.frameSeconds.push_back(seconds);
            continue;
        }
        if (words[0] == "i") {
            Input input;
            // The order of these tests matters. received() guards the call to back(), which is
            // invalid on an empty list, and the word count guards the indexes. A second 'i' line
            // for the same frame is refused, so one cannot overwrite the other.
            if (words.size() != 8 || !isCurrent(frame) ||
                (received(frame) && recording.frames.back().input) ||
                !readFlag(words[2], input.pressed) || !readFlag(words[3], input.held) ||
                !readHexReal(words[4], input.x) || !readHexReal(words[5], input.y) ||
                !readWhole(words[6], input.keysPressed) ||
                !readWhole(words[7], input.keysReleased) || input.keysPressed >= kKeyMaskLimit ||
                input.keysReleased >= kKeyMaskLimit) {
                return refuse("expected 'i', the current frame's number and its input");
            }
            // Stored after the whole line has passed, through a local, so no half-read input
            // reaches the recording.
            current().input = input;
            continue;
        }
        if (words[0] == "e") {
            const std::optional<engine::AppEvent> event =
                words.size() == 3 ? appEventFromName(words[2]) : std::nullopt;
            if (!event || !isCurrent(frame)) {
                return refuse("expected 'e', the current frame's number and a notice");
            }
            // Unlike the input, several notices may belong to one frame, and they keep the order
            // of their lines.
            current().appEvents.push_back(*event);
            continue;
        }
        if (words[0] == "s") {
            std::optional<ScriptCommand> command;
            int scriptLine = 0;
            // More than three words means there is some command text after the script line's
            // number.
            if (words.size() > 3 && readWhole(words[2], scriptLine) && isCurrent(frame)) {
                command = recordedCommand(scriptLine, textAfterWords(*line, 3));
            }
            if (!command) {
                return refuse(
                    "expected 's', the current frame's number, a script line and a click, pref or "
                    "network command");
            }
            current().commands.push_back(std::move(*command));
            continue;
        }
        // The word comes from the file, so it is escaped before it goes into a message.
        return refuse(fmt::format("unknown item '{}'", engine::OutsideText::escaped(words[0], 20)));
    }
    return {std::move(recording), {}};
}

}  // namespace quenzo
