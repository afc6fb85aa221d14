// CatalogueEntries: the games and videos of a promotion catalogue that the game can use.
//
// An entry is used when its array holds at least the texts it needs (strings or numbers) and the
// file name it gives is bare: one entry of its folder, never a path out of it. Every other entry
// is skipped, and why is added to `problems` ("game entry 2 ..."), for the caller to log once per
// catalogue. Pure: reads only the catalogue given. Any thread.
#pragma once

#include "engine/core/JsonValue.h"

#include <string>
#include <vector>

namespace quenzo {

class CatalogueEntries {
public:
    struct Game {
        std::string packageName;
        std::string imageName;
        std::string gameName;
    };
    struct Video {
        std::string packageName;
        std::string videoName;
        std::string gameName;
        std::string url;
    };

    // From "GameDetails": "packagename_imagename_gamename".
    static std::vector<Game> games(const engine::JsonValue& catalogue,
                                   std::vector<std::string>& problems);
    // From "VideoPromotionDetails": "packagename_videoname_gamename_url".
    static std::vector<Video> videos(const engine::JsonValue& catalogue,
                                     std::vector<std::string>& problems);
    // A name from the catalogue used as a file name: it must stay one entry of its folder, so no
    // separator, and not "." or ".." themselves ("v1..2" is a name like any other).
    static bool isBareName(const std::string& name);
};

}  // namespace quenzo
