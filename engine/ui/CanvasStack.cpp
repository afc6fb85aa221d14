/*
 * Answers drawing and pointer questions by walking the UI trees of the active canvases from bottom
 * to top. A Node goes down each tree with the matrix, rectangle and group state gathered so far,
 * and each query passes a visitor that picks what it needs from the objects it meets. Drawing and
 * hit tests therefore share one order and one set of matrices. The calls that use canvases refill
 * canvases_, so the reference from gather() holds its contents only until the next such call.
 */
#include "engine/ui/CanvasStack.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMatrix.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quenzo::engine {

namespace {

// One object's place in the walk: its space on the canvas and what its groups say.
struct Node {
    UiMatrix toCanvas;  // own space -> canvas space (y up, origin bottom-left)
    // In the object's own space; an object without a RectTransform carries its parent's rectangle
    // on.
    UiRect rect;
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

Node childNode(SceneObject& object, const Node& parent) {
    // Starting from a copy hands the parent's alpha, flags and rectangle down; the branches below
    // replace only what this object changes.
    Node node = parent;
    const Transform& transform = object.transform();
    UiMatrix rotationScale =
        UiMatrix::rotationScale(transform.localRotation(), transform.localScale());
    if (auto* rectTransform = object.getComponent<RectTransform>()) {
        node.rect = rectTransform->rectIn(parent.rect);
        // Read right to left: a point is rotated and scaled about the pivot, moved to the pivot's
        // place in the parent, then taken to the canvas. Another order would make the object swing
        // around the parent's origin.
        node.toCanvas = parent.toCanvas *
                        UiMatrix::translation(rectTransform->pivotPositionIn(parent.rect)) *
                        rotationScale;
    } else {
        // Only x and y count here; depth has no meaning on the canvas.
        Vec3 offset = transform.localPosition();
        node.toCanvas =
            parent.toCanvas * UiMatrix::translation({offset.x, offset.y}) * rotationScale;
    }
    if (auto* group = object.getComponent<CanvasGroup>(); group && group->isActiveAndEnabled()) {
        // A disabled group is passed over. Alpha 0.5 inside alpha 0.5 gives 0.25, and a flag once
        // false stays false further down, whatever inner groups say.
        node.alpha *= group->alpha;
        node.interactable = node.interactable && group->interactable;
        node.blocksRaycasts = node.blocksRaycasts && group->blocksRaycasts;
    }
    return node;
}

Node rootNode(Canvas& canvas) {
    Node node;
    node.rect = Canvas::rootRect();
    // The root rectangle is centred on the origin, so the shift by (540, 960) takes its corner
    // (-540, -960) to (0, 0). The canvas object's own position, rotation and scale are not read.
    node.toCanvas =
        UiMatrix::translation({Canvas::kReferenceWidth * 0.5f, Canvas::kReferenceHeight * 0.5f}) *
        UiMatrix::rotationScale(Quat::identity(), Vec3::one());
    if (auto* group = canvas.getComponent<CanvasGroup>(); group && group->isActiveAndEnabled()) {
        node.alpha = group->alpha;
        node.interactable = group->interactable;
        node.blocksRaycasts = group->blocksRaycasts;
    }
    return node;
}

// Visits the object and its active subtree in draw order; grids are laid out on the way down.
template <typename Visit>
void walk(SceneObject& object, const Node& node, Visit& visit) {
    // Must come before the children are visited, since childNode reads their placement. It runs in
    // hit tests too, so they see the same cells as drawing.
    if (auto* grid = object.getComponent<GridLayoutGroup>(); grid && grid->isActiveAndEnabled()) {
        grid->layout(node.rect);
    }
    visit(object, node);
    for (Transform* child : object.transform().children()) {
        SceneObject& childObject = child->sceneObject();
        // Skipping a child skips everything below it as well.
        if (childObject.activeInHierarchy() && !childObject.isDestroyed()) {
            walk(childObject, childNode(childObject, node), visit);
        }
    }
}

template <typename Visit>
void walkCanvases(const std::vector<Canvas*>& canvases, Visit& visit) {
    for (Canvas* canvas : canvases) {
        walk(canvas->sceneObject(), rootNode(*canvas), visit);
    }
}

uint8_t scaleAlpha(uint8_t alpha, float factor) {
    return static_cast<uint8_t>(
        std::lround(static_cast<float>(alpha) * std::clamp(factor, 0.0f, 1.0f)));
}

}  // namespace

const std::vector<Canvas*>& CanvasStack::gather(const World& world) {
    world.findComponents(canvases_);
    std::erase_if(canvases_, [](const Canvas* canvas) { return !canvas->isActiveAndEnabled(); });
    // Insertion sort: stable (scene order within a sorting order) and allocation-free, for the
    // handful of canvases a scene has.
    for (std::size_t i = 1; i < canvases_.size(); ++i) {
        Canvas* moving = canvases_[i];
        std::size_t at = i;
        // Strictly greater, so a canvas never passes an equal one. Orders 5, 0, 5 become 0, 5, 5
        // with the two fives still in scene order.
        while (at > 0 && canvases_[at - 1]->sortingOrder > moving->sortingOrder) {
            canvases_[at] = canvases_[at - 1];
            --at;
        }
        canvases_[at] = moving;
    }
    return canvases_;
}

bool CanvasStack::gameInputBlocked(const World& world) {
    // The order does not matter for a yes or no, so the list is left unsorted.
    world.findComponents(canvases_);
    return std::any_of(canvases_.begin(), canvases_.end(), [](const Canvas* canvas) {
        return canvas->blocksGameInput && canvas->isActiveAndEnabled();
    });
}

void CanvasStack::buildDrawList(const World& world, UiDrawList& out) {
    out.clear();
    // Commands never merge across the line between backdrops and the canvases over the scene.
    std::size_t firstMergeable = 0;
    auto visit = [&out, &firstMergeable](SceneObject& object, const Node& node) {
        auto* graphic = object.getComponent<Graphic>();
        // A fully faded graphic adds no vertices, but hitAt does not look at alpha: it still takes
        // the pointer unless its group has blocksRaycasts false.
        if (graphic == nullptr || !graphic->isActiveAndEnabled() || node.alpha <= 0.0f) {
            return;
        }
        const std::vector<UiVertex>& vertices = graphic->vertices(node.rect);
        if (vertices.empty()) {
            return;
        }
        const Texture* texture = graphic->mainTexture();
        const bool fontAtlas = graphic->usesFontAtlas();
        const auto first = static_cast<uint32_t>(out.vertices.size());
        // Only whole quads of four vertices are taken: 10 vertices give 8.
        const auto count = static_cast<uint32_t>(vertices.size() / 4 * 4);
        for (uint32_t i = 0; i < count; ++i) {
            UiVertex vertex = vertices[i];
            Vec2 p = node.toCanvas.apply(vertex.position);
            // Canvas space has y up and the draw list has y down, so y 1900 becomes 20.
            vertex.position = {p.x, Canvas::kReferenceHeight - p.y};
            vertex.a = scaleAlpha(vertex.a, node.alpha);
            out.vertices.push_back(vertex);
        }
        // Only the last command can grow: its vertices end where the new ones start, and joining
        // an earlier one would change the draw order.
        if (out.commands.size() > firstMergeable && out.commands.back().texture == texture &&
            out.commands.back().fontAtlas == fontAtlas) {
            out.commands.back().vertexCount += count;
        } else {
            out.commands.push_back({texture, fontAtlas, first, count});
        }
    };
    bool overScene = false;
    for (Canvas* canvas : gather(world)) {
        // The list is sorted, so every canvas before this one is a backdrop. With orders -1, 0, 2
        // the line falls after the commands of the first.
        if (!overScene && canvas->sortingOrder >= 0) {
            overScene = true;
            out.underSceneCommands = out.commands.size();
            firstMergeable = out.commands.size();
        }
        walk(canvas->sceneObject(), rootNode(*canvas), visit);
    }
    // No canvas reached order 0, so whatever was drawn belongs under the scene.
    if (!overScene) {
        out.underSceneCommands = out.commands.size();
    }
}

CanvasStack::Hit CanvasStack::hitAt(const World& world, Vec2 canvasFraction) {
    // Fractions run down from the top and canvas space runs up: (0.5, 0.25) becomes (540, 1440).
    const Vec2 point{canvasFraction.x * Canvas::kReferenceWidth,
                     (1.0f - canvasFraction.y) * Canvas::kReferenceHeight};
    // The last hit in draw order is the top-most one.
    SceneObject* topmost = nullptr;
    bool topmostInteractable = false;
    auto visit = [&](SceneObject& object, const Node& node) {
        if (!node.blocksRaycasts) {
            return;
        }
        auto* graphic = object.getComponent<Graphic>();
        auto* button = object.getComponent<Button>();
        const bool target = (graphic && graphic->raycastTarget && graphic->isActiveAndEnabled()) ||
                            (button && button->isActiveAndEnabled());
        Vec2 local;
        // Testing in the object's own space keeps the hit exact for rotated and scaled rectangles.
        if (target && node.toCanvas.inverseApply(point, local) && node.rect.contains(local)) {
            topmost = &object;
            // This is the state of the groups at the hit object; buttonAt checks the button's own
            // flag separately.
            topmostInteractable = node.interactable;
        }
    };
    walkCanvases(gather(world), visit);
    return {topmost, topmostInteractable};
}

SceneObject* CanvasStack::topmostAt(const World& world, Vec2 canvasFraction) {
    return hitAt(world, canvasFraction).object;
}

std::optional<Vec2> CanvasStack::centreOf(const World& world, const SceneObject& target) {
    std::optional<Vec2> centre;
    auto visit = [&](SceneObject& object, const Node& node) {
        if (&object == &target) {
            // The middle of the rectangle, which differs from the pivot when the pivot is off
            // centre.
            const Vec2 middle = node.toCanvas.apply(
                {node.rect.x + node.rect.width * 0.5f, node.rect.y + node.rect.height * 0.5f});
            centre = Vec2{middle.x / Canvas::kReferenceWidth,
                          1.0f - middle.y / Canvas::kReferenceHeight};
        }
    };
    walkCanvases(gather(world), visit);
    return centre;
}

Button* CanvasStack::buttonAt(const World& world, Vec2 canvasFraction) {
    const auto [topmost, topmostInteractable] = hitAt(world, canvasFraction);
    // A hit that cannot be clicked still covers what lies beneath: no search goes on below it.
    if (topmost == nullptr || !topmostInteractable) {
        return nullptr;
    }
    // The hit is often a label or icon inside the button, so the button is looked for upwards.
    Button* button = topmost->getComponentInParent<Button>();
    return button != nullptr && button->interactable && button->isActiveAndEnabled() ? button
                                                                                     : nullptr;
}

}  // namespace quenzo::engine
