// PromoVideoWriter: encodes a PromoScene as a silent H.264 video in MP4 (libx264 when the
// system's libavcodec has it, else the built-in MPEG-4 part 2 encoder), for the game's default
// promotion video and for the fixture server's catalogue videos.
//
// The output is reproducible: the same options give the same bytes with the same libraries.
#pragma once

#include "tools/promo-video/PromoScene.h"

#include <filesystem>
#include <string>

namespace quenzo::tools {

struct PromoVideoOptions {
    PromoLook look;
    double seconds = 5.0;
    int fps = 30;
};

class PromoVideoWriter {
public:
    // Sides: even, 16 to 4096; seconds: over 0, at most 600; fps: 1 to 120.
    static bool valid(const PromoVideoOptions& options, std::string& error);
    // Writes the video to `path` (replacing it); false with the reason when it cannot.
    static bool write(const std::filesystem::path& path, const PromoVideoOptions& options,
                      std::string& error);
    // The name of the encoder write() uses ("libx264" or "mpeg4").
    static std::string encoderName();
};

}  // namespace quenzo::tools
