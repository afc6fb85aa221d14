// The promoted-games grid: what buttons a refresh makes, and what they do.
#include "tests/crosspromo/CrossPromoFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace quenzo {
namespace {

using namespace test;
namespace fs = std::filesystem;

// Every icon cached, the network off: the grid comes from the cache alone.
void cacheAll(const test::CrossPromoFixture& run, const std::string& text,
              const std::vector<std::string>& icons) {
    // The catalogue and its icons go to the places a finished download would have put them, so a
    // refresh with no network still finds everything it needs.
    run.cache(run.resources() / "gamespromotion.json", text);
    for (const std::string& name : icons) {
        // The seed comes from the length of the name: "a" and "q" both give 40 and "bb" gives 80.
        // Names of one length therefore share their bytes, and seven characters wrap from 280 to
        // 24 in the 8-bit cast.
        run.cache(run.icon(name), iconBytes(static_cast<std::uint8_t>(name.size() * 40)));
    }
}

TEST(CrossPromoGrid, EnablingTwiceGivesOneSetAndTheRunningGameIsLeftOut) {
    test::CrossPromoFixture run("https://127.0.0.1:1");
    cacheAll(run,
             catalogue({game("com.velmor.a", "a", "Alpha"), game("com.velmor.quenzo", "q", "Us"),
                        game("com.velmor.b", "bb", "Beta")}),
             {"a", "q", "bb"});
    run.system.setNetworkOverride(false);
    run.open();
    // The second refresh follows with no frame in between, which is where a doubled set of buttons
    // would come from.
    run.open();
    run.frames(2);
    EXPECT_EQ(run.captions(), (std::vector<std::string>{"Alpha", "Beta"}));
    // Each button's picture arrives from a worker and has the file's own size.
    ASSERT_TRUE(run.runUntil([&] {
        for (engine::SceneObject* button : run.engine.findAllWithTag("prototype")) {
            auto* image = button->transform().child(0).sceneObject().getComponent<engine::Image>();
            // A button marked destroyed is skipped so that it cannot hold the wait back. The null
            // check comes first because the texture is missing until the worker delivers it.
            if (!button->isDestroyed() && (!image->texture() || image->texture()->width() != 32)) {
                return false;
            }
        }
        return true;
    }));
    // The running game's icon is cached like any other.
    EXPECT_TRUE(fs::exists(run.icon("q")));
}

TEST(CrossPromoGrid, AHostWithAnotherTagGetsNoButtonsWhileTheCatalogueStillRefreshes) {
    StudioServer studio(StudioServerSetup{
        .files = {{served(kCataloguePath), catalogue({game("com.velmor.a", "a", "Alpha")})},
                  {served(kIconFolder) + "a.jpg", iconBytes(77)}}});
    test::CrossPromoFixture run(studio.url(""), "Untagged");
    run.open();
    // The icon's name is known only from the catalogue, so its file on disk shows that the refresh
    // went all the way through even though the host has the wrong tag.
    ASSERT_TRUE(run.runUntil([&] { return fs::exists(run.icon("a")); }));
    // Extra time for a late button to turn up before the captions are checked for being empty.
    run.runFor(0.2);
    EXPECT_TRUE(run.captions().empty());
    EXPECT_TRUE(run.promotion->jsonDownloaded());
    EXPECT_FALSE(run.promotion->jsonData.empty());
}

TEST(CrossPromoGrid, AClickOpensTheStorePageOfThatButtonsGame) {
    test::CrossPromoFixture run("https://127.0.0.1:1");
    cacheAll(run,
             catalogue({game("com.velmor.a", "a", "Alpha"), game("com.velmor.b", "b", "Beta")}),
             {"a", "b"});
    run.system.setNetworkOverride(false);
    run.open();
    std::vector<engine::SceneObject*> buttons = run.engine.findAllWithTag("prototype");
    // Fatal on a mismatch, because the next line indexes the second button.
    ASSERT_EQ(buttons.size(), 2u);
    ASSERT_TRUE(buttons[1]->getComponent<engine::Button>()->click());
    const auto urls = run.trace.lines("url");
    ASSERT_EQ(urls.size(), 1u);
    // The second button must lead to the second package, and the single trace line shows that one
    // click opens one page.
    EXPECT_EQ(urls[0]["address"], "market://details?id=com.velmor.b");
}

TEST(CrossPromoGrid, AnIconArrivingAfterItsGridWasDestroyedAddsNothing) {
    StudioServer studio(StudioServerSetup{
        .files = {{served(kCataloguePath), catalogue({game("com.velmor.a", "a", "Alpha")})},
                  {served(kIconFolder) + "a.jpg", iconBytes(60)}},
        .faults = {std::string(kIconFolder) + "a.jpg=slow"}});
    test::CrossPromoFixture run(studio.url(""));
    run.open();
    ASSERT_TRUE(run.runUntil([&] { return run.promotion->jsonDownloaded(); }));
    // The catalogue is in but the slow icon is still on its way, so the request outlives the grid
    // it was meant for.
    run.engine.destroy(*run.area);
    // The download itself is not cancelled: the icon still reaches the cache, and only the button
    // is left out.
    ASSERT_TRUE(run.runUntil([&] { return fs::exists(run.icon("a")); }));
    run.runFor(0.2);
    EXPECT_TRUE(run.engine.findAllWithTag("prototype").empty());
}

TEST(CrossPromoGrid, ACatalogueThatArrivesWhileTheScreenIsHiddenIsWrittenButNotParsed) {
    const std::string text = catalogue({game("com.velmor.a", "a", "Alpha")});
    StudioServer studio(StudioServerSetup{.files = {{served(kCataloguePath), text}},
                                          .faults = {std::string(kCataloguePath) + "=slow"}});
    test::CrossPromoFixture run(studio.url(""));
    run.open();
    // The request is already out when the host goes inactive, and the slow answer makes sure it
    // arrives afterwards.
    run.host->setActive(false);
    ASSERT_TRUE(run.runUntil([&] { return run.promotion->jsonDownloaded(); }));
    EXPECT_EQ(test::readFile(run.resources() / "gamespromotion.json"), text);
    // No catalogue was cached beforehand, so parsed data here could only have come from the answer
    // received while hidden.
    EXPECT_TRUE(run.promotion->jsonData.empty());
}

}  // namespace
}  // namespace quenzo
