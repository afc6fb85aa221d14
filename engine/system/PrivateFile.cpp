/*
 * Creates folders and files with owner-only permissions given in the creating call itself, so
 * there is no moment at which others could open them.
 */
#include "engine/system/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quenzo::engine {

bool PrivateFile::createFolder(const std::filesystem::path& folder, std::error_code& error) {
    error.clear();
    if (std::filesystem::is_directory(folder, error)) {
        return true;
    }
    // Parents come first, by recursion; it stops at an existing folder, at the root (its own
    // parent) or at a relative path's first part.
    if (folder.has_parent_path() && folder.parent_path() != folder &&
        !createFolder(folder.parent_path(), error)) {
        return false;
    }
    if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
        error = std::error_code(errno, std::generic_category());
        return false;
    }
    // EEXIST may mean that another process just made the folder, which is fine, or that a file
    // holds the name, which fails here.
    if (!std::filesystem::is_directory(folder, error)) {
        error = std::make_error_code(std::errc::not_a_directory);
        return false;
    }
    return true;
}

bool PrivateFile::createEmptyFile(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

bool PrivateFile::mayWrite(const std::filesystem::path& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

}  // namespace quenzo::engine
