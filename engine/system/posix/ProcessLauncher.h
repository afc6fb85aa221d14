// ProcessLauncher: starts a desktop helper program (xdg-open, notify-send) without a shell.
//
// The arguments go to the program exactly as given, one argv entry each, so nothing in them
// (an address, a notification text) can change what runs. The program's output is discarded:
// a helper's chatter (xdg-open lists every browser it tried) does not belong on the game's
// console; how it ended does, through `failed`. The launch does not wait for the program; a
// background thread reaps it when it exits. Any thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quenzo::engine {

class ProcessLauncher {
public:
    // Called on the reaping thread with the exit status of a program that failed (a status
    // other than 0, or -1 when it was killed by a signal).
    using Failed = std::function<void(int status)>;

    // Starts argv[0] (looked up on PATH) with the rest as its arguments; false when it could not
    // be started.
    static bool launch(const std::vector<std::string>& argv, Failed failed = {});
    // True when `program` is an executable file in one of PATH's folders.
    static bool isOnPath(std::string_view program);
};

}  // namespace quenzo::engine
