/*
 * Loads and stores whole JSON documents, reporting failures through the log and the return value.
 * Callers get the same empty result for an absent, unreadable or malformed file and carry on
 * without stored state.
 */
#include "platform/local/JsonFile.h"

#include "engine/core/Log.h"
#include "engine/core/OutsideJson.h"
#include "engine/system/StateFile.h"
#include "engine/system/WholeFile.h"

namespace quenzo {

using engine::Log;

namespace {

// The game's own state files are a few kilobytes; anything this large was not written by it.
constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;

}  // namespace

std::optional<nlohmann::json> JsonFile::read(const std::filesystem::path& file,
                                             std::string_view logPrefix) {
    engine::OutsideFile::Read text = engine::StateFile::read(file, kMaxBytes);
    // Tested before the bytes because a missing file is an ordinary first run and must not be
    // logged as an error.
    if (text.missing) {
        return std::nullopt;
    }
    if (!text.bytes) {
        Log::error("{} cannot read {}: {}", logPrefix, file.string(), text.error);
        return std::nullopt;
    }
    engine::OutsideJson::Parsed parsed = engine::OutsideJson::parse(*text.bytes);
    if (!parsed.ok()) {
        Log::error("{} {} is refused ({}); starting from empty", logPrefix, file.string(),
                   parsed.error);
        return std::nullopt;
    }
    return std::move(parsed.document);
}

bool JsonFile::write(const std::filesystem::path& file, const nlohmann::json& document,
                     std::string_view logPrefix) {
    std::string error;
    if (!engine::WholeFile::write(
            file, document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + '\n',
            error)) {
        Log::error("{} {}", logPrefix, error);
        return false;
    }
    return true;
}

}  // namespace quenzo
