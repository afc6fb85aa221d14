// AdLocal: one ad loaded from the simulated ad network (AdNetworkLocal).
//
// The game holds it as an Ad: it sets the events it cares about, shows it once and destroys it.
// show() hands it to the network, which puts it on screen at its next pump and raises its events
// through raise(); after destroy() no event reaches the game, though an ad already on screen
// stays there until it is closed, as on a phone. A network that has gone leaves it inert. Main
// thread only.
#pragma once

#include "platform/Ad.h"

#include <functional>
#include <memory>
#include <string>

namespace quenzo {

class AdNetworkLocal;

class AdLocal : public Ad, public std::enable_shared_from_this<AdLocal> {
public:
    enum class State { Loaded, Showing, Shown, Destroyed };

    AdLocal(AdNetworkLocal& network, std::weak_ptr<bool> networkAlive, AdFormat format,
            std::string unitId);

    AdFormat format() const override { return format_; }
    const std::string& unitId() const override { return unitId_; }
    bool canShow() const override { return state_ == State::Loaded; }
    void show() override;
    void destroy() override;
    std::string mediationAdapterClassName() const override;

    // ---- The network's side ---------------------------------------------------------------------
    State state() const { return state_; }
    bool wasDestroyed() const { return state_ == State::Destroyed || destroyedWhileUp_; }
    // Taken by the network for the screen, and let go once it has closed.
    void markShowing() { state_ = State::Showing; }
    void markShown();
    // Raises one of its events, unless the game has destroyed it or left the event empty. The
    // handler runs from a copy, so it may replace the event or drop the ad.
    template <typename... Params, typename... Args>
    void raise(std::function<void(Params...)> Events::*event, const Args&... args) {
        if (wasDestroyed() || !(events.*event)) {
            return;
        }
        const std::function<void(Params...)> handler = events.*event;
        handler(args...);
    }

private:
    AdNetworkLocal& network_;
    std::weak_ptr<bool> networkAlive_;
    AdFormat format_;
    std::string unitId_;
    State state_ = State::Loaded;
    // Destroyed while on screen: it stays up, silent, until it closes.
    bool destroyedWhileUp_ = false;
};

}  // namespace quenzo
