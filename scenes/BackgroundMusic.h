// BackgroundMusic: a scene's looping music and the sound switch that holds its volume.
//
// Both scenes call it once while they build; the menu then hands its two sound buttons to the
// returned VolumeManager. The music starts when its object wakes, at its scene volume.
#pragma once

namespace quenzo {

namespace engine {
class World;
}
class VolumeManager;

VolumeManager& addBackgroundMusic(engine::World& engine);

}  // namespace quenzo
