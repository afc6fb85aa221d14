#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Trace.h"

#include <algorithm>

namespace quenzo::engine {

namespace {
void traceSound(const AudioClip& clip) {
    Trace::instance().write("sound", {{"clip", clip.name()}});
}
}  // namespace

void AudioSource::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (playing_ && loop) {
        engine().audio().setLoopVolume(mute ? 0.0f : volume_);
    }
}

void AudioSource::playOneShot(const AudioClipPtr& oneShot) {
    if (!oneShot) {
        return;
    }
    traceSound(*oneShot);
    engine().audio().playOnce(oneShot, mute ? 0.0f : volume_);
}

void AudioSource::play() {
    if (!clip) {
        return;
    }
    traceSound(*clip);
    if (loop) {
        engine().audio().playLoop(clip, mute ? 0.0f : volume_);
        playing_ = true;
    } else {
        engine().audio().playOnce(clip, mute ? 0.0f : volume_);
    }
}

void AudioSource::stop() {
    if (playing_ && loop) {
        engine().audio().stopLoop();
    }
    playing_ = false;
}

void AudioSource::onStart() {
    if (playOnAwake) {
        play();
    }
}

void AudioSource::onDisable() {
    stop();
}

}  // namespace quenzo::engine
