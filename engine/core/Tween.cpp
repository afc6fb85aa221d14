#include "engine/core/Tween.h"

#include "engine/core/SceneObject.h"

#include <tweeny.h>

#include <algorithm>

namespace quenzo::engine {

struct TweenRunner::Active {
    uint64_t id = 0;
    Ref<SceneObject> owner;
    float duration = 0.0f;
    float elapsed = 0.0f;
    tweeny::tween<float> curve;
    std::function<void(float)> apply;
    bool done = false;
};

namespace {

tweeny::tween<float> makeCurve(Easing easing) {
    auto curve = tweeny::from(0.0f).to(1.0f).during(1000);
    switch (easing) {
        case Easing::Linear:
            curve.via(tweeny::easing::linear);
            break;
        case Easing::QuadraticInOut:
            curve.via(tweeny::easing::quadraticInOut);
            break;
        case Easing::SineInOut:
            curve.via(tweeny::easing::sinusoidalInOut);
            break;
    }
    return curve;
}

}  // namespace

TweenRunner::TweenRunner() = default;
TweenRunner::~TweenRunner() = default;

TweenHandle TweenRunner::moveY(SceneObject& object, float targetY, float seconds, Easing easing) {
    Ref<SceneObject> target(object);
    float startY = object.transform().position().y;
    return run(object, seconds, easing, [target, startY, targetY](float t) {
        if (SceneObject* o = target.get()) {
            Vec3 p = o->transform().position();
            p.y = startY + (targetY - startY) * t;
            o->transform().setPosition(p);
        }
    });
}

TweenHandle TweenRunner::run(SceneObject& owner, float seconds, Easing easing,
                             std::function<void(float)> apply) {
    auto tween = std::make_unique<Active>();
    tween->id = nextId_++;
    tween->owner = Ref<SceneObject>(owner);
    tween->duration = std::max(0.0f, seconds);
    tween->curve = makeCurve(easing);
    tween->apply = std::move(apply);
    TweenHandle handle{tween->id};
    active_.push_back(std::move(tween));
    return handle;
}

void TweenRunner::cancel(TweenHandle handle) {
    for (auto& tween : active_) {
        if (tween->id == handle.id) {
            tween->done = true;
        }
    }
}

bool TweenRunner::isRunning(TweenHandle handle) const {
    return std::any_of(active_.begin(), active_.end(),
                       [&](const auto& tween) { return tween->id == handle.id && !tween->done; });
}

std::size_t TweenRunner::runningCount() const {
    return static_cast<std::size_t>(std::count_if(active_.begin(), active_.end(),
                                                  [](const auto& tween) { return !tween->done; }));
}

void TweenRunner::advance(float deltaSeconds) {
    // Tweens started by an apply call join on the next frame.
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Active& tween = *active_[i];
        if (tween.done) {
            continue;
        }
        if (!tween.owner) {
            tween.done = true;
            continue;
        }
        tween.elapsed += deltaSeconds;
        float progress =
            tween.duration > 0.0f ? std::min(1.0f, tween.elapsed / tween.duration) : 1.0f;
        float eased = tween.curve.seek(progress, true);
        tween.apply(eased);
        if (progress >= 1.0f) {
            tween.done = true;
        }
    }
    std::erase_if(active_, [](const auto& tween) { return tween->done; });
}

}  // namespace quenzo::engine
