// Tweens: values moved smoothly over a duration, backed by Tweeny.
//
// A tween belongs to a scene object and ends early when that object is destroyed. Tweens advance
// by game time (so a time scale of 0 holds them) in the frame's routine phase. A finished tween's
// record is kept for the next one, and a height tween needs no callable, so starting one once the
// runner has had as many at once allocates nothing. Main thread only.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace quenzo::engine {

class SceneObject;

enum class Easing { Linear, QuadraticInOut, SineInOut };

struct TweenHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class TweenRunner {
public:
    TweenRunner();
    ~TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    // Moves the object's world height from where it is to `targetY` over `seconds`.
    TweenHandle moveY(SceneObject& object, float targetY, float seconds,
                      Easing easing = Easing::Linear);
    // The general form: `apply` receives the progress through the tween, eased, from 0 to 1.
    TweenHandle run(SceneObject& owner, float seconds, Easing easing,
                    std::function<void(float)> apply);

    void cancel(TweenHandle handle);
    bool isRunning(TweenHandle handle) const;
    std::size_t runningCount() const;

    // The Engine's side: advance every tween by this frame's game time.
    void advance(float deltaSeconds);

private:
    struct Active;
    struct Curves;
    // A record for a new tween: a finished one, reset, or a new one.
    Active& start(SceneObject& owner, float seconds, Easing easing);

    std::vector<std::unique_ptr<Active>> active_;
    std::vector<std::unique_ptr<Active>> spare_;
    std::unique_ptr<Curves> curves_;
    uint64_t nextId_ = 1;
};

}  // namespace quenzo::engine
