/*
 * Turns a source's settings into calls on the run's AudioDevice service. Both play calls ignore a
 * null clip, write the trace line and then hand the clip over. A muted source sends volume 0
 * instead of skipping the call, so its sounds are still traced and its loop keeps running.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

#include <algorithm>

namespace quenzo::engine {

namespace {
// A sound plays on a landing: without a trace it builds no line.
void traceSound(Trace& trace, const AudioClip& clip) {
    if (trace.isOpen()) {
        trace.write("sound", {{"clip", clip.name()}});
    }
}
}  // namespace

void AudioSource::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    // Only a looping play() sets playing_, so one-shots already sounding keep the volume they
    // started with.
    if (playing_ && loop) {
        service<AudioDevice>().setLoopVolume(mute ? 0.0f : volume_);
    }
}

void AudioSource::playOneShot(const AudioClipPtr& oneShot) {
    if (!oneShot) {
        return;
    }
    traceSound(engine().trace(), *oneShot);
    service<AudioDevice>().playOnce(oneShot, mute ? 0.0f : volume_);
}

void AudioSource::play() {
    if (!clip) {
        return;
    }
    traceSound(engine().trace(), *clip);
    if (loop) {
        service<AudioDevice>().playLoop(clip, mute ? 0.0f : volume_);
        playing_ = true;
    } else {
        service<AudioDevice>().playOnce(clip, mute ? 0.0f : volume_);
    }
}

// Safe to repeat: the first call clears playing_, so a later one leaves the device's loop alone.
void AudioSource::stop() {
    if (playing_ && loop) {
        service<AudioDevice>().stopLoop();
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
