/*
 * Carries out a script's commands on the engine as their times come. Each frame pumpEvents walks
 * the time-ordered list from where it last stopped and passes every due command to apply, which
 * visits its action with an Applier; the observer then hears of it. Applier turns the action into
 * input, application notices, preference writes or hook calls, and reports what it cannot do as a
 * warning with the script's line number. `quit` only sets a flag, which ends the walk.
 */
#include "app/ScriptPlayer.h"

#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerDispatch.h"
#include "platform/PreferenceStore.h"

#include <variant>

namespace quenzo {

namespace {

// The frame's clock is a sum of frame times; a command at 1.0 s must not slip a frame because
// sixty sixtieths add up to 0.9999999.
constexpr double kTimeSlack = 1e-9;

constexpr engine::Vec2 kScreenCentre{0.5f, 0.5f};

using engine::AppEvent;

}  // namespace

// One command's effect; a visitor over the script's actions.
struct ScriptPlayer::Applier {
    // Applier is nested in ScriptPlayer so that it can reach the player's private hooks, store and
    // quit flag. std::visit needs an overload for every type in script::Action, so a new action
    // without one does not compile.
    ScriptPlayer& player;
    engine::World& engine;
    engine::Input& input;
    int line;

    void missingHook(const char* command) const {
        engine::Log::warning("[script] line {}: '{}' has no effect in this build", line, command);
    }

    void operator()(const script::Tap& tap) const {
        // A tap is a touch that comes up again within the frame: a click on a button under it.
        input.pressPointer(tap.position.value_or(kScreenCentre));
        input.releasePointer();
    }
    // `back` is a key release while `key back` is a press of the same key, so the two are not
    // interchangeable.
    void operator()(const script::Back&) const { input.releaseKey(engine::Key::Back); }
    void operator()(const script::PressKey& press) const { input.pressKey(press.key); }
    void operator()(const script::Click& click) const {
        engine::SceneObject* object = engine.find(click.objectName);
        // A missing object and an object without a Button both end as null and share one warning.
        engine::Button* button = object ? object->getComponent<engine::Button>() : nullptr;
        if (button == nullptr) {
            engine::Log::warning("[script] line {}: no active button named '{}'", line,
                                 click.objectName);
            return;
        }
        using Outcome = engine::PointerDispatch::Click::Outcome;
        const engine::PointerDispatch::Click result =
            engine.services().get<engine::PointerDispatch>().click(engine, *button);
        // Only Queued goes on to the press below. The other outcomes return first, so a refused
        // click leaves the pointer input untouched.
        switch (result.outcome) {
            case Outcome::Queued:
                break;
            case Outcome::NotInteractable:
                engine::Log::warning("[script] line {}: button '{}' is not interactable", line,
                                     click.objectName);
                return;
            case Outcome::OffScreen:
                engine::Log::warning("[script] line {}: button '{}' is on no active canvas", line,
                                     click.objectName);
                return;
            case Outcome::Covered:
                engine::Log::warning("[script] line {}: button '{}' is covered by '{}'", line,
                                     click.objectName,
                                     result.cover != nullptr ? result.cover->name() : "?");
                return;
        }
        // A click on a button is also the frame's press, as a tap on the screen would be; the
        // held state stays what it was.
        const bool held = input.pointerHeld();
        input.pressPointer(input.pointerPosition());
        // With the pointer up, press and release make a whole tap. With it already held by
        // something else, a release here would end that hold, so it is left out.
        if (!held) {
            input.releasePointer();
        }
    }
    void operator()(const script::Focus& focus) const {
        input.sendAppEvent(focus.hasFocus ? AppEvent::FocusGained : AppEvent::FocusLost);
    }
    void operator()(const script::Pause& pause) const {
        input.sendAppEvent(pause.paused ? AppEvent::Paused : AppEvent::Resumed);
    }
    void operator()(const script::Home&) const {
        // The hook is only tested, not called, and without it the three notices still go out.
        if (!player.hooks_.homeKey) {
            engine::Log::warning(
                "[script] line {}: 'home' cannot set the host's home-key flag in this build", line);
        }
        input.sendAppEvent(AppEvent::HomeKey);
        input.sendAppEvent(AppEvent::FocusLost);
        input.sendAppEvent(AppEvent::Paused);
    }
    // Mirrors `home` in reverse: that loses focus and then pauses, so this resumes and then
    // regains focus.
    void operator()(const script::Return&) const {
        input.sendAppEvent(AppEvent::Resumed);
        input.sendAppEvent(AppEvent::FocusGained);
    }
    void operator()(const script::Network& network) const {
        if (player.hooks_.network) {
            player.hooks_.network(network.reachable);
        } else {
            missingHook("network");
        }
    }
    void operator()(const script::WritePref& pref) const {
        PreferenceStore& store = player.store_;
        std::visit(
            [&](const auto& value) {
                using Value = std::decay_t<decltype(value)>;
                // The type written in the script picks the setter: `pref k int 5` calls setInt and
                // `pref k float 5` setFloat. The last branch takes whatever is left, which is
                // std::string.
                if constexpr (std::is_same_v<Value, int32_t>) {
                    store.setInt(pref.key, value);
                } else if constexpr (std::is_same_v<Value, float>) {
                    store.setFloat(pref.key, value);
                } else {
                    store.setString(pref.key, value);
                }
            },
            pref.value);
    }
    void operator()(const script::Autoplay& autoplay) const {
        if (player.hooks_.autoplay) {
            player.hooks_.autoplay(autoplay.on);
        } else {
            missingHook("autoplay");
        }
    }
    void operator()(const script::Quit&) const { player.quitRequested_ = true; }
};

// The commands are copied, so the Script may go away afterwards. The store and the hooks are held
// by reference and must outlive the player; a hook filled in later is still seen, as each is
// looked up when its command runs.
ScriptPlayer::ScriptPlayer(const Script& script, PreferenceStore& store, const RunHooks& hooks)
    : commands_(script.commands()), store_(store), hooks_(hooks) {}

void ScriptPlayer::pumpEvents(engine::World& engine, engine::Input& input) {
    // With the clock at 0.9999999999 the slack gives 1.0000000009, so a command at 1.0 is due in
    // this frame.
    const double now = engine.time().realtimeSinceStartup() + kTimeSlack;
    // The quit flag is read again before each command, so one that follows `quit` does not run
    // even at the same time. All commands that are due run in this one frame, however late they
    // are.
    while (!quitRequested_ && next_ < commands_.size() && commands_[next_].time <= now) {
        // `next_` moves on before the command runs, so the walk never takes the same command
        // twice.
        const ScriptCommand& command = commands_[next_++];
        apply(command, engine, input);
        // The observer is told after apply returns, also for a command that only gave a warning,
        // and for `quit` itself.
        if (observer_) {
            observer_(command);
        }
    }
}

// Leaves `next_` and the observer alone and does not look at the quit flag, so a direct call
// neither shifts the script's own progress nor gets observed.
void ScriptPlayer::apply(const ScriptCommand& command, engine::World& engine,
                         engine::Input& input) {
    engine::guarded("script command", [&] {
        std::visit(Applier{*this, engine, input, command.line}, command.action);
    });
}

}  // namespace quenzo
