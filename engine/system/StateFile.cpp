#include "engine/system/StateFile.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quenzo::engine {

namespace {

// Opens the file for appending without following a link or waiting on a FIFO; -1 with errno set
// otherwise (ELOOP for a link, ENXIO for a FIFO nobody reads, EINVAL for anything else that is
// not a regular file). `size` is the file's size.
int openForAppend(const std::filesystem::path& file, off_t& size) {
    const int fd =
        ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
               S_IRUSR | S_IWUSR);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    size = info.st_size;
    return fd;
}

// Writes all of `text`; on a failure takes back what went in, so the file keeps whole lines.
int appendAll(int fd, off_t size, std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            const int failure = wrote < 0 ? errno : ENOSPC;
            // A half line would spoil the next one too.
            if (done > 0 && ::ftruncate(fd, size) != 0) {
                return errno;
            }
            return failure;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return 0;
}

}  // namespace

OutsideFile::Read StateFile::read(const std::filesystem::path& file, std::size_t maxBytes) {
    return OutsideFile::read(file, maxBytes, OutsideFile::Links::Refuse);
}

bool StateFile::append(const std::filesystem::path& file, std::string_view text,
                       std::size_t rotateBytes, std::string& error) {
    off_t size = 0;
    int fd = openForAppend(file, size);
    if (fd < 0 && (errno == ELOOP || errno == ENXIO || errno == EINVAL)) {
        // Not a file of ours: the entry itself goes (a link, never what it points to).
        std::error_code removeError;
        if (std::filesystem::remove(file, removeError)) {
            fd = openForAppend(file, size);
        } else {
            errno = EINVAL;
        }
    }
    if (fd >= 0 && size > 0 && static_cast<std::size_t>(size) + text.size() > rotateBytes) {
        ::close(fd);
        std::filesystem::path older = file;
        older += ".1";
        std::error_code renameError;
        std::filesystem::rename(file, older, renameError);
        fd = renameError ? -1 : openForAppend(file, size);
        if (renameError) {
            errno = renameError.value();
        }
    }
    if (fd < 0) {
        error = fmt::format("cannot open {}: {}", file.string(),
                            errno == EINVAL ? "not a regular file" : std::strerror(errno));
        return false;
    }
    const int writeError = appendAll(fd, size, text);
    const int closeError = ::close(fd) == 0 ? 0 : errno;
    if (writeError != 0 || closeError != 0) {
        error = fmt::format("cannot write {}: {}", file.string(),
                            std::strerror(writeError != 0 ? writeError : closeError));
        return false;
    }
    return true;
}

}  // namespace quenzo::engine
