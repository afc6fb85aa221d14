// Graphic: the base of everything the canvas draws (Text, Image, RawImage).
//
// A graphic builds a vertex list in its own space (y up, the pivot at the origin, inside its
// RectTransform's rectangle), quads of four vertices in the order top-left, top-right,
// bottom-right, bottom-left, coloured with `color` times the state tint a Button sets. The mesh
// modifiers on the same object then rewrite that list. The list is rebuilt only when something
// changed (the rectangle, the colour, the state tint, a subclass's content, or setVerticesDirty);
// it reuses its storage, so a rebuild allocates nothing once the list has reached its size. The
// Canvas asks for the vertices every frame while it draws. Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/shared/Texture.h"
#include "engine/shared/UiDrawList.h"
#include "engine/ui/UiRect.h"

#include <cstdint>
#include <vector>

namespace quenzo::engine {

class RectTransform;

class Graphic : public Component {
public:
    Color color = Color::white();
    // Takes part in the pointer hit test: a graphic on top hides the buttons under it.
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The rectangle of its RectTransform, in its own space; empty without one.
    UiRect rect() const;

    // Rebuild before the next draw.
    void setVerticesDirty() { dirty_ = true; }
    // The vertex list for this rectangle, rebuilt first when needed.
    const std::vector<UiVertex>& vertices(const UiRect& rect);
    const std::vector<UiVertex>& vertices() { return vertices(rect()); }
    // How many times the list was built; tests and benchmarks watch it.
    uint64_t buildCount() const { return buildCount_; }

    // A multiplier on `color` for the control's state (a pressed or disabled button).
    void setStateTint(Color tint);
    Color stateTint() const { return stateTint_; }

    // What the quads sample: null for plain white.
    virtual const Texture* mainTexture() const { return nullptr; }
    virtual bool usesFontAtlas() const { return false; }

protected:
    // Appends the graphic's quads to `out` (empty on entry) for the rectangle.
    virtual void populateMesh(std::vector<UiVertex>& out, const UiRect& rect) = 0;

    // The vertex colour: `color` times the state tint, in 8 bits.
    UiVertex tintedVertex() const;
    // Appends a quad from its top-left and bottom-right corners (own space, y up) and the uv of
    // those corners.
    static void addQuad(std::vector<UiVertex>& out, const UiVertex& colour, Vec2 topLeft,
                        Vec2 bottomRight, Vec2 uvTopLeft, Vec2 uvBottomRight);

    void onEnable() override { setVerticesDirty(); }

private:
    void rebuild(const UiRect& rect);

    std::vector<UiVertex> vertices_;
    UiRect builtRect_;
    Color builtColor_;
    Color stateTint_ = Color::white();
    uint64_t buildCount_ = 0;
    bool dirty_ = true;
};

}  // namespace quenzo::engine
