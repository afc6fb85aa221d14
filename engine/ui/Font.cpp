/*
 * Turns a TrueType file into an atlas texture and the metrics to place its glyphs. bake() packs
 * the fixed character range, then leaves shelf_ pointing at the free space below, where
 * addGlyphs() later draws other characters one by one. glyph() only looks up, so a text must go
 * through addGlyphs() before its other characters have glyphs of their own. The font files stay in
 * memory for those later draws.
 */
#include "engine/ui/Font.h"

#include "engine/system/FontFiles.h"
#include "engine/system/OutsideFile.h"
#include "engine/system/Platform.h"
#include "engine/ui/TrueTypeCheck.h"
#include "engine/ui/Utf8.h"

#include <fmt/format.h>
#include <stb_truetype.h>

#include <algorithm>
#include <vector>

namespace quenzo::engine {

namespace {

constexpr int kAtlasWidth = 2048;
constexpr int kAtlasHeight = 1024;
// Empty pixels between glyphs, so filtered sampling at one glyph's edge does not pick up its
// neighbour.
constexpr int kPadding = 2;
// Large enough for any Latin font and most pan-Unicode ones.
constexpr std::size_t kMaxFontBytes = 64 * 1024 * 1024;
// Both ends count: 255 - 32 + 1 = 224.
constexpr int kGlyphCount = static_cast<int>(Font::kLastCodepoint - Font::kFirstCodepoint + 1);

}  // namespace

// A font file kept for drawing glyphs on demand.
struct Font::Source {
    // info points into these bytes, so they must stay unchanged and in place for as long as glyphs
    // are drawn from it.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    // Font units to baked pixels.
    float scale = 0.0f;

    // The file checked and opened, or why not.
    static std::unique_ptr<Source> load(const std::string& path, std::string& error) {
        OutsideFile::Read file = OutsideFile::read(path, kMaxFontBytes);
        if (!file.bytes) {
            error = fmt::format("cannot open font '{}': {}", path, file.error);
            return nullptr;
        }
        auto source = std::make_unique<Source>();
        source->data.assign(file.bytes->begin(), file.bytes->end());
        // Has to stay ahead of the first stbtt call, because stb_truetype follows the offsets in
        // the file without checking them against its size.
        const std::string problem = TrueTypeCheck::problem(source->data);
        if (!problem.empty()) {
            error = fmt::format("'{}' is not a TrueType font: {}", path, problem);
            return nullptr;
        }
        const int offset = stbtt_GetFontOffsetForIndex(source->data.data(), 0);
        if (offset < 0 || stbtt_InitFont(&source->info, source->data.data(), offset) == 0) {
            error = fmt::format("'{}' is not a TrueType font", path);
            return nullptr;
        }
        // Fits ascent to descent into the baked height: a font with ascent 1900 and descent -500
        // spans 2400 units, so 96 / 2400 = 0.04 pixels per unit.
        source->scale = stbtt_ScaleForPixelHeight(&source->info, kBakedPixelHeight);
        return source;
    }
};

// Defined here and not in the header, because destroying a unique_ptr<Source> needs the complete
// Source.
Font::Font() = default;
Font::~Font() = default;

std::string Font::installedDefault() {
    const std::array<std::string_view, 1> names{kDefaultName};
    return FontFiles::find(names, makePlatform()->fontFolders());
}

Font::Baked Font::bake(const std::string& path, const std::string& fallbackPath) {
    if (path.empty()) {
        return {nullptr, fmt::format("no font is named and {} is not installed", kDefaultName), {}};
    }
    std::string error;
    std::unique_ptr<Source> own = Source::load(path, error);
    if (!own) {
        return {nullptr, error, {}};
    }
    const int offset = stbtt_GetFontOffsetForIndex(own->data.data(), 0);

    // One byte per pixel for stb_truetype; it is widened to RGBA further down.
    std::vector<unsigned char> coverage(static_cast<std::size_t>(kAtlasWidth) * kAtlasHeight);
    std::vector<stbtt_packedchar> packed(kGlyphCount);
    stbtt_pack_context context;
    if (stbtt_PackBegin(&context, coverage.data(), kAtlasWidth, kAtlasHeight, 0, kPadding,
                        nullptr) == 0) {
        return {nullptr, fmt::format("cannot start baking font '{}'", path), {}};
    }
    const int fitted =
        stbtt_PackFontRange(&context, own->data.data(), offset, kBakedPixelHeight,
                            static_cast<int>(kFirstCodepoint), kGlyphCount, packed.data());
    stbtt_PackEnd(&context);
    // Zero means that at least one character found no room, so a partly filled atlas is refused
    // too.
    if (fitted == 0) {
        return {nullptr, fmt::format("font '{}' does not fit its atlas", path), {}};
    }

    std::shared_ptr<Font> font(new Font());
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&own->info, &ascent, &descent, &lineGap);
    font->ascent_ = static_cast<float>(ascent) * own->scale;
    // stb_truetype gives the descent as a negative number below the baseline; the sign is turned
    // so that descent_ is a distance. At scale 0.04, -500 becomes 20.
    font->descent_ = -static_cast<float>(descent) * own->scale;
    font->lineGap_ = static_cast<float>(lineGap) * own->scale;
    int bakedBottom = 0;
    for (int i = 0; i < kGlyphCount; ++i) {
        const stbtt_packedchar& baked = packed[static_cast<std::size_t>(i)];
        Glyph& glyph = font->glyphs_[static_cast<std::size_t>(i)];
        glyph.uvTopLeft = {static_cast<float>(baked.x0) / kAtlasWidth,
                           static_cast<float>(baked.y0) / kAtlasHeight};
        glyph.uvBottomRight = {static_cast<float>(baked.x1) / kAtlasWidth,
                               static_cast<float>(baked.y1) / kAtlasHeight};
        glyph.offsetTopLeft = {baked.xoff, baked.yoff};
        glyph.offsetBottomRight = {baked.xoff2, baked.yoff2};
        glyph.advance = baked.xadvance;
        // The lowest baked row decides where free space starts: a bottom of 700 puts the first
        // shelf at y 702.
        bakedBottom = std::max(bakedBottom, static_cast<int>(baked.y1));
    }
    font->shelf_.y = bakedBottom + kPadding;

    // Colour is white everywhere and only alpha carries the shape, so blended glyph edges do not
    // darken.
    std::vector<uint8_t> rgba(coverage.size() * 4, 255);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        rgba[i * 4 + 3] = coverage[i];
    }
    font->atlas_ =
        std::make_shared<Texture>("font atlas", kAtlasWidth, kAtlasHeight, std::move(rgba));
    // Moved only now, since the metrics above still read it.
    font->own_ = std::move(own);
    Baked result{font, {}, {}};
    if (!fallbackPath.empty()) {
        // A failure here fills fallbackError alone; the font is returned all the same.
        font->fallback_ = Source::load(fallbackPath, result.fallbackError);
    }
    return result;
}

const Font::Glyph& Font::glyph(uint32_t codepoint) const {
    if (codepoint >= kFirstCodepoint && codepoint <= kLastCodepoint) {
        // 'A' is 65, so it sits at index 33.
        return glyphs_[codepoint - kFirstCodepoint];
    }
    const auto found = added_.find(codepoint);
    return found != added_.end() ? found->second : glyphs_['?' - kFirstCodepoint];
}

void Font::addGlyphs(std::string_view text) {
    // nextCodepoint moves index past the character it reads, which is why the loop has no step of
    // its own.
    for (std::size_t index = 0; index < text.size();) {
        const uint32_t codepoint = nextCodepoint(text, index);
        // A line break needs no glyph. added_ also holds characters that could not be drawn, so
        // those are skipped here as well.
        if ((codepoint >= kFirstCodepoint && codepoint <= kLastCodepoint) || codepoint == '\n' ||
            added_.contains(codepoint)) {
            continue;
        }
        atlas_->editPixels([&](std::vector<uint8_t>& rgba) { drawGlyph(codepoint, rgba); });
    }
}

void Font::drawGlyph(uint32_t codepoint, std::vector<uint8_t>& rgba) {
    // A character that cannot be drawn reads as '?' from now on, without being tried again.
    added_[codepoint] = glyphs_['?' - kFirstCodepoint];
    Source* source = nullptr;
    int index = 0;
    // The font's own file goes first, so the fallback serves only what it lacks. Glyph index 0 is
    // TrueType's missing glyph and counts as not found.
    for (Source* candidate : {own_.get(), fallback_.get()}) {
        index = candidate ? stbtt_FindGlyphIndex(&candidate->info, static_cast<int>(codepoint)) : 0;
        if (index != 0) {
            source = candidate;
            break;
        }
    }
    if (source == nullptr || atlasFull_) {
        return;
    }
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    // The box is relative to the pen on the baseline with y down, so y0 is negative for a part
    // above the line.
    stbtt_GetGlyphBitmapBox(&source->info, index, source->scale, source->scale, &x0, &y0, &x1, &y1);
    const int width = x1 - x0;
    const int height = y1 - y0;
    // At x 2000 a glyph 60 wide would end at 2060, past 2048, so a new shelf opens below the
    // tallest glyph of this one.
    if (shelf_.x + width > kAtlasWidth) {
        shelf_ = {0, shelf_.y + shelf_.height + kPadding, 0};
    }
    // Final for this font: later characters are not tried, even small ones that might fit.
    if (shelf_.y + height > kAtlasHeight || width > kAtlasWidth) {
        atlasFull_ = true;
        return;
    }
    // A blank character has an empty box; one byte keeps the buffer valid, the copy below does
    // nothing, and its advance is still stored.
    std::vector<unsigned char> coverage(static_cast<std::size_t>(std::max(width * height, 1)));
    stbtt_MakeGlyphBitmap(&source->info, coverage.data(), width, height, width, source->scale,
                          source->scale, index);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const std::size_t at =
                (static_cast<std::size_t>(shelf_.y + row) * kAtlasWidth + shelf_.x + column) * 4;
            rgba[at + 3] = coverage[static_cast<std::size_t>(row * width + column)];
        }
    }
    int advance = 0;
    int leftBearing = 0;
    stbtt_GetGlyphHMetrics(&source->info, index, &advance, &leftBearing);
    // Replaces the '?' put there at the start, now that the pixels are in place.
    Glyph& glyph = added_[codepoint];
    glyph.uvTopLeft = {static_cast<float>(shelf_.x) / kAtlasWidth,
                       static_cast<float>(shelf_.y) / kAtlasHeight};
    glyph.uvBottomRight = {static_cast<float>(shelf_.x + width) / kAtlasWidth,
                           static_cast<float>(shelf_.y + height) / kAtlasHeight};
    glyph.offsetTopLeft = {static_cast<float>(x0), static_cast<float>(y0)};
    glyph.offsetBottomRight = {static_cast<float>(x1), static_cast<float>(y1)};
    glyph.advance = static_cast<float>(advance) * source->scale;
    shelf_.x += width + kPadding;
    // The shelf is as tall as its tallest glyph, so the next one cannot overlap it.
    shelf_.height = std::max(shelf_.height, height);
}

}  // namespace quenzo::engine
