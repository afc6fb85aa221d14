/*
 * Keeps the scenes in a list whose position is the build index, and holds at most one load
 * request. Both load() forms check their argument and pass a valid one to request(), which only
 * stores the index. The World later collects it with takePending() and records the loaded scene
 * with setActive().
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace quenzo::engine {

void SceneManager::registerScene(std::string name, Builder builder) {
    scenes_.push_back({std::move(name), std::move(builder)});
}

bool SceneManager::isRegistered(std::string_view name) const {
    for (const Entry& entry : scenes_) {
        if (entry.name == name) {
            return true;
        }
    }
    return false;
}

void SceneManager::load(std::string_view name) {
    for (std::size_t i = 0; i < scenes_.size(); ++i) {
        // Where two scenes share a name, the first registered wins; the other can still be loaded
        // by index.
        if (scenes_[i].name == name) {
            request(static_cast<int>(i));
            return;
        }
    }
    trace_.write("scene", {{"event", "requested"}, {"name", name}, {"index", -1}});
    Log::error("[scene] cannot load scene '{}': it is not registered", name);
    trace_.write("scene", {{"event", "failed"}, {"name", name}, {"index", -1}});
}

void SceneManager::load(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        trace_.write("scene", {{"event", "requested"}, {"name", ""}, {"index", buildIndex}});
        Log::error("[scene] cannot load scene index {}: no scene has that index", buildIndex);
        trace_.write("scene", {{"event", "failed"}, {"name", ""}, {"index", buildIndex}});
        return;
    }
    request(buildIndex);
}

void SceneManager::request(int index) {
    trace_.write("scene", {{"event", "requested"}, {"name", scene(index).name}, {"index", index}});
    pending_ = index;
}

std::optional<int> SceneManager::takePending() {
    std::optional<int> pending = pending_;
    // Cleared on taking, so a request is handed out once and one made afterwards counts as new.
    pending_.reset();
    return pending;
}

void SceneManager::setActive(int index) {
    activeIndex_ = index;
    // scene() does no range check, so the index must be that of a registered scene.
    activeName_ = scene(index).name;
}

}  // namespace quenzo::engine
