// AudioDeviceSdl: sound output through SDL2_mixer, for window runs.
//
// The window runner makes one at start with createOrNull() and hands it to
// Engine::setAudioDevice. The mixer runs at the clips' own format (16-bit mono, 44100 Hz; SDL
// converts for the hardware). One-shots take free channels (a sound is dropped when all are
// busy); the looping music keeps a channel of its own. While paused, new one-shots are dropped
// and a new loop waits paused. Main thread only (SDL mixes on its own thread).
#pragma once

#include "engine/audio/AudioDevice.h"

#include <memory>
#include <string>
#include <unordered_map>

struct Mix_Chunk;

namespace quenzo::engine {

class AudioDeviceSdl final : public AudioDevice {
public:
    // A whole opened device, or the reason there is none (no sound card, as on CI machines).
    struct Created {
        std::unique_ptr<AudioDeviceSdl> device;
        std::string error;
    };
    static Created create();
    // The SDL device when there is one; otherwise a NullAudioDevice after an "[audio]" warning,
    // so the game runs silently. When only the device failed to open, the silent stand-in keeps
    // SDL's audio subsystem up until it goes, because shutting that down is slow.
    static std::unique_ptr<AudioDevice> createOrNull();

    ~AudioDeviceSdl() override;
    AudioDeviceSdl(const AudioDeviceSdl&) = delete;
    AudioDeviceSdl& operator=(const AudioDeviceSdl&) = delete;

    void playOnce(const AudioClipPtr& clip, float volume) override;
    void playLoop(const AudioClipPtr& clip, float volume) override;
    void stopLoop() override;
    void setLoopVolume(float volume) override;
    void setPaused(bool paused) override;

    bool paused() const { return paused_; }

private:
    AudioDeviceSdl() = default;
    // Opens the mixer once SDL's audio subsystem is up.
    static Created openMixer();
    Mix_Chunk* chunkFor(const AudioClipPtr& clip);

    struct CachedChunk {
        AudioClipPtr clip;  // keeps the samples alive: the chunk points into them
        Mix_Chunk* chunk = nullptr;
    };
    std::unordered_map<const AudioClip*, CachedChunk> chunks_;
    bool paused_ = false;
};

}  // namespace quenzo::engine
