// Font: a TrueType font baked into a glyph atlas, for Text, with a fallback font for the
// characters it lacks.
//
// A font reads its file and bakes the printable Latin-1 characters (32..255) at one pixel
// height into an RGBA8 atlas (white, coverage in alpha); texts scale the baked glyphs to their
// size. Any other character is drawn into the atlas's free space the first time a text asks for
// it (addGlyphs): from the font's own file when it has the character, else from the fallback
// font (one that covers Chinese, Japanese and Korean), so a name such as "Über 日本" reads as
// written and not as "??". A character neither has, or one that no longer fits the atlas, reads
// as '?'. The run's default font belongs to its Fonts service (Fonts.h). bake() may run on any
// thread and never logs; a file that is missing, damaged or not a font (checked before
// stb_truetype reads it) yields no font and the reason; a fallback like that yields a font
// without one, and the reason. addGlyphs() and the atlas belong to the main thread.
#pragma once

#include "engine/core/Math.h"
#include "engine/shared/Texture.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quenzo::engine {

class Font {
public:
    // The font a run draws with when its settings name none, or name one that cannot be loaded:
    // DejaVu Sans from the system's fonts package.
    static constexpr std::string_view kDefaultName = "DejaVuSans.ttf";
    // Where kDefaultName is installed (found in the device's font folders); empty when it is not.
    static std::string installedDefault();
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

    ~Font();

    // Characters not in the atlas read as '?'.
    const Glyph& glyph(uint32_t codepoint) const;
    // Draws every character of the UTF-8 `text` that is not in the atlas yet into it. Cheap when
    // they all are.
    void addGlyphs(std::string_view text);
    // True once the atlas has no room left for another character.
    bool atlasFull() const { return atlasFull_; }
    // Baked pixels above and below the baseline, and the gap between lines.
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }
    float lineGap() const { return lineGap_; }
    const TexturePtr& atlas() const { return atlas_; }

    // A baked font, or why there is none; and why the fallback is missing, if it is.
    struct Baked {
        std::shared_ptr<Font> font;
        std::string error;
        std::string fallbackError;
    };

    // No fallback when `fallbackPath` is empty.
    static Baked bake(const std::string& path, const std::string& fallbackPath = {});

private:
    struct Source;

    Font();

    // Where the next added glyph goes: a shelf of glyphs under the baked ones.
    struct Shelf {
        int x = 0;
        int y = 0;
        int height = 0;
    };

    void drawGlyph(uint32_t codepoint, std::vector<uint8_t>& rgba);

    std::array<Glyph, kLastCodepoint - kFirstCodepoint + 1> glyphs_{};
    std::unordered_map<uint32_t, Glyph> added_;
    std::unique_ptr<Source> own_;
    std::unique_ptr<Source> fallback_;
    Shelf shelf_;
    bool atlasFull_ = false;
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float lineGap_ = 0.0f;
    TexturePtr atlas_;
};

}  // namespace quenzo::engine
