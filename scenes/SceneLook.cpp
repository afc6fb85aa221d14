/*
 * Supplies the building blocks that give the scenes one look: placed objects, images, cards,
 * labels, buttons and the drifting background. The larger helpers are made from the smaller ones,
 * so uiObject gives each of them its RectTransform, and placeFromTop and fullScreen depend on
 * that. The returned references let callers adjust a piece after it is built.
 */
#include "scenes/SceneLook.h"

#include "engine/render/ProceduralTextures.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/BackdropFill.h"
#include "frontend/UIGradient.h"
#include "gameplay/CanvasImageAnimate.h"
#include "scenes/BackdropTextures.h"

#include <vector>

namespace quenzo::look {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using engine::World;

namespace {

// The backdrop reaches this far past the canvas on every side, so it fills any window shape.
constexpr Vec2 kBackdropReach{6000.0f, 6000.0f};

// Rounded textures are painted at a quarter of the canvas size they cover: crisp enough once
// scaled to a phone, and small.
constexpr float kTextureScale = 0.25f;

// The background drifts between these tints (they multiply its gradient picture).
const std::vector<Color> kBackgroundTints = {
    {1.0f, 1.0f, 1.0f, 1.0f},   {1.0f, 0.86f, 0.90f, 1.0f}, {0.84f, 0.92f, 1.0f, 1.0f},
    {0.88f, 1.0f, 0.92f, 1.0f}, {0.95f, 0.88f, 1.0f, 1.0f},
};

}  // namespace

engine::TexturePtr rounded(Vec2 size, float radius) {
    // The casts cut off fractions: 700 by 150 becomes 175 by 37 pixels. The radius is scaled as
    // well, so the corners keep their shape when the picture is stretched back.
    return engine::ProceduralTextures::roundedRect(static_cast<int>(size.x * kTextureScale),
                                                   static_cast<int>(size.y * kTextureScale),
                                                   radius * kTextureScale);
}

SceneObject& uiObject(World& engine, std::string name, SceneObject& parent) {
    SceneObject& object = engine.createObject(std::move(name), &parent);
    object.addComponent<engine::RectTransform>();
    return object;
}

SceneObject& fullScreen(World& engine, std::string name, SceneObject& parent) {
    SceneObject& object = uiObject(engine, std::move(name), parent);
    // Relies on the RectTransform that uiObject has just added.
    object.getComponent<engine::RectTransform>()->stretchToParent();
    return object;
}

void placeFromTop(SceneObject& object, float fromTop, Vec2 size, float x) {
    // The anchor is the middle of the parent's top edge and y points up, hence the minus. fromTop
    // reaches the object's centre: 960 with a height of 1320 covers 300 to 1620.
    object.getComponent<engine::RectTransform>()->place({0.5f, 1.0f}, {x, -fromTop}, size);
}

engine::Image& addImage(SceneObject& object, Color color, engine::TexturePtr texture) {
    auto& image = object.addComponent<engine::Image>();
    image.color = color;
    image.setTexture(std::move(texture));
    return image;
}

SceneObject& addShade(World& engine, std::string name, SceneObject& parent) {
    SceneObject& shade = fullScreen(engine, std::move(name), parent);
    addImage(shade, kShade);
    return shade;
}

SceneObject& addCard(World& engine, std::string name, SceneObject& parent, float fromTop,
                     Vec2 size) {
    SceneObject& card = uiObject(engine, std::move(name), parent);
    placeFromTop(card, fromTop, size);
    // The texture is painted for this card's size, so its corners stay round whatever the
    // proportions.
    addImage(card, kCard, rounded(size, 56.0f));
    return card;
}

engine::Text& addLabel(World& engine, SceneObject& parent, std::string name, std::string text,
                       float fontSize, Color color, float fromTop, Vec2 size) {
    SceneObject& object = uiObject(engine, std::move(name), parent);
    placeFromTop(object, fromTop, size);
    auto& label = object.addComponent<engine::Text>();
    label.setText(std::move(text));
    label.setFontSize(fontSize);
    label.color = color;
    // Text is for reading only here; left as a target, it could take presses meant for something
    // under it.
    label.raycastTarget = false;
    return label;
}

engine::Button& addButton(World& engine, SceneObject& parent, std::string name, std::string caption,
                          Color face, Color sheen, float fromTop, Vec2 size, float x) {
    SceneObject& object = uiObject(engine, std::move(name), parent);
    placeFromTop(object, fromTop, size, x);
    // A radius of half the height gives fully round ends. The image is white so that the gradient
    // alone sets the colour.
    engine::Image& image = addImage(object, Color::white(), rounded(size, size.y * 0.5f));
    auto& gradient = object.addComponent<UIGradient>();
    // Sheen comes first in the gradient although face comes first in the parameters. Passing the
    // same colour for both gives a flat button.
    gradient.m_color1 = sheen;
    gradient.m_color2 = face;
    auto& button = object.addComponent<engine::Button>();
    button.targetGraphic = image;

    SceneObject& label = fullScreen(engine, "Label", object);
    auto& text = label.addComponent<engine::Text>();
    text.setText(std::move(caption));
    // The caption grows with the button: a height of 140 gives a size of 58.8. Its width is not
    // considered, so a long caption needs a wide button.
    text.setFontSize(size.y * 0.42f);
    // Presses have to reach the button's own image under the caption.
    text.raycastTarget = false;
    return button;
}

SceneObject& buildBackground(World& engine) {
    SceneObject& root = engine.createObject("BackgroundCanvas");
    root.addComponent<engine::RectTransform>();
    // Below zero, so the background stays behind the menu and the covers above it.
    root.addComponent<engine::Canvas>().sortingOrder = -1;
    SceneObject& picture = fullScreen(engine, "BgImage", root);
    picture.getComponent<engine::RectTransform>()->sizeDelta = kBackdropReach;
    engine::Image& image = addImage(picture, Color::white(), BackdropTextures::backdrop(0));
    image.raycastTarget = false;
    picture.addComponent<BackdropFill>().pictureSize = {engine::Canvas::kReferenceWidth,
                                                        engine::Canvas::kReferenceHeight};

    auto& animate = root.addComponent<CanvasImageAnimate>();
    animate.BgImage = image;
    // Picture 0 is both the one already shown and the first in this list, and the first tint is
    // white like the image, so the list begins with what is on screen.
    for (int i = 0; i < BackdropTextures::kCount; ++i) {
        animate.gradients.push_back(BackdropTextures::backdrop(i));
    }
    animate.colors = kBackgroundTints;
    // Returns the picture, not the canvas root that carries the animation.
    return picture;
}

}  // namespace quenzo::look
