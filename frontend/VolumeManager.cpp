/*
 * Applies the stored choice at start and again each frame, while a button press writes the store
 * and starts a routine that swaps the button objects. The music therefore follows a press through
 * update(), not through the press itself. Stored values other than 1 and 2 leave both music and
 * buttons as they are.
 */
#include "frontend/VolumeManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Engine.h"
#include "platform/PreferenceStore.h"

namespace quenzo {

namespace {

// Within the short-string buffer: reading it every frame allocates nothing.
const std::string kVolumeKey = "VolumeQuenzo";

// A reference that yields null is skipped, so a scene without the buttons needs no special case.
void setActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* live = object.get()) {
        live->setActive(active);
    }
}

}  // namespace

void VolumeManager::setMusicVolume(float volume) {
    if (engine::AudioSource* music = backGroundMusic.get()) {
        music->setVolume(volume);
    }
}

void VolumeManager::onStart() {
    const int value = service<PreferenceStore>().getInt(kVolumeKey);
    // Scenes other than index 0 set only the music here and leave the button objects alone.
    if (engine().scenes().activeSceneIndex() != 0) {
        if (value == 1) {
            setMusicVolume(1.0f);
        } else if (value == 2) {
            setMusicVolume(0.0f);
        }
        return;
    }
    if (value == 1) {
        setActive(VolumeGO, true);
        setMusicVolume(1.0f);
        setActive(MuteVolumeGO, false);
    } else if (value == 2) {
        setMusicVolume(0.0f);
        setActive(VolumeGO, false);
        setActive(MuteVolumeGO, true);
    }
}

void VolumeManager::update() {
    const int value = service<PreferenceStore>().getInt(kVolumeKey);
    if (value == 1) {
        setMusicVolume(1.0f);
    } else if (value == 2) {
        setMusicVolume(0.0f);
    }
}

// Nothing here touches the music; it falls silent when update() next reads the 2.
void VolumeManager::MuteVolume() {
    startRoutine(Mute());
    service<PreferenceStore>().setInt(kVolumeKey, 2);
}

void VolumeManager::Volume() {
    startRoutine(volume_());
    service<PreferenceStore>().setInt(kVolumeKey, 1);
}

// Even a wait of 0 seconds suspends the routine, so the pressed button's object stays active until
// the following frame.
engine::Routine VolumeManager::Mute() {
    co_await engine::waitSeconds(0.0);
    setActive(VolumeGO, false);
    setActive(MuteVolumeGO, true);
}

engine::Routine VolumeManager::volume_() {
    co_await engine::waitSeconds(0.0);
    setActive(MuteVolumeGO, false);
    setActive(VolumeGO, true);
}

}  // namespace quenzo
