// Font: a TrueType font baked once into a glyph atlas, for Text.
//
// A font reads its file and bakes the printable Latin-1 characters (32..255) at one pixel
// height into an RGBA8 atlas (white, coverage in alpha); texts scale the baked glyphs to their
// size. The run's default font belongs to its Fonts service (Fonts.h). bake() may run on any
// thread and never logs; a file that is missing, damaged or not a font (checked before
// stb_truetype reads it) yields no font and the reason.
#pragma once

#include "engine/core/Math.h"
#include "engine/shared/Texture.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace quenzo::engine {

class Font {
public:
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr float kBakedPixelHeight = 96.0f;
    static constexpr uint32_t kFirstCodepoint = 32;
    static constexpr uint32_t kLastCodepoint = 255;

    // One baked character. Offsets are baked pixels from the pen on the baseline, y down.
    struct Glyph {
        Vec2 uvTopLeft;
        Vec2 uvBottomRight;
        Vec2 offsetTopLeft;
        Vec2 offsetBottomRight;
        float advance = 0.0f;
    };

    // Characters outside the baked range read as '?'.
    const Glyph& glyph(uint32_t codepoint) const;
    // Baked pixels above and below the baseline, and the gap between lines.
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }
    float lineGap() const { return lineGap_; }
    const TexturePtr& atlas() const { return atlas_; }

    // A baked font, or why there is none.
    struct Baked {
        std::shared_ptr<const Font> font;
        std::string error;
    };

    static Baked bake(const std::string& path);

private:
    Font() = default;

    std::array<Glyph, kLastCodepoint - kFirstCodepoint + 1> glyphs_{};
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float lineGap_ = 0.0f;
    TexturePtr atlas_;
};

}  // namespace quenzo::engine
