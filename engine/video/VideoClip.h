// VideoClip: a video shipped with the game, a file under the asset folder
// (System::assetFolder()). The path is the whole path; the clip's name is for log lines.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace quenzo::engine {

struct VideoClip {
    std::string name;
    std::filesystem::path path;
};
using VideoClipPtr = std::shared_ptr<const VideoClip>;

}  // namespace quenzo::engine
