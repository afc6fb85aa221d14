// Names and addresses from the catalogue reach the console escaped: an escape sequence cannot
// drive the terminal, a NUL cannot cut a line short, and a line break cannot forge a log line.
#include "tests/crosspromo/CrossPromoFixture.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace quenzo {
namespace {

using engine::LogCapture;

bool hasControlCharacter(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

TEST(CrossPromoLogLines, CatalogueNamesAndAddressesAreLoggedEscaped) {
    // Nothing listens there: every icon and video request fails, and says so.
    test::CrossPromoFixture run("https://127.0.0.1:1");
    const std::string forged = R"(\n[net] GET https://127.0.0.1/forged failed)";
    run.cache(
        run.resources() / "gamespromotion.json",
        test::catalogue(
            {test::game("p1", R"(red\u001b[31m)", "Red"), test::game("p2", "line" + forged, "Line"),
             test::game("p3", R"(nul\u0000x)", "Nul")},
            {test::video("p4", R"(v\u001b[2J)", "V", R"(https://127.0.0.1:1/v\u001b[2J\r)"),
             test::video("p5", "w", "W", R"(https://bad\nhost/w)")}));
    LogCapture log;
    run.open();
    run.promotion->StartDownloadingVideos();
    run.runUntil([&] { return run.http->inFlight() == 0 && log.lines().size() >= 8; });

    int escaped = 0;
    for (const LogCapture::Line& line : log.lines()) {
        EXPECT_FALSE(hasControlCharacter(line.text)) << line.text;
        // Shown escaped in a log line, or percent-encoded inside the address asked for.
        const bool shown = line.text.find("\\x1b") != std::string::npos ||
                           line.text.find("%1B") != std::string::npos;
        escaped += shown ? 1 : 0;
    }
    EXPECT_GE(escaped, 2) << "the names and addresses are shown, escaped";
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "nul\\0x"));
}

}  // namespace
}  // namespace quenzo
