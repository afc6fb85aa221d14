// quenzo in a browser: the command line from the page's address, the run set up as on the
// desktop, and the frames handed to the browser.
//
// The page (tools/web/site/) has fetched the files the command line names and loaded the data
// folder from the browser's storage before this runs. What differs from the desktop: the data
// folder defaults to the page's stored folder, `--trace console` writes the trace's lines to the
// browser's console, a window run's frames come from the browser (BrowserLoop) and main returns
// while they go on; a headless run runs to its end inside main. When the run ends the page
// stores the data folder one last time and shows its closing card.
#include "app/CommandLine.h"
#include "app/GameHooks.h"
#include "app/HeadlessRunner.h"
#include "app/RunHooks.h"
#include "app/Session.h"
#include "app/ToastOverlay.h"
#include "app/WallClock.h"
#include "app/web/BrowserLoop.h"
#include "engine/audio/AudioDeviceSdl.h"
#include "engine/core/Log.h"
#include "engine/render/RendererGL.h"
#include "engine/runtime/Engine.h"
#include "engine/system/System.h"
#include "engine/ui/CanvasStack.h"
#include "platform/local/DesktopHost.h"

#include <emscripten.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Where the page keeps the folder it stores in the browser (IndexedDB).
constexpr const char* kStoredFolder = "/data";

// clang-format off
EM_JS(void, quenzo_page_persist, (), {
    if (Module.quenzoPersist) Module.quenzoPersist();
});

EM_JS(void, quenzo_page_ended, (int status), {
    if (Module.quenzoEnded) Module.quenzoEnded(status);
});
// clang-format on

// Everything a run holds, alive from main to the run's end: main returns while the browser
// calls the frames, so none of it may live on main's stack.
struct PageRun {
    quenzo::RunHooks hooks;
    std::unique_ptr<quenzo::Session> session;
    quenzo::ConnectedGame game;
    quenzo::WallClock clock;
    std::unique_ptr<quenzo::BrowserLoop> loop;
    quenzo::engine::CanvasStack canvases;
    quenzo::engine::UiDrawList canvasDrawList;
    quenzo::engine::Subscription persistHook;
};

PageRun* run = nullptr;

void endRun(int status) {
    if (run->session) {
        run->session->finish();
    }
    run->persistHook.reset();
    delete run;
    run = nullptr;
    quenzo_page_ended(status);
}

// The page's words in place of a shell's: `--trace console` names the console, and the data
// folder is the stored one unless --data-dir says otherwise.
std::vector<std::string> pageArguments(int argc, char** argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    bool dataDir = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "--data-dir" || arguments[i].starts_with("--data-dir=")) {
            dataDir = true;
        }
        if (arguments[i] == "--trace" && i + 1 < arguments.size() &&
            arguments[i + 1] == "console") {
            arguments[i + 1] = "/dev/stdout";
        }
    }
    if (!dataDir) {
        arguments.insert(arguments.begin() + 1, {"--data-dir", kStoredFolder});
    }
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quenzo;

    std::vector<std::string> arguments = pageArguments(argc, argv);
    std::vector<char*> pointers;
    for (std::string& argument : arguments) {
        pointers.push_back(argument.data());
    }
    CommandLine::Result parsed =
        CommandLine::parse(static_cast<int>(pointers.size()), pointers.data());
    if (!parsed.options) {
        if (parsed.exitCode == 0) {
            std::cout << parsed.message << '\n';
        } else {
            std::cerr << "quenzo: " << parsed.message << '\n';
        }
        quenzo_page_ended(parsed.exitCode);
        return parsed.exitCode;
    }
    const Options& options = *parsed.options;
    engine::Log::setConsoleLevel(options.verbose ? engine::LogLevel::Info
                                                 : engine::LogLevel::Warning);

    run = new PageRun;
    Session::Prepared prepared = Session::prepare(options, run->hooks);
    if (!prepared.session) {
        std::cerr << "quenzo: " << prepared.error << '\n';
        delete run;
        quenzo_page_ended(CommandLine::kUsageError);
        return CommandLine::kUsageError;
    }
    run->session = std::move(prepared.session);
    Session& session = *run->session;
    run->hooks.homeKey = [&session] { session.host().homeKeyPressed(); };
    run->hooks.network = [&session](bool reachable) {
        session.engine().services().get<engine::System>().setNetworkOverride(reachable);
    };
    run->game = connectGame(session.engine(), run->hooks, options);
    // Each frame's committed preferences go on to the browser's storage (after the session's
    // own end-of-frame flush, which was added first).
    run->persistHook = session.engine().addEndOfFrameHook([] { quenzo_page_persist(); });

    if (options.headless) {
        HeadlessRunner runner(options.fps, HeadlessRunner::frameLimit(options), run->clock);
        session.run(runner);
        run->session.reset();
        endRun(0);
        return 0;
    }

    BrowserLoop::Created created = BrowserLoop::create(options, run->clock);
    if (!created.loop) {
        std::cerr << "quenzo: " << created.error << '\n';
        run->session.reset();
        endRun(1);
        return 1;
    }
    run->loop = std::move(created.loop);
    ToastOverlay& toast = ToastOverlay::create(session.engine());
    session.host().setToastDrawer(
        [&toast](const std::string& text, int length) { toast.show(text, length); });
    run->loop->renderer().setUiSource([] {
        run->canvases.buildDrawList(run->session->engine(), run->canvasDrawList);
        return &run->canvasDrawList;
    });
    session.engine().setAudioDevice(engine::AudioDeviceSdl::createOrNull());
    session.start();
    run->loop->start(
        session.engine(), [&session] { return session.stopRequested(); }, [] { endRun(0); });
    return 0;
}
