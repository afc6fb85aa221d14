/*
 * Records each load with its callback and leaves it pending until the test calls fill() or fail()
 * with its index. A filled load yields a ScriptedAd tied to this network; the test then plays the
 * ad's life through open(), pay(), earn() and close(). Opening, closing and failing to show reach
 * the network's presentation listeners first, then the ad's own handlers, which stay silent once
 * the ad is destroyed.
 */
#include "tests/support/ScriptedAdSdk.h"

#include <stdexcept>

namespace quenzo::test {

void ScriptedAd::open() {
    if (network_ != nullptr) {
        network_->presented(AdPresentation::Opened);
    }
    if (!destroyed && events.opened) {
        events.opened();
    }
    // Tested again because the opened handler may have destroyed the ad.
    if (!destroyed && events.impression) {
        events.impression();
    }
}

void ScriptedAd::close() {
    if (network_ != nullptr) {
        network_->presented(AdPresentation::Closed);
    }
    if (!destroyed && events.closed) {
        events.closed();
    }
}

void ScriptedAd::pay(const AdValue& value) {
    if (!destroyed && events.paid) {
        events.paid(value);
    }
}

void ScriptedAd::failToShow(const AdError& error) {
    if (network_ != nullptr) {
        network_->presented(AdPresentation::FailedToShow);
    }
    if (!destroyed && events.failedToShow) {
        events.failedToShow(error);
    }
}

void ScriptedAd::earn(const AdReward& reward) {
    if (!destroyed && events.reward) {
        events.reward(reward);
    }
}

void ScriptedAdSdk::initialize(std::function<void()> done) {
    ++initializations;
    // Completes within the call, so the caller's callback runs before initialize() returns.
    if (done) {
        done();
    }
}

void ScriptedAdSdk::load(AdFormat format, const std::string& unitId, LoadDone done) {
    loads.push_back({format, unitId, std::move(done)});
}

void ScriptedAdSdk::loadAppOpen(const std::string& unitId, AdOrientation orientation,
                                LoadDone done) {
    loads.push_back({AdFormat::AppOpen, unitId, std::move(done), orientation});
}

std::string ScriptedAdSdk::testUnitId(AdFormat format) const {
    return "test-" + std::string(adFormatName(format));
}

void ScriptedAdSdk::addAppStateListener(std::function<void(AppState)> listener) {
    listeners.push_back(std::move(listener));
}

void ScriptedAdSdk::addPresentationListener(std::function<void(AdPresentation)> listener) {
    presentationListeners.push_back(std::move(listener));
}

void ScriptedAdSdk::presented(AdPresentation event) {
    for (const auto& listener : presentationListeners) {
        listener(event);
    }
}

std::shared_ptr<ScriptedAd> ScriptedAdSdk::fill(std::size_t index) {
    Load& load = loads.at(index);
    // A load can be filled only once; an index that was never recorded throws from at().
    if (load.completed) {
        throw std::logic_error("load completed twice");
    }
    // Set before the callback runs, so a second fill() from inside it is refused.
    load.completed = true;
    auto ad = std::make_shared<ScriptedAd>(load.format, load.unit, this);
    load.done(ad, std::nullopt);
    return ad;
}

void ScriptedAdSdk::fail(std::size_t index, AdError error) {
    Load& load = loads.at(index);
    load.completed = true;
    // A null ad with an error marks failure, where fill() passes an ad and no error.
    load.done(nullptr, std::move(error));
}

void ScriptedAdSdk::setAppState(AppState state) {
    for (const auto& listener : listeners) {
        listener(state);
    }
}

// Completed loads are included: for formats A, B, A, asking for A gives 0 and 2. fillLatest()
// takes the last index, so it needs at least one match, and that load must still be pending.
std::vector<std::size_t> ScriptedAdSdk::loadsOf(AdFormat format) const {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < loads.size(); ++i) {
        if (loads[i].format == format) {
            found.push_back(i);
        }
    }
    return found;
}

std::vector<std::size_t> ScriptedAdSdk::loadsOf(const std::string& unit) const {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < loads.size(); ++i) {
        if (loads[i].unit == unit) {
            found.push_back(i);
        }
    }
    return found;
}

}  // namespace quenzo::test
