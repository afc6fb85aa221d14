/*
 * Hands an ad to its network and tracks its state; one destroyed while Showing turns Destroyed
 * only when the network calls markShown().
 */
#include "platform/local/AdLocal.h"

#include "platform/local/AdNetworkLocal.h"

namespace quenzo {

AdLocal::AdLocal(AdNetworkLocal& network, std::weak_ptr<bool> networkAlive, AdFormat format,
                 std::string unitId)
    : network_(network),
      networkAlive_(std::move(networkAlive)),
      format_(format),
      unitId_(std::move(unitId)) {}

void AdLocal::show() {
    // The network is held by plain reference, so its liveness token is tested first.
    if (!networkAlive_.expired()) {
        network_.present(shared_from_this());
    }
}

void AdLocal::destroy() {
    if (state_ == State::Showing) {
        destroyedWhileUp_ = true;
    } else {
        state_ = State::Destroyed;
    }
}

void AdLocal::markShown() {
    state_ = destroyedWhileUp_ ? State::Destroyed : State::Shown;
}

std::string AdLocal::mediationAdapterClassName() const {
    return "quenzo.SimulatedAdNetwork";
}

}  // namespace quenzo
