#include "engine/audio/AudioDeviceSdl.h"

#include "engine/core/Log.h"

#include <SDL.h>

namespace quenzo::engine {

namespace {

constexpr int kBufferSamples = 1024;

void warnSilent(const std::string& why) {
    Log::warning("[audio] no sound output ({}); the game runs silently", why);
}

// SDL's audio thread asks for the next stretch of sound, holding the device's lock.
void SDLCALL fill(void* mixer, Uint8* stream, int length) {
    static_cast<ChannelMixer*>(mixer)->mix(reinterpret_cast<int16_t*>(stream),
                                           static_cast<std::size_t>(length) / sizeof(int16_t));
}

// Holds the device's lock, which SDL's thread holds while it mixes, for the scope.
class Locked {
public:
    explicit Locked(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~Locked() { SDL_UnlockAudioDevice(device_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    SDL_AudioDeviceID device_;
};

// Silence after a failed open, holding SDL's audio subsystem until it goes (at exit). Quitting
// the subsystem waits for SDL's device-watching thread, up to a tenth of a second, which at start
// would hold up the first frame.
class SilenceOverSdlAudio final : public NullAudioDevice {
public:
    ~SilenceOverSdlAudio() override { SDL_QuitSubSystem(SDL_INIT_AUDIO); }
};

}  // namespace

AudioDeviceSdl::Created AudioDeviceSdl::create() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return {nullptr, fmt::format("SDL audio: {}", SDL_GetError())};
    }
    Created created = openDevice();
    if (!created.device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return created;
}

std::unique_ptr<AudioDevice> AudioDeviceSdl::createOrNull() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        warnSilent(fmt::format("SDL audio: {}", SDL_GetError()));
        return std::make_unique<NullAudioDevice>();
    }
    Created created = openDevice();
    if (created.device) {
        return std::move(created.device);
    }
    warnSilent(created.error);
    return std::make_unique<SilenceOverSdlAudio>();
}

AudioDeviceSdl::Created AudioDeviceSdl::openDevice() {
    auto mixer = std::make_unique<ChannelMixer>();
    // No format changes allowed: SDL converts to the hardware, so the device's format is the
    // clips' and their samples play as they are.
    SDL_AudioSpec wanted{};
    wanted.freq = AudioClip::kSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = kBufferSamples;
    wanted.callback = fill;
    wanted.userdata = mixer.get();
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) {
        return {nullptr, fmt::format("SDL audio device: {}", SDL_GetError())};
    }
    SDL_PauseAudioDevice(device, 0);
    Log::info("[audio] playing through SDL driver {}", SDL_GetCurrentAudioDriver());
    return {std::unique_ptr<AudioDeviceSdl>(new AudioDeviceSdl(device, std::move(mixer))), {}};
}

AudioDeviceSdl::~AudioDeviceSdl() {
    // Closing waits for SDL's thread to leave the mixer.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const AudioClip* AudioDeviceSdl::keep(const AudioClipPtr& clip) {
    if (!clip || clip->samples().empty()) {
        return nullptr;
    }
    clips_.try_emplace(clip.get(), clip);
    return clip.get();
}

void AudioDeviceSdl::inspect(const std::function<void(const ChannelMixer&)>& look) const {
    Locked locked(device_);
    look(*mixer_);
}

void AudioDeviceSdl::playOnce(const AudioClipPtr& clip, float volume) {
    if (paused_) {
        return;
    }
    if (const AudioClip* played = keep(clip)) {
        Locked locked(device_);
        mixer_->playOnce(played, volume);
    }
}

void AudioDeviceSdl::playLoop(const AudioClipPtr& clip, float volume) {
    if (const AudioClip* played = keep(clip)) {
        Locked locked(device_);
        mixer_->playLoop(played, volume, paused_);
    }
}

void AudioDeviceSdl::stopLoop() {
    Locked locked(device_);
    mixer_->stopLoop();
}

void AudioDeviceSdl::setLoopVolume(float volume) {
    Locked locked(device_);
    mixer_->setLoopVolume(volume);
}

void AudioDeviceSdl::setPaused(bool paused) {
    if (paused == paused_) {
        return;
    }
    paused_ = paused;
    Locked locked(device_);
    mixer_->setPaused(paused);
}

}  // namespace quenzo::engine
