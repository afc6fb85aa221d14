#include "engine/system/PrivateFile.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace quenzo::engine {

bool PrivateFile::createFolder(const std::filesystem::path& folder, std::error_code& error) {
    error.clear();
    if (std::filesystem::is_directory(folder, error)) {
        return true;
    }
    if (folder.has_parent_path() && folder.parent_path() != folder &&
        !createFolder(folder.parent_path(), error)) {
        return false;
    }
    if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
        error = std::error_code(errno, std::generic_category());
        return false;
    }
    if (!std::filesystem::is_directory(folder, error)) {
        error = std::make_error_code(std::errc::not_a_directory);
        return false;
    }
    return true;
}

}  // namespace quenzo::engine
