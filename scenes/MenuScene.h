// MenuScene: builds the menu scene "FirstScene" (build index 0).
//
// The title and best score, the play button, the settings panel (the two sound buttons, the
// terms and privacy links, feedback, rating and quitting), the more-games, info and rate-us
// panels over the shared dark backdrop, the consent gate with its panel, and the launch ad
// controller with its loading canvas and the two ad objects the launch flow switches on. The
// consent gate and the launch ad controller sit on objects of their own that survive scene
// loads, their panels below them, so a menu loaded again brings neither a second consent panel
// nor a second loading canvas. Every button's object is named after the operation it calls.
// Registered by registerScenes; the engine calls it inside a build scope.
#pragma once

namespace quenzo {

namespace engine {
class World;
}

class FirebaseController;
class LaunchAds;

// `firebase` is the remote-configuration controller built with this scene, which the startup
// gate listens to when it is the first one.
void buildMenuScene(engine::World& engine, FirebaseController& firebase);

// The ad objects of the menu that stay for the whole run: the launch ad controller with its
// loading canvas and the two ad objects it switches on, and the promotion catalogue. The menu
// builds them (its later copies remove themselves); a run that starts in another scene builds
// them there, so they exist whatever scene comes first.
LaunchAds& buildAdControllers(engine::World& engine);

}  // namespace quenzo
