/*
 * Switches the loading screen on and runs a coroutine that writes 3, 2 and 1 into a label one
 * second apart. The routine ends as soon as 1 is written and leaves the screen up.
 */
#include "gameplay/GameStartsInLoadingScreen.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

namespace quenzo {

void GameStartsInLoadingScreen::StartLoadingScreen() {
    if (engine::SceneObject* screen = loadingStarts.get()) {
        screen->setActive(true);
    }
    startRoutine(countdownRoutine());
}

engine::Routine GameStartsInLoadingScreen::countdownRoutine() {
    engine::Text* label = countDown.get();
    if (label == nullptr) {
        co_return;
    }
    label->sceneObject().setActive(true);
    co_await engine::endOfFrame();
    // The label is fetched again after every wait, because it may be gone by the time the routine
    // resumes.
    if ((label = countDown.get()) == nullptr) {
        co_return;
    }
    label->setText("3");
    co_await engine::waitSeconds(1.0);
    if ((label = countDown.get()) == nullptr) {
        co_return;
    }
    label->setText("2");
    co_await engine::waitSeconds(1.0);
    if ((label = countDown.get()) == nullptr) {
        co_return;
    }
    label->setText("1");
}

}  // namespace quenzo
