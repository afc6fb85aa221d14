#include "app/ExecutableFolder.h"

#include "engine/core/Log.h"

#include <SDL.h>

namespace quenzo {

std::filesystem::path ExecutableFolder::find() {
    // SDL asks the platform (the process's own image on Linux), without starting any subsystem.
    if (char* base = SDL_GetBasePath()) {
        std::filesystem::path folder(base);
        SDL_free(base);
        return folder;
    }
    std::error_code error;
    std::filesystem::path current = std::filesystem::current_path(error);
    engine::Log::warning("[app] cannot tell the program's folder; looking for files in {}",
                         current.string());
    return current;
}

}  // namespace quenzo
