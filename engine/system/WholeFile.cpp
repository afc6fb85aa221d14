#include "engine/system/WholeFile.h"

#include <fmt/format.h>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quenzo::engine {

bool WholeFile::write(const std::filesystem::path& file, std::span<const std::uint8_t> bytes,
                      std::string& error) {
    // A name of its own per write: two writers of one file never share a temporary file.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temporary = file;
    temporary += fmt::format(".{}-{}.part", ::getpid(), ++counter);
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (out == nullptr) {
        error = fmt::format("cannot create {}: {}", temporary.string(), std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    const int writeErrno = errno;
    const bool closed = std::fclose(out) == 0;
    std::error_code ignored;
    if (!written || !closed) {
        error = fmt::format("cannot write {}: {}", temporary.string(),
                            std::strerror(written ? errno : writeErrno));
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

}  // namespace quenzo::engine
