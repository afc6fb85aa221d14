/*
 * Builds a full-screen ad panel once, as a tree of scene objects under one root, and reuses it for
 * each ad by switching that root on and off. open fills in the labels and shows the panel,
 * showRemaining is then called with the time left to update the countdown, and close hides it. The
 * labels are kept as pointers to components in the tree, and shownSeconds_ remembers which second
 * the countdown shows, so that its text is set only when it changes.
 */
#include "platform/local/TestAdCreative.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace quenzo {

using namespace engine;

namespace {

constexpr Color kBackdrop{0.09f, 0.11f, 0.20f, 1.0f};
constexpr Color kCard{0.95f, 0.95f, 0.97f, 1.0f};
constexpr Color kInk{0.10f, 0.10f, 0.14f, 1.0f};
constexpr Color kCloseFace{0.86f, 0.20f, 0.25f, 1.0f};

const char* displayName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "Interstitial";
        case AdFormat::AppOpen:
            return "App open";
        case AdFormat::Rewarded:
            return "Rewarded";
    }
    return "Interstitial";
}

Text& addLabel(World& engine, SceneObject& parent, const char* name, Vec2 anchor, Vec2 position,
               Vec2 size, float fontSize, Color color) {
    SceneObject& object = engine.createObject(name, &parent);
    object.addComponent<RectTransform>().place(anchor, position, size);
    Text& text = object.addComponent<Text>();
    text.setFontSize(fontSize);
    text.color = color;
    // Labels are not pointer targets, so a press on their text is not caught by them.
    text.raycastTarget = false;
    return text;
}

}  // namespace

TestAdCreative& TestAdCreative::create(World& engine, std::function<void()> onClose) {
    SceneObject& root = engine.createObject("TestAd");
    engine.keepAcrossScenes(root);
    auto& canvas = root.addComponent<Canvas>();
    canvas.sortingOrder = kSortingOrder;
    // An ad's own screen: a tap on it, or the back key, never reaches the game under it.
    canvas.blocksGameInput = true;
    // Sits on the root object, so sceneObject() in open, close and isOpen is the root, and
    // switching it takes the whole tree along.
    TestAdCreative& creative = root.addComponent<TestAdCreative>();

    SceneObject& backdrop = engine.createObject("TestAdBackdrop", &root);
    backdrop.addComponent<RectTransform>().stretchToParent();
    backdrop.addComponent<Image>().color = kBackdrop;

    SceneObject& card = engine.createObject("TestAdCard", &root);
    card.addComponent<RectTransform>().place({0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, 1100.0f});
    card.addComponent<Image>().color = kCard;

    addLabel(engine, card, "TestAdTitle", {0.5f, 1.0f}, {0.0f, -170.0f}, {820.0f, 170.0f}, 120.0f,
             kInk)
        .setText("Test ad");
    creative.formatLabel_ = &addLabel(engine, card, "TestAdFormat", {0.5f, 0.5f}, {0.0f, 150.0f},
                                      {820.0f, 100.0f}, 70.0f, kInk);
    creative.unitLabel_ = &addLabel(engine, card, "TestAdUnit", {0.5f, 0.5f}, {0.0f, 30.0f},
                                    {860.0f, 80.0f}, 34.0f, kInk);
    creative.countdownLabel_ = &addLabel(engine, card, "TestAdCountdown", {0.5f, 0.0f},
                                         {0.0f, 190.0f}, {820.0f, 120.0f}, 64.0f, kInk);

    SceneObject& close = engine.createObject(kCloseButtonName, &root);
    close.addComponent<RectTransform>().place({1.0f, 1.0f}, {-120.0f, -120.0f}, {170.0f, 170.0f});
    close.addComponent<Image>().color = kCloseFace;
    // The button only runs onClose and does not hide the panel itself; whoever gave the callback
    // has to call close().
    close.addComponent<Button>().addClickAction(std::move(onClose));
    SceneObject& cross = engine.createObject("AdCloseText", &close);
    cross.addComponent<RectTransform>().stretchToParent();
    Text& crossText = cross.addComponent<Text>();
    crossText.setFontSize(96.0f);
    // The cross covers the whole button, so it must not be a pointer target, or it would stand
    // between the pointer and the button.
    crossText.raycastTarget = false;
    crossText.setText("X");

    root.setActive(false);
    return creative;
}

void TestAdCreative::open(AdFormat format, const std::string& unitId) {
    formatLabel_->setText(displayName(format));
    unitLabel_->setText(unitId);
    // No countdown value is negative, so -1 makes the first showRemaining after opening set the
    // text, even if the last ad ended on the same second.
    shownSeconds_ = -1;
    sceneObject().setActive(true);
}

void TestAdCreative::showRemaining(AdFormat format, double seconds) {
    // Rounding up keeps the end text back until the time has really run out: 4.2 shows 5, 0.1
    // shows 1, and only 0 or less shows "Reward earned" or "Ad ended". Negative time counts as 0.
    const int whole = static_cast<int>(std::ceil(std::max(seconds, 0.0)));
    if (whole == shownSeconds_) {
        return;
    }
    shownSeconds_ = whole;
    if (format == AdFormat::Rewarded) {
        countdownLabel_->setText(whole > 0 ? fmt::format("Reward in {} s", whole)
                                           : std::string("Reward earned"));
    } else {
        countdownLabel_->setText(whole > 0 ? fmt::format("Ad ends in {} s", whole)
                                           : std::string("Ad ended"));
    }
}

void TestAdCreative::close() {
    sceneObject().setActive(false);
}

bool TestAdCreative::isOpen() const {
    return sceneObject().activeSelf();
}

}  // namespace quenzo
