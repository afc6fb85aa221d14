// Script: the timed commands of a headless (or window) run, read from a text file.
//
// One command a line, `SECONDS COMMAND [ARGS]`; a `#` at the start of a word starts a comment,
// blank lines are fine. Times are seconds of real (unscaled) time since start; the commands are
// kept in time order, lines with the same time in file order. Parsing checks every line before
// anything runs and names the first bad one ("run.txt:3: unknown command 'jump'"). The player
// (ScriptPlayer) carries the commands out; this class only reads them.
//
// Commands:
//   tap | tap X Y            primary pointer press, at the centre or at (X, Y) in 0..1
//   back                     back key released
//   key K                    a key pressed (keyFromName: "0".."9", "space", "back", "home")
//   click NAME               the active button whose object is named NAME, as a tap at its
//                            centre (a covered button is not pressed)
//   focus on|off, pause on|off
//   home                     leave with the home key; `return` comes back
//   network on|off, autoplay on|off
//   pref KEY int|float|text VALUE   (a text value is the rest of the line)
//   quit                     end the run after this frame
#pragma once

#include "engine/core/Math.h"
#include "engine/input/Input.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quenzo {

namespace script {

struct Tap {
    std::optional<engine::Vec2> position;  // none: the centre of the screen
    friend bool operator==(const Tap&, const Tap&) = default;
};
struct Back {
    friend bool operator==(const Back&, const Back&) = default;
};
struct PressKey {
    engine::Key key;
    friend bool operator==(const PressKey&, const PressKey&) = default;
};
struct Click {
    std::string objectName;
    friend bool operator==(const Click&, const Click&) = default;
};
struct Focus {
    bool hasFocus;
    friend bool operator==(const Focus&, const Focus&) = default;
};
struct Pause {
    bool paused;
    friend bool operator==(const Pause&, const Pause&) = default;
};
struct Home {
    friend bool operator==(const Home&, const Home&) = default;
};
struct Return {
    friend bool operator==(const Return&, const Return&) = default;
};
struct Network {
    bool reachable;
    friend bool operator==(const Network&, const Network&) = default;
};
struct WritePref {
    std::string key;
    std::variant<int32_t, float, std::string> value;
    friend bool operator==(const WritePref&, const WritePref&) = default;
};
struct Autoplay {
    bool on;
    friend bool operator==(const Autoplay&, const Autoplay&) = default;
};
struct Quit {
    friend bool operator==(const Quit&, const Quit&) = default;
};

using Action = std::variant<Tap, Back, PressKey, Click, Focus, Pause, Home, Return, Network,
                            WritePref, Autoplay, Quit>;

}  // namespace script

struct ScriptCommand {
    double time = 0.0;  // seconds of real time since start
    int line = 0;       // in the source file, for messages
    script::Action action;
};

struct ScriptParseResult;

class Script {
public:
    // `sourceName` prefixes messages; usually the file's path as given.
    static ScriptParseResult parse(std::string_view text, std::string_view sourceName);
    // Reads the whole file, then parses it; an unreadable file is an error too.
    static ScriptParseResult load(const std::filesystem::path& path);

    const std::vector<ScriptCommand>& commands() const { return commands_; }

private:
    std::vector<ScriptCommand> commands_;
};

// Either the script or the message for the first bad line.
struct ScriptParseResult {
    std::optional<Script> script;
    std::string error;
};

}  // namespace quenzo
