/*
 * Synthesises the game's four clips and keeps them in one shared future that the public getters
 * read. prepare() starts the work on a worker thread; without it, the first getter does the work
 * on its own thread. Whichever launch comes first decides where the clips are made, and later
 * calls read that same set.
 */
#include "scenes/GameSounds.h"

#include "engine/audio/ClipSynth.h"
#include "engine/core/Math.h"

#include <array>
#include <cmath>
#include <future>

namespace quenzo {

using engine::ClipSynth;

namespace {

engine::AudioClipPtr makeSuccessChime() {
    // The last note starts at 0.14 s and lasts 0.5 s, so it ends at 0.64 s, just inside this
    // buffer. A later start or a longer tone needs a longer buffer.
    ClipSynth synth(0.65f);
    constexpr std::array<int, 3> notes{76, 79, 84};  // E5, G5, C6
    for (std::size_t i = 0; i < notes.size(); ++i) {
        synth.addTone(0.07f * static_cast<float>(i), ClipSynth::noteHz(notes[i]), 0.5f, 1.0f, 7.0f,
                      {1.0f, 0.0f, 0.25f, 0.0f, 0.08f});
    }
    return synth.finish("success", 0.55f);
}

engine::AudioClipPtr makeHit() {
    ClipSynth synth(0.15f);
    std::vector<float>& signal = synth.samples();
    // A low tone whose pitch drops quickly reads as a soft wooden knock.
    for (std::size_t i = 0; i < signal.size(); ++i) {
        const float t = static_cast<float>(i) / ClipSynth::kRate;
        const float hz = 180.0f + 220.0f * std::exp(-40.0f * t);
        // A 2 ms rise from zero, an exponential decay and a straight fade over the last 10 ms, so
        // neither end clicks. The 0.15 here must match the length given to synth.
        const float envelope =
            std::min(1.0f, t / 0.002f) * std::exp(-28.0f * t) * std::min(1.0f, (0.15f - t) / 0.01f);
        signal[i] = envelope * std::sin(2.0f * engine::kPi * hz * t);
    }
    return synth.finish("hit", 0.5f);
}

engine::AudioClipPtr makeFail() {
    ClipSynth synth(0.8f);
    synth.addTone(0.0f, ClipSynth::noteHz(67), 0.35f, 1.0f, 3.0f, {1.0f, 0.3f, 0.11f});  // G4
    synth.addTone(0.3f, ClipSynth::noteHz(61), 0.5f, 1.0f, 3.5f, {1.0f, 0.3f, 0.11f});   // C#4
    return synth.finish("fail", 0.5f);
}

engine::AudioClipPtr makeMusicLoop() {
    constexpr float kBeat = 60.0f / 96.0f;
    constexpr int kBeatsPerBar = 4;
    // C, A minor, F, G: chord tones as MIDI notes, root first.
    constexpr std::array<std::array<int, 3>, 4> chords{{
        {60, 64, 67},
        {57, 60, 64},
        {53, 57, 60},
        {55, 59, 62},
    }};
    // The last eighth starts at 9.6875 s and lasts 0.9375 s, so 0.625 s of it runs past the 10 s
    // loop and is carried to the start instead of being cut off.
    constexpr auto kWrap = ClipSynth::Tail::WrapToStart;
    ClipSynth synth(kBeat * kBeatsPerBar * 4);
    for (std::size_t bar = 0; bar < chords.size(); ++bar) {
        const float barStart = static_cast<float>(bar * kBeatsPerBar) * kBeat;
        const auto& chord = chords[bar];
        // Bass on beats one and three.
        for (int beat : {0, 2}) {
            synth.addTone(barStart + static_cast<float>(beat) * kBeat,
                          ClipSynth::noteHz(chord[0] - 24), kBeat * 1.8f, 0.55f, 2.5f, {1.0f, 0.2f},
                          kWrap);
        }
        // A gentle arpeggio in eighths, up the chord and an octave above.
        constexpr std::array<int, 8> pattern{0, 1, 2, 3, 2, 1, 2, 3};
        for (std::size_t step = 0; step < pattern.size(); ++step) {
            const int degree = pattern[step];
            // Degree 3 is the root two octaves up: over C the pattern begins 72, 76, 79, 84.
            const int note =
                degree < 3 ? chord[static_cast<std::size_t>(degree)] + 12 : chord[0] + 24;
            synth.addTone(barStart + static_cast<float>(step) * kBeat * 0.5f,
                          ClipSynth::noteHz(note), kBeat * 1.5f, 0.3f, 4.0f, {1.0f, 0.0f, 0.12f},
                          kWrap);
        }
    }
    return synth.finish("music", 0.35f);
}

struct Clips {
    engine::AudioClipPtr successChime = makeSuccessChime();
    engine::AudioClipPtr hit = makeHit();
    engine::AudioClipPtr fail = makeFail();
    engine::AudioClipPtr musicLoop = makeMusicLoop();
};

std::shared_future<Clips>& clipsBeingMade() {
    static std::shared_future<Clips> clips;
    return clips;
}

// Starts making the clips, on a worker or on the first thread that waits for them, unless that
// was done already.
void startMaking(std::launch where) {
    std::shared_future<Clips>& made = clipsBeingMade();
    // No lock guards this check, which is why callers must share one thread. Once the future is
    // valid, `where` is ignored.
    if (!made.valid()) {
        made = std::async(where, [] { return Clips{}; }).share();
    }
}

const Clips& clips() {
    startMaking(std::launch::deferred);
    // A deferred launch runs inside this get(). The returned reference stays good because the
    // static future keeps the result.
    return clipsBeingMade().get();
}

}  // namespace

void GameSounds::prepare() {
    startMaking(std::launch::async);
}

engine::AudioClipPtr GameSounds::successChime() {
    return clips().successChime;
}

engine::AudioClipPtr GameSounds::hit() {
    return clips().hit;
}

engine::AudioClipPtr GameSounds::fail() {
    return clips().fail;
}

engine::AudioClipPtr GameSounds::musicLoop() {
    return clips().musicLoop;
}

}  // namespace quenzo
