#include "engine/ui/Text.h"

#include "engine/core/World.h"
#include "engine/ui/Fonts.h"

#include <cstdint>
#include <string_view>

namespace quenzo::engine {

namespace {

// Decodes one UTF-8 character at `index` and moves past it; a broken byte reads as '?'.
uint32_t nextCodepoint(std::string_view text, std::size_t& index) {
    auto byte = static_cast<unsigned char>(text[index++]);
    if (byte < 0x80) {
        return byte;
    }
    int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : -1;
    if (extra < 0) {
        return '?';
    }
    uint32_t codepoint = byte & (0x3Fu >> extra);
    for (int i = 0; i < extra; ++i) {
        if (index >= text.size() || (static_cast<unsigned char>(text[index]) & 0xC0) != 0x80) {
            return '?';
        }
        codepoint = (codepoint << 6) | (static_cast<unsigned char>(text[index++]) & 0x3Fu);
    }
    return codepoint;
}

// Width of the line starting at `index`, in baked pixels; `index` ends on its '\n' or the end.
float lineWidth(const Font& font, std::string_view text, std::size_t index) {
    float width = 0.0f;
    while (index < text.size() && text[index] != '\n') {
        width += font.glyph(nextCodepoint(text, index)).advance;
    }
    return width;
}

}  // namespace

void Text::onCreate() {
    font_ = service<Fonts>().defaultFont();
}

void Text::setText(std::string text) {
    if (text != text_) {
        text_ = std::move(text);
        setVerticesDirty();
    }
}

void Text::setFontSize(float size) {
    if (size != fontSize_) {
        fontSize_ = size;
        setVerticesDirty();
    }
}

void Text::setAlignment(UiAlignment alignment) {
    if (alignment != alignment_) {
        alignment_ = alignment;
        setVerticesDirty();
    }
}

void Text::setLineSpacing(float spacing) {
    if (spacing != lineSpacing_) {
        lineSpacing_ = spacing;
        setVerticesDirty();
    }
}

float Text::preferredWidth() const {
    if (!font_) {
        return 0.0f;
    }
    float widest = 0.0f;
    for (std::size_t index = 0; index <= text_.size();) {
        widest = std::max(widest, lineWidth(*font_, text_, index));
        std::size_t end = text_.find('\n', index);
        if (end == std::string::npos) {
            break;
        }
        index = end + 1;
    }
    return widest * fontSize_ / Font::kBakedPixelHeight;
}

const Texture* Text::mainTexture() const {
    return font_ ? font_->atlas().get() : nullptr;
}

void Text::populateMesh(std::vector<UiVertex>& out, const UiRect& rect) {
    if (!font_ || text_.empty()) {
        return;
    }
    const Font& font = *font_;
    const float scale = fontSize_ / Font::kBakedPixelHeight;
    const float lineHeight =
        (font.ascent() + font.descent() + font.lineGap()) * scale * lineSpacing_;
    int lineCount = 1;
    for (char c : text_) {
        lineCount += c == '\n' ? 1 : 0;
    }
    // The block runs from the first line's ascent to the last line's descent.
    const float blockHeight =
        (font.ascent() + font.descent()) * scale + static_cast<float>(lineCount - 1) * lineHeight;
    const float top = rect.yMax() - (rect.height - blockHeight) * verticalFactor(alignment_);
    float baseline = top - font.ascent() * scale;

    const UiVertex colour = tintedVertex();
    std::size_t index = 0;
    while (index <= text_.size()) {
        float penX = rect.x + (rect.width - lineWidth(font, text_, index) * scale) *
                                  horizontalFactor(alignment_);
        while (index < text_.size() && text_[index] != '\n') {
            const Font::Glyph& glyph = font.glyph(nextCodepoint(text_, index));
            Vec2 topLeft{penX + glyph.offsetTopLeft.x * scale,
                         baseline - glyph.offsetTopLeft.y * scale};
            Vec2 bottomRight{penX + glyph.offsetBottomRight.x * scale,
                             baseline - glyph.offsetBottomRight.y * scale};
            addQuad(out, colour, topLeft, bottomRight, glyph.uvTopLeft, glyph.uvBottomRight);
            penX += glyph.advance * scale;
        }
        if (index >= text_.size()) {
            break;
        }
        ++index;  // past the '\n'
        baseline -= lineHeight;
    }
}

}  // namespace quenzo::engine
