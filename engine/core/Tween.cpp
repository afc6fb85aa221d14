/*
 * Runs timed, eased changes on scene objects. moveY() and run() both take a record from start(),
 * which appends it to active_, and advance() then steps each record by the frame's time, turning
 * elapsed time into a fraction, the fraction into an eased value, and that into a height or a
 * call. Ending a tween only sets its done flag; the sweep at the end of advance() is the one place
 * where records leave active_.
 */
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
    Easing easing = Easing::Linear;
    // A general tween's callable; without one, a height tween of the owner between these.
    std::function<void(float)> apply;
    float startY = 0.0f;
    float targetY = 0.0f;
    bool done = false;
};

namespace {

tweeny::tween<float> makeCurve(Easing easing) {
    // The span of 1000 is not the tween's length: advance() seeks by fraction, so one curve serves
    // every duration.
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

// One curve per easing, shared: seeking a curve reads the same value whatever it was seeked to
// before.
struct TweenRunner::Curves {
    tweeny::tween<float> linear = makeCurve(Easing::Linear);
    tweeny::tween<float> quadraticInOut = makeCurve(Easing::QuadraticInOut);
    tweeny::tween<float> sineInOut = makeCurve(Easing::SineInOut);

    tweeny::tween<float>& of(Easing easing) {
        switch (easing) {
            case Easing::QuadraticInOut:
                return quadraticInOut;
            case Easing::SineInOut:
                return sineInOut;
            case Easing::Linear:
                break;
        }
        return linear;
    }
};

TweenRunner::TweenRunner() : curves_(std::make_unique<Curves>()) {}
TweenRunner::~TweenRunner() = default;

TweenRunner::Active& TweenRunner::start(SceneObject& owner, float seconds, Easing easing) {
    std::unique_ptr<Active> tween;
    // A spare was reset to a blank Active when it was swept, so elapsed, done and apply need no
    // clearing here.
    if (spare_.empty()) {
        tween = std::make_unique<Active>();
    } else {
        tween = std::move(spare_.back());
        spare_.pop_back();
    }
    tween->id = nextId_++;
    tween->owner = Ref<SceneObject>(owner);
    // A negative duration counts as zero, and such a tween finishes on its first advance().
    tween->duration = std::max(0.0f, seconds);
    tween->easing = easing;
    active_.push_back(std::move(tween));
    return *active_.back();
}

TweenHandle TweenRunner::moveY(SceneObject& object, float targetY, float seconds, Easing easing) {
    Active& tween = start(object, seconds, easing);
    tween.startY = object.transform().position().y;
    tween.targetY = targetY;
    return TweenHandle{tween.id};
}

TweenHandle TweenRunner::run(SceneObject& owner, float seconds, Easing easing,
                             std::function<void(float)> apply) {
    Active& tween = start(owner, seconds, easing);
    tween.apply = std::move(apply);
    return TweenHandle{tween.id};
}

// Only marks the record, so an apply callable may cancel its own tween without being destroyed
// while it runs. Ids start at 1 and are not reused, so an empty or outdated handle matches
// nothing.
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
        // The reference survives an apply call that starts tweens: active_ may reallocate, but it
        // holds pointers and the records themselves stay put.
        Active& tween = *active_[i];
        if (tween.done) {
            continue;
        }
        if (!tween.owner) {
            tween.done = true;
            continue;
        }
        tween.elapsed += deltaSeconds;
        // With a duration of 2, an elapsed time of 0.5 gives 0.25 and 2.3 is capped at 1, so the
        // last step lands on the end of the curve.
        float progress =
            tween.duration > 0.0f ? std::min(1.0f, tween.elapsed / tween.duration) : 1.0f;
        float eased = curves_->of(tween.easing).seek(progress, true);
        if (tween.apply) {
            tween.apply(eased);
        } else {
            Transform& moved = tween.owner->transform();
            // The position is read afresh each frame, so x and z keep whatever else moved them.
            // From startY 1 to targetY 3, an eased value of 0.25 sets y to 1.5.
            Vec3 p = moved.position();
            p.y = tween.startY + (tween.targetY - tween.startY) * eased;
            moved.setPosition(p);
        }
        if (progress >= 1.0f) {
            tween.done = true;
        }
    }
    // Finished records go to the spares; the running ones keep their order.
    std::size_t kept = 0;
    // Compacts in place: with A done and B and C running, A goes to the spares, B moves to slot 0,
    // C to slot 1, and kept ends at 2.
    for (std::size_t i = 0; i < active_.size(); ++i) {
        if (active_[i]->done) {
            *active_[i] = Active{};  // what it holds goes now, not when the record is reused
            spare_.push_back(std::move(active_[i]));
        } else if (kept++ != i) {
            active_[kept - 1] = std::move(active_[i]);
        }
    }
    // Cuts off the tail, whose pointers have all been moved out.
    active_.resize(kept);
}

}  // namespace quenzo::engine
