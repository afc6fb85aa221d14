// AudioDevice: the sound output behind every AudioSource.
//
// The window build plays through SDL (AudioDeviceSdl); headless runs, and machines without a
// sound device, use the null device, which plays nothing. AudioSource writes the "sound" trace line
// itself, so every played clip is recorded whatever device is in use. Main thread only.
#pragma once

#include "engine/audio/AudioClip.h"

namespace quenzo::engine {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    virtual void playOnce(const AudioClipPtr& clip, float volume) = 0;
    // One looping music track at a time; a new one replaces the old.
    virtual void playLoop(const AudioClipPtr& clip, float volume) = 0;
    virtual void stopLoop() = 0;
    virtual void setLoopVolume(float volume) = 0;
    // The global pause: holds every sound, playing and looping.
    virtual void setPaused(bool paused) = 0;
};

class NullAudioDevice : public AudioDevice {
public:
    void playOnce(const AudioClipPtr&, float) override {}
    void playLoop(const AudioClipPtr&, float) override {}
    void stopLoop() override {}
    void setLoopVolume(float) override {}
    void setPaused(bool) override {}
};

}  // namespace quenzo::engine
