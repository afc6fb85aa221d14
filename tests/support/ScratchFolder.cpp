/*
 * The constructor makes the folder, write() fills it and the destructor removes the whole tree.
 * Failing to make the folder or write a file throws, so a test does not run on without its files.
 */
#include "tests/support/ScratchFolder.h"

#include "tools/support/TempFolder.h"

#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace quenzo::test {

ScratchFolder::ScratchFolder(std::string_view prefix) : path_(tools::makeTempFolder(prefix)) {
    if (path_.empty()) {
        throw std::runtime_error("cannot make a scratch folder named " + std::string(prefix) +
                                 "-XXXXXX in the temp folder");
    }
}

ScratchFolder::~ScratchFolder() {
    // With an error code, remove_all reports file system errors there instead of throwing, which
    // in a destructor would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path ScratchFolder::write(const std::filesystem::path& relative,
                                           std::string_view content) const {
    std::filesystem::path target = path_ / relative;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // A failed open also leaves the stream in a failed state, so it is caught here too.
    if (!out) {
        throw std::runtime_error("cannot write " + target.string());
    }
    return target;
}

}  // namespace quenzo::test
