// ScriptedAdSdk: an ad network the test drives by hand, for the ad controllers' tests.
//
// Loads are recorded and complete only when the test says so (fill or fail), from the test's
// own thread, which is the engine's main thread between frames. Shown ads stay up until the
// test opens, pays and closes them. The app-state notices go to the listeners on request.
#pragma once

#include "platform/AdSdk.h"

#include <memory>
#include <string>
#include <vector>

namespace quenzo::test {

class ScriptedAdSdk;

class ScriptedAd : public Ad {
public:
    ScriptedAd(AdFormat format, std::string unit, ScriptedAdSdk* network = nullptr)
        : format_(format), unit_(std::move(unit)), network_(network) {}

    AdFormat format() const override { return format_; }
    const std::string& unitId() const override { return unit_; }
    bool canShow() const override { return !shown && !destroyed; }
    void show() override { shown = true; }
    void destroy() override { destroyed = true; }

    // The network's events, delivered as a real ad would (none once destroyed).
    void open();
    void close();
    void pay(const AdValue& value);
    void failToShow(const AdError& error);
    // A rewarded video ran its length.
    void earn(const AdReward& reward = {"coins", 1.0});

    bool shown = false;
    bool destroyed = false;

private:
    AdFormat format_;
    std::string unit_;
    ScriptedAdSdk* network_;
};

class ScriptedAdSdk : public AdSdk {
public:
    struct Load {
        AdFormat format;
        std::string unit;
        LoadDone done;
        AdOrientation orientation = AdOrientation::Portrait;
        bool completed = false;
    };

    void initialize(std::function<void()> done) override;
    void load(AdFormat format, const std::string& unitId, LoadDone done) override;
    void loadAppOpen(const std::string& unitId, AdOrientation orientation, LoadDone done) override;
    std::string testUnitId(AdFormat format) const override;
    void addAppStateListener(std::function<void(AppState)> listener) override;
    void addPresentationListener(std::function<void(AdPresentation)> listener) override;
    // Tells every presentation listener (its ads do, as they open, close or fail to show).
    void presented(AdPresentation event);

    // Completes load `index` with a new ad, which it returns.
    std::shared_ptr<ScriptedAd> fill(std::size_t index);
    // Indices of the loads of a format, or of a unit, oldest first.
    std::vector<std::size_t> loadsOf(AdFormat format) const;
    std::vector<std::size_t> loadsOf(const std::string& unit) const;
    // Fills the latest load of the format, or of the unit.
    std::shared_ptr<ScriptedAd> fillLatest(AdFormat format) { return fill(loadsOf(format).back()); }
    std::shared_ptr<ScriptedAd> fillLatest(const std::string& unit) {
        return fill(loadsOf(unit).back());
    }
    void fail(std::size_t index, AdError error);
    // Tells every listener, in the order they were added.
    void setAppState(AppState state);

    int initializations = 0;
    std::vector<Load> loads;
    std::vector<std::function<void(AppState)>> listeners;
    std::vector<std::function<void(AdPresentation)>> presentationListeners;
};

}  // namespace quenzo::test
