// ExecutableFolder: the folder the running program was started from, where the build and an
// install put the game's `assets` beside it.
#pragma once

#include <filesystem>

namespace quenzo {

class ExecutableFolder {
public:
    // The program's folder as the platform layer reports it; the current folder when it cannot.
    static std::filesystem::path find();
};

}  // namespace quenzo
