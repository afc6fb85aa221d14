// quenzo: parse the command line, set the run up, run it, and report how it went.
#include "app/CommandLine.h"
#include "app/GameHooks.h"
#include "app/HeadlessRunner.h"
#include "app/RunHooks.h"
#include "app/Session.h"
#include "app/ToastOverlay.h"
#include "app/WallClock.h"
#include "app/WindowRunner.h"
#include "engine/audio/AudioDeviceSdl.h"
#include "engine/core/Log.h"
#include "engine/input/SdlEventSource.h"
#include "engine/render/RendererGL.h"
#include "engine/render/SoftwareRasterThreads.h"
#include "engine/runtime/Engine.h"
#include "engine/system/System.h"
#include "engine/ui/CanvasStack.h"
#include "platform/local/DesktopHost.h"

#include <iostream>

int main(int argc, char** argv) {
    using namespace quenzo;
    // Before any thread of ours starts: it sets the environment the GL driver reads.
    engine::SoftwareRasterThreads::request();

    CommandLine::Result parsed = CommandLine::parse(argc, argv);
    if (!parsed.options) {
        if (parsed.exitCode == 0) {
            std::cout << parsed.message << '\n';
        } else {
            std::cerr << "quenzo: " << parsed.message << '\n';
        }
        return parsed.exitCode;
    }
    const Options& options = *parsed.options;
    engine::Log::setConsoleLevel(options.verbose ? engine::LogLevel::Info
                                                 : engine::LogLevel::Warning);

    RunHooks hooks;
    Session::Prepared prepared = Session::prepare(options, hooks);
    if (!prepared.session) {
        std::cerr << "quenzo: " << prepared.error << '\n';
        return CommandLine::kUsageError;
    }

    Session& session = *prepared.session;
    hooks.homeKey = [&session] { session.host().homeKeyPressed(); };
    hooks.network = [&session](bool reachable) {
        session.engine().services().get<engine::System>().setNetworkOverride(reachable);
    };
    // The bot and the state line reach into the game; the session reads the hooks when it runs.
    ConnectedGame game = connectGame(session.engine(), hooks, options);

    WallClock clock;
    if (Runner* replay = session.replayRunner()) {
        session.run(*replay);
        return 0;
    }
    if (options.headless) {
        HeadlessRunner runner(options.fps, HeadlessRunner::frameLimit(options), clock);
        session.run(runner);
        return 0;
    }

    // The window opens only once nothing can refuse the run any more.
    WindowRunner::Created window = WindowRunner::create(options, clock);
    if (!window.runner) {
        std::cerr << "quenzo: " << window.error << '\n';
        return 1;
    }
    ToastOverlay& toast = ToastOverlay::create(session.engine());
    session.host().setToastDrawer(
        [&toast](const std::string& text, int length) { toast.show(text, length); });
    engine::CanvasStack canvases;
    engine::UiDrawList canvasDrawList;
    window.runner->renderer().setUiSource([&session, &canvases, &canvasDrawList] {
        canvases.buildDrawList(session.engine(), canvasDrawList);
        return &canvasDrawList;
    });
    session.engine().setAudioDevice(engine::AudioDeviceSdl::createOrNull());
    session.run(*window.runner);
    return window.runner->screenshotFailed() ? 1 : 0;
}
