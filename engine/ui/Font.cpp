#include "engine/ui/Font.h"

#include "engine/core/OutsideFile.h"
#include "engine/ui/TrueTypeCheck.h"

#include <fmt/format.h>
#include <stb_truetype.h>

#include <vector>

namespace quenzo::engine {

namespace {

constexpr int kAtlasWidth = 2048;
constexpr int kAtlasHeight = 1024;
// Large enough for any Latin font and most pan-Unicode ones.
constexpr std::size_t kMaxFontBytes = 64 * 1024 * 1024;
constexpr int kGlyphCount = static_cast<int>(Font::kLastCodepoint - Font::kFirstCodepoint + 1);

}  // namespace

Font::Baked Font::bake(const std::string& path) {
    OutsideFile::Read file = OutsideFile::read(path, kMaxFontBytes);
    if (!file.bytes) {
        return {nullptr, fmt::format("cannot open font '{}': {}", path, file.error)};
    }
    const std::vector<unsigned char> data(file.bytes->begin(), file.bytes->end());
    const std::string problem = TrueTypeCheck::problem(data);
    if (!problem.empty()) {
        return {nullptr, fmt::format("'{}' is not a TrueType font: {}", path, problem)};
    }
    stbtt_fontinfo info;
    const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || stbtt_InitFont(&info, data.data(), offset) == 0) {
        return {nullptr, fmt::format("'{}' is not a TrueType font", path)};
    }

    std::vector<unsigned char> coverage(static_cast<std::size_t>(kAtlasWidth) * kAtlasHeight);
    std::vector<stbtt_packedchar> packed(kGlyphCount);
    stbtt_pack_context context;
    if (stbtt_PackBegin(&context, coverage.data(), kAtlasWidth, kAtlasHeight, 0, 2, nullptr) == 0) {
        return {nullptr, fmt::format("cannot start baking font '{}'", path)};
    }
    const int fitted =
        stbtt_PackFontRange(&context, data.data(), offset, kBakedPixelHeight,
                            static_cast<int>(kFirstCodepoint), kGlyphCount, packed.data());
    stbtt_PackEnd(&context);
    if (fitted == 0) {
        return {nullptr, fmt::format("font '{}' does not fit its atlas", path)};
    }

    std::shared_ptr<Font> font(new Font());
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakedPixelHeight);
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    font->ascent_ = static_cast<float>(ascent) * scale;
    font->descent_ = -static_cast<float>(descent) * scale;
    font->lineGap_ = static_cast<float>(lineGap) * scale;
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
    }

    std::vector<uint8_t> rgba(coverage.size() * 4, 255);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        rgba[i * 4 + 3] = coverage[i];
    }
    font->atlas_ =
        std::make_shared<Texture>("font atlas", kAtlasWidth, kAtlasHeight, std::move(rgba));
    return {std::move(font), {}};
}

const Font::Glyph& Font::glyph(uint32_t codepoint) const {
    if (codepoint < kFirstCodepoint || codepoint > kLastCodepoint) {
        codepoint = '?';
    }
    return glyphs_[codepoint - kFirstCodepoint];
}

}  // namespace quenzo::engine
