#include "engine/runtime/Engine.h"

#include "engine/core/Guarded.h"
#include "engine/input/EventSource.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace quenzo::engine {

Engine::Engine(uint64_t seed)
    : World(seed),
      physics_(createPhysicsWorld(*this)),
      audio_(std::make_unique<NullAudioDevice>()) {
    services().provide(input_);
    services().provide(*physics_);
    services().provide(*audio_);
    services().provide(pointer_);
}

Engine::~Engine() {
    // The world goes while every service and server it may call is still here.
    destroyAllObjects();
    services().clear();
}

void Engine::setAudioDevice(std::unique_ptr<AudioDevice> device) {
    audio_ = device ? std::move(device) : std::make_unique<NullAudioDevice>();
    services().provide(*audio_);
}

void Engine::advance(double realSeconds, const std::function<bool()>& stopRequested) {
    if (!time().fixedSteps()) {
        realSeconds = std::min(realSeconds, Time::kMaximumDeltaTime);
    }
    stepAccumulator_ += std::max(0.0, realSeconds);
    // A display frame of exactly n steps runs n, not n - 1 from rounding in the sum.
    constexpr double kStepEpsilon = 1e-9;
    int steps = 0;
    while (stepAccumulator_ + kStepEpsilon >= Time::kStepSeconds) {
        stepAccumulator_ = std::max(0.0, stepAccumulator_ - Time::kStepSeconds);
        ++steps;
    }
    time().setInterpolation(static_cast<float>(stepAccumulator_ / Time::kStepSeconds));
    if (eventSource_ != nullptr) {
        eventSource_->beginFrame(steps);
    }
    for (int i = 0; i < steps; ++i) {
        step(Time::kStepSeconds, i == steps - 1);
        if (stopRequested && stopRequested()) {
            return;
        }
    }
    if (steps == 0) {
        render();
    }
}

void Engine::frame(double realDeltaSeconds) {
    time().setInterpolation(1.0f);
    step(realDeltaSeconds, true);
}

void Engine::capturePoses() {
    const uint64_t next = time().frameCount() + 1;
    findComponents(drawnMeshes_);
    for (MeshRenderer* mesh : drawnMeshes_) {
        mesh->drawnPose.capture(mesh->transform(), next);
    }
    findComponents(drawnCameras_);
    for (Camera* camera : drawnCameras_) {
        camera->drawnPose.capture(camera->transform(), next);
    }
}

void Engine::render() {
    if (renderer_ != nullptr) {
        renderer_->render(*this);
    }
}

void Engine::step(double seconds, bool draw) {
    if (renderer_ != nullptr) {
        capturePoses();
    }
    beginFrame(seconds);

    // 1. Outside events come first so everything after sees this frame's input and callbacks.
    pumpEvents();

    // 2. Physics before the update loop: a landing reported here is seen by this frame's updates.
    stepPhysics();

    // 3. Behaviours: starts for the newcomers, then one update each.
    startAndUpdate();

    // 4. Routines after updates, so a routine sees the state this frame's updates left.
    resumeRoutinesAndTweens();

    // 5. Draw what the frame produced; end-of-frame waits resume once it is on screen.
    if (draw) {
        render();
    }
    resumeEndOfFrame();

    // 6. Structural changes last, when nothing is iterating over the world.
    finishFrame();
}

void Engine::pumpEvents() {
    input_.beginFrame();
    if (eventSource_ != nullptr) {
        eventSource_->pumpEvents(*this, input_);
    }
    deliverAppEvents();
    // Space stands for a tap on the play area, never for a press on a button.
    pointer_.dispatch(*this, {.pressed = input_.pointerPressed() && !input_.keyPressed(Key::Space),
                              .held = input_.pointerHeld(),
                              .position = input_.pointerPosition()});
    // The player is on a full-screen layer over the game (an ad): its buttons had the press, the
    // game under it gets nothing. Looked up only when there is input to hold back.
    if (input_.anyPressOrKey() && pointer_.gameInputBlocked(*this)) {
        input_.withholdFromGame();
    }
    mainThread().drain();
    runFramePumps();
}

void Engine::deliverAppEvents() {
    for (const AppEvent event : input_.appEvents()) {
        switch (event) {
            case AppEvent::FocusLost:
                sendFocus(false);
                break;
            case AppEvent::FocusGained:
                sendFocus(true);
                break;
            case AppEvent::Paused:
                sendPause(true);
                break;
            case AppEvent::Resumed:
                sendPause(false);
                break;
            case AppEvent::HomeKey:
                if (homeKeyHandler_) {
                    guarded("home key handler", homeKeyHandler_);
                }
                break;
        }
    }
}

void Engine::stepPhysics() {
    physicsAccumulator_ += time().deltaTime();
    // The frame time is already clamped, so this loop runs a bounded number of steps.
    constexpr double kStepEpsilon = 1e-9;
    while (physicsAccumulator_ + kStepEpsilon >= Time::kFixedDeltaTime) {
        physicsAccumulator_ -= Time::kFixedDeltaTime;
        physics_->step(static_cast<float>(Time::kFixedDeltaTime));
    }
}

void Engine::afterDestroys() {
    physics_->applyRemovals();
}

}  // namespace quenzo::engine
