#include "engine/system/WholeFile.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace quenzo::engine {

namespace {

// Writes all of `bytes` to `fd`; the errno of the failure otherwise (EFBIG, ENOSPC, EIO, ...).
int writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return wrote < 0 ? errno : ENOSPC;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return 0;
}

// The rename itself reaches the disk with the folder's entry; a folder that cannot be synced
// (some file systems refuse) leaves the rename to the system's own time.
void syncFolder(const std::filesystem::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Removes the temporary files ("<name>.<pid>-<n>.part") of `file` that killed writers left.
void removeStaleTemporaries(const std::filesystem::path& file) {
    const std::string prefix = file.filename().string() + ".";
    std::error_code error;
    std::filesystem::directory_iterator entries(
        file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path(), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (name.starts_with(prefix) && WholeFile::isLeftTemporary(*entries)) {
            std::error_code entryError;
            std::filesystem::remove(entries->path(), entryError);
        }
    }
}

}  // namespace

bool WholeFile::isLeftTemporary(const std::filesystem::directory_entry& entry) {
    // A temporary file is written all through its write; one untouched this long was left by a
    // writer that was killed.
    constexpr auto kLeftAfter = std::chrono::minutes(1);
    if (!entry.path().filename().string().ends_with(".part")) {
        return false;
    }
    std::error_code error;
    const std::filesystem::file_time_type written = entry.last_write_time(error);
    return !error && std::filesystem::file_time_type::clock::now() - written > kLeftAfter;
}

bool WholeFile::write(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                      std::string& error) {
    // A name of its own per write: two writers of one file never share a temporary file.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temporary = file;
    temporary += fmt::format(".{}-{}.part", ::getpid(), ++counter);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) {
        error = fmt::format("cannot create {}: {}", temporary.string(), std::strerror(errno));
        return false;
    }
    int writeError = writeAll(fd, bytes);
    // On the disk before it takes the target's name: after a power cut the name holds the old
    // bytes or the new ones, never an empty or half-written file.
    if (writeError == 0 && ::fsync(fd) != 0) {
        writeError = errno;
    }
    const int closeError = ::close(fd) == 0 ? 0 : errno;
    std::error_code ignored;
    if (writeError != 0 || closeError != 0) {
        error = fmt::format("cannot write {}: {}", temporary.string(),
                            std::strerror(writeError != 0 ? writeError : closeError));
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    std::error_code renameError;
    std::filesystem::rename(temporary, file, renameError);
    if (renameError) {
        error = fmt::format("cannot replace {}: {}", file.string(), renameError.message());
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    syncFolder(file.parent_path());
    removeStaleTemporaries(file);
    return true;
}

bool WholeFile::write(const std::filesystem::path& file, std::string_view text,
                      std::string& error) {
    return write(file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                 error);
}

}  // namespace quenzo::engine
