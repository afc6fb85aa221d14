/*
 * Lays a string out as glyph quads, line by line. populateMesh() takes the font, shrinks or cuts
 * the text if fitting asks for it, places the block by the alignment and walks the codepoints.
 * Font measures are in baked pixels and become canvas pixels when multiplied by the font size over
 * kBakedPixelHeight. Glyphs are added to the font before they are measured: font() adds those of
 * the current string and the ellipsis, setText() those of later strings.
 */
#include "engine/ui/Text.h"

#include "engine/core/World.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace quenzo::engine {

namespace {

// Width of the line starting at `index`, in baked pixels; `index` ends on its '\n' or the end.
float lineWidth(const Font& font, std::string_view text, std::size_t index) {
    float width = 0.0f;
    while (index < text.size() && text[index] != '\n') {
        // nextCodepoint moves `index` past the character it decodes, which is what ends the loop.
        width += font.glyph(nextCodepoint(text, index)).advance;
    }
    return width;
}

// Width of the widest line, in baked pixels.
float widestLine(const Font& font, std::string_view text) {
    float widest = 0.0f;
    // The `<=` admits an empty text and the empty line after a final '\n', both of which measure
    // 0.
    for (std::size_t index = 0; index <= text.size();) {
        widest = std::max(widest, lineWidth(font, text, index));
        const std::size_t end = text.find('\n', index);
        if (end == std::string_view::npos) {
            break;
        }
        index = end + 1;
    }
    return widest;
}

constexpr std::string_view kEllipsis = "\u2026";

// `text` with every line wider than `width` baked pixels cut so that it fits with "…" after it.
void cutToWidth(const Font& font, std::string_view text, float width, std::string& out) {
    out.clear();
    const float ellipsis = lineWidth(font, kEllipsis, 0);
    for (std::size_t index = 0; index <= text.size();) {
        std::size_t end = text.find('\n', index);
        end = end == std::string_view::npos ? text.size() : end;
        if (lineWidth(font, text, index) <= width) {
            out.append(text.substr(index, end - index));
        } else {
            // Starts from the ellipsis so that the kept part leaves room for it. With a width of
            // 100, an ellipsis of 20 and advances of 30, two characters reach 80 and the third
            // would reach 110, so two are kept. If none fits, the line is the ellipsis alone.
            float used = ellipsis;
            std::size_t kept = index;
            for (std::size_t next = index; next < end;) {
                used += font.glyph(nextCodepoint(text, next)).advance;
                if (used > width) {
                    break;
                }
                // Moves only to the end of a whole codepoint, so the cut does not split a
                // multi-byte character.
                kept = next;
            }
            out.append(text.substr(index, kept - index));
            out.append(kEllipsis);
        }
        if (end >= text.size()) {
            break;
        }
        out.push_back('\n');
        index = end + 1;
    }
}

}  // namespace

Font* Text::font() const {
    if (!fontTaken_) {
        // Set even when no font comes back, so a text asks Fonts only once.
        fontTaken_ = true;
        font_ = service<Fonts>().defaultFont();
        if (font_) {
            font_->addGlyphs(text_);
            font_->addGlyphs(kEllipsis);
        }
    }
    return font_.get();
}

void Text::setText(std::string text) {
    if (text != text_) {
        text_ = std::move(text);
        // Tests font_ rather than calling font(), so setting a string does not take the font;
        // font() adds the glyphs of whatever string is current then.
        if (font_) {
            font_->addGlyphs(text_);
        }
        setVerticesDirty();
    }
}

void Text::setFit(TextFit fit, float minimumFontSize) {
    if (fit != fit_ || minimumFontSize != minimumFontSize_) {
        fit_ = fit;
        minimumFontSize_ = minimumFontSize;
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
    const Font* taken = font();
    if (!taken) {
        return 0.0f;
    }
    // Measures the whole string at fontSize_, even while the drawn text is shrunk or cut to fit.
    return widestLine(*taken, text_) * fontSize_ / Font::kBakedPixelHeight;
}

const Texture* Text::mainTexture() const {
    const Font* taken = font();
    return taken ? taken->atlas().get() : nullptr;
}

void Text::populateMesh(std::vector<UiVertex>& out, const UiRect& rect) {
    // Set before the early return, so drawnFontSize() is right for a text that draws nothing.
    drawnFontSize_ = fontSize_;
    const Font* taken = font();
    if (!taken || text_.empty()) {
        return;
    }
    const Font& font = *taken;
    std::string_view text = text_;
    if (fit_ == TextFit::ShrinkThenEllipsis && rect.width > 0.0f) {
        const float widest = widestLine(font, text) * fontSize_ / Font::kBakedPixelHeight;
        if (widest > rect.width) {
            const float fitted = fontSize_ * rect.width / widest;
            // The inner min() keeps a minimum above fontSize_ from enlarging the text. With a
            // minimum of 40 the 32 above becomes 40, and as 32 is less than 40 the lines need
            // cutting too.
            drawnFontSize_ = std::max(std::min(minimumFontSize_, fontSize_), fitted);
            if (fitted < drawnFontSize_) {
                // The rectangle's width goes back to baked pixels, the unit cutToWidth measures
                // in. `text` is only a view, so the result is kept in a member.
                cutToWidth(font, text, rect.width * Font::kBakedPixelHeight / drawnFontSize_, cut_);
                text = cut_;
            }
        }
    }
    const float scale = drawnFontSize_ / Font::kBakedPixelHeight;
    const float lineHeight =
        (font.ascent() + font.descent() + font.lineGap()) * scale * lineSpacing_;
    int lineCount = 1;
    for (char c : text) {
        lineCount += c == '\n' ? 1 : 0;
    }
    // The block runs from the first line's ascent to the last line's descent.
    const float blockHeight =
        (font.ascent() + font.descent()) * scale + static_cast<float>(lineCount - 1) * lineHeight;
    const float top = rect.yMax() - (rect.height - blockHeight) * verticalFactor(alignment_);
    float baseline = top - font.ascent() * scale;

    const UiVertex colour = tintedVertex();
    std::size_t index = 0;
    while (index <= text.size()) {
        // lineWidth works on its own copy of `index`, so the glyph loop below still starts at the
        // line's first character.
        float penX = rect.x + (rect.width - lineWidth(font, text, index) * scale) *
                                  horizontalFactor(alignment_);
        while (index < text.size() && text[index] != '\n') {
            const Font::Glyph& glyph = font.glyph(nextCodepoint(text, index));
            // Glyph offsets count y downwards from the baseline, hence the subtraction in this
            // y-up space.
            Vec2 topLeft{penX + glyph.offsetTopLeft.x * scale,
                         baseline - glyph.offsetTopLeft.y * scale};
            Vec2 bottomRight{penX + glyph.offsetBottomRight.x * scale,
                             baseline - glyph.offsetBottomRight.y * scale};
            addQuad(out, colour, topLeft, bottomRight, glyph.uvTopLeft, glyph.uvBottomRight);
            penX += glyph.advance * scale;
        }
        if (index >= text.size()) {
            break;
        }
        ++index;  // past the '\n'
        baseline -= lineHeight;
    }
}

}  // namespace quenzo::engine
