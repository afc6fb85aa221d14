// VolumeManager: the sound switch, stored in "VolumeQuenzo" (1 on, 2 off, 0 or absent: no
// choice yet), and the background music's volume that follows it.
//
// A copy sits in each scene. Every frame it holds the scene's music at 1.0 (on) or 0.0 (off),
// reading the store afresh, so a choice made anywhere reaches the music within a frame; with no
// choice the music keeps its scene volume. In the menu (scene index 0) it also shows the sound
// button that matches the choice: the button objects swap one frame after a press, the stored
// value changes at the press. The game controller reads the same value for its effects. Main
// thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace quenzo {

namespace engine {
class AudioSource;
class SceneObject;
}  // namespace engine

class VolumeManager : public engine::Component {
public:
    // ---- Set by the scene -------------------------------------------------------------------
    engine::Ref<engine::SceneObject> MuteVolumeGO;  // shown while the sound is off (menu)
    engine::Ref<engine::SceneObject> VolumeGO;      // shown while the sound is on (menu)
    engine::Ref<engine::AudioSource> backGroundMusic;

    // ---- Buttons ----------------------------------------------------------------------------
    void MuteVolume();
    void Volume();

    engine::Routine Mute();
    engine::Routine volume_();

protected:
    void onStart() override;
    void update() override;

private:
    void setMusicVolume(float volume);
};

}  // namespace quenzo
