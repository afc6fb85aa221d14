// ClipSynth: the means to make sound clips in code at start (no audio files ship).
//
// The game writes its sounds as a recipe: a silent signal of a set length, tones added into it
// (or samples written by hand), then finish() scales it to a peak below full scale, so nothing
// clips when the mixer adds a few clips together, and makes the clip. The same recipe always
// gives the same samples. Any thread; one synth per clip being made.
#pragma once

#include "engine/audio/AudioClip.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

namespace quenzo::engine {

class ClipSynth {
public:
    static constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);

    // Where a tone that runs past the end of the signal goes.
    enum class Tail { Cut, WrapToStart };

    // A silent signal this long.
    explicit ClipSynth(float seconds);

    static std::size_t samplesFor(float seconds);
    // Equal temperament, A4 (MIDI 69) at 440 Hz.
    static float noteHz(int midiNote);

    // A plucked or struck tone starting at `startSeconds`: harmonics (weights of the
    // fundamental, the 2nd, the 3rd, ...) under an exponential decay, with a 5 ms attack and a
    // 10 ms fade at its end, so it neither starts nor stops with a click. WrapToStart continues
    // its tail at the start of the signal, for loops.
    void addTone(float startSeconds, float hz, float seconds, float gain, float decayPerSecond,
                 std::initializer_list<float> harmonics, Tail tail = Tail::Cut);

    // The signal itself, for waveforms written sample by sample.
    std::vector<float>& samples() { return signal_; }

    // The signal scaled so its loudest sample reaches `peak` (of full scale), as a clip.
    AudioClipPtr finish(std::string name, float peak) const;

private:
    std::vector<float> signal_;
};

}  // namespace quenzo::engine
