// RemoteConfigSucessEventAssignReward: a parameterless notification whose listeners the scene
// adds; the startup gate raises it once the remote trigger is stored. Listeners are told in the
// order added. Main thread only.
#pragma once

#include <functional>
#include <vector>

namespace quenzo {

class RemoteConfigSucessEventAssignReward {
public:
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void Invoke() const;

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace quenzo
