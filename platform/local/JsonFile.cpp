#include "platform/local/JsonFile.h"

#include "engine/core/Log.h"

#include <fstream>
#include <sstream>

namespace quenzo {

using engine::Log;

std::optional<nlohmann::json> JsonFile::read(const std::filesystem::path& file,
                                             std::string_view logPrefix) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::error("{} cannot read {}", logPrefix, file.string());
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
    if (document.is_discarded()) {
        Log::error("{} {} is not valid JSON; starting from empty", logPrefix, file.string());
        return std::nullopt;
    }
    return document;
}

bool JsonFile::write(const std::filesystem::path& file, const nlohmann::json& document,
                     std::string_view logPrefix) {
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        out.flush();
        if (!out) {
            Log::error("{} cannot write {}", logPrefix, temporary.string());
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error) {
        Log::error("{} cannot replace {}: {}", logPrefix, file.string(), error.message());
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace quenzo
