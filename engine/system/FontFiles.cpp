#include "engine/system/FontFiles.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

namespace quenzo::engine {

namespace {

namespace fs = std::filesystem;

// Enough for every font package of a distribution several times over.
constexpr int kMaxEntries = 100000;

std::vector<fs::path> fontFolders() {
    std::vector<fs::path> folders;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (dataHome != nullptr && fs::path(dataHome).is_absolute()) {
        folders.push_back(fs::path(dataHome) / "fonts");
    } else if (home != nullptr && *home != '\0') {
        folders.push_back(fs::path(home) / ".local" / "share" / "fonts");
    }
    if (home != nullptr && *home != '\0') {
        folders.push_back(fs::path(home) / ".fonts");
    }
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::istringstream dirs(
        dataDirs != nullptr && *dataDirs != '\0' ? dataDirs : "/usr/local/share:/usr/share");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (fs::path(dir).is_absolute()) {
            folders.push_back(fs::path(dir) / "fonts");
        }
    }
    return folders;
}

}  // namespace

std::string FontFiles::find(std::span<const std::string_view> names) {
    std::vector<std::string> found(names.size());
    int entries = 0;
    for (const fs::path& folder : fontFolders()) {
        std::error_code error;
        fs::recursive_directory_iterator walk(folder, error);
        for (; !error && walk != fs::recursive_directory_iterator() && entries < kMaxEntries;
             walk.increment(error)) {
            ++entries;
            const std::string name = walk->path().filename().string();
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (found[i].empty() && name == names[i] && walk->is_regular_file(error)) {
                    found[i] = walk->path().string();
                }
            }
            if (!found.empty() && !found.front().empty()) {
                return found.front();
            }
        }
    }
    for (const std::string& path : found) {
        if (!path.empty()) {
            return path;
        }
    }
    return {};
}

}  // namespace quenzo::engine
