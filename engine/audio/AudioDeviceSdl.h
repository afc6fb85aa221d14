// AudioDeviceSdl: sound output through SDL's audio device, for window runs.
//
// The window runner makes one at start with createOrNull() and hands it to
// Engine::setAudioDevice. The device runs at the clips' own format (16-bit mono, 44100 Hz; SDL
// converts for the hardware) and a ChannelMixer fills it: one-shots take free channels (a sound
// is dropped when all are busy); the looping music keeps a channel of its own. While paused, new
// one-shots are dropped and a new loop waits paused. Main thread only (SDL calls the mixer on
// its own thread, under the device's lock, which every change here takes too).
#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/audio/ChannelMixer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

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
    // Reads the mixer's state under the device's lock (for tests).
    void inspect(const std::function<void(const ChannelMixer&)>& look) const;

private:
    AudioDeviceSdl(uint32_t device, std::unique_ptr<ChannelMixer> mixer)
        : device_(device), mixer_(std::move(mixer)) {}
    // Opens the device once SDL's audio subsystem is up.
    static Created openDevice();
    // The clip as the mixer plays it, kept alive here while the device lasts; null when empty.
    const AudioClip* keep(const AudioClipPtr& clip);

    uint32_t device_;  // SDL's audio device id, open while this lasts
    // On the heap, so the address SDL's thread was given never moves.
    std::unique_ptr<ChannelMixer> mixer_;
    std::unordered_map<const AudioClip*, AudioClipPtr> clips_;
    bool paused_ = false;
};

}  // namespace quenzo::engine
