#include "platform/local/JsonFile.h"

#include "engine/core/Log.h"
#include "engine/core/OutsideFile.h"
#include "engine/core/OutsideJson.h"
#include "engine/system/PrivateFile.h"

#include <fstream>

namespace quenzo {

using engine::Log;

namespace {

// The game's own state files are a few kilobytes; anything this large was not written by it.
constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;

}  // namespace

std::optional<nlohmann::json> JsonFile::read(const std::filesystem::path& file,
                                             std::string_view logPrefix) {
    engine::OutsideFile::Read text = engine::OutsideFile::read(file, kMaxBytes);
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
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    std::error_code error;
    // A leftover from an earlier failed write may carry another mode.
    std::filesystem::remove(temporary, error);
    engine::PrivateFile::create(temporary);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        out.flush();
        if (!out) {
            Log::error("{} cannot write {}", logPrefix, temporary.string());
            out.close();
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, file, error);
    if (error) {
        Log::error("{} cannot replace {}: {}", logPrefix, file.string(), error.message());
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace quenzo
