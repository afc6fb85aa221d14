#include "engine/audio/AudioDeviceSdl.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

namespace quenzo::engine {

namespace {

constexpr int kMusicChannel = 0;  // reserved: one-shots never take it
constexpr int kChannels = 16;
constexpr int kBufferSamples = 1024;

int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

void warnSilent(const std::string& why) {
    Log::warning("[audio] no sound output ({}); the game runs silently", why);
}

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
    Created created = openMixer();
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
    Created created = openMixer();
    if (created.device) {
        return std::move(created.device);
    }
    warnSilent(created.error);
    return std::make_unique<SilenceOverSdlAudio>();
}

AudioDeviceSdl::Created AudioDeviceSdl::openMixer() {
    // No format changes allowed: SDL converts to the hardware, so the mixer's format is the
    // clips' and their samples play as they are.
    if (Mix_OpenAudioDevice(AudioClip::kSampleRate, AUDIO_S16SYS, 1, kBufferSamples, nullptr, 0) !=
        0) {
        return {nullptr, fmt::format("SDL_mixer: {}", Mix_GetError())};
    }
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(1);
    Log::info("[audio] playing through SDL driver {}", SDL_GetCurrentAudioDriver());
    return {std::unique_ptr<AudioDeviceSdl>(new AudioDeviceSdl()), {}};
}

AudioDeviceSdl::~AudioDeviceSdl() {
    Mix_HaltChannel(-1);
    for (auto& [key, cached] : chunks_) {
        Mix_FreeChunk(cached.chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* AudioDeviceSdl::chunkFor(const AudioClipPtr& clip) {
    if (!clip || clip->samples().empty()) {
        return nullptr;
    }
    CachedChunk& cached = chunks_[clip.get()];
    if (cached.chunk == nullptr) {
        // The mixer only reads the samples; the cache keeps the clip alive while it may.
        auto* bytes = reinterpret_cast<Uint8*>(const_cast<int16_t*>(clip->samples().data()));
        cached.chunk =
            Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(clip->samples().size() * sizeof(int16_t)));
        cached.clip = clip;
        if (cached.chunk == nullptr) {
            Log::warning("[audio] cannot play {}: {}", clip->name(), Mix_GetError());
            chunks_.erase(clip.get());
            return nullptr;
        }
    }
    return cached.chunk;
}

void AudioDeviceSdl::playOnce(const AudioClipPtr& clip, float volume) {
    if (paused_) {
        return;
    }
    Mix_Chunk* chunk = chunkFor(clip);
    if (chunk == nullptr) {
        return;
    }
    const int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel >= 0) {
        Mix_Volume(channel, mixerVolume(volume));
    }
}

void AudioDeviceSdl::playLoop(const AudioClipPtr& clip, float volume) {
    Mix_Chunk* chunk = chunkFor(clip);
    if (chunk == nullptr) {
        return;
    }
    Mix_Volume(kMusicChannel, mixerVolume(volume));
    Mix_PlayChannel(kMusicChannel, chunk, -1);
    if (paused_) {
        Mix_Pause(kMusicChannel);
    }
}

void AudioDeviceSdl::stopLoop() {
    Mix_HaltChannel(kMusicChannel);
}

void AudioDeviceSdl::setLoopVolume(float volume) {
    Mix_Volume(kMusicChannel, mixerVolume(volume));
}

void AudioDeviceSdl::setPaused(bool paused) {
    if (paused == paused_) {
        return;
    }
    paused_ = paused;
    if (paused) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

}  // namespace quenzo::engine
