// Text: a UI label drawn from the default font's atlas.
//
// Game code reads and writes the string (the trace and tests read it back); the look is the font
// size in canvas pixels, the alignment inside the RectTransform's rectangle, the line spacing and
// `color`. Lines break at '\n' only. Every character, spaces included, gives one quad of four
// vertices (top-left, top-right, bottom-right, bottom-left) in string order; line breaks give
// none. A text may be fitted to its rectangle's width (TextFit): then a line too wide for it
// shrinks the text, down to a minimum size, and a line still too wide there is cut and ends in
// "…" (what is drawn then; text() stays the whole string). Without a font (see Font) it draws
// nothing but keeps its string. The font is taken from Fonts when the text is first measured or
// drawn, not when it is created, so texts made while the font still bakes do not wait for it.
// Main thread only.
#pragma once

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiAlignment.h"

#include <memory>
#include <string>

namespace quenzo::engine {

// How a text wider than its rectangle is drawn.
enum class TextFit {
    Overflow,            // past the rectangle's sides
    ShrinkThenEllipsis,  // smaller, down to the minimum size; then cut, ending in "…"
};

class Text : public Graphic {
public:
    const std::string& text() const { return text_; }
    void setText(std::string text);

    float fontSize() const { return fontSize_; }
    void setFontSize(float size);
    UiAlignment alignment() const { return alignment_; }
    void setAlignment(UiAlignment alignment);
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float spacing);
    TextFit fit() const { return fit_; }
    void setFit(TextFit fit, float minimumFontSize);
    // The size the text is drawn at: fontSize() unless it shrank to fit.
    float drawnFontSize() const { return drawnFontSize_; }

    // Width of the longest line at the current size, in canvas pixels; 0 without a font.
    float preferredWidth() const;

    const Texture* mainTexture() const override;
    bool usesFontAtlas() const override { return true; }

protected:
    void populateMesh(std::vector<UiVertex>& out, const UiRect& rect) override;

private:
    std::string text_;
    float fontSize_ = 48.0f;
    UiAlignment alignment_ = UiAlignment::MiddleCenter;
    float lineSpacing_ = 1.0f;
    TextFit fit_ = TextFit::Overflow;
    float minimumFontSize_ = 0.0f;
    float drawnFontSize_ = 48.0f;
    std::string cut_;  // the lines as drawn, when one had to be cut

    // The default font with this text's glyphs added, taken at the first call; null without one.
    Font* font() const;
    mutable std::shared_ptr<Font> font_;
    mutable bool fontTaken_ = false;
};

}  // namespace quenzo::engine
