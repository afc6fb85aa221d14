// PromotionCatalogue: the studio's promotion catalogue for the fixture server (--catalogue).
//
// Writes under a folder the files the game's cross-promotion reads: the catalogue
// ("games/android/newcrosspromotion/gamespromotion.JSON") with a handful of the studio's games,
// the running game's own entry among them so it can be seen left out, their 300 x 300 icons
// (drawn in code, a colour and a shape per game, as JPEG) and a short promotion video per video
// entry (drawn in code, a hue per game). The videos' addresses point back at `origin`, the
// server's own scheme, host and port, so the server must be listening before this is written.
#pragma once

#include <filesystem>
#include <string>

namespace quenzo::tools {

class PromotionCatalogue {
public:
    // False, with the reason, when a file could not be made.
    static bool write(const std::filesystem::path& root, const std::string& origin,
                      std::string& error);
};

}  // namespace quenzo::tools
