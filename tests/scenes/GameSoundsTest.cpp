#include "scenes/GameSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace quenzo {
namespace {

using engine::AudioClip;
using engine::AudioClipPtr;

struct ClipCase {
    const char* name;
    std::function<AudioClipPtr()> make;
    float minSeconds;
    float maxSeconds;

    friend void PrintTo(const ClipCase& c, std::ostream* out) { *out << c.name; }
};

class GameSoundClips : public ::testing::TestWithParam<ClipCase> {};

int peakOf(const AudioClip& clip) {
    int peak = 0;
    for (int16_t sample : clip.samples()) {
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
}

TEST_P(GameSoundClips, AreNamedAndLastAsLongAsTheyShould) {
    const AudioClipPtr clip = GetParam().make();
    EXPECT_EQ(clip->name(), GetParam().name);
    EXPECT_GE(clip->lengthSeconds(), GetParam().minSeconds);
    EXPECT_LE(clip->lengthSeconds(), GetParam().maxSeconds);
}

// Full-scale samples would clip as soon as the mixer adds a second sound.
TEST_P(GameSoundClips, AreAudibleButLeaveHeadroom) {
    const AudioClipPtr clip = GetParam().make();
    const int peak = peakOf(*clip);
    EXPECT_GT(peak, 32767 / 5);
    EXPECT_LT(peak, 32767 * 6 / 10);
}

// The music loop carries its last notes over its seam instead (see below).
TEST_P(GameSoundClips, EffectsStartAndEndNearSilenceSoTheyDoNotClick) {
    if (std::string(GetParam().name) == "music") {
        GTEST_SKIP() << "a loop has no start or end";
    }
    const AudioClipPtr clip = GetParam().make();
    const auto& samples = clip->samples();
    ASSERT_FALSE(samples.empty());
    EXPECT_LT(std::abs(samples.front()), 600);
    EXPECT_LT(std::abs(samples.back()), 600);
}

// Made once per process and shared: a scene that asks again must not synthesise them anew.
TEST_P(GameSoundClips, AreMadeOnceAndShared) {
    GameSounds::prepare();
    EXPECT_EQ(GetParam().make().get(), GetParam().make().get());
}

INSTANTIATE_TEST_SUITE_P(Sounds, GameSoundClips,
                         ::testing::Values(ClipCase{"success", GameSounds::successChime, 0.3f,
                                                    1.0f},
                                           ClipCase{"hit", GameSounds::hit, 0.05f, 0.3f},
                                           ClipCase{"fail", GameSounds::fail, 0.4f, 1.2f},
                                           ClipCase{"music", GameSounds::musicLoop, 6.0f, 20.0f}),
                         [](const auto& test) { return std::string(test.param.name); });

// The loop's end runs into its start; a jump between them would click on every repeat.
TEST(MusicLoop, JoinsItsEndToItsStartSmoothly) {
    const AudioClipPtr music = GameSounds::musicLoop();
    const auto& samples = music->samples();
    int largestStep = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - 1]));
    }
    const int seam = std::abs(samples.front() - samples.back());
    EXPECT_LE(seam, largestStep + 50);
}

}  // namespace
}  // namespace quenzo
