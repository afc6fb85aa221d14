#include "scenes/BackgroundMusic.h"

#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "frontend/VolumeManager.h"
#include "scenes/GameSounds.h"

namespace quenzo {

namespace {

// Under the effects, which play at full volume, until the player makes a choice.
constexpr float kSceneMusicVolume = 0.6f;

}  // namespace

VolumeManager& addBackgroundMusic(engine::World& engine) {
    engine::SceneObject& object = engine.createObject("BackgroundMusic");
    // The switch comes first: it sets the volume before the music starts, so music switched off
    // is never heard, not even for a frame.
    auto& volume = object.addComponent<VolumeManager>();
    auto& music = object.addComponent<engine::AudioSource>();
    music.clip = GameSounds::musicLoop();
    music.loop = true;
    music.playOnAwake = true;
    music.setVolume(kSceneMusicVolume);
    volume.backGroundMusic = music;
    return volume;
}

}  // namespace quenzo
