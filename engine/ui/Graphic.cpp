/*
 * Keeps a graphic's vertex list and rebuilds it only when its inputs change. vertices() compares
 * the rectangle and colour with those of the last build, while the dirty flag stands for every
 * other change. rebuild() lets the subclass fill the list, hands it to the object's mesh modifiers
 * and then records what it was built for.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/MeshModifier.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace quenzo::engine {

namespace {
uint8_t toByte(float channel) {
    // Clamped before scaling, so a channel above 1 stays at 255 instead of wrapping; 0.5 gives
    // 127.5, which rounds to 128.
    return static_cast<uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

RectTransform* Graphic::rectTransform() const {
    return getComponent<RectTransform>();
}

UiRect Graphic::rect() const {
    RectTransform* own = rectTransform();
    return own != nullptr ? own->rect() : UiRect{};
}

const std::vector<UiVertex>& Graphic::vertices(const UiRect& rect) {
    // `color` is a public field written without a call, so a change to it can only be noticed by
    // comparing.
    if (dirty_ || rect != builtRect_ || color != builtColor_) {
        rebuild(rect);
    }
    return vertices_;
}

void Graphic::setStateTint(Color tint) {
    if (tint != stateTint_) {
        stateTint_ = tint;
        dirty_ = true;
    }
}

UiVertex Graphic::tintedVertex() const {
    UiVertex vertex;
    vertex.r = toByte(color.r * stateTint_.r);
    vertex.g = toByte(color.g * stateTint_.g);
    vertex.b = toByte(color.b * stateTint_.b);
    vertex.a = toByte(color.a * stateTint_.a);
    return vertex;
}

void Graphic::addQuad(std::vector<UiVertex>& out, const UiVertex& colour, Vec2 topLeft,
                      Vec2 bottomRight, Vec2 uvTopLeft, Vec2 uvBottomRight) {
    UiVertex vertex = colour;
    vertex.position = topLeft;
    vertex.uv = uvTopLeft;
    out.push_back(vertex);
    vertex.position = {bottomRight.x, topLeft.y};
    vertex.uv = {uvBottomRight.x, uvTopLeft.y};
    out.push_back(vertex);
    vertex.position = bottomRight;
    vertex.uv = uvBottomRight;
    out.push_back(vertex);
    vertex.position = {topLeft.x, bottomRight.y};
    vertex.uv = {uvTopLeft.x, uvBottomRight.y};
    out.push_back(vertex);
}

void Graphic::rebuild(const UiRect& rect) {
    vertices_.clear();
    populateMesh(vertices_, rect);
    VertexList list(vertices_, rect);
    for (const auto& component : sceneObject().components()) {
        if (auto* modifier = dynamic_cast<MeshModifier*>(component.get())) {
            modifier->modifyMesh(list);
        }
    }
    builtRect_ = rect;
    builtColor_ = color;
    // Cleared last: a setVerticesDirty() made while the mesh is being built does not cause another
    // build.
    dirty_ = false;
    ++buildCount_;
}

}  // namespace quenzo::engine
