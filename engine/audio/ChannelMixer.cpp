/*
 * Sums the channels one output sample at a time. The play calls fill a channel, mix() moves its
 * position on and empties a one-shot's channel at the clip's end, and a null clip marks a channel
 * as free throughout. Clips without samples are refused at the door, because mix() reads a sample
 * before it tests for the end.
 */
#include "engine/audio/ChannelMixer.h"

#include <algorithm>
#include <cmath>

namespace quenzo::engine {

namespace {

float clampedVolume(float volume) {
    // NaN counts as silence.
    return volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
}

bool playable(const AudioClip* clip) {
    return clip != nullptr && !clip->samples().empty();
}

}  // namespace

bool ChannelMixer::playOnce(const AudioClip* clip, float volume) {
    if (!playable(clip)) {
        return false;
    }
    for (int index = kLoopChannel + 1; index < kChannels; ++index) {
        Channel& channel = channels_[index];
        if (channel.clip == nullptr) {
            // Starts unpaused even after setPaused(true), which marks only the channels as they
            // are at that moment. Holding one-shots back during a pause is up to the owner.
            channel = {clip, 0, clampedVolume(volume), false};
            return true;
        }
    }
    return false;
}

void ChannelMixer::playLoop(const AudioClip* clip, float volume, bool paused) {
    if (!playable(clip)) {
        return;
    }
    channels_[kLoopChannel] = {clip, 0, clampedVolume(volume), paused};
}

void ChannelMixer::stopLoop() {
    // Clearing the clip is enough to free the channel; the old volume stays readable through
    // loopVolume() until the next change.
    channels_[kLoopChannel].clip = nullptr;
}

void ChannelMixer::setLoopVolume(float volume) {
    channels_[kLoopChannel].volume = clampedVolume(volume);
}

void ChannelMixer::setPaused(bool paused) {
    for (Channel& channel : channels_) {
        channel.paused = paused;
    }
}

void ChannelMixer::mix(int16_t* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        float sum = 0.0f;
        for (int index = 0; index < kChannels; ++index) {
            Channel& channel = channels_[index];
            if (channel.clip == nullptr || channel.paused) {
                continue;
            }
            const std::vector<int16_t>& samples = channel.clip->samples();
            sum += static_cast<float>(samples[channel.position]) * channel.volume;
            // Wrapping right after the read keeps position a valid index whenever a clip is set.
            // In a three-sample loop it goes from 2 to 3 and at once to 0, so the music repeats
            // without a gap.
            if (++channel.position == samples.size()) {
                channel.position = 0;
                if (index != kLoopChannel) {
                    channel.clip = nullptr;
                }
            }
        }
        // Clamped while still a float, so a loud mix flattens instead of wrapping to the opposite
        // sign: two samples of 20000 at full volume sum to 40000 and are written as 32767.
        out[i] = static_cast<int16_t>(std::lround(std::clamp(sum, -32768.0f, 32767.0f)));
    }
}

int ChannelMixer::playing() const {
    return static_cast<int>(std::count_if(channels_.begin(), channels_.end(),
                                          [](const Channel& c) { return c.clip != nullptr; }));
}

int ChannelMixer::paused() const {
    return static_cast<int>(std::count_if(channels_.begin(), channels_.end(), [](const Channel& c) {
        return c.clip != nullptr && c.paused;
    }));
}

}  // namespace quenzo::engine
