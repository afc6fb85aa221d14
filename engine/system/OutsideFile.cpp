/*
 * Reads a file in one pass over a single descriptor: open, check the type and size, then read to
 * the end while still enforcing the limit. The result carries either the bytes or an error text,
 * and a missing file is flagged separately so that callers can tell it from an unreadable one.
 */
#include "engine/system/OutsideFile.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace quenzo::engine {

OutsideFile::Read OutsideFile::read(const std::filesystem::path& file, std::size_t maxBytes,
                                    Links links) {
    Read result;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC |
                                            (links == Links::Refuse ? O_NOFOLLOW : 0));
    if (fd < 0) {
        result.missing = errno == ENOENT;
        result.error = result.missing                             ? "no such file"
                       : links == Links::Refuse && errno == ELOOP ? "a symbolic link"
                                                                  : std::strerror(errno);
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        result.error = "not a regular file";
        return result;
    }
    // Refuses before the buffer is allocated, so a huge file costs no memory.
    if (static_cast<std::size_t>(info.st_size) > maxBytes) {
        ::close(fd);
        result.error = fmt::format("larger than {} bytes", maxBytes);
        return result;
    }
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t filled = 0;
    while (true) {
        // One byte of room beyond the limit tells a file that grew since fstat.
        if (filled == bytes.size()) {
            // With a limit of 10 and a 10-byte file, the buffer grows to 11: a read of 0 then
            // confirms the end, while one more byte is refused below. Without the growth, a
            // zero-length read would pass for the end of the file.
            bytes.resize(std::min(maxBytes + 1, bytes.size() + 4096));
        }
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            // Taken before close, which may change errno.
            result.error = std::strerror(errno);
            ::close(fd);
            return result;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
        if (filled > maxBytes) {
            ::close(fd);
            result.error = fmt::format("larger than {} bytes", maxBytes);
            return result;
        }
    }
    ::close(fd);
    // Drops the spare room, and the tail if the file shrank after fstat.
    bytes.resize(filled);
    result.bytes = std::move(bytes);
    return result;
}

bool OutsideFile::isRegular(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

}  // namespace quenzo::engine
