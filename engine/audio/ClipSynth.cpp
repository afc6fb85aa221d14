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

float ClipSynth::noteHz(int midiNote) {
    return 440.0f * std::pow(2.0f, static_cast<float>(midiNote - 69) / 12.0f);
}

void ClipSynth::addTone(float startSeconds, float hz, float seconds, float gain,
                        float decayPerSecond, std::initializer_list<float> harmonics, Tail tail) {
    const std::size_t start = samplesFor(startSeconds);
    const std::size_t count = samplesFor(seconds);
    const float attack = 0.005f * kRate;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t at = start + i;
        if (at >= signal_.size()) {
            if (tail == Tail::Cut) {
                break;
            }
            at %= signal_.size();
        }
        const float t = static_cast<float>(i) / kRate;
        const float envelope = std::min(1.0f, static_cast<float>(i) / attack) *
                               std::exp(-decayPerSecond * t) *
                               std::min(1.0f, static_cast<float>(count - i) / (0.01f * kRate));
        float value = 0.0f;
        float overtone = 1.0f;
        for (float weight : harmonics) {
            value += weight * std::sin(2.0f * kPi * hz * overtone * t);
            overtone += 1.0f;
        }
        signal_[at] += gain * envelope * value;
    }
}

AudioClipPtr ClipSynth::finish(std::string name, float peak) const {
    float loudest = 0.0f;
    for (float value : signal_) {
        loudest = std::max(loudest, std::abs(value));
    }
    const float scale = loudest > 0.0f ? peak / loudest : 0.0f;
    std::vector<int16_t> samples(signal_.size());
    std::transform(signal_.begin(), signal_.end(), samples.begin(), [&](float value) {
        return static_cast<int16_t>(std::lround(value * scale * 32767.0f));
    });
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples));
}

}  // namespace quenzo::engine
