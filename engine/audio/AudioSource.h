// AudioSource: a component that plays clips, once or as looping music.
//
// Game code calls playOneShot for effects and play() for the source's own clip (looping when
// `loop` is set); with playOnAwake the source plays its clip by itself when it starts (a
// scene's background music), after the components before it on its object have started. Every play
// writes a "sound" trace line naming the clip. Main thread only.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace quenzo::engine {

class AudioSource : public Component {
public:
    AudioClipPtr clip;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;

    float volume() const { return volume_; }
    void setVolume(float volume);

    void playOneShot(const AudioClipPtr& oneShot);
    void play();
    void stop();
    bool isPlaying() const { return playing_; }

protected:
    void onStart() override;
    void onDisable() override;

private:
    float volume_ = 1.0f;
    bool playing_ = false;
};

}  // namespace quenzo::engine
