// The menu scene in an in-process run (SceneRun.h), with the desktop host, a scripted ad network
// and an analytics recorder, for front-end and launch-ad tests.
//
// Reachability reads as connected unless a test says otherwise; every address the game opens
// is read back from the trace.
#pragma once

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Button.h"
#include "platform/AdSdk.h"
#include "platform/Analytics.h"
#include "platform/local/DesktopHost.h"
#include "platform/local/JavaBridgeLocal.h"
#include "tests/support/SceneRun.h"
#include "tests/support/ScriptedAdSdk.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace quenzo::test {

class RecordingAnalytics : public Analytics {
public:
    void logEvent(const std::string& name,
                  const std::vector<AnalyticsParameter>& parameters) override {
        events.push_back({name, parameters});
    }
    struct Event {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
    };
    std::vector<Event> events;
};

// One run of the game's services and engine; a test may make several, one after the other.
class MenuRun : public SceneRun {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    MenuRun() {
        engine::Log::setConsoleEnabled(false);
        system.setNetworkOverride(true);
    }
    virtual ~MenuRun() { engine::Log::setConsoleEnabled(true); }

    // The run's services; call before the first scene loads. `http` may be null; without a
    // `network` the run gets a scripted ad network (`sdk`).
    void startServices(engine::HttpClient* http = nullptr,
                       std::unique_ptr<AdSdk> network = nullptr) {
        servicesStarted = true;
        engine::Services& provided = engine.services();
        if (http != nullptr) {
            provided.provide(*http);
        }
        if (network) {
            provided.provide<AdSdk>(std::move(network));
        } else {
            auto ads = std::make_unique<ScriptedAdSdk>();
            sdk = ads.get();
            provided.provide<AdSdk>(std::move(ads));
        }
        auto recorder = std::make_unique<RecordingAnalytics>();
        analytics = recorder.get();
        provided.provide<Analytics>(std::move(recorder));
        provided.provide<JavaBridge>(std::make_unique<JavaBridgeLocal>(host));
    }

    void load(const char* scene) {
        engine.scenes().load(scene);
        engine.loadPendingScene();
        engine.frame(kFrame);
    }
    void startMenu() {
        if (!servicesStarted) {
            startServices();
        }
        load("FirstScene");
    }
    void run(double seconds) {
        const long frames = std::lround(seconds / kFrame);
        for (long i = 0; i < frames; ++i) {
            engine.frame(kFrame);
        }
    }
    // Presses the active button of that name, as the script's `click` does, in the next frame.
    void click(const std::string& name) {
        engine::SceneObject* object = engine.find(name);
        ASSERT_NE(object, nullptr) << "no active object " << name;
        engine::Button* button = object->getComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << name << " is not a button";
        EXPECT_TRUE(button->click()) << name;
        engine.frame(kFrame);
    }
    void back() {
        backPending = true;
        engine.frame(kFrame);
    }
    // The menu canvas's object of that name, shown or not.
    engine::SceneObject& menuObject(const std::string& name) const {
        engine::SceneObject* found = descendant(*engine.find("Canvas"), name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    static engine::SceneObject* descendant(engine::SceneObject& root, const std::string& name) {
        if (root.name() == name) {
            return &root;
        }
        for (engine::Transform* child : root.transform().children()) {
            if (engine::SceneObject* found = descendant(child->sceneObject(), name)) {
                return found;
            }
        }
        return nullptr;
    }
    // Whether an object of that name exists and is active in the hierarchy.
    bool shown(const std::string& name) const { return engine.find(name) != nullptr; }
    std::vector<std::string> openedAddresses() const {
        std::vector<std::string> addresses;
        for (const auto& line : trace.lines("url")) {
            addresses.push_back(line["address"]);
        }
        return addresses;
    }

    TraceCapture trace{engine.trace()};
    engine::LogCapture log;
    DesktopHost host{engine.trace()};
    bool servicesStarted = false;
    ScriptedAdSdk* sdk = nullptr;
    RecordingAnalytics* analytics = nullptr;
};

class MenuFixture : public ::testing::Test, public MenuRun {};

}  // namespace quenzo::test
