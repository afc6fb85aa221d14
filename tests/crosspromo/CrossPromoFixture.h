// CrossPromoFixture: a run with the promotion component, a grid host and an HTTP client that
// trusts the test CA, for the cross-promotion tests. The server is the test's own; the catalogue,
// icon and video helpers write what a studio would publish.
#pragma once

#include "crosspromo/CrossPromotionAds.h"
#include "crosspromo/ShowCrossPromoGames.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/image/ImageCodec.h"
#include "engine/net/HttpClientCurl.h"
#include "engine/runtime/Engine.h"
#include "engine/system/System.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/Settings.h"
#include "scenes/CrossPromoGrid.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/StudioServer.h"
#include "tests/support/TestServices.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace quenzo::test {

inline constexpr const char* kCataloguePath =
    "/games/android/newcrosspromotion/gamespromotion.JSON";
inline constexpr const char* kIconFolder = "/games/android/newcrosspromotion/300x300/";

// A request path as the file below the server's folder that answers it.
inline std::string served(const std::string& path) {
    return path.substr(1);
}

// A JPEG of one colour, `side` pixels square.
inline std::string iconBytes(std::uint8_t red, int side = 32) {
    engine::Picture picture{side, side, {}};
    for (int i = 0; i < side * side; ++i) {
        picture.rgba.insert(picture.rgba.end(), {red, 90, 160, 255});
    }
    const std::vector<std::uint8_t> jpeg = engine::ImageCodec::encodeJpeg(picture, 90);
    return {jpeg.begin(), jpeg.end()};
}

// One game entry: {"packagename_imagename_gamename": [package, image, name]}.
inline std::string game(const std::string& package, const std::string& image,
                        const std::string& name) {
    return R"({"packagename_imagename_gamename":[")" + package + R"(",")" + image + R"(",")" +
           name + R"("]})";
}

inline std::string video(const std::string& package, const std::string& name,
                         const std::string& title, const std::string& url) {
    return R"({"packagename_videoname_gamename_url":[")" + package + R"(",")" + name + R"(",")" +
           title + R"(",")" + url + R"("]})";
}

inline std::string catalogue(const std::vector<std::string>& games,
                             const std::vector<std::string>& videos = {}) {
    std::string text = R"({"GameDetails":[)";
    for (std::size_t i = 0; i < games.size(); ++i) {
        text += (i ? "," : "") + games[i];
    }
    text += "]";
    if (!videos.empty()) {
        text += R"(,"VideoPromotionDetails":[)";
        for (std::size_t i = 0; i < videos.size(); ++i) {
            text += (i ? "," : "") + videos[i];
        }
        text += "]";
    }
    return text + "}";
}

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class CrossPromoFixture {
public:
    // `base` is the server's origin; empty keeps the built-in placeholder.
    // `client` stands in for the real HTTP client when given; `adjust` changes the settings.
    explicit CrossPromoFixture(const std::string& base, const std::string& tag = "gamequit",
                               std::unique_ptr<engine::HttpClient> client = nullptr,
                               const std::function<void(Settings&)>& adjust = {})
        : trace(engine.trace()) {
        engine::Log::setConsoleEnabled(false);
        Settings settings;
        if (adjust) {
            adjust(settings);
        }
        if (!base.empty()) {
            settings.crossPromotionBaseUrl = base;
        }
        settings.caFile = StudioServer::caFile();
        services.settings(settings);
        services.sharedFonts();
        if (!client) {
            client = std::make_unique<engine::HttpClientCurl>(
                engine::HttpClientOptions{.caFile = StudioServer::caFile(), .stallSeconds = 3.0},
                engine.externalWork());
        }
        http = &services.http(std::move(client));
        promotion = &engine.createObject("CrossPromotionAds").addComponent<CrossPromotionAds>();
        host = &engine.createObject("MoreGamesPanel");
        host->addComponent<engine::RectTransform>();
        host->setActive(false);
        area = &engine.createObject("Grid", host);
        area->addComponent<engine::RectTransform>();
        show = &addCrossPromoGrid(engine, *host, tag, *area, {820, 560}, {170, 232}, 48.0f);
    }

    std::filesystem::path resources() const { return data.path() / "Resources"; }
    std::filesystem::path icon(const std::string& name) const {
        return resources() / "Icons" / (name + ".jpg");
    }
    std::filesystem::path videoFile(const std::string& name) const {
        return resources() / "Videos" / (name + ".mp4");
    }
    void cache(const std::filesystem::path& file, const std::string& bytes) const {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

    // Shows the grid (its screen is switched on) and runs the frame that builds it.
    void open() {
        host->setActive(false);
        host->setActive(true);
        frames(2);
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.frame(1.0 / 60.0);
        }
    }

    // Frames until `done`, bounded by the wall clock (requests and workers are real).
    bool runUntil(const std::function<bool()>& done, double seconds = 10.0) {
        const auto giveUp = std::chrono::steady_clock::now() +
                            std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (!done() && std::chrono::steady_clock::now() < giveUp) {
            engine.frame(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // Frames for a while of wall time, so late answers and workers have their chance.
    void runFor(double seconds) {
        runUntil([] { return false; }, seconds);
    }

    // The grid's buttons, in order, by caption.
    std::vector<std::string> captions() const {
        std::vector<std::string> out;
        for (engine::SceneObject* button : engine.findAllWithTag("prototype")) {
            if (button->activeInHierarchy() && !button->isDestroyed() &&
                button->transform().childCount() >= 2) {
                out.push_back(button->transform()
                                  .child(1)
                                  .sceneObject()
                                  .getComponent<engine::Text>()
                                  ->text());
            }
        }
        return out;
    }

    ScratchFolder data{"crosspromo"};
    engine::Engine engine;
    TestServices services{engine};
    TraceCapture trace;
    engine::System& system = services.headlessSystem(data.path());
    engine::HttpClient* http = nullptr;
    CrossPromotionAds* promotion = nullptr;
    engine::SceneObject* host = nullptr;
    engine::SceneObject* area = nullptr;
    ShowCrossPromoGames* show = nullptr;
};

}  // namespace quenzo::test
