/*
 * Prepares a run to be recorded or replayed. open() loads a recording and puts its seed and scene
 * into the options; settings(), startFrom() and restoreStateFiles() then supply the recorded
 * starting state in place of the local one. attach() comes after these: its header uses the
 * preferences startFrom() captured, and it moves the loaded recording into the player that
 * replayRunner() returns. finish() closes the file being recorded.
 */
#include "app/RunRecording.h"

#include "app/RecordingPlayer.h"
#include "app/RecordingWriter.h"
#include "app/ScriptPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/OutsideText.h"
#include "engine/runtime/Engine.h"
#include "engine/system/OutsideFile.h"
#include "engine/system/StateFile.h"
#include "engine/system/WholeFile.h"
#include "platform/PreferenceStore.h"
#include "platform/Settings.h"
#include "platform/local/LocalServices.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <variant>

namespace quenzo {

namespace {

// The settings file a run reads and its bytes; none without a file, or when it cannot be read
// (the run then logs why and takes the defaults; a replay takes them without that line).
struct SettingsFile {
    std::string name;
    std::string bytes;
};
std::optional<SettingsFile> settingsFileOf(const std::optional<std::filesystem::path>& given) {
    constexpr std::size_t kMaxSettingsBytes = 1024 * 1024;
    const std::optional<std::filesystem::path> file = Settings::fileToLoad(given);
    // The name ends the one-line `settings N NAME` item, which a newline in it would cut in two.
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
    // A local copy of the values, so deleting keys from the store cannot disturb the loop over
    // them.
    const nlohmann::ordered_json stored = store.allValues();
    for (const auto& item : stored.items()) {
        store.deleteKey(item.key());
    }
    // The store holds ints, finite floats and texts; a recording of a real run has nothing else.
    auto isInt = [](const nlohmann::json& value) {
        // The parser keeps non-negative integers as unsigned, and is_number_integer() is true for
        // those as well, so they are tested first: read as int64_t, 18446744073709551615 would
        // turn into -1 and pass. With a 32-bit int, 2147483647 is accepted and 2147483648 is not.
        return value.is_number_unsigned()
                   ? value.get<uint64_t>() <= uint64_t{std::numeric_limits<int>::max()}
                   : value.is_number_integer() &&
                         value.get<int64_t>() >= std::numeric_limits<int>::min() &&
                         value.get<int64_t>() <= std::numeric_limits<int>::max();
    };
    auto isFloat = [](const nlohmann::json& value) {
        // Rejects a double beyond float's range, such as 1e39. A whole float keeps its type
        // through a recording, since the JSON library writes it as 3.0 and not 3.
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
        // A file that is absent or cannot be read gets no entry, and restoreStateFiles() then
        // writes none under that name.
        if (read.bytes) {
            files.emplace_back(std::string(name), std::move(*read.bytes));
        }
    }
    return files;
}

}  // namespace

std::unique_ptr<RunRecording> RunRecording::open(Options& options, std::string& error) {
    std::optional<Recording> recording;
    if (options.replayFile) {
        LoadedRecording loaded = Recording::load(*options.replayFile);
        // A refused file returns null with the reason in `error` and leaves the options as they
        // were.
        if (!loaded.recording) {
            error = "--replay: refused: " + loaded.error;
            return nullptr;
        }
        recording = std::move(loaded.recording);
        options.seed = recording->seed;
        options.scene = recording->scene;
        options.headless = true;
    }
    return std::unique_ptr<RunRecording>(new RunRecording(options, std::move(recording)));
}

RunRecording::RunRecording(const Options& options, std::optional<Recording> recording)
    : options_(options), recording_(std::move(recording)) {}

RunRecording::~RunRecording() = default;

std::optional<std::string> RunRecording::refusalOf(const Script& script) const {
    if (!options_.recordFile) {
        return std::nullopt;
    }
    for (const ScriptCommand& command : script.commands()) {
        // The argument is not looked at, so `autoplay off` is refused too. The message
        // dereferences options_.scriptFile, which must be set whenever the script has such a
        // command.
        if (std::holds_alternative<script::Autoplay>(command.action)) {
            return fmt::format(
                "--record: refused: '{}' line {}: the bot's taps are not "
                "recorded, so 'autoplay' would not replay",
                options_.scriptFile->string(), command.line);
        }
    }
    return std::nullopt;
}

Settings RunRecording::settings() const {
    if (!recording_) {
        return Settings::load(options_.settingsFile);
    }
    // A replay does not read a settings file of its own: a recording without settings text means
    // the defaults, even when options_ names a file.
    return recording_->settingsText
               ? Settings::fromFileText(*recording_->settingsText, recording_->settingsName)
               : Settings::defaults();
}

void RunRecording::startFrom(PreferenceStore& store) {
    if (recording_) {
        restorePreferences(store, recording_->prefsJson);
    }
    // Stored texts and keys need not be UTF-8 (a script or another program may have put any
    // bytes there); they are recorded with replacement characters, as the trace writes them.
    if (options_.recordFile) {
        // An indent of -1 keeps the JSON on one line, as the header's `prefs` item needs. With the
        // default error handler, dump() would throw on bytes that are not UTF-8.
        startingPrefs_ =
            store.allValues().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
}

void RunRecording::restoreStateFiles(const std::filesystem::path& dataFolder) const {
    if (!recording_) {
        return;
    }
    // The known names are removed first because the recording lists only the files it found; a
    // leftover from another run would otherwise stay. With the error_code overload, a failed
    // removal does not throw.
    for (const std::string_view name : LocalServices::kStateFiles) {
        std::error_code error;
        std::filesystem::remove(dataFolder / name, error);
    }
    for (const auto& [name, bytes] : recording_->files) {
        std::string error;
        if (!engine::WholeFile::write(dataFolder / name, bytes, error)) {
            engine::Log::warning("[replay] cannot restore the recorded '{}': {}", name, error);
        }
    }
}

std::optional<std::string> RunRecording::attach(engine::Engine& engine, ScriptPlayer& player,
                                                const std::filesystem::path& dataFolder) {
    if (options_.recordFile) {
        const std::optional<SettingsFile> settingsFile = settingsFileOf(options_.settingsFile);
        RecordingWriter::Header header{.seed = options_.seed.value_or(Options::kDefaultSeed),
                                       .scene = options_.scene,
                                       .settingsText = std::nullopt,
                                       .settingsName = {},
                                       .prefsJson = startingPrefs_,
                                       .files = stateFilesIn(dataFolder)};
        if (settingsFile) {
            header.settingsText = settingsFile->bytes;
            header.settingsName = settingsFile->name;
        }
        recorder_ = RecordingWriter::open(*options_.recordFile, std::move(header), &player);
        if (!recorder_) {
            return fmt::format("--record: cannot write '{}'", options_.recordFile->string());
        }
        // The observer holds a plain pointer, so recorder_ must live as long as the player may
        // call it.
        player.setCommandObserver([recorder = recorder_.get()](const ScriptCommand& command) {
            recorder->writeCommand(command);
        });
        engine.setEventSource(recorder_.get());
    }
    if (recording_) {
        // The optional still holds a value afterwards, but a moved-from one, so settings(),
        // startFrom() and restoreStateFiles() must not be called after this.
        replay_ = std::make_unique<RecordingPlayer>(std::move(*recording_), player);
    }
    return std::nullopt;
}

// Null when nothing is replayed; the caller then needs another runner.
Runner* RunRecording::replayRunner() {
    return replay_.get();
}

// True when nothing was recorded; false means a write failed and the file may be incomplete.
bool RunRecording::finish() {
    return !recorder_ || recorder_->finish();
}

}  // namespace quenzo
