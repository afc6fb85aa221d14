/*
 * Both load calls fold their two handlers into one guarded answer and hand it to the network. An
 * empty answer means there is no network, so the null sdk is never dereferenced.
 */
#include "ads/LatestAdLoad.h"

#include "engine/core/MainThreadQueue.h"

#include <optional>
#include <utility>

namespace quenzo {

void LatestAdLoad::load(AdSdk* sdk, engine::MainThreadQueue& mainThread, AdFormat format,
                        const std::string& unitId, Loaded loaded, Failed failed) {
    if (AdSdk::LoadDone done = answerFor(sdk, mainThread, std::move(loaded), std::move(failed))) {
        sdk->load(format, unitId, std::move(done));
    }
}

void LatestAdLoad::loadAppOpen(AdSdk* sdk, engine::MainThreadQueue& mainThread,
                               const std::string& unitId, AdOrientation orientation, Loaded loaded,
                               Failed failed) {
    if (AdSdk::LoadDone done = answerFor(sdk, mainThread, std::move(loaded), std::move(failed))) {
        sdk->loadAppOpen(unitId, orientation, std::move(done));
    }
}

AdSdk::LoadDone LatestAdLoad::answerFor(AdSdk* sdk, engine::MainThreadQueue& mainThread,
                                        Loaded loaded, Failed failed) {
    // Counted before the network check, so even a request without a network outdates earlier ones.
    // With request 1 in flight, a second load makes the counter 2; answer 1 then finds 2 != 1 and
    // is dropped.
    const std::uint64_t request = ++*latest_;
    const std::weak_ptr<std::uint64_t> latest = latest_;
    const auto current = [latest, request] {
        const std::shared_ptr<std::uint64_t> newest = latest.lock();
        return newest && *newest == request;
    };
    if (sdk == nullptr) {
        if (failed) {
            mainThread.post([current, failed = std::move(failed)] {
                // Checked when the task runs, not when posted: a newer load may come in between.
                if (current()) {
                    failed({0, "no ad network in this run"});
                }
            });
        }
        return {};
    }
    return [current, loaded = std::move(loaded), failed = std::move(failed)](
               std::shared_ptr<Ad> ad, std::optional<AdError> error) {
        if (!current()) {
            if (ad) {
                ad->destroy();
            }
            return;
        }
        // An ad wins over an error given with it. `loaded` is called unchecked, so it must not be
        // empty.
        if (ad) {
            loaded(std::move(ad));
        } else if (failed) {
            failed(error.value_or(AdError{}));
        }
    };
}

}  // namespace quenzo
