/*
 * Carries out the menu's button presses. Opening and closing the settings also switches the
 * backdrop, which belongs to the More_Games controller and is reached through its shared instance.
 */
#include "frontend/Play.h"

#include "engine/core/SceneObject.h"
#include "engine/runtime/Engine.h"
#include "frontend/More_Games.h"
#include "frontend/PolicyPages.h"

namespace quenzo {

namespace {

void setBackdrop(bool active) {
    // Without a controller or a backdrop the settings panel still opens and closes, only without
    // the dimming.
    if (More_Games* panels = More_Games::instance.get()) {
        if (engine::SceneObject* backdrop = panels->BlackTransferentPanel.get()) {
            backdrop->setActive(active);
        }
    }
}

}  // namespace

void Play::PlayClick() {
    engine().scenes().load("Game");
}

void Play::OpenSetting() {
    setBackdrop(true);
    if (engine::SceneObject* panel = settingPanel.get()) {
        panel->setActive(true);
    }
}

void Play::CloseSetting() {
    if (engine::SceneObject* panel = settingPanel.get()) {
        panel->setActive(false);
    }
    setBackdrop(false);
}

void Play::OpenTermsAndPolicy(int n) {
    PolicyPages::open(engine(), n);
}

}  // namespace quenzo
