// ChannelMixer: mixes clips into the one 16-bit mono stream the sound card asks for.
//
// A fixed set of channels: the first holds the looping music, the others take one-shots, and a
// one-shot is dropped when every one of them is busy. A channel plays its clip from the start at
// its own volume and frees itself at the clip's end (the loop starts over); a paused channel
// holds its place. The channels are summed and clipped to 16 bits.
//
// Threading: none of its own. The owner serialises every call, mix() included (AudioDeviceSdl
// holds SDL's device lock), and keeps each clip alive while a channel may play it. mix() neither
// allocates nor blocks, so it may run on the sound card's thread.
#pragma once

#include "engine/audio/AudioClip.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace quenzo::engine {

class ChannelMixer {
public:
    static constexpr int kChannels = 16;

    // Starts `clip` once on a free one-shot channel; false (nothing started) when none is free
    // or the clip has no samples.
    bool playOnce(const AudioClip* clip, float volume);
    // Puts `clip` on the music channel from its start, in place of what played there; it waits
    // paused when `paused`.
    void playLoop(const AudioClip* clip, float volume, bool paused);
    void stopLoop();
    void setLoopVolume(float volume);
    // Holds, or lets go on, every channel.
    void setPaused(bool paused);

    // Writes the next `count` samples of the mix.
    void mix(int16_t* out, std::size_t count);

    // What the channels are doing, for the owner and its tests.
    int playing() const;  // channels with a clip, paused ones included
    int paused() const;
    bool loopPlaying() const { return channels_[kLoopChannel].clip != nullptr; }
    float loopVolume() const { return channels_[kLoopChannel].volume; }

private:
    static constexpr int kLoopChannel = 0;

    struct Channel {
        const AudioClip* clip = nullptr;  // null when free
        std::size_t position = 0;         // the next sample to play
        float volume = 1.0f;
        bool paused = false;
    };
    std::array<Channel, kChannels> channels_{};
};

}  // namespace quenzo::engine
