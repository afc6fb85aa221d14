// ScratchFolder: a fresh folder under the system's temp folder, removed with everything in it
// when the object goes. For tests that need files on disk.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quenzo::test {

class ScratchFolder {
public:
    // The folder's name starts with the prefix, to tell leftovers apart.
    explicit ScratchFolder(std::string_view prefix = "quenzo");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // Writes a file below the folder, making the folders on the way; returns its path.
    std::filesystem::path write(const std::filesystem::path& relative,
                                std::string_view content) const;

private:
    std::filesystem::path path_;
};

}  // namespace quenzo::test
