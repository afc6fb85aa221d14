#include "engine/system/WholeFile.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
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

}  // namespace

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
    const int writeError = writeAll(fd, bytes);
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
    return true;
}

bool WholeFile::write(const std::filesystem::path& file, std::string_view text,
                      std::string& error) {
    return write(file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                 error);
}

}  // namespace quenzo::engine
