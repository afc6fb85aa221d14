// What a screen of the game shows, worked out from the scene as the renderer would draw it: the
// rectangles of the texts and pictures in drawing order (canvas pixels, y up, centred), which
// texts an opaque picture drawn later hides, and where the camera puts a point of the world in a
// window of a given shape. For layout tests with the null renderer.
#pragma once

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/shared/CanvasFit.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasStack.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace quenzo::test {

struct Drawn {
    std::string name;
    engine::UiRect box;
    float alpha = 1.0f;
    bool text = false;
    const engine::SceneObject* object = nullptr;
};

inline bool overlaps(const engine::UiRect& a, const engine::UiRect& b, float slack = 2.0f) {
    return a.x + slack < b.xMax() && b.x + slack < a.xMax() && a.y + slack < b.yMax() &&
           b.y + slack < a.yMax();
}

inline bool encloses(const engine::UiRect& outer, const engine::UiRect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && outer.xMax() >= inner.xMax() &&
           outer.yMax() >= inner.yMax();
}

class ScreenLayout {
public:
    explicit ScreenLayout(engine::World& world) {
        engine::CanvasStack stack;
        for (engine::Canvas* canvas : stack.gather(world)) {
            walk(canvas->sceneObject(), engine::Canvas::rootRect(), {}, 1.0f);
        }
    }

    const std::vector<Drawn>& drawn() const { return drawn_; }

    // Texts that show (not see-through, not empty) and that no opaque picture drawn after them
    // covers.
    std::vector<Drawn> visibleTexts() const {
        std::vector<Drawn> texts;
        for (std::size_t i = 0; i < drawn_.size(); ++i) {
            const Drawn& item = drawn_[i];
            if (!item.text || item.alpha < 0.05f) {
                continue;
            }
            const bool covered = std::any_of(
                drawn_.begin() + static_cast<long>(i) + 1, drawn_.end(), [&](const Drawn& later) {
                    return !later.text && later.alpha > 0.99f && encloses(later.box, item.box);
                });
            if (!covered) {
                texts.push_back(item);
            }
        }
        return texts;
    }

    // Pairs of shown texts that overlap, as "a / b".
    std::vector<std::string> overlappingTexts() const {
        const std::vector<Drawn> texts = visibleTexts();
        std::vector<std::string> pairs;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
                if (overlaps(texts[i].box, texts[j].box)) {
                    pairs.push_back(texts[i].name + " / " + texts[j].name);
                }
            }
        }
        return pairs;
    }

    const Drawn* find(const std::string& name) const {
        for (const Drawn& item : drawn_) {
            if (item.name == name) {
                return &item;
            }
        }
        return nullptr;
    }

private:
    void walk(const engine::SceneObject& object, const engine::UiRect& rect, engine::Vec2 origin,
              float alpha) {
        if (const auto* group = object.getComponent<engine::CanvasGroup>()) {
            alpha *= group->alpha;
        }
        const engine::UiRect box{origin.x + rect.x, origin.y + rect.y, rect.width, rect.height};
        if (auto* text = object.getComponent<engine::Text>(); text && text->enabled()) {
            if (!text->text().empty()) {
                float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
                for (const engine::UiVertex& vertex : text->vertices()) {
                    left = std::min(left, vertex.position.x);
                    right = std::max(right, vertex.position.x);
                    bottom = std::min(bottom, vertex.position.y);
                    top = std::max(top, vertex.position.y);
                }
                if (left < right) {
                    drawn_.push_back(
                        {object.name(),
                         {origin.x + left, origin.y + bottom, right - left, top - bottom},
                         alpha * text->color.a,
                         true,
                         &object});
                }
            }
        } else if (auto* image = object.getComponent<engine::Image>(); image && image->enabled()) {
            drawn_.push_back({object.name(), box, alpha * image->color.a, false, &object});
        } else if (auto* raw = object.getComponent<engine::RawImage>(); raw && raw->enabled()) {
            drawn_.push_back({object.name(), box, alpha * raw->color.a, false, &object});
        }
        for (const engine::Transform* child : object.transform().children()) {
            const engine::SceneObject& below = child->sceneObject();
            if (!below.activeSelf()) {
                continue;
            }
            const auto* placed = below.getComponent<engine::RectTransform>();
            if (placed == nullptr) {
                walk(below, rect, origin, alpha);
                continue;
            }
            const engine::Vec2 pivot = placed->pivotPositionIn(rect);
            walk(below, placed->rect(), {origin.x + pivot.x, origin.y + pivot.y}, alpha);
        }
    }

    std::vector<Drawn> drawn_;
};

// A window's own rectangle in canvas pixels (y up, centred on the canvas).
inline engine::UiRect windowInCanvas(float width, float height) {
    const engine::CanvasFit fit = engine::CanvasFit::compute(width, height);
    const float halfWidth = width * 0.5f / fit.scale;
    const float halfHeight = height * 0.5f / fit.scale;
    return {-halfWidth, -halfHeight, 2.0f * halfWidth, 2.0f * halfHeight};
}

// Where the camera draws a world point in a window of this aspect, in normalised device
// coordinates (-1 to 1 across the window when on screen).
inline engine::Vec2 projected(const engine::Camera& camera, float aspect, engine::Vec3 point) {
    const engine::Transform& eye = camera.transform();
    const engine::Vec3 seen = eye.rotation().conjugate() * (point - eye.position());
    const float halfHeight = std::tan(camera.verticalFieldOfViewFor(aspect) * engine::kPi / 360.0f);
    const float depth = -seen.z;
    return {seen.x / depth / (halfHeight * aspect), seen.y / depth / halfHeight};
}

}  // namespace quenzo::test
