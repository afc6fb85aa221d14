/*
 * Checks the clip synthesiser by measuring the samples it produces. Each test adds at most one
 * tone to a synth of fixed length, turns it into a clip with finish(), and then looks at the
 * loudest sample in the whole clip or in a stretch of time. Since finish() rescales everything to
 * the requested peak, the limits used here are in finished 16-bit units, where a peak of 0.5 is
 * about 16383.
 */
#include "engine/audio/ClipSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace quenzo::engine {
namespace {

int peakOf(const AudioClip& clip) {
    int peak = 0;
    for (int16_t sample : clip.samples()) {
        // Widened to int first, because the absolute value of -32768 does not fit in 16 bits.
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
}

// Loudest sample at or after `from`, in the finished clip's units.
int loudestFrom(const AudioClip& clip, float fromSeconds, float toSeconds) {
    int loudest = 0;
    for (std::size_t i = ClipSynth::samplesFor(fromSeconds);
         i < std::min(clip.samples().size(), ClipSynth::samplesFor(toSeconds)); ++i) {
        loudest = std::max(loudest, std::abs(static_cast<int>(clip.samples()[i])));
    }
    return loudest;
}

TEST(ClipSynth, NotesAreEqualTemperedFromA440) {
    // Note 69 is A at 440 Hz and twelve steps double the frequency. Note 60 lies nine steps lower:
    // 440 * 2^(-9/12) is about 261.63.
    EXPECT_FLOAT_EQ(ClipSynth::noteHz(69), 440.0f);
    EXPECT_FLOAT_EQ(ClipSynth::noteHz(81), 880.0f);
    EXPECT_NEAR(ClipSynth::noteHz(60), 261.63f, 0.01f);
    EXPECT_EQ(ClipSynth::samplesFor(0.5f), static_cast<std::size_t>(AudioClip::kSampleRate / 2));
}

TEST(ClipSynth, FinishScalesTheLoudestSampleToThePeakAndKeepsSilenceSilent) {
    ClipSynth synth(0.2f);
    synth.addTone(0.0f, 440.0f, 0.2f, 3.0f, 5.0f, {1.0f, 0.5f});
    const AudioClipPtr clip = synth.finish("tone", 0.5f);
    EXPECT_EQ(clip->name(), "tone");
    EXPECT_EQ(clip->samples().size(), ClipSynth::samplesFor(0.2f));
    EXPECT_NEAR(peakOf(*clip), 32767 / 2, 1);

    // Silence has no loudest sample to scale by, so a plain division by the peak would be a
    // division by zero.
    const AudioClipPtr silence = ClipSynth(0.1f).finish("silence", 0.5f);
    EXPECT_EQ(peakOf(*silence), 0);
}

// A tone fades in over 5 ms and out over its last 10 ms, so it starts and stops without a click.
TEST(ClipSynth, TonesStartAndEndNearSilence) {
    ClipSynth synth(0.3f);
    synth.addTone(0.1f, 440.0f, 0.1f, 1.0f, 0.0f, {1.0f});
    const AudioClipPtr clip = synth.finish("tone", 0.5f);
    EXPECT_EQ(loudestFrom(*clip, 0.0f, 0.1f), 0) << "nothing before the start";
    EXPECT_EQ(loudestFrom(*clip, 0.2f, 0.3f), 0) << "nothing after the end";
    // The first and last samples of the tone lie inside its fades; 300 is under 2 percent of the
    // clip's peak.
    EXPECT_LT(std::abs(clip->samples()[ClipSynth::samplesFor(0.1f)]), 300);
    EXPECT_LT(std::abs(clip->samples()[ClipSynth::samplesFor(0.2f) - 1]), 300);
}

TEST(ClipSynth, ATailPastTheEndIsCutOrWrapsToTheStart) {
    const struct {
        ClipSynth::Tail tail;
        bool soundAtStart;
    } cases[] = {{ClipSynth::Tail::Cut, false}, {ClipSynth::Tail::WrapToStart, true}};
    for (const auto& c : cases) {
        ClipSynth synth(0.2f);
        // The tone lasts from 0.15 to 0.25 s in a clip of 0.2 s, so 0.05 s hang over. Wrapped,
        // they fill the first 0.05 s; the check below stops at 0.04 s, where the closing fade
        // begins.
        synth.addTone(0.15f, 440.0f, 0.1f, 1.0f, 0.0f, {1.0f}, c.tail);
        const AudioClipPtr clip = synth.finish("tail", 0.5f);
        EXPECT_EQ(loudestFrom(*clip, 0.0f, 0.04f) > 1000, c.soundAtStart);
        EXPECT_GT(loudestFrom(*clip, 0.15f, 0.2f), 1000);
    }
}

}  // namespace
}  // namespace quenzo::engine
