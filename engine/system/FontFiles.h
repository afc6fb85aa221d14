// FontFiles: finds a font installed on the machine by its file name.
//
// The folders are the platform's own (Platform::fontFolders: on a desktop the user's fonts, then
// the system's), each searched with the folders below it, so a font is found wherever the
// distribution's package put it. The walk is bounded, so a huge or looping font tree cannot hold
// up the start. Any thread.
#pragma once

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenzo::engine {

class FontFiles {
public:
    // Fonts that cover Chinese and Japanese, in order of preference; the first covers Korean too.
    static constexpr std::array<std::string_view, 3> kFallbackNames{
        "wqy-microhei.ttc", "DroidSansFallbackFull.ttf", "DroidSansFallback.ttf"};

    // The path of the first of `names` found in `folders` (names earlier in the list win over
    // later ones, wherever they are); empty when none is installed.
    static std::string find(std::span<const std::string_view> names,
                            const std::vector<std::filesystem::path>& folders);
};

}  // namespace quenzo::engine
