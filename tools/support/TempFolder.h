// makeTempFolder: a fresh folder of this user's under the system's temp folder, for the tests,
// benchmarks and fixture tools. Whoever makes it removes it. POSIX only (mkdtemp).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace quenzo::tools {

// The folder's name is the prefix and six random characters; empty when it cannot be made.
inline std::filesystem::path makeTempFolder(std::string_view prefix) {
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    std::string pattern =
        ((error ? std::filesystem::path("/tmp") : temp) / (std::string(prefix) + "-XXXXXX"))
            .string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return pattern;
}

}  // namespace quenzo::tools
