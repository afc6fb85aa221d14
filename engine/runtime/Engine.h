// Engine: the run's world together with its servers, and the frame that drives them.
//
// The top of the engine's modules: a World (scene graph, lifecycle, routines, services; see
// World.h) that also owns the input, the physics world, the audio device and the pointer
// dispatch, and provides each of them as a service, so that components in the server modules
// (RigidBody, AudioSource, ...) reach their server through service<T>() without depending on
// this class. The runner (window or headless) calls advance() with the real time each display
// frame took; the game runs the fixed steps (Time::kStepSeconds) that time holds, each one a
// frame below, and the display draws between the last two steps. Tests may call frame() with any
// time for one frame of that length. Main thread only, except post() on the main-thread queue
// and the external-work counter.
//
// Order of creation: the World's own parts; then input, physics, audio (silent until the app
// sets a device) and the pointer dispatch, provided in that order; then whatever the app
// provides. Destruction: scene objects first, then every service in reverse order of provision
// (the app's, then these servers), then the World's own parts.
//
// One frame (a step), in this order:
//   1. events, so everything after sees this frame's input and callbacks:
//        the event source feeds input and the application notices (window, script, replay);
//        the notices in order: focus and pause to every component, the Home key to its handler;
//        pointer dispatch: a press goes to the top-most button under it (canvases by sorting
//        order, then scene order; within a canvas the last drawn), a release over the same
//        button clicks it; the play loop still sees every press;
//        calls queued for the main thread (SDK callbacks, worker completions);
//        frame pumps (HTTP transfers, SDK simulations, ...);
//   2. physics: fixed 0.02 s steps for the scaled time accumulated, trigger reports; before the
//      updates, so a landing reported here is seen by this frame's updates;
//   3. onStart for components that have not started, then update for all;
//   4. routines that are due, then tweens: after the updates, so a routine sees their state;
//   5. render (in advance(), only the display frame's last step renders; a display frame that
//      holds no step only renders), then end-of-frame waits, once the frame is on screen;
//   6. deferred destroys, physics-body removals, a requested scene load, end-of-frame hooks:
//      structural changes last, when nothing is iterating over the world.
#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerDispatch.h"

#include <functional>
#include <memory>
#include <vector>

namespace quenzo::engine {

class Camera;
class EventSource;
class MeshRenderer;
class PhysicsWorld;
class Renderer;

class Engine : public World {
public:
    explicit Engine(uint64_t seed = 1);
    ~Engine() override;

    // ---- Servers ---------------------------------------------------------------------------
    Input& input() { return input_; }
    PhysicsWorld& physics() { return *physics_; }
    AudioDevice& audio() { return *audio_; }
    PointerDispatch& pointer() { return pointer_; }

    // Null puts the silent device back.
    void setAudioDevice(std::unique_ptr<AudioDevice> device);
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* renderer() const { return renderer_; }
    void setEventSource(EventSource* source) { eventSource_ = source; }
    EventSource* eventSource() const { return eventSource_; }
    // Called for each Home-key notice in a frame's input (the host's "left with Home" flag).
    void setHomeKeyHandler(std::function<void()> handler) { homeKeyHandler_ = std::move(handler); }

    // ---- Frame ----------------------------------------------------------------------------
    // One display frame that lasted `realSeconds`: the steps it holds, then a drawing between
    // the last two. On a measured clock a frame counts at most Time::kMaximumDeltaTime. After
    // a step in which `stopRequested` reads true, no further step runs.
    void advance(double realSeconds, const std::function<bool()>& stopRequested = {});
    // One frame of `realDeltaSeconds` (a step of that length).
    void frame(double realDeltaSeconds);

private:
    void step(double seconds, bool draw);
    void render();
    // Where every drawn object stands before the step runs, for drawing between steps.
    void capturePoses();
    void pumpEvents();
    void deliverAppEvents();
    void stepPhysics();
    void afterDestroys() override;

    Input input_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<AudioDevice> audio_;
    PointerDispatch pointer_;
    Renderer* renderer_ = nullptr;
    EventSource* eventSource_ = nullptr;
    std::function<void()> homeKeyHandler_;
    double physicsAccumulator_ = 0.0;
    // Display time not yet run as a step.
    double stepAccumulator_ = 0.0;
    // Reused each step, so capturing allocates nothing.
    std::vector<MeshRenderer*> drawnMeshes_;
    std::vector<Camera*> drawnCameras_;
};

}  // namespace quenzo::engine
