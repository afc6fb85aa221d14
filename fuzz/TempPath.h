// A file or folder of one fuzz run, removed when the run ends.
#pragma once

#include <filesystem>
#include <system_error>

struct TempPath {
    std::filesystem::path path;

    ~TempPath() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};
