// The sound switch in both scenes: the four kinds of stored value at a scene's start, the
// presses in the menu, and a choice made elsewhere reaching the music within a frame.
#include "frontend/VolumeManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "tests/frontend/MenuFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace quenzo {
namespace {

// The scene's own music volume, before any choice.
constexpr float kSceneVolume = 0.6f;

// Looks the object up on each call, so the reading follows whichever scene is loaded. The result
// of find is used unchecked, so a scene with BackgroundMusic must be up.
float musicVolume(const test::MenuRun& run) {
    return run.engine.find("BackgroundMusic")->getComponent<engine::AudioSource>()->volume();
}

TEST(VolumeManager, TheStoredValueSetsTheMusicAndTheMenuButtonsInBothScenes) {
    struct Case {
        std::optional<int> stored;
        float volume;
        bool onShown;  // VolumeGO; MuteVolumeGO shows the opposite
    };
    // Only 1 and 2 set a level, full and silent. With nothing stored, or with 3, the music stays
    // at the scene's own 0.6 and VolumeGO is the button shown.
    for (const Case& c : {Case{std::nullopt, kSceneVolume, true}, Case{1, 1.0f, true},
                          Case{2, 0.0f, false}, Case{3, kSceneVolume, true}}) {
        for (const char* scene : {"FirstScene", "Game"}) {
            SCOPED_TRACE(std::string(scene) + " " + std::to_string(c.stored.value_or(-1)));
            test::MenuRun run;
            // Written before the services and the scene start, because the test is about what a
            // start finds in the store. The empty case writes no key at all.
            if (c.stored) {
                run.store.setInt("VolumeQuenzo", *c.stored);
            }
            run.startServices();
            run.load(scene);
            run.run(0.5);
            EXPECT_FLOAT_EQ(musicVolume(run), c.volume);
            EXPECT_TRUE(run.engine.find("BackgroundMusic")
                            ->getComponent<engine::AudioSource>()
                            ->isPlaying());
            if (std::string(scene) == "FirstScene") {
                EXPECT_EQ(run.menuObject("VolumeGO").activeSelf(), c.onShown);
                EXPECT_EQ(run.menuObject("MuteVolumeGO").activeSelf(), !c.onShown);
            }
        }
    }
}

class VolumeManagerTest : public test::MenuFixture {
protected:
    void SetUp() override {
        store.setInt("PrivacyPolicy", 1);
        startMenu();
        sdk->fail(1, {3, "No fill"});
        click("OpenSetting");
    }
};

TEST_F(VolumeManagerTest, APressStoresTheChoiceAtOnceAndSwapsTheButtonsOneFrameLater) {
    // Clicks the component directly and runs no frame, so the next two checks see the state
    // between the press and the following frame: choice stored, buttons not yet swapped.
    ASSERT_TRUE(menuObject("MuteVolume").getComponent<engine::Button>()->click());
    EXPECT_EQ(store.getInt("VolumeQuenzo"), 2);
    EXPECT_TRUE(shown("VolumeGO")) << "the swap waits for the next frame";
    engine.frame(kFrame);
    EXPECT_FALSE(shown("VolumeGO"));
    EXPECT_TRUE(shown("MuteVolumeGO"));
    EXPECT_FLOAT_EQ(musicVolume(*this), 0.0f);

    // Switching back on stores 1, which means full volume: the music ends at 1.0, not at the 0.6
    // the scene began with.
    click("Volume");
    EXPECT_EQ(store.getInt("VolumeQuenzo"), 1);
    engine.frame(kFrame);
    EXPECT_TRUE(shown("VolumeGO"));
    EXPECT_FALSE(shown("MuteVolumeGO"));
    EXPECT_FLOAT_EQ(musicVolume(*this), 1.0f);
}

TEST_F(VolumeManagerTest, AChoiceStoredAnywhereReachesTheMusicWithinAFrame) {
    store.setInt("VolumeQuenzo", 2);
    engine.frame(kFrame);
    EXPECT_FLOAT_EQ(musicVolume(*this), 0.0f);
    // A level written straight to the source lasts no longer than the next frame: the stored 2
    // takes 0.8 back to 0.
    engine.find("BackgroundMusic")->getComponent<engine::AudioSource>()->setVolume(0.8f);
    engine.frame(kFrame);
    EXPECT_FLOAT_EQ(musicVolume(*this), 0.0f) << "held while a choice is stored";
}

TEST_F(VolumeManagerTest, SoundOffInTheMenuKeepsThePlaySceneSilentFromItsStart) {
    click("MuteVolume");
    click("CloseSetting");
    click("PlayClick");
    engine.frame(kFrame);
    // Looked up after the frame that follows PlayClick, so that it is the play scene's source.
    // Silence here means playing at volume 0, not stopped.
    auto* music = engine.find("BackgroundMusic")->getComponent<engine::AudioSource>();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->volume(), 0.0f);
    run(1.0);
    EXPECT_FLOAT_EQ(musicVolume(*this), 0.0f);
}

}  // namespace
}  // namespace quenzo
