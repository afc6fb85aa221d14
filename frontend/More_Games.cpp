/*
 * Drives the menu's panels as routines: a button or a back press starts one, which switches a
 * panel and the backdrop on or off around a half-second wait. The info and rate-us closings start
 * the exit animation before that wait and hide the objects after it. onStart looks up the two
 * animators these routines use, so it has to run first for the animations to play. All panels
 * share one backdrop, which each closing routine switches off at its end.
 */
#include "frontend/More_Games.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Animator.h"
#include "frontend/Play.h"
#include "platform/PreferenceStore.h"
#include "platform/android/QuitHelperBridge.h"

#include <cstdlib>
#include <exception>

namespace quenzo {

using engine::Log;

engine::Ref<More_Games> More_Games::instance;

namespace {

constexpr double kSequenceSeconds = 0.5;

void setActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    // A reference that yields null is skipped, so a scene may leave a panel out.
    if (engine::SceneObject* live = object.get()) {
        live->setActive(active);
    }
}

bool isOpen(const engine::Ref<engine::SceneObject>& panel) {
    const engine::SceneObject* live = panel.get();
    return live != nullptr && live->activeInHierarchy();
}

void play(const engine::Ref<engine::Animator>& animator, const char* state) {
    // With no animator, as in a scene other than the menu, this does nothing and the closing
    // sequence still hides its panel.
    if (engine::Animator* live = animator.get()) {
        live->play(state);
    }
}

}  // namespace

bool More_Games::inMenu() const {
    return engine().scenes().activeSceneIndex() == 0;
}

void More_Games::onStart() {
    // Comes before the menu check, so a controller outside the menu registers itself too; its
    // animator references then stay as they were.
    instance = this;
    if (!inMenu()) {
        return;
    }
    if (engine::SceneObject* panel = rateUsPanel.get()) {
        rateAnim = panel->getComponent<engine::Animator>();
        if (engine::Animator* animator = rateAnim.get()) {
            animator->setEnabled(false);
        }
    }
    if (engine::SceneObject* panel = infoPanel.get()) {
        infoAnim = panel->getComponent<engine::Animator>();
        if (engine::Animator* animator = infoAnim.get()) {
            animator->setEnabled(true);
        }
    }
}

void More_Games::update() {
    if (!inMenu() || !service<engine::Input>().backReleased()) {
        return;
    }
    // The three states are read before anything starts, so the choice rests on one view of the
    // panels and a press starts at most one sequence.
    const bool more = isOpen(MoreGamesPanel);
    const bool info = isOpen(infoPanel);
    const bool rateUs = isOpen(rateUsPanel);
    Play* menu = menuButtons.get();
    if (!more && !info && !rateUs && menu != nullptr && isOpen(menu->settingPanel)) {
        // The settings panel lies under the others; with none of them open it is the top one.
        menu->CloseSetting();
    } else if (!more && !info && !rateUs) {
        startRoutine(MorePanelActive());
    } else if (more) {
        // With more-games and info both open, only more-games closes on this press.
        startRoutine(MorePanelInactive());
    } else if (info && !rateUs) {
        startRoutine(InfoPanelInactive());
    } else if (rateUs) {
        startRoutine(RateUsPanelInActive());
    }
}

// ---- Buttons -------------------------------------------------------------------------------

void More_Games::InfoPanelAcive() {
    startRoutine(InfoPanelActive());
}

void More_Games::InfoPanelInActive() {
    startRoutine(InfoPanelInactive());
}

void More_Games::CloseRateUsPanel() {
    startRoutine(RateUsPanelInActive());
}

void More_Games::MoreOk() {
    if (inMenu()) {
        startRoutine(MorePanelInactive());
    }
}

void More_Games::OnMoreClicked() {
    MoreOk();
}

void More_Games::MoreClose() {
    startRoutine(MorePanelInactive());
    // The process ends here, as a killed app does; what was written so far is committed first so
    // that it survives.
    service<PreferenceStore>().flush();
    // std::_Exit skips destructors and atexit handlers, so the rest of the closing sequence never
    // runs.
    std::_Exit(0);
}

void More_Games::QuitApplication() {
    try {
        QuitHelperBridge::AN_Exit(engine());
    } catch (const std::exception& error) {
        // A std::exception from the quit helper ends here as a log entry, and the game carries on.
        Log::exception("[frontend] More_Games: quit helper: {}", error.what());
    }
    Log::info("Working............");
}

// ---- Sequences -----------------------------------------------------------------------------

engine::Routine More_Games::MorePanelActive() {
    setActive(BlackTransferentPanel, true);
    setActive(MoreGamesPanel, true);
    co_await engine::waitSeconds(kSequenceSeconds);
}

engine::Routine More_Games::MorePanelInactive() {
    // Written ahead of the wait, so the value is set even when the routine is stopped before the
    // half second is over.
    service<PreferenceStore>().setInt("RingisLoadingAdShown", 0);
    co_await engine::waitSeconds(kSequenceSeconds);
    setActive(MoreGamesPanel, false);
    setActive(BlackTransferentPanel, false);
}

engine::Routine More_Games::InfoPanelActive() {
    setActive(BlackTransferentPanel, true);
    // Enabling the animator and choosing its state come before the panel is switched on, so the
    // entrance is already set when the panel appears.
    if (engine::Animator* animator = infoAnim.get()) {
        animator->setEnabled(true);
    }
    play(infoAnim, "GameOverPanelIN");
    setActive(infoPanel, true);
    co_await engine::waitSeconds(kSequenceSeconds);
}

engine::Routine More_Games::InfoPanelInactive() {
    play(infoAnim, "GameOverPanelOut");
    // Gives the exit animation half a second on screen; hiding the panel right away would cut it
    // off.
    co_await engine::waitSeconds(kSequenceSeconds);
    setActive(infoPanel, false);
    setActive(BlackTransferentPanel, false);
}

engine::Routine More_Games::RateUsPanelInActive() {
    play(rateAnim, "GameOverPanelOut");
    co_await engine::waitSeconds(kSequenceSeconds);
    setActive(rateUsPanel, false);
    setActive(BlackTransferentPanel, false);
}

}  // namespace quenzo
