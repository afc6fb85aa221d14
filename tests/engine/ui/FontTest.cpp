#include "engine/ui/Fonts.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace quenzo::engine {
namespace {

TEST(Fonts, AFontPreparedInTheBackgroundIsTheOneTextsGet) {
    Fonts fonts(Font::kDefaultPath);
    fonts.prepareDefaultFont();
    fonts.prepareDefaultFont();  // a second call while it bakes changes nothing

    const std::shared_ptr<const Font> font = fonts.defaultFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(fonts.defaultFont(), font);
    EXPECT_GT(font->glyph('Q').advance, 0.0f);
    ASSERT_NE(font->atlas(), nullptr);
    EXPECT_EQ(font->atlas()->rgba().size(),
              static_cast<std::size_t>(font->atlas()->width()) * font->atlas()->height() * 4);
}

TEST(Fonts, ABackgroundBakeThatFailsIsLoggedWhenTheFontIsFirstUsed) {
    LogCapture log;
    Log::setConsoleEnabled(false);
    Fonts fonts("/nonexistent/font.ttf");
    fonts.prepareDefaultFont();
    EXPECT_FALSE(log.contains(LogLevel::Error, "[ui]")) << "the worker thread never logs";

    EXPECT_EQ(fonts.defaultFont(), nullptr);
    Log::setConsoleEnabled(true);
    EXPECT_TRUE(log.contains(LogLevel::Error, "[ui] cannot open font '/nonexistent/font.ttf'"));
}

TEST(Fonts, TwoRunsInOneProcessKeepTheirOwnFonts) {
    LogCapture log;
    Log::setConsoleEnabled(false);
    Fonts broken("/nonexistent/font.ttf");
    Fonts working(Font::kDefaultPath);
    broken.prepareDefaultFont();
    EXPECT_NE(working.defaultFont(), nullptr);
    EXPECT_EQ(broken.defaultFont(), nullptr);
    Log::setConsoleEnabled(true);
}

}  // namespace
}  // namespace quenzo::engine
