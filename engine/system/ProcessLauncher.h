// ProcessLauncher: starts a desktop helper program (xdg-open, notify-send) without a shell.
//
// The arguments go to the program exactly as given, one argv entry each, so nothing in them
// (an address, a notification text) can change what runs. The launch does not wait for the
// program; a background thread reaps it when it exits. Any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quenzo::engine {

class ProcessLauncher {
public:
    // Starts argv[0] (looked up on PATH) with the rest as its arguments; false when it could not
    // be started.
    static bool launch(const std::vector<std::string>& argv);
    // True when `program` is an executable file in one of PATH's folders.
    static bool isOnPath(std::string_view program);
};

}  // namespace quenzo::engine
