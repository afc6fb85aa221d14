// A page starts no programs: the browser build's launcher finds none and starts none, so the
// desktop's helpers (notify-send) are simply absent there.
#include "engine/system/ProcessLauncher.h"

namespace quenzo::engine {

bool ProcessLauncher::launch(const std::vector<std::string>&, Failed) {
    return false;
}

bool ProcessLauncher::isOnPath(std::string_view) {
    return false;
}

}  // namespace quenzo::engine
