#include "app/Session.h"

#include "app/Runner.h"
#include "app/ScriptPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/net/HttpClientCurl.h"
#include "engine/system/PrivateFile.h"
#include "engine/system/System.h"
#include "engine/ui/Font.h"
#include "platform/Preferences.h"
#include "platform/Settings.h"
#include "platform/local/LocalServices.h"
#include "platform/local/PreferenceStoreSqlite.h"
#include "scenes/Scenes.h"

#include <fmt/format.h>

#include <cstdlib>
#include <system_error>

namespace quenzo {

namespace {

constexpr uint64_t kDefaultSeed = 1;

}  // namespace

std::optional<std::filesystem::path> Session::defaultDataFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid by the desktop's rules and are ignored.
    if (dataHome != nullptr && std::filesystem::path(dataHome).is_absolute()) {
        return std::filesystem::path(dataHome) / "quenzo";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "quenzo";
    }
    return std::nullopt;
}

Session::Session(const Options& options, const RunHooks& hooks)
    : options_(options),
      hooks_(hooks),
      engine_(std::make_unique<engine::Engine>(options.seed.value_or(kDefaultSeed))) {}

Session::~Session() {
    stopTracing();
    // The world goes first, while the store its components may still write to is here.
    player_.reset();
    services_.reset();
    http_.reset();
    engine_.reset();
    if (store_) {
        Preferences::set(nullptr);
    }
}

Session::Prepared Session::prepare(const Options& options, const RunHooks& hooks) {
    Script script;
    if (options.scriptFile) {
        ScriptParseResult parsed = Script::load(*options.scriptFile);
        if (!parsed.script) {
            return {nullptr, parsed.error};
        }
        script = std::move(*parsed.script);
    }

    std::unique_ptr<Session> session(new Session(options, hooks));
    engine::Engine& engine = *session->engine_;
    registerScenes(engine.scenes());
    if (!engine.scenes().isRegistered(options.scene)) {
        return {nullptr, fmt::format("--scene: no scene is named '{}'", options.scene)};
    }

    const std::optional<std::filesystem::path> dataFolder =
        options.dataDir ? options.dataDir : defaultDataFolder();
    if (!dataFolder) {
        return {nullptr, "no data folder: HOME and XDG_DATA_HOME are unset; pass --data-dir"};
    }
    std::error_code error;
    engine::PrivateFile::createFolder(*dataFolder, error);
    if (error) {
        return {nullptr, fmt::format("--data-dir: cannot create '{}': {}", dataFolder->string(),
                                     error.message())};
    }

    engine::Trace& trace = engine::Trace::instance();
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
    Settings::setCurrent(Settings::load(options.settingsFile));
    // The font bakes while the store opens and the window comes up.
    engine::Font::setDefaultPath(Settings::current().fontPath);
    engine::Font::prepareDefaultFont();
    session->store_ = PreferenceStoreSqlite::open(*dataFolder);
    PreferenceStore& store = *session->store_;
    Preferences::set(&store);
    engine.addEndOfFrameHook([&store] { store.flush(); });

    const Settings& settings = Settings::current();
    engine::System& system = engine::System::instance();
    system.setRunMode(options.headless ? engine::RunMode::Headless : engine::RunMode::Window);
    system.setDataFolder(*dataFolder);
    session->http_ = std::make_unique<engine::HttpClientCurl>(
        engine::HttpClientOptions{.caFile = settings.caFile,
                                  .allowLoopbackHttp = settings.allowLoopbackHttp},
        engine.externalWork());
    engine::HttpClient& http = *session->http_;
    engine.addFramePump([&http] { http.pump(); });
    session->services_ = std::make_unique<LocalServices>(
        engine, http, settings, *dataFolder,
        options.headless ? LocalServices::DesktopOutput::Off : LocalServices::DesktopOutput::On,
        options.seed.value_or(kDefaultSeed));

    session->player_ = std::make_unique<ScriptPlayer>(script, store, hooks);
    engine.setEventSource(session->player_.get());
    return {std::move(session), {}};
}

void Session::run(Runner& runner) {
    if (options_.autoplay) {
        if (hooks_.autoplay) {
            engine::guarded("autoplay hook", [&] { hooks_.autoplay(true); });
        } else {
            engine::Log::warning("[app] --autoplay has no effect in this build");
        }
    }
    engine_->scenes().load(options_.scene);
    engine_->loadPendingScene();
    // A script's `quit` or the game's own exit (the quit panel) ends the run the same way.
    runner.run(*engine_,
               [this] { return player_->quitRequested() || services_->host().exitRequested(); });
    store_->flush();
    writeStateLine();
    stopTracing();
}

void Session::writeStateLine() {
    if (!engine::Trace::instance().isOpen()) {
        return;  // the line would go nowhere, and a large store makes it costly
    }
    RunState state;
    if (hooks_.state) {
        engine::guarded("state hook", [&] { state = hooks_.state(); });
    }
    engine::Trace::instance().write("state", {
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
                                                 {"frames", engine_->time().frameCount()},
                                                 {"prefs", store_->allValues()},
                                             });
}

void Session::stopTracing() {
    if (logObserver_ != 0) {
        engine::Log::removeObserver(logObserver_);
        logObserver_ = 0;
        engine::Trace::instance().close();
    }
}

}  // namespace quenzo
