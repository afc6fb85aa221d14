// The simulated network's test creative in a real window: a shown ad covers the whole picture,
// and a tap on its close button takes it away. Needs a display (Xvfb on CI); skips without one.
#include "platform/local/AdNetworkLocal.h"

#include "engine/core/Log.h"
#include "engine/input/EventSource.h"
#include "engine/render/Camera.h"
#include "engine/render/RendererGL.h"
#include "engine/render/Screenshot.h"
#include "engine/render/WindowSdl.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/CanvasStack.h"
#include "tests/support/TestServices.h"

#include "tests/support/SmallGlWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace quenzo {
namespace {

using namespace engine;

constexpr double kFrame = 1.0 / 60.0;

// A tap (press and release in one frame) at a point, fed in the event phase as the window does.
struct TapEvents : EventSource {
    // Called once per frame before the world reacts, so a test sets `tapAt` first and then draws
    // one frame to deliver the tap.
    void pumpEvents(World&, Input& input) override {
        if (tapAt) {
            input.pressPointer(*tapAt);
            input.releasePointer();
            // Clearing the point makes the tap one-shot. Without this each later frame would press
            // the same spot again.
            tapAt.reset();
        }
    }
    std::optional<Vec2> tapAt;
};

class TestAdCreativeWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no DISPLAY for a GL window";
        }
        Log::setConsoleEnabled(false);
        test::SmallGlWindow opened = test::SmallGlWindow::open();
        ASSERT_TRUE(opened.renderer) << opened.error;
        window = std::move(opened.window);
        renderer = std::move(opened.renderer);
        // The renderer receives a pointer to the fixture's own draw list, refilled on each call,
        // so the fixture has to outlive every frame drawn through this callback.
        renderer->setUiSource([this] {
            canvases.buildDrawList(engine, ui);
            return &ui;
        });
        engine.setRenderer(renderer.get());
        engine.setEventSource(&events);
        services.sharedFonts();
        // A pure green world behind the ad, so every pixel tells whether the creative covers it.
        engine.createObject("Main Camera").addComponent<Camera>().background = {0, 1, 0, 1};

        Settings::AdNetwork formats;
        // With no simulated delay the load can finish within the two frames the test draws before
        // it needs the ad.
        formats[AdFormat::Interstitial].latencySeconds = 0.0;
        network = std::make_unique<AdNetworkLocal>(
            engine, AdNetworkLocal::Config{.formats = formats,
                                           .presentation = AdNetworkLocal::Presentation::Window});
    }

    void TearDown() override {
        // GoogleTest runs this even when SetUp skipped, so it has to cope with members that were
        // never filled. The engine holds plain pointers to the renderer and the event source, and
        // both members are destroyed before the engine, so the pointers are cleared here.
        network.reset();
        engine.setRenderer(nullptr);
        engine.setEventSource(nullptr);
        Log::setConsoleEnabled(true);
    }

    RgbaImage draw() {
        engine.frame(kFrame);
        return Screenshot::readFramebuffer(window->drawableSize());
    }

    // Counts nearly pure green pixels, with some room for rounding: (0, 255, 0) counts, while (0,
    // 200, 0) or a blend such as (60, 255, 60) does not. The `i + 3` bound keeps the four-byte
    // step inside the buffer.
    static int greenPixels(const RgbaImage& image) {
        int count = 0;
        for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
            count += image.rgba[i] < 40 && image.rgba[i + 1] > 215 && image.rgba[i + 2] < 40;
        }
        return count;
    }

    struct Pixel {
        int r, g, b;
    };
    // Takes fractions of the picture from 0 to 1. Scaling by size minus one keeps 1.0 on the last
    // column or row: in a picture 101 pixels wide, x = 0.5 reads column 50 and x = 1.0 column 100.
    static Pixel at(const RgbaImage& image, float x, float y) {
        const int px = static_cast<int>(x * static_cast<float>(image.width - 1));
        const int py = static_cast<int>(y * static_cast<float>(image.height - 1));
        const uint8_t* p = &image.rgba[static_cast<std::size_t>((py * image.width + px) * 4)];
        return {p[0], p[1], p[2]};
    }

    Engine engine;
    test::TestServices services{engine};
    // Declared before the renderer, so that it is destroyed after it.
    std::unique_ptr<WindowSdl> window;
    std::unique_ptr<RendererGL> renderer;
    CanvasStack canvases;
    UiDrawList ui;
    TapEvents events;
    std::unique_ptr<AdNetworkLocal> network;
};

TEST_F(TestAdCreativeWindow, AShownAdCoversTheWholeWindowUntilItsCloseButtonIsPressed) {
    std::shared_ptr<Ad> ad;
    bool closed = false;
    network->load(AdFormat::Interstitial, "window-unit",
                  [&](std::shared_ptr<Ad> loaded, std::optional<AdError>) { ad = loaded; });
    // The baseline: without a fully green picture here, the later zero count would prove nothing
    // about the ad.
    const RgbaImage before = draw();
    EXPECT_EQ(greenPixels(before), before.width * before.height);
    draw();
    ASSERT_TRUE(ad);
    ad->events.closed = [&closed] { closed = true; };

    ad->show();
    draw();
    const RgbaImage shown = draw();
    EXPECT_EQ(greenPixels(shown), 0) << "the creative covers every pixel";
    for (const auto& [x, y] :
         {std::pair{0.02f, 0.02f}, {0.5f, 0.1f}, {0.02f, 0.98f}, {0.98f, 0.98f}, {0.5f, 0.95f}}) {
        const Pixel backdrop = at(shown, x, y);
        EXPECT_LT(backdrop.r, 60) << x << "," << y;
        // The backdrop has to be dark and lean to blue: (20, 25, 40) passes, a plain grey (40, 40,
        // 40) does not.
        EXPECT_GT(backdrop.b, backdrop.r + 15) << x << "," << y;
    }
    const Pixel card = at(shown, 0.12f, 0.3f);
    EXPECT_GT(card.r, 220);
    EXPECT_GT(card.b, 220);
    const Pixel close = at(shown, 0.83f, 0.03f);  // beside its "X"
    EXPECT_GT(close.r, 180);
    EXPECT_LT(close.g, 90);

    draw();
    EXPECT_FALSE(closed) << "in a window the ad waits for the player";
    // The player's tap on the close button, through the engine's pointer phase.
    events.tapAt = Vec2{0.889f, 0.0625f};
    // One frame has to deliver the tap, close the ad and draw the world without it, since this
    // same picture is checked for green.
    const RgbaImage after = draw();
    EXPECT_TRUE(closed);
    EXPECT_EQ(greenPixels(after), after.width * after.height);
}

}  // namespace
}  // namespace quenzo
