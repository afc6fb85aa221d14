/*
 * Turns a run into the lines of a recording while its frames pass. pumpEvents() stands between the
 * engine and an inner event source: it writes the frame's time, lets the inner source act, then
 * reads back from Input what came of it. writeCommand() is meant to be called during that inner
 * call and numbers its lines with the same frames_. After finish(), pumps are still passed on but
 * nothing more is written.
 */
#include "app/RecordingWriter.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"

#include <fmt/format.h>

#include <array>
#include <type_traits>
#include <variant>

namespace quenzo {

namespace {

// The longest frame line: two numbers, two hexadecimal floats, two masks and the words.
constexpr std::size_t kLineBuffer = 160;

// Key number n becomes bit n, so keys 0 and 2 together give 5; the player tests the same bits. The
// 32-bit mask has room for key numbers up to 31.
uint32_t maskOf(const engine::Input& input, bool released) {
    uint32_t mask = 0;
    for (int key = 0; key < static_cast<int>(engine::Key::Count); ++key) {
        const bool set = released ? input.keyReleased(static_cast<engine::Key>(key))
                                  : input.keyPressed(static_cast<engine::Key>(key));
        mask |= set ? 1u << key : 0u;
    }
    return mask;
}

}  // namespace

std::unique_ptr<RecordingWriter> RecordingWriter::open(const std::filesystem::path& file,
                                                       Header header, engine::EventSource* inner) {
    std::unique_ptr<RecordingWriter> writer(new RecordingWriter(std::move(header), inner));
    // Binary mode keeps newlines untranslated, so the byte counts in the header match the bytes in
    // the file.
    writer->out_.open(file, std::ios::binary | std::ios::trunc);
    if (!writer->out_) {
        return nullptr;
    }
    return writer;
}

void RecordingWriter::writeHeader(bool fixedSteps) {
    out_ << "quenzo-recording " << Recording::kVersion << '\n'
         << "seed " << header_.seed << '\n'
         << "scene " << header_.scene << '\n'
         << "clock " << (fixedSteps ? "fixed" : "measured") << '\n';
    // The size goes before the bytes because settings text can hold newlines of its own. An empty
    // file gives size 0, which differs from no file at all.
    if (header_.settingsText) {
        out_ << "settings " << header_.settingsText->size() << ' ' << header_.settingsName << '\n'
             << *header_.settingsText << '\n';
    } else {
        out_ << "settings none\n";
    }
    out_ << "prefs " << header_.prefsJson << '\n';
    for (const auto& [name, bytes] : header_.files) {
        out_ << "file " << bytes.size() << ' ' << name << '\n' << bytes << '\n';
    }
}

void RecordingWriter::pumpEvents(engine::World& world, engine::Input& input) {
    if (finished_) {
        if (inner_ != nullptr) {
            inner_->pumpEvents(world, input);
        }
        return;
    }
    if (frames_ == 0) {
        writeHeader(world.time().fixedSteps());
    }
    // The frame line first: the script's commands are written as the inner source runs them.
    std::array<char, kLineBuffer> line{};
    auto written = fmt::format_to_n(line.data(), line.size(), "f {} {:a}\n", frames_,
                                    world.time().frameSeconds());
    // format_to_n returns the length the whole text needed, which can exceed the buffer; the clamp
    // keeps the write inside it.
    writeLine(line.data(), std::min(written.size, line.size()));
    if (inner_ != nullptr) {
        inner_->pumpEvents(world, input);
    }

    const Recording::Input now{.pressed = input.pointerPressed(),
                               .held = input.pointerHeld(),
                               .x = input.pointerPosition().x,
                               .y = input.pointerPosition().y,
                               .keysPressed = maskOf(input, false),
                               .keysReleased = maskOf(input, true)};
    // An unchanged pointer writes nothing: pressed in frame 10 and held still until it comes up in
    // frame 14, it gives lines for 10 and 14 only. last_ starts as not held at 0.5, 0.5, so a
    // pointer resting there from the start gives no line.
    if (now.pressed || now.keysPressed != 0 || now.keysReleased != 0 || now.held != last_.held ||
        now.x != last_.x || now.y != last_.y) {
        written = fmt::format_to_n(line.data(), line.size(), "i {} {:d} {:d} {:a} {:a} {} {}\n",
                                   frames_, now.pressed, now.held, now.x, now.y, now.keysPressed,
                                   now.keysReleased);
        writeLine(line.data(), std::min(written.size, line.size()));
        last_ = now;
    }
    for (const engine::AppEvent event : input.appEvents()) {
        written = fmt::format_to_n(line.data(), line.size(), "e {} {}\n", frames_,
                                   Recording::appEventName(event));
        writeLine(line.data(), std::min(written.size, line.size()));
    }
    // Counted last, since writeCommand() needs the current frame's number during the inner pump.
    ++frames_;
}

void RecordingWriter::writeCommand(const ScriptCommand& command) {
    if (finished_ || !Recording::keeps(command.action)) {
        return;
    }
    // A few a run at most, so a formatted string is fine here.
    out_ << "s " << frames_ << ' ' << command.line << ' ';
    // No branch catches other actions: one that keeps() let through would still compile and leave
    // a line without its command, so a newly kept action needs its own branch here.
    std::visit(
        [this](const auto& action) {
            using Action = std::decay_t<decltype(action)>;
            if constexpr (std::is_same_v<Action, script::Click>) {
                out_ << "click " << action.objectName;
            } else if constexpr (std::is_same_v<Action, script::Network>) {
                out_ << "network " << (action.reachable ? "on" : "off");
            } else if constexpr (std::is_same_v<Action, script::WritePref>) {
                out_ << "pref " << action.key << ' ';
                std::visit(
                    [this](const auto& value) {
                        using Value = std::decay_t<decltype(value)>;
                        if constexpr (std::is_same_v<Value, int32_t>) {
                            out_ << "int " << value;
                        } else if constexpr (std::is_same_v<Value, float>) {
                            // The shortest text that reads back as the same float.
                            out_ << "float " << fmt::format("{}", value);
                        } else {
                            out_ << "text " << value;
                        }
                    },
                    action.value);
            }
        },
        command.action);
    out_ << '\n';
}

bool RecordingWriter::finish() {
    if (finished_) {
        return static_cast<bool>(out_);
    }
    finished_ = true;
    if (frames_ == 0) {
        // No frame ran, so no clock was set; a fixed one is what a run without frames had.
        writeHeader(true);
    }
    out_ << "end " << frames_ << '\n';
    // Closing flushes the stream's buffer, so a write error may show only here; the fail state
    // also keeps earlier ones.
    out_.close();
    return !out_.fail();
}

}  // namespace quenzo
