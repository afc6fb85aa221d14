#include "engine/system/WholeFile.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace quenzo::engine {
namespace {

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(WholeFile, ReplacesTheFileAndLeavesNoTemporaryFileWhateverHappens) {
    test::ScratchFolder folder("whole-file");
    const std::filesystem::path file = folder / "icon.jpg";
    std::string error;
    const std::vector<std::uint8_t> first{'o', 'l', 'd'};
    ASSERT_TRUE(WholeFile::write(file, first, error)) << error;
    const std::vector<std::uint8_t> second(5000, 'n');
    ASSERT_TRUE(WholeFile::write(file, second, error)) << error;
    EXPECT_EQ(contents(file), std::string(5000, 'n'));

    // A folder in the file's place cannot be replaced: it stays, and so does nothing else.
    std::filesystem::create_directories(folder / "taken.jpg" / "inside");
    EXPECT_FALSE(WholeFile::write(folder / "taken.jpg", first, error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    EXPECT_FALSE(WholeFile::write(folder / "no-such-folder" / "x.jpg", first, error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;

    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        EXPECT_NE(entry.path().extension(), ".part") << entry.path();
    }
}

}  // namespace
}  // namespace quenzo::engine
