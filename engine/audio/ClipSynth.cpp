#include "engine/audio/ClipSynth.h"

#include "engine/core/Math.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quenzo::engine {

namespace {

constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);

std::size_t samplesFor(float seconds) {
    return static_cast<std::size_t>(std::lround(seconds * kRate));
}

float noteHz(int midiNote) {
    return 440.0f * std::pow(2.0f, static_cast<float>(midiNote - 69) / 12.0f);
}

// A plucked or struck tone: a few harmonics under an exponential decay, with a 5 ms attack so
// it starts without a click. Added into `out` from sample `start`; with `wrap` the tail that
// runs past the end continues at the start (for loops). Each harmonic turns and the decay
// shrinks by a fixed step a sample instead of a sine and an exponential each: the music loop
// alone is millions of samples of harmonics, made while the first frame waits.
void addTone(std::vector<float>& out, std::size_t start, float hz, float seconds, float gain,
             float decayPerSecond, std::initializer_list<float> harmonics, bool wrap = false) {
    const std::size_t count = samplesFor(seconds);
    const float perAttackSample = 1.0f / (0.005f * kRate);
    const float perFadeSample = 1.0f / (0.01f * kRate);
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
            if (at >= out.size()) {
                if (!wrap) {
                    break;
                }
                at %= out.size();
            }
            const float edges = std::min(1.0f, static_cast<float>(i) * perAttackSample) *
                                // The last 10 ms fade out so a cut tone never clicks.
                                std::min(1.0f, static_cast<float>(count - i) * perFadeSample);
            out[at] += static_cast<float>(edges * decay * sine);
            const double nextSine = sine * turnCosine + cosine * turnSine;
            cosine = cosine * turnCosine - sine * turnSine;
            sine = nextSine;
            decay *= decayStep;
        }
    }
}

// Scales to the given peak and converts; the peak below full scale leaves headroom for mixing.
AudioClipPtr finish(const char* name, const std::vector<float>& signal, float peak) {
    float loudest = 0.0f;
    for (float value : signal) {
        loudest = std::max(loudest, std::abs(value));
    }
    const float scale = loudest > 0.0f ? peak / loudest : 0.0f;
    std::vector<int16_t> samples(signal.size());
    std::transform(signal.begin(), signal.end(), samples.begin(), [&](float value) {
        return static_cast<int16_t>(std::lround(value * scale * 32767.0f));
    });
    return std::make_shared<const AudioClip>(name, std::move(samples));
}

}  // namespace

AudioClipPtr ClipSynth::successChime() {
    std::vector<float> signal(samplesFor(0.65f));
    constexpr std::array<int, 3> notes{76, 79, 84};  // E5, G5, C6
    for (std::size_t i = 0; i < notes.size(); ++i) {
        addTone(signal, samplesFor(0.07f * static_cast<float>(i)), noteHz(notes[i]), 0.5f, 1.0f,
                7.0f, {1.0f, 0.0f, 0.25f, 0.0f, 0.08f});
    }
    return finish("success", signal, 0.55f);
}

AudioClipPtr ClipSynth::hit() {
    std::vector<float> signal(samplesFor(0.15f));
    // A low tone whose pitch drops quickly reads as a soft wooden knock.
    for (std::size_t i = 0; i < signal.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float hz = 180.0f + 220.0f * std::exp(-40.0f * t);
        const float envelope =
            std::min(1.0f, t / 0.002f) * std::exp(-28.0f * t) * std::min(1.0f, (0.15f - t) / 0.01f);
        signal[i] = envelope * std::sin(2.0f * kPi * hz * t);
    }
    return finish("hit", signal, 0.5f);
}

AudioClipPtr ClipSynth::fail() {
    std::vector<float> signal(samplesFor(0.8f));
    addTone(signal, 0, noteHz(67), 0.35f, 1.0f, 3.0f, {1.0f, 0.3f, 0.11f});                // G4
    addTone(signal, samplesFor(0.3f), noteHz(61), 0.5f, 1.0f, 3.5f, {1.0f, 0.3f, 0.11f});  // C#4
    return finish("fail", signal, 0.5f);
}

AudioClipPtr ClipSynth::musicLoop() {
    constexpr float kBeat = 60.0f / 96.0f;
    constexpr int kBeatsPerBar = 4;
    // C, A minor, F, G: chord tones as MIDI notes, root first.
    constexpr std::array<std::array<int, 3>, 4> chords{{
        {60, 64, 67},
        {57, 60, 64},
        {53, 57, 60},
        {55, 59, 62},
    }};
    std::vector<float> signal(samplesFor(kBeat * kBeatsPerBar * 4));
    for (std::size_t bar = 0; bar < chords.size(); ++bar) {
        const float barStart = static_cast<float>(bar * kBeatsPerBar) * kBeat;
        const auto& chord = chords[bar];
        // Bass on beats one and three.
        for (int beat : {0, 2}) {
            addTone(signal, samplesFor(barStart + static_cast<float>(beat) * kBeat),
                    noteHz(chord[0] - 24), kBeat * 1.8f, 0.55f, 2.5f, {1.0f, 0.2f}, true);
        }
        // A gentle arpeggio in eighths, up the chord and an octave above.
        constexpr std::array<int, 8> pattern{0, 1, 2, 3, 2, 1, 2, 3};
        for (std::size_t step = 0; step < pattern.size(); ++step) {
            const int degree = pattern[step];
            const int note =
                degree < 3 ? chord[static_cast<std::size_t>(degree)] + 12 : chord[0] + 24;
            addTone(signal, samplesFor(barStart + static_cast<float>(step) * kBeat * 0.5f),
                    noteHz(note), kBeat * 1.5f, 0.3f, 4.0f, {1.0f, 0.0f, 0.12f}, true);
        }
    }
    return finish("music", signal, 0.35f);
}

}  // namespace quenzo::engine
