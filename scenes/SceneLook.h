// SceneLook: the menu's colours and UI building blocks, laid out on the 1080 x 1920 canvas.
//
// The menu scene builds its screens from these so they read as one game with the play view:
// the same palette, white rounded cards on a dimming shade, pills with a soft sheen and a white
// caption, and the drifting gradient background. Positions are canvas pixels from the parent's
// top edge to the object's centre. Called from scene builders, main thread.
#pragma once

#include "engine/core/Math.h"
#include "engine/shared/Texture.h"

#include <string>

namespace quenzo {

namespace engine {
class Button;
class World;
class Image;
class SceneObject;
class Text;
}  // namespace engine

namespace look {

inline constexpr engine::Color kInk{0.16f, 0.17f, 0.27f, 1.0f};
inline constexpr engine::Color kSoftInk{0.40f, 0.43f, 0.56f, 1.0f};
inline constexpr engine::Color kCoral{1.0f, 0.36f, 0.40f, 1.0f};
inline constexpr engine::Color kCoralLight{1.0f, 0.55f, 0.45f, 1.0f};
inline constexpr engine::Color kTeal{0.10f, 0.70f, 0.62f, 1.0f};
inline constexpr engine::Color kTealLight{0.30f, 0.85f, 0.70f, 1.0f};
inline constexpr engine::Color kSun{1.0f, 0.72f, 0.16f, 1.0f};
inline constexpr engine::Color kSlate{0.38f, 0.44f, 0.60f, 1.0f};
inline constexpr engine::Color kBlue{0.25f, 0.45f, 0.85f, 1.0f};
inline constexpr engine::Color kSky{0.35f, 0.70f, 0.95f, 1.0f};
inline constexpr engine::Color kCard{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr engine::Color kShade{0.0f, 0.0f, 0.0f, 0.55f};

// A white rounded rectangle texture for a graphic of this canvas size.
engine::TexturePtr rounded(engine::Vec2 size, float radius);

engine::SceneObject& uiObject(engine::World& engine, std::string name, engine::SceneObject& parent);
engine::SceneObject& fullScreen(engine::World& engine, std::string name,
                                engine::SceneObject& parent);
void placeFromTop(engine::SceneObject& object, float fromTop, engine::Vec2 size, float x = 0.0f);
engine::Image& addImage(engine::SceneObject& object, engine::Color color,
                        engine::TexturePtr texture = nullptr);
// A full-screen translucent black that dims what is under it and takes the taps meant for it.
engine::SceneObject& addShade(engine::World& engine, std::string name, engine::SceneObject& parent);
engine::SceneObject& addCard(engine::World& engine, std::string name, engine::SceneObject& parent,
                             float fromTop, engine::Vec2 size);
engine::Text& addLabel(engine::World& engine, engine::SceneObject& parent, std::string name,
                       std::string text, float fontSize, engine::Color color, float fromTop,
                       engine::Vec2 size);
// A pill with a white caption, pressed darker while held.
engine::Button& addButton(engine::World& engine, engine::SceneObject& parent, std::string name,
                          std::string caption, engine::Color face, engine::Color sheen,
                          float fromTop, engine::Vec2 size, float x = 0.0f);
// The drifting gradient backdrop canvas the scene stands in front of; returns its picture, which
// fills the canvas and runs on past its edges into a window of any shape.
engine::SceneObject& buildBackground(engine::World& engine);

}  // namespace look
}  // namespace quenzo
