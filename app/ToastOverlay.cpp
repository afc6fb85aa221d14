/*
 * Builds one canvas with a panel and a label, and from then on only switches the panel on and off:
 * show() sets the text, shows the panel and starts a routine that hides it later.
 */
#include "app/ToastOverlay.h"

#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace quenzo {

using namespace engine;

namespace {
constexpr double kShortToastSeconds = 2.0;
constexpr double kLongToastSeconds = 3.5;
// Above the scenes' own canvases.
constexpr int kOverlaySortingOrder = 1000;
}  // namespace

ToastOverlay& ToastOverlay::create(Engine& engine) {
    SceneObject& root = engine.createObject("ToastOverlay");
    engine.keepAcrossScenes(root);
    root.addComponent<Canvas>().sortingOrder = kOverlaySortingOrder;
    ToastOverlay& overlay = root.addComponent<ToastOverlay>();

    SceneObject& panel = engine.createObject("Toast", &root);
    panel.addComponent<RectTransform>().place({0.5f, 0.0f}, {0.0f, 260.0f}, {900.0f, 130.0f});
    Image& background = panel.addComponent<Image>();
    background.color = {0.1f, 0.1f, 0.12f, 0.85f};
    // Taps on the message go through to the game beneath it.
    background.raycastTarget = false;

    SceneObject& label = engine.createObject("ToastText", &panel);
    label.addComponent<RectTransform>().stretchToParent();
    Text& text = label.addComponent<Text>();
    text.setFontSize(46.0f);
    text.raycastTarget = false;

    overlay.panel_ = &panel;
    overlay.label_ = &text;
    // Only the panel is hidden; the overlay sits on the root, which stays active to run the timer.
    panel.setActive(false);
    return overlay;
}

void ToastOverlay::show(const std::string& text, int length) {
    label_->setText(text);
    panel_->setActive(true);
    // Without this the last toast's timer would cut the new one short: a long toast at 0 s and
    // another at 3 s would both be gone at 3.5 s.
    stopRoutine(hiding_);
    hiding_ = startRoutine(hideAfter(length == 1 ? kLongToastSeconds : kShortToastSeconds));
}

Routine ToastOverlay::hideAfter(double seconds) {
    // Real seconds: a toast shown while the game is paused still goes away.
    co_await waitRealSeconds(seconds);
    panel_->setActive(false);
}

}  // namespace quenzo
