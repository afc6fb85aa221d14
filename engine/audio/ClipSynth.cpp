/*
 * Builds a sound as floats with no upper limit and turns it into 16-bit samples only in finish().
 * Tones are added to what signal_ already holds, so overlapping ones sum. Because finish() scales
 * by the loudest sample, gains matter only relative to each other. It leaves signal_ unchanged.
 */
#include "engine/audio/ClipSynth.h"

#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quenzo::engine {

ClipSynth::ClipSynth(float seconds) : signal_(samplesFor(seconds)) {}

std::size_t ClipSynth::samplesFor(float seconds) {
    return static_cast<std::size_t>(std::lround(seconds * kRate));
}

// Twelve semitones double the frequency: note 81 is 12 above 69 and gives 880 Hz.
float ClipSynth::noteHz(int midiNote) {
    return 440.0f * std::pow(2.0f, static_cast<float>(midiNote - 69) / 12.0f);
}

// Each harmonic turns and the decay shrinks by a fixed step a sample instead of a sine and an
// exponential each: a music loop is millions of samples of harmonics, made while the first frame
// waits.
void ClipSynth::addTone(float startSeconds, float hz, float seconds, float gain,
                        float decayPerSecond, std::initializer_list<float> harmonics, Tail tail) {
    const std::size_t start = samplesFor(startSeconds);
    const std::size_t count = samplesFor(seconds);
    const float perAttackSample = 1.0f / (0.005f * kRate);
    const float perFadeSample = 1.0f / (0.01f * kRate);
    // Multiplying by this once a sample for a whole second shrinks the tone by
    // exp(-decayPerSecond).
    const double decayStep = std::exp(-static_cast<double>(decayPerSecond) / kRate);
    double overtone = 0.0;
    for (float weight : harmonics) {
        overtone += 1.0;
        if (weight == 0.0f) {
            continue;  // a silent harmonic only holds the place of the next one
        }
        const double turn = 2.0 * static_cast<double>(kPi) * hz * overtone / kRate;
        const double turnSine = std::sin(turn);
        const double turnCosine = std::cos(turn);
        double sine = 0.0;
        double cosine = 1.0;
        double decay = static_cast<double>(gain) * weight;
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t at = start + i;
            if (at >= signal_.size()) {
                if (tail == Tail::Cut) {
                    break;
                }
                // With a signal of 100 samples, a tone's sample 15 that started at 90 lands at 105
                // and wraps to 5.
                at %= signal_.size();
            }
            // The attack factor starts at 0 and the fade factor ends at about 1/441, one sample
            // short of silence. In a tone too short for both, the two ramps overlap and multiply.
            const float edges = std::min(1.0f, static_cast<float>(i) * perAttackSample) *
                                std::min(1.0f, static_cast<float>(count - i) * perFadeSample);
            signal_[at] += static_cast<float>(edges * decay * sine);
            // The angle-addition formulas turn the pair by one step. The new sine waits in a
            // temporary because the cosine line still needs the old one. Doubles keep the rounding
            // error small over long tones.
            const double nextSine = sine * turnCosine + cosine * turnSine;
            cosine = cosine * turnCosine - sine * turnSine;
            sine = nextSine;
            decay *= decayStep;
        }
    }
}

AudioClipPtr ClipSynth::finish(std::string name, float peak) const {
    float loudest = 0.0f;
    for (float value : signal_) {
        loudest = std::max(loudest, std::abs(value));
    }
    // A silent signal gets scale 0, which avoids dividing by zero. With a loudest sample of 4.0
    // and a peak of 0.5 the scale is 0.125, so a value of 2.0 becomes 0.25 of full scale, written
    // as 8192. A peak above 1 would not fit 16 bits.
    const float scale = loudest > 0.0f ? peak / loudest : 0.0f;
    std::vector<int16_t> samples(signal_.size());
    std::transform(signal_.begin(), signal_.end(), samples.begin(), [&](float value) {
        return static_cast<int16_t>(std::lround(value * scale * 32767.0f));
    });
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples));
}

}  // namespace quenzo::engine
