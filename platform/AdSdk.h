// AdSdk: the advertising network: initialisation, loading ads, application state notices.
//
// The advertising controllers call it through service<AdSdk>(). Loads complete later, never
// inside load(); every callback (load result, the ad's own events, foreground/background notices)
// reaches the game on the main thread. Main thread only.
#pragma once

#include "platform/Ad.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace quenzo {

enum class AppState { Foreground, Background };

// How an app-open ad is laid out: the game's own orientation.
enum class AdOrientation { Portrait, LandscapeLeft };

// What became of a full-screen ad the game asked to show.
enum class AdPresentation { Opened, Closed, FailedToShow };

class AdSdk {
public:
    // Exactly one of the two is set: the loaded ad, or why none came.
    using LoadDone = std::function<void(std::shared_ptr<Ad> ad, std::optional<AdError> error)>;

    virtual ~AdSdk() = default;

    // Starts the network; `done` (may be empty) runs once it is ready.
    virtual void initialize(std::function<void()> done) = 0;
    // Requests one ad of `format` for the unit.
    virtual void load(AdFormat format, const std::string& unitId, LoadDone done) = 0;
    // Requests one app-open ad laid out for the orientation; a network that has a single layout
    // loads it as load() does.
    virtual void loadAppOpen(const std::string& unitId, AdOrientation /*orientation*/,
                             LoadDone done) {
        load(AdFormat::AppOpen, unitId, std::move(done));
    }
    // The network's published test unit of a format: the unit every advertising controller
    // asks for in Testing mode.
    virtual std::string testUnitId(AdFormat format) const = 0;
    // Called when the application moves to the foreground or the background; listeners are
    // called in the order added.
    virtual void addAppStateListener(std::function<void(AppState)> listener) = 0;
    // Called as any of this network's full-screen ads opens, closes or fails to show, whoever
    // holds it and whether or not its holder has destroyed it meanwhile (so the one place that
    // knows what is on screen is never left waiting for a close nobody hears).
    virtual void addPresentationListener(std::function<void(AdPresentation)> listener) = 0;
};

}  // namespace quenzo
