/*
 * Turns the options into a running game and takes it down again. The recording first adjusts the
 * options, then the settings file, script, scene and folder are checked, and then the trace,
 * services and event source are joined to the engine. The engine owns the services, while the
 * session owns the player and the recording attached to it, so the order of teardown matters. A
 * run goes through start(), frames that poll stopRequested(), and finish(). The log observer ties
 * the global log to this run's trace.
 */
#include "app/Session.h"

#include "app/ExecutableFolder.h"
#include "app/QuenzoProduct.h"
#include "app/RunRecording.h"
#include "app/Runner.h"
#include "app/ScriptPlayer.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/OutsideText.h"
#include "engine/core/Trace.h"
#include "engine/runtime/Engine.h"
#include "engine/system/Platform.h"
#include "engine/system/PrivateFile.h"
#include "engine/system/System.h"
#include "engine/ui/Fonts.h"
#include "platform/Settings.h"
#include "platform/local/DesktopHost.h"
#include "platform/local/LocalServices.h"
#include "platform/local/PreferenceStoreSqlite.h"
#include "platform/local/RunServices.h"
#include "scenes/Scenes.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <system_error>

namespace quenzo {

std::optional<std::filesystem::path> Session::defaultDataFolder() {
    const std::optional<std::filesystem::path> userData =
        engine::makePlatform()->userFolder(engine::Platform::UserFolder::Data);
    if (!userData) {
        return std::nullopt;
    }
    return *userData / QuenzoProduct::describe().folderName;
}

// Takes the options as the recording left them and seeds the engine at once. No service exists
// yet, so store() and host() work only after prepare() has provided theirs.
Session::Session(const Options& options, const RunHooks& hooks)
    : options_(options),
      hooks_(hooks),
      engine_(std::make_unique<engine::Engine>(options.seed.value_or(Options::kDefaultSeed))) {}

// The observer writes into the engine's trace, so it goes first. The engine was handed the player
// and the recording without owning them, so both must outlive it; by declaration order alone the
// engine would be destroyed last.
Session::~Session() {
    stopTracing();
    services_.reset();
    // The engine takes the world down, then the services in reverse order of provision.
    engine_.reset();
    recording_.reset();
    player_.reset();
}

PreferenceStore& Session::store() {
    return engine_->services().get<PreferenceStore>();
}

DesktopHost& Session::host() {
    return engine_->services().get<DesktopHost>();
}

// A refusal is a null session with its reason. Once the Session exists, an early return destroys
// it, and the destructor takes down the part already built, so no exit needs clean-up of its own.
Session::Prepared Session::prepare(const Options& given, const RunHooks& hooks) {
    // The recording may change this copy, and the set-up below reads the copy. `given` keeps what
    // the caller asked for, which the replay refusal further down needs.
    Options options = given;
    std::string replayError;
    std::unique_ptr<RunRecording> recording = RunRecording::open(options, replayError);
    if (!recording) {
        return {nullptr, replayError};
    }

    if (options.settingsFile) {
        if (std::optional<std::string> refusal = Settings::refusalOf(*options.settingsFile)) {
            return {nullptr, "--settings: " + *refusal};
        }
    }

    // Without a script file an empty Script goes on to the player, so stopRequested() has a player
    // to ask in every run.
    Script script;
    if (options.scriptFile) {
        ScriptParseResult parsed = Script::load(*options.scriptFile);
        if (!parsed.script) {
            return {nullptr, parsed.error};
        }
        script = std::move(*parsed.script);
    }
    if (std::optional<std::string> unrecordable = recording->refusalOf(script)) {
        return {nullptr, *unrecordable};
    }

    std::unique_ptr<Session> session(new Session(options, hooks));
    session->recording_ = std::move(recording);
    engine::Engine& engine = *session->engine_;
    registerScenes(engine.scenes());
    if (!engine.scenes().isRegistered(options.scene)) {
        const std::string scene = engine::OutsideText::escaped(options.scene);
        // A replay takes its scene from the recording, so the message names that file instead of
        // the --scene option.
        if (given.replayFile) {
            return {nullptr, fmt::format("--replay: refused: '{}': no scene is named '{}'",
                                         given.replayFile->string(), scene)};
        }
        std::vector<std::string> names;
        for (int index = 0; index < engine.scenes().sceneCount(); ++index) {
            names.push_back(engine.scenes().sceneName(index));
        }
        return {nullptr, fmt::format("--scene: no scene is named '{}'; the scenes are {}", scene,
                                     fmt::join(names, ", "))};
    }

    const std::optional<std::filesystem::path> dataFolder =
        options.dataDir ? options.dataDir : defaultDataFolder();
    if (!dataFolder) {
        return {nullptr, "no data folder: HOME and XDG_DATA_HOME are unset; pass --data-dir"};
    }
    std::error_code error;
    // The store, the state files and the SDK services below all use this folder, so failing to
    // make it ends the run here.
    engine::PrivateFile::createFolder(*dataFolder, error);
    if (error) {
        return {nullptr, fmt::format("--data-dir: cannot create '{}': {}", dataFolder->string(),
                                     error.message())};
    }

    engine::Trace& trace = engine.trace();
    if (options.traceFile) {
        if (!trace.open(options.traceFile->string())) {
            return {nullptr,
                    fmt::format("--trace: cannot write '{}'", options.traceFile->string())};
        }
        trace.setClock(0.0, 0);
        session->logObserver_ =
            engine::Log::addObserver([&trace](engine::LogLevel level, std::string_view text) {
                trace.write("log", {{"level", engine::logLevelName(level)}, {"text", text}});
            });
    }

    // From here on nothing refuses the run: bad settings or a bad store are logged and fall back.
    // The services, in the order the header gives.
    session->services_ = std::make_unique<RunServices>(engine, QuenzoProduct::describe());
    RunServices& services = *session->services_;
    const Settings& settings = services.settings(session->recording_->settings());
    services
        .system(options.headless ? engine::RunMode::Headless : engine::RunMode::Window, *dataFolder)
        .setAssetFolder(ExecutableFolder::find() / "assets");
    // The font bakes while the store opens and the window comes up.
    services.fonts(settings);
    std::unique_ptr<PreferenceStore> opened = PreferenceStoreSqlite::open(*dataFolder);
    // The recording gets the store before it becomes a service that others can reach. After the
    // move `opened` is null and only `store` may be used.
    session->recording_->startFrom(*opened);
    PreferenceStore& store = services.preferences(std::move(opened));
    services.http(settings);
    // State files go back before the SDK services are built on the same folder.
    session->recording_->restoreStateFiles(*dataFolder);
    services.sdkServices(
        settings, *dataFolder,
        options.headless ? LocalServices::DesktopOutput::Off : LocalServices::DesktopOutput::On,
        options.seed.value_or(Options::kDefaultSeed));

    // The Home key from the window, the script or a replay sets the host's flag.
    engine.setHomeKeyHandler([&hooks] {
        // main fills the hook in after prepare() returns, so it is tested at each key press, not
        // once here.
        if (hooks.homeKey) {
            hooks.homeKey();
        }
    });
    session->player_ = std::make_unique<ScriptPlayer>(script, store, hooks);
    engine.setEventSource(session->player_.get());
    if (std::optional<std::string> unwritable =
            session->recording_->attach(engine, *session->player_, *dataFolder)) {
        return {nullptr, *unwritable};
    }
    return {std::move(session), {}};
}

Runner* Session::replayRunner() {
    return recording_->replayRunner();
}

void Session::run(Runner& runner) {
    start();
    runner.run(*engine_, [this] { return stopRequested(); });
    finish();
}

// The autoplay hook is called before the scene is loaded, so the choice is made by the time the
// scene is built. The runner then begins with a scene in place.
void Session::start() {
    if (options_.autoplay) {
        if (hooks_.autoplay) {
            engine::guarded("autoplay hook", [&] { hooks_.autoplay(true); });
        } else {
            engine::Log::warning("[app] --autoplay has no effect in this build");
        }
    }
    engine_->scenes().load(options_.scene);
    engine_->loadPendingScene();
    // Texts take the font when first drawn, but a headless run draws none: the font is taken
    // here, once it has baked while the scene was built, so a font setting that cannot be used
    // is reported in every run.
    engine_->services().get<engine::Fonts>().defaultFont();
}

// A script's `quit` or the game's own exit (the quit panel) ends the run the same way.
bool Session::stopRequested() {
    return player_->quitRequested() || host().exitRequested();
}

// Log lines still reach the trace until stopTracing(), so a recording failure shows there, and the
// state line is written while the trace is open.
void Session::finish() {
    if (!recording_->finish()) {
        engine::Log::error("[app] could not write the whole recording to '{}'",
                           options_.recordFile->string());
    }
    store().flush();
    writeStateLine();
    stopTracing();
}

void Session::writeStateLine() {
    if (!engine_->trace().isOpen()) {
        return;  // the line would go nowhere, and a large store makes it costly
    }
    // With no state hook the line is still written, with RunState's default values.
    RunState state;
    if (hooks_.state) {
        engine::guarded("state hook", [&] { state = hooks_.state(); });
    }
    engine_->trace().write(
        "state",
        {
            {"scene", engine_->scenes().activeSceneName()},
            {"score", state.score},
            {"best", state.best},
            {"game_over", state.gameOver},
            {"rings_placed", state.ringsPlaced},
            {"results",
             {{"shown", state.resultsShown},
              {"high_score_text", state.highScoreText},
              {"score_text", state.scoreText}}},
            {"loss",
             {{"cause", state.lossCause},
              {"ring", state.lossRing},
              {"ring_in_play", state.lossRingInPlay}}},
            {"promotion", {{"shown", state.promotionShown}, {"title", state.promotionTitle}}},
            {"frames", engine_->time().frameCount()},
            {"prefs", store().allValues()},
        });
}

// An id of 0 means there is no observer, so the destructor's call after finish() does nothing. The
// observer is removed before the trace closes, so no log line is sent to a closed trace.
void Session::stopTracing() {
    if (logObserver_ != 0) {
        engine::Log::removeObserver(logObserver_);
        logObserver_ = 0;
        engine_->trace().close();
    }
}

}  // namespace quenzo
