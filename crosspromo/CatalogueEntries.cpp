#include "crosspromo/CatalogueEntries.h"

#include "engine/core/OutsideText.h"

#include <fmt/format.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

namespace quenzo {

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

// How one list of the catalogue is read: its member, how many texts an entry holds, and the words
// its warnings use.
struct EntryShape {
    std::string_view member;
    std::size_t count;
    std::string_view kind;       // "game"
    std::string_view countWord;  // "three"
    std::string_view nameRole;   // "icon": what the second text names
};

// The texts of every well-formed entry of `list`: an entry that is not `count` texts, or whose
// second text is not a bare file name, is skipped and said in `problems`.
std::vector<std::vector<std::string>> entryTexts(const engine::JsonValue& list,
                                                 const EntryShape& shape,
                                                 std::vector<std::string>& problems) {
    std::vector<std::vector<std::string>> entries;
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::optional<std::vector<std::string>> values = texts(list[i], shape.member, shape.count);
        if (!values) {
            problems.push_back(fmt::format("{} entry {} is not {} texts; skipped", shape.kind, i,
                                           shape.countWord));
            continue;
        }
        if (!CatalogueEntries::isBareName((*values)[1])) {
            problems.push_back(fmt::format(
                "{} entry {} names its {} \"{}\", not a bare file name; skipped", shape.kind, i,
                shape.nameRole, engine::OutsideText::escaped((*values)[1])));
            continue;
        }
        entries.push_back(std::move(*values));
    }
    return entries;
}

}  // namespace

bool CatalogueEntries::isBareName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos &&
           !fs::path(name).is_absolute();
}

std::vector<CatalogueEntries::Game> CatalogueEntries::games(const engine::JsonValue& catalogue,
                                                            std::vector<std::string>& problems) {
    std::vector<Game> games;
    for (const std::vector<std::string>& values :
         entryTexts(catalogue["GameDetails"],
                    {"packagename_imagename_gamename", 3, "game", "three", "icon"}, problems)) {
        games.push_back({values[0], values[1], values[2]});
    }
    return games;
}

std::vector<CatalogueEntries::Video> CatalogueEntries::videos(const engine::JsonValue& catalogue,
                                                              std::vector<std::string>& problems) {
    std::vector<Video> videos;
    for (const std::vector<std::string>& values :
         entryTexts(catalogue["VideoPromotionDetails"],
                    {"packagename_videoname_gamename_url", 4, "video", "four", "file"}, problems)) {
        videos.push_back({values[0], values[1], values[2], values[3]});
    }
    return videos;
}

}  // namespace quenzo
