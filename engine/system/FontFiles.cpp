/*
 * Walks the folder trees once, noting the first path seen for each wanted name, and picks by
 * preference afterwards. Only a hit on the top name ends the walk early, since nothing found later
 * could beat it.
 */
#include "engine/system/FontFiles.h"

#include <filesystem>

namespace quenzo::engine {

namespace {

namespace fs = std::filesystem;

// Enough for every font package of a distribution several times over.
constexpr int kMaxEntries = 100000;

}  // namespace

std::string FontFiles::find(std::span<const std::string_view> names,
                            const std::vector<fs::path>& folders) {
    std::vector<std::string> found(names.size());
    // Shared by all folders, so the bound holds for the whole search.
    int entries = 0;
    for (const fs::path& folder : folders) {
        std::error_code error;
        fs::recursive_directory_iterator walk(folder, error);
        // A folder that cannot be opened sets the error, which skips it and moves on to the next.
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
