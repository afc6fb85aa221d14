/*
 * Checks the mixing arithmetic and the channel rules on short clips of hand-picked samples,
 * without SDL or a thread. Clips are handed over as plain pointers and kept as locals declared
 * before the mixer, so they outlive it. Each mixed() call continues where the previous one
 * stopped, so the order of the calls within a test is part of what is being checked.
 */
#include "engine/audio/ChannelMixer.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace quenzo::engine {
namespace {

AudioClip clipOf(std::vector<int16_t> samples) {
    return AudioClip("clip", std::move(samples));
}

std::vector<int16_t> mixed(ChannelMixer& mixer, std::size_t count) {
    // The buffer starts with a non-zero filler, so a mix that added to it or left part of it
    // unwritten would show up in the comparison.
    std::vector<int16_t> out(count, 1234);
    mixer.mix(out.data(), out.size());
    return out;
}

TEST(ChannelMixer, SumsTheChannelsAtTheirVolumesAndClipsTo16Bits) {
    const AudioClip loud = clipOf({30000, -30000, 1000});
    const AudioClip soft = clipOf({4000, -4000, 1000});
    ChannelMixer mixer;
    EXPECT_EQ(mixed(mixer, 2), (std::vector<int16_t>{0, 0})) << "silence with nothing playing";

    ASSERT_TRUE(mixer.playOnce(&loud, 1.0f));
    ASSERT_TRUE(mixer.playOnce(&soft, 0.5f));
    // First sample: 30000 + 4000 * 0.5 = 32000. Third: 1000 + 500 = 1500. The fourth lies past the
    // end of both clips and is silent, and both channels are free again.
    EXPECT_EQ(mixed(mixer, 4), (std::vector<int16_t>{32000, -32000, 1500, 0}));

    ASSERT_TRUE(mixer.playOnce(&loud, 1.0f));
    ASSERT_TRUE(mixer.playOnce(&loud, 1.0f));
    // The sums are 60000 and -60000, which must stop at the 16-bit limits instead of wrapping
    // round to the opposite sign.
    EXPECT_EQ(mixed(mixer, 2), (std::vector<int16_t>{32767, -32768}));
}

TEST(ChannelMixer, OneShotsEndAndFreeTheirChannelWhileTheLoopStartsOver) {
    const AudioClip shot = clipOf({100, 200});
    const AudioClip music = clipOf({1, 2, 3});
    ChannelMixer mixer;
    mixer.playLoop(&music, 1.0f, false);
    ASSERT_TRUE(mixer.playOnce(&shot, 1.0f));
    EXPECT_EQ(mixer.playing(), 2);
    // The loop gives 1, 2, 3 over and over. The one-shot adds 100 and 200 to the first two
    // samples, then ends, leaving the loop alone from the third on.
    EXPECT_EQ(mixed(mixer, 7), (std::vector<int16_t>{101, 202, 3, 1, 2, 3, 1}));
    EXPECT_EQ(mixer.playing(), 1) << "the one-shot ended";
    EXPECT_TRUE(mixer.loopPlaying());

    mixer.stopLoop();
    EXPECT_EQ(mixed(mixer, 2), (std::vector<int16_t>{0, 0}));
}

TEST(ChannelMixer, DropsAOneShotWhenEveryChannelIsBusyAndNeverTakesTheLoops) {
    const AudioClip shot = clipOf({1, 1, 1});
    ChannelMixer mixer;
    // Counting starts at 1 because one channel is set aside for the loop: kChannels - 1 one-shots
    // fit, and the next is refused even though the loop's channel is idle.
    for (int i = 1; i < ChannelMixer::kChannels; ++i) {
        ASSERT_TRUE(mixer.playOnce(&shot, 1.0f)) << "channel " << i;
    }
    EXPECT_FALSE(mixer.playOnce(&shot, 1.0f));
    EXPECT_FALSE(mixer.loopPlaying());
}

TEST(ChannelMixer, APausedChannelHoldsItsPlace) {
    const AudioClip music = clipOf({10, 20, 30, 40});
    ChannelMixer mixer;
    mixer.playLoop(&music, 1.0f, true);
    EXPECT_EQ(mixer.paused(), 1);
    EXPECT_EQ(mixed(mixer, 2), (std::vector<int16_t>{0, 0}));
    mixer.setPaused(false);
    EXPECT_EQ(mixed(mixer, 2), (std::vector<int16_t>{10, 20}));
    mixer.setPaused(true);
    EXPECT_EQ(mixed(mixer, 3), (std::vector<int16_t>{0, 0, 0}));
    mixer.setPaused(false);
    // 30 follows the 20 heard before the pause: the three silent samples did not move the
    // position.
    EXPECT_EQ(mixed(mixer, 1), (std::vector<int16_t>{30}));
}

TEST(ChannelMixer, VolumesOutsideZeroToOneAreClampedAndEmptyClipsIgnored) {
    const AudioClip tone = clipOf({1000});
    const AudioClip empty = clipOf({});
    ChannelMixer mixer;
    EXPECT_FALSE(mixer.playOnce(&empty, 1.0f));
    EXPECT_FALSE(mixer.playOnce(nullptr, 1.0f));
    mixer.playLoop(&empty, 1.0f, false);
    EXPECT_FALSE(mixer.loopPlaying());

    ASSERT_TRUE(mixer.playOnce(&tone, 7.0f));
    ASSERT_TRUE(mixer.playOnce(&tone, -1.0f));
    ASSERT_TRUE(mixer.playOnce(&tone, std::numeric_limits<float>::quiet_NaN()));
    // The volumes become 1, 0 and 0, so only the first tone is heard. NaN has to end as silence;
    // at full volume the sum would be 2000.
    EXPECT_EQ(mixed(mixer, 1), (std::vector<int16_t>{1000}));
}

}  // namespace
}  // namespace quenzo::engine
