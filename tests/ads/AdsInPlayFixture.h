// The menu with its launch flow over at once (launch mode 0, consent given), so the interstitial
// and resume-ad controllers are live on a scripted ad network; a recording audio device; and the
// player's comings and goings: the home key, a return, an ad's own screen taking the focus.
#pragma once

#include "ads/AppOpenAds.h"
#include "ads/InterstitialAds.h"
#include "ads/LaunchAds.h"
#include "engine/audio/AudioDevice.h"
#include "tests/frontend/MenuFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace quenzo::test {

class RecordingAudioDevice : public engine::AudioDevice {
public:
    void playOnce(const engine::AudioClipPtr&, float) override {}
    void playLoop(const engine::AudioClipPtr&, float) override {}
    void stopLoop() override {}
    void setLoopVolume(float) override {}
    void setPaused(bool pausedNow) override { paused = pausedNow; }
    bool paused = false;
};

class AdsInPlayRun : public MenuRun {
public:
    AdsInPlayRun() {
        auto device = std::make_unique<RecordingAudioDevice>();
        audio = device.get();
        engine.setAudioDevice(std::move(device));
        runSettings.adUnits[AdFormat::Interstitial] = "unit-interstitial";
        runSettings.adUnits[AdFormat::AppOpen] = "unit-app-open";
        store.setInt("PrivacyPolicy", 1);
        store.setInt("LaunchAdStatusInRemoteConfig", 0);
    }

    // The menu; the launch flow ends in its first frames and both controllers start.
    void start(Settings::AdShowType showType = Settings::AdShowType::Release) {
        runSettings.adShowType = showType;
        startMenu();
        run(0.1);
    }

    // The player presses the home key: the host records it, the game loses the focus and goes to
    // the background.
    void home() {
        host.homeKeyPressed();
        engine.sendFocus(false);
        sdk->setAppState(AppState::Background);
        engine.frame(kFrame);
    }
    // The player comes back: foreground first, then the focus, as a phone reports them.
    void comeBack() {
        sdk->setAppState(AppState::Foreground);
        engine.sendFocus(true);
        engine.frame(kFrame);
    }
    // A full-screen ad's own screen takes the focus and gives it back: no home key, no
    // background.
    void focusAwayAndBack() {
        engine.sendFocus(false);
        engine.frame(kFrame);
        engine.sendFocus(true);
        engine.frame(kFrame);
    }

    bool coverUp() const { return shown("AppOpenLoadingCanvas"); }
    float timeScale() const { return engine.time().timeScale(); }

    RecordingAudioDevice* audio = nullptr;
};

}  // namespace quenzo::test
