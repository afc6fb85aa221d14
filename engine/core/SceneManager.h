// SceneManager: the registered scenes and the load requests.
//
// Scenes are registered by name with a builder; the build index is the order of registration.
// A load request is carried out by the World at the end of the frame (a later request in the same
// frame replaces an earlier one). Requesting an unregistered scene logs an error, writes a
// "failed" scene trace line and changes nothing. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenzo::engine {

class World;

class Trace;

class SceneManager {
public:
    // Scene requests are recorded in the run's trace.
    explicit SceneManager(Trace& trace) : trace_(trace) {}

    using Builder = std::function<void(World&)>;

    void registerScene(std::string name, Builder builder);
    bool isRegistered(std::string_view name) const;
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    // The name of the scene registered at that index, 0 <= buildIndex < sceneCount().
    const std::string& sceneName(int buildIndex) const { return scene(buildIndex).name; }

    void load(std::string_view name);
    void load(int buildIndex);

    // The scene last loaded; empty name and index -1 before the first load.
    const std::string& activeSceneName() const { return activeName_; }
    int activeSceneIndex() const { return activeIndex_; }
    bool hasPendingLoad() const { return pending_.has_value(); }

private:
    friend class World;

    struct Entry {
        std::string name;
        Builder builder;
    };

    void request(int index);
    // The World's side: takes the pending request, if any.
    std::optional<int> takePending();
    const Entry& scene(int index) const { return scenes_[static_cast<std::size_t>(index)]; }
    void setActive(int index);

    Trace& trace_;
    std::vector<Entry> scenes_;
    std::optional<int> pending_;
    std::string activeName_;
    int activeIndex_ = -1;
};

}  // namespace quenzo::engine
