// The video player: decoding the default promotion video on one core, the main thread's work per
// frame while a video plays at the window's size (the hand-over to the texture, its upload and
// its draw through the GL renderer, on a virtual display of its own), and the memory a playing
// video holds. The video is the one the build copies beside the binaries (assets/).
#include "app/ExecutableFolder.h"
#include "bench/AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/render/RendererGL.h"
#include "engine/render/WindowSdl.h"
#include "engine/runtime/Engine.h"
#include "engine/shared/UiDrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasStack.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"
#include "tests/app/VirtualDisplay.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace quenzo::engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kRenderWidth = 540;
constexpr int kRenderHeight = 960;

std::filesystem::path defaultVideo() {
    return ExecutableFolder::find() / "assets/video/default-promotion.mp4";
}

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// Every picture of the default video at its own size, on this thread alone (the player's worker
// does the same on its one thread). realtime_ratio: seconds of video decoded per second.
void VideoDecodeTheDefaultVideoAtItsOwnSize(benchmark::State& state) {
    std::atomic<bool> cancel{false};
    std::vector<uint8_t> rgba;
    double videoSeconds = 0.0;
    double wallSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        VideoDecoder decoder(cancel);
        std::string error;
        if (!decoder.open(defaultVideo(), {}, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        rgba.assign(decoder.frameBytes(), 0);
        double seconds = 0.0;
        double last = 0.0;
        while (decoder.next(rgba, seconds, error) == VideoDecoder::Result::Frame) {
            last = seconds;
        }
        videoSeconds += last + decoder.frameDuration();
        wallSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["realtime_ratio"] = videoSeconds / wallSeconds;
}
BENCHMARK(VideoDecodeTheDefaultVideoAtItsOwnSize)->Unit(benchmark::kMillisecond);

// A canvas with the player's texture on a RawImage over all of it.
struct VideoScene {
    // Without `playing`, the same picture without a player: a still texture of the same size.
    explicit VideoScene(Engine& engine, bool playing = true) {
        World::BuildScope build(engine);
        SceneObject& canvas = engine.createObject("Canvas");
        canvas.addComponent<Canvas>();
        canvas.addComponent<RectTransform>();
        SceneObject& screen = engine.createObject("video", &canvas);
        screen.addComponent<RectTransform>().stretchToParent();
        image = &screen.addComponent<RawImage>();
        if (!playing) {
            image->setTexture(std::make_shared<Texture>(
                "still", kRenderWidth, kRenderHeight,
                std::vector<uint8_t>(std::size_t{kRenderWidth} * kRenderHeight * 4, 128)));
            return;
        }
        player = &screen.addComponent<VideoPlayer>();
        player->isLooping = true;
        player->renderWidth = kRenderWidth;
        player->renderHeight = kRenderHeight;
        player->clip = std::make_shared<VideoClip>(VideoClip{"default", defaultVideo()});
    }

    // Frames until the player is prepared (the worker takes milliseconds); false after 10 s.
    bool waitUntilPrepared(Engine& engine) {
        if (!player) {
            return true;
        }
        for (int i = 0; i < 600 && !player->isPrepared(); ++i) {
            engine.frame(kFrame);
            std::this_thread::sleep_for(std::chrono::duration<double>(kFrame));
        }
        image->setTexture(player->texture());
        return player->isPrepared();
    }

    RawImage* image = nullptr;
    VideoPlayer* player = nullptr;
};

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

// Runs paced frames (60 a second, as a window's are, so the worker runs beside them as it would
// in play) and reports the median and 99th percentile of each frame's own work (`frame`, the
// sleep to the next frame excluded) and its allocations.
template <typename Frame>
void measurePacedFrames(benchmark::State& state, const Frame& frame) {
    constexpr int kWarmUp = 60;
    constexpr int kMeasured = 600;
    std::vector<double> work;
    long long allocations = 0;
    for (auto _ : state) {
        work.clear();
        for (int i = 0; i < kWarmUp + kMeasured; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const long long before = bench::allocationCount();
            frame();
            const auto end = std::chrono::steady_clock::now();
            if (i >= kWarmUp) {
                work.push_back(std::chrono::duration<double, std::milli>(end - start).count());
                allocations += bench::allocationCount() - before;
            }
            std::this_thread::sleep_until(start + std::chrono::duration<double>(kFrame));
        }
        const double median = percentile(work, 0.5);
        state.SetIterationTime(median / 1000.0);
        state.counters["median_ms"] = median;
        state.counters["p99_ms"] = percentile(work, 0.99);
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(work.size() * state.iterations());
}

// The main thread's share of a playing 540 x 960 video in a headless frame: the frame pump's
// hand-over of the picture due to the texture (every other frame at 30 fps).
void VideoMainThreadHandOverWhilePlaying(benchmark::State& state) {
    Log::setConsoleEnabled(false);
    Engine engine;
    VideoScene scene(engine);
    if (!scene.waitUntilPrepared(engine)) {
        state.SkipWithError("the default video did not prepare");
        return;
    }
    const uint64_t firstVersion = scene.player->texture()->version();
    measurePacedFrames(state, [&] { engine.frame(kFrame); });
    state.counters["pictures_changed"] = scene.player->texture()->version() > firstVersion;
    Log::setConsoleEnabled(true);
}
BENCHMARK(VideoMainThreadHandOverWhilePlaying)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A whole frame of a 540 x 960 window (software GL on a virtual display of its own) showing the
// video full screen, up to the presented buffer: with the argument 1 the playing video (its
// hand-over, the texture's upload when a new picture came, the draw), with 0 a still texture of
// the same size, so the difference is the video's share.
void VideoWindowFrameShowingAVideo(benchmark::State& state) {
    auto display = test::VirtualDisplay::start(kRenderWidth, kRenderHeight);
    if (!display) {
        state.SkipWithError("no Xvfb to open a window on");
        return;
    }
    WindowSdl::Options options;
    options.width = kRenderWidth;
    options.height = kRenderHeight;
    options.vsync = false;
    auto window = WindowSdl::create(options);
    if (!window.window) {
        state.SkipWithError(window.error.c_str());
        return;
    }
    auto renderer = RendererGL::create(*window.window);
    if (!renderer.renderer) {
        state.SkipWithError(renderer.error.c_str());
        return;
    }
    Engine engine;
    UiDrawList ui;
    CanvasStack canvases;
    renderer.renderer->setUiSource([&] {
        canvases.buildDrawList(engine, ui);
        return &ui;
    });
    engine.setRenderer(renderer.renderer.get());
    VideoScene scene(engine, state.range(0) == 1);
    if (!scene.waitUntilPrepared(engine)) {
        state.SkipWithError("the default video did not prepare");
        return;
    }
    measurePacedFrames(state, [&] {
        engine.frame(kFrame);
        window.window->present();
    });
    engine.setRenderer(nullptr);
}
BENCHMARK(VideoWindowFrameShowingAVideo)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Resident memory of a headless engine before and while the default video plays at 540 x 960:
// the worker's decoder, its queue of frames and the texture.
void VideoResidentMemoryWhilePlaying(benchmark::State& state) {
    Log::setConsoleEnabled(false);
    for (auto _ : state) {
        Engine engine;
        engine.frame(kFrame);
        const double idle = residentMegabytes();
        VideoScene scene(engine);
        if (!scene.waitUntilPrepared(engine)) {
            state.SkipWithError("the default video did not prepare");
            return;
        }
        double peak = 0.0;
        for (int i = 0; i < 120; ++i) {
            engine.frame(kFrame);
            std::this_thread::sleep_for(std::chrono::duration<double>(kFrame));
            peak = std::max(peak, residentMegabytes());
        }
        state.counters["idle_mb"] = idle;
        state.counters["playing_mb"] = peak;
        state.counters["extra_mb"] = peak - idle;
    }
    Log::setConsoleEnabled(true);
}
BENCHMARK(VideoResidentMemoryWhilePlaying)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quenzo::engine
