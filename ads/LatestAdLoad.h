// LatestAdLoad: a controller's ad loads, of which only the newest counts.
//
// Each load() makes every answer still on its way stale. A stale answer, or one arriving after the
// controller that holds this member has gone, is destroyed unseen; the handlers run only for the
// newest request while the controller lives, so they may use it directly. Without an ad network
// the failure (when a handler for it is given) is posted to the main thread, as a network would
// answer a frame later. Main thread only.
#pragma once

#include "platform/Ad.h"
#include "platform/AdSdk.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace quenzo {
namespace engine {
class MainThreadQueue;
}

class LatestAdLoad {
public:
    using Loaded = std::function<void(std::shared_ptr<Ad> ad)>;
    using Failed = std::function<void(const AdError& error)>;

    // Asks `sdk` (null: no network in this run) for one ad; an empty `failed` ignores failures.
    void load(AdSdk* sdk, engine::MainThreadQueue& mainThread, AdFormat format,
              const std::string& unitId, Loaded loaded, Failed failed = {});
    // The same for an app-open ad laid out for the orientation.
    void loadAppOpen(AdSdk* sdk, engine::MainThreadQueue& mainThread, const std::string& unitId,
                     AdOrientation orientation, Loaded loaded, Failed failed = {});

private:
    // The network's answer for a new request: handed on while it is the newest, else destroyed.
    // Null when there is no network, after the failure (if wanted) was posted.
    AdSdk::LoadDone answerFor(AdSdk* sdk, engine::MainThreadQueue& mainThread, Loaded loaded,
                              Failed failed);

    // The newest request's number; answers hold it weakly, so they outlive nothing.
    std::shared_ptr<std::uint64_t> latest_ = std::make_shared<std::uint64_t>(0);
};

}  // namespace quenzo
