#include "ads/RemoteConfigSucessEventAssignReward.h"

namespace quenzo {

void RemoteConfigSucessEventAssignReward::Invoke() const {
    // Indexed: a listener may add another one while being told.
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
        std::function<void()> listener = listeners_[i];
        listener();
    }
}

}  // namespace quenzo
