// JsonFile: a JSON document kept whole in one file of the data folder.
//
// The local services keep their state this way (remote values, the notification schedule). The
// file is a state file (engine::StateFile): read and written never through a link. A write
// replaces it whole (engine::WholeFile), so a killed process leaves either the old document or
// the new one, never half of one. Files are created readable by the user only. Reading a file
// that is missing gives nothing; one that cannot be read or parsed is logged with the caller's
// prefix and gives nothing too. Any thread, one writer per file.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string_view>

namespace quenzo {

class JsonFile {
public:
    static std::optional<nlohmann::json> read(const std::filesystem::path& file,
                                              std::string_view logPrefix);
    // False (logged) when the document could not be stored.
    static bool write(const std::filesystem::path& file, const nlohmann::json& document,
                      std::string_view logPrefix);
};

}  // namespace quenzo
