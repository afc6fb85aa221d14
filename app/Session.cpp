#include "app/Session.h"

#include "app/ExecutableFolder.h"
#include "app/QuenzoProduct.h"
#include "app/RecordingPlayer.h"
#include "app/RecordingWriter.h"
#include "app/Runner.h"
#include "app/ScriptPlayer.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/OutsideText.h"
#include "engine/core/Trace.h"
#include "engine/system/OutsideFile.h"
#ifdef __EMSCRIPTEN__
#include "engine/net/web/HttpClientFetch.h"
#else
#include "engine/net/HttpClientCurl.h"
#endif
#include "engine/runtime/Engine.h"
#include "engine/system/FontFiles.h"
#include "engine/system/PrivateFile.h"
#include "engine/system/StateFile.h"
#include "engine/system/System.h"
#include "engine/system/WholeFile.h"
#include "engine/ui/Fonts.h"
#include "platform/Settings.h"
#include "platform/local/DesktopHost.h"
#include "platform/local/LocalServices.h"
#include "platform/local/PreferenceStoreSqlite.h"
#include "scenes/Scenes.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <variant>

namespace quenzo {

namespace {

constexpr uint64_t kDefaultSeed = 1;

// The settings file a run reads and its bytes; none without a file, or when it cannot be read
// (the run then logs why and takes the defaults; a replay takes them without that line).
struct SettingsFile {
    std::string name;
    std::string bytes;
};
std::optional<SettingsFile> settingsFileOf(const std::optional<std::filesystem::path>& given) {
    constexpr std::size_t kMaxSettingsBytes = 1024 * 1024;
    const std::optional<std::filesystem::path> file = Settings::fileToLoad(given);
    if (!file || file->string().find('\n') != std::string::npos) {
        return std::nullopt;
    }
    engine::OutsideFile::Read read = engine::OutsideFile::read(*file, kMaxSettingsBytes);
    if (!read.bytes) {
        return std::nullopt;
    }
    return SettingsFile{file->string(), std::move(*read.bytes)};
}

// Replaces everything in the store with a recording's starting preferences.
void restorePreferences(PreferenceStore& store, const std::string& prefsJson) {
    const nlohmann::ordered_json stored = store.allValues();
    for (const auto& item : stored.items()) {
        store.deleteKey(item.key());
    }
    // The store holds ints, finite floats and texts; a recording of a real run has nothing else.
    auto isInt = [](const nlohmann::json& value) {
        return value.is_number_unsigned()
                   ? value.get<uint64_t>() <= uint64_t{std::numeric_limits<int>::max()}
                   : value.is_number_integer() &&
                         value.get<int64_t>() >= std::numeric_limits<int>::min() &&
                         value.get<int64_t>() <= std::numeric_limits<int>::max();
    };
    auto isFloat = [](const nlohmann::json& value) {
        return value.is_number_float() &&
               std::abs(value.get<double>()) <= std::numeric_limits<float>::max();
    };
    const nlohmann::json recorded = nlohmann::json::parse(prefsJson);
    for (const auto& [key, value] : recorded.items()) {
        if (isInt(value)) {
            store.setInt(key, value.get<int>());
        } else if (isFloat(value)) {
            store.setFloat(key, value.get<float>());
        } else if (value.is_string()) {
            store.setString(key, value.get<std::string>());
        } else {
            engine::Log::warning(
                "[replay] preference '{}' is no int, finite float or text; left out",
                engine::OutsideText::escaped(key));
        }
    }
    store.flush();
}

// The data folder's state files as the services have just read them (a token made at start
// included), to be recorded.
std::vector<std::pair<std::string, std::string>> stateFilesIn(const std::filesystem::path& folder) {
    constexpr std::size_t kMaxStateFileBytes = 1024 * 1024;
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string_view name : LocalServices::kStateFiles) {
        engine::OutsideFile::Read read = engine::StateFile::read(folder / name, kMaxStateFileBytes);
        if (read.bytes) {
            files.emplace_back(std::string(name), std::move(*read.bytes));
        }
    }
    return files;
}

// Puts a recording's state files in place of the data folder's, before the services read them.
void restoreStateFiles(const std::filesystem::path& folder,
                       const std::vector<std::pair<std::string, std::string>>& files) {
    for (const std::string_view name : LocalServices::kStateFiles) {
        std::error_code error;
        std::filesystem::remove(folder / name, error);
    }
    for (const auto& [name, bytes] : files) {
        std::string error;
        if (!engine::WholeFile::write(folder / name, bytes, error)) {
            engine::Log::warning("[replay] cannot restore the recorded '{}': {}", name, error);
        }
    }
}

}  // namespace

std::optional<std::filesystem::path> Session::defaultDataFolder() {
    const std::optional<std::filesystem::path> userData =
        engine::makePlatform()->userFolder(engine::Platform::UserFolder::Data);
    if (!userData) {
        return std::nullopt;
    }
    return *userData / QuenzoProduct::describe().folderName;
}

Session::Session(const Options& options, const RunHooks& hooks)
    : options_(options),
      hooks_(hooks),
      engine_(std::make_unique<engine::Engine>(options.seed.value_or(kDefaultSeed))) {}

Session::~Session() {
    stopTracing();
    flushHook_.reset();
    httpPump_.reset();
    // The engine takes the world down, then the services in reverse order of provision.
    engine_.reset();
    replay_.reset();
    recorder_.reset();
    player_.reset();
}

PreferenceStore& Session::store() {
    return engine_->services().get<PreferenceStore>();
}

DesktopHost& Session::host() {
    return engine_->services().get<DesktopHost>();
}

Session::Prepared Session::prepare(const Options& given, const RunHooks& hooks) {
    std::optional<Recording> recording;
    Options options = given;
    if (given.replayFile) {
        LoadedRecording loaded = Recording::load(*given.replayFile);
        if (!loaded.recording) {
            return {nullptr, "--replay: refused: " + loaded.error};
        }
        recording = std::move(loaded.recording);
        options.seed = recording->seed;
        options.scene = recording->scene;
        options.headless = true;
    }

    if (options.settingsFile) {
        if (std::optional<std::string> refusal = Settings::refusalOf(*options.settingsFile)) {
            return {nullptr, "--settings: " + *refusal};
        }
    }

    Script script;
    if (options.scriptFile) {
        ScriptParseResult parsed = Script::load(*options.scriptFile);
        if (!parsed.script) {
            return {nullptr, parsed.error};
        }
        script = std::move(*parsed.script);
    }
    if (options.recordFile) {
        for (const ScriptCommand& command : script.commands()) {
            if (std::holds_alternative<script::Autoplay>(command.action)) {
                return {nullptr, fmt::format("--record: refused: '{}' line {}: the bot's taps "
                                             "are not recorded, so 'autoplay' would not replay",
                                             options.scriptFile->string(), command.line)};
            }
        }
    }

    std::unique_ptr<Session> session(new Session(options, hooks));
    engine::Engine& engine = *session->engine_;
    registerScenes(engine.scenes());
    if (!engine.scenes().isRegistered(options.scene)) {
        const std::string scene = engine::OutsideText::escaped(options.scene);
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
    engine::Services& services = engine.services();
    const Settings& settings = services.provide(std::make_unique<Settings>(
        !recording ? Settings::load(options.settingsFile)
        : recording->settingsText
            ? Settings::fromFileText(*recording->settingsText, recording->settingsName)
            : Settings::defaults()));
    engine::System& system =
        services.provide(std::make_unique<engine::System>(trace, QuenzoProduct::describe()));
    system.setRunMode(options.headless ? engine::RunMode::Headless : engine::RunMode::Window);
    system.setDataFolder(*dataFolder);
    system.setAssetFolder(ExecutableFolder::find() / "assets");
    // The font bakes while the store opens and the window comes up.
    const std::string fallbackFont = !settings.fallbackFontPath.empty()
                                         ? settings.fallbackFontPath
                                         : system.findFont(engine::FontFiles::kFallbackNames);
    if (fallbackFont.empty()) {
        engine::Log::warning(
            "[ui] no fallback font is installed ({}); characters the font lacks "
            "read as '?'",
            engine::FontFiles::kFallbackNames.front());
    }
    services
        .provide(std::make_unique<engine::Fonts>(
            !settings.fontPath.empty() ? settings.fontPath : engine::Font::installedDefault(),
            fallbackFont))
        .prepareDefaultFont();
    PreferenceStore& store = services.provide(PreferenceStoreSqlite::open(*dataFolder));
    if (recording) {
        restorePreferences(store, recording->prefsJson);
    }
    // Stored texts and keys need not be UTF-8 (a script or another program may have put any
    // bytes there); they are recorded with replacement characters, as the trace writes them.
    const std::string startingPrefs =
        options.recordFile
            ? store.allValues().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
            : "";
    store.traceTo(trace);
    session->flushHook_ = engine.addEndOfFrameHook([&store] { store.flush(); });
#ifdef __EMSCRIPTEN__
    engine::HttpClient& http =
        services.provide<engine::HttpClient>(std::make_unique<engine::HttpClientFetch>(
            engine::HttpClientFetchOptions{.allowLoopbackHttp = settings.allowLoopbackHttp},
            engine.externalWork()));
#else
    engine::HttpClient& http =
        services.provide<engine::HttpClient>(std::make_unique<engine::HttpClientCurl>(
            engine::HttpClientOptions{.caFile = settings.caFile,
                                      .allowLoopbackHttp = settings.allowLoopbackHttp,
                                      .userAgent = QuenzoProduct::describe().userAgent},
            engine.externalWork()));
#endif
    session->httpPump_ = engine.addFramePump([&http] { http.pump(); });
    if (recording) {
        restoreStateFiles(*dataFolder, recording->files);
    }
    LocalServices::provide(
        engine, settings, *dataFolder,
        options.headless ? LocalServices::DesktopOutput::Off : LocalServices::DesktopOutput::On,
        options.seed.value_or(kDefaultSeed));

    // The Home key from the window, the script or a replay sets the host's flag.
    engine.setHomeKeyHandler([&hooks] {
        if (hooks.homeKey) {
            hooks.homeKey();
        }
    });
    session->player_ = std::make_unique<ScriptPlayer>(script, store, hooks);
    engine.setEventSource(session->player_.get());
    if (options.recordFile) {
        const std::optional<SettingsFile> settingsFile = settingsFileOf(options.settingsFile);
        RecordingWriter::Header header{.seed = options.seed.value_or(kDefaultSeed),
                                       .scene = options.scene,
                                       .settingsText = std::nullopt,
                                       .settingsName = {},
                                       .prefsJson = startingPrefs,
                                       .files = stateFilesIn(*dataFolder)};
        if (settingsFile) {
            header.settingsText = settingsFile->bytes;
            header.settingsName = settingsFile->name;
        }
        session->recorder_ =
            RecordingWriter::open(*options.recordFile, std::move(header), session->player_.get());
        if (!session->recorder_) {
            return {nullptr,
                    fmt::format("--record: cannot write '{}'", options.recordFile->string())};
        }
        session->player_->setCommandObserver(
            [recorder = session->recorder_.get()](const ScriptCommand& command) {
                recorder->writeCommand(command);
            });
        engine.setEventSource(session->recorder_.get());
    }
    if (recording) {
        session->replay_ =
            std::make_unique<RecordingPlayer>(std::move(*recording), *session->player_);
    }
    return {std::move(session), {}};
}

Runner* Session::replayRunner() {
    return replay_.get();
}

void Session::run(Runner& runner) {
    start();
    runner.run(*engine_, [this] { return stopRequested(); });
    finish();
}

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
}

// A script's `quit` or the game's own exit (the quit panel) ends the run the same way.
bool Session::stopRequested() {
    return player_->quitRequested() || host().exitRequested();
}

void Session::finish() {
    if (recorder_ && !recorder_->finish()) {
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

void Session::stopTracing() {
    if (logObserver_ != 0) {
        engine::Log::removeObserver(logObserver_);
        logObserver_ = 0;
        engine_->trace().close();
    }
}

}  // namespace quenzo
