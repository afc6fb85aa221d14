#include "crosspromo/CatalogueEntries.h"

#include "engine/core/Log.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

namespace quenzo {

using engine::Log;
namespace fs = std::filesystem;

namespace {

// The texts at positions 0..count-1 of `member` in `entry`, or nothing when the entry is not an
// object with that member, the array is shorter, or a value is neither a string nor a number.
std::optional<std::vector<std::string>> texts(const engine::JsonValue& entry,
                                              std::string_view member, std::size_t count) {
    const engine::JsonValue array = entry[member];
    if (!array.isArray() || array.size() < count) {
        return std::nullopt;
    }
    std::vector<std::string> out;
    for (std::size_t i = 0; i < count; ++i) {
        const engine::JsonValue value = array[i];
        if (!value.isString() && !value.isNumber()) {
            return std::nullopt;
        }
        out.push_back(value.text());
    }
    return out;
}

}  // namespace

bool CatalogueEntries::isBareName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find("..") == std::string::npos &&
           name.find('\0') == std::string::npos && !fs::path(name).is_absolute();
}

std::vector<CatalogueEntries::Game> CatalogueEntries::games(const engine::JsonValue& catalogue) {
    std::vector<Game> games;
    const engine::JsonValue details = catalogue["GameDetails"];
    for (std::size_t i = 0; i < details.size(); ++i) {
        const std::optional<std::vector<std::string>> values =
            texts(details[i], "packagename_imagename_gamename", 3);
        if (!values) {
            Log::warning("[crosspromo] game entry {} is not three texts; skipped", i);
            continue;
        }
        if (!isBareName((*values)[1])) {
            Log::warning(
                "[crosspromo] game entry {} names its icon \"{}\", not a bare file "
                "name; skipped",
                i, (*values)[1]);
            continue;
        }
        games.push_back({(*values)[0], (*values)[1], (*values)[2]});
    }
    return games;
}

std::vector<CatalogueEntries::Video> CatalogueEntries::videos(const engine::JsonValue& catalogue) {
    std::vector<Video> videos;
    const engine::JsonValue details = catalogue["VideoPromotionDetails"];
    for (std::size_t i = 0; i < details.size(); ++i) {
        const std::optional<std::vector<std::string>> values =
            texts(details[i], "packagename_videoname_gamename_url", 4);
        if (!values) {
            Log::warning("[crosspromo] video entry {} is not four texts; skipped", i);
            continue;
        }
        if (!isBareName((*values)[1])) {
            Log::warning(
                "[crosspromo] video entry {} names its file \"{}\", not a bare file "
                "name; skipped",
                i, (*values)[1]);
            continue;
        }
        videos.push_back({(*values)[0], (*values)[1], (*values)[2], (*values)[3]});
    }
    return videos;
}

}  // namespace quenzo
