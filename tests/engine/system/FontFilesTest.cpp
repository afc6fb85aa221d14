/*
 * Checks the font search against real files in a scratch folder. FontFolders redirects the
 * environment variables from which PlatformPosix derives its font folders, and FontFiles::find
 * then looks below them for the listed names in order of preference.
 */
#include "engine/system/FontFiles.h"
#include "engine/system/posix/PlatformPosix.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenzo::engine {
namespace {

// Points the desktop's font folders at a scratch folder while alive.
class FontFolders {
public:
    explicit FontFolders(const test::ScratchFolder& root) {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
            const char* value = std::getenv(name);
            // The value is copied because a later setenv may invalidate the pointer from getenv.
            // An empty optional marks a variable that was unset, which differs from one set to an
            // empty string.
            saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
        setenv("HOME", (root / "home").c_str(), 1);
        // With this one unset, the user's data folder falls back to .local/share below HOME, where
        // the test puts Second.ttf.
        unsetenv("XDG_DATA_HOME");
        setenv("XDG_DATA_DIRS",
               ((root / "local").string() + ":" + (root / "system").string()).c_str(), 1);
    }
    ~FontFolders() {
        for (const auto& [name, value] : saved_) {
            value ? setenv(name, value->c_str(), 1) : unsetenv(name);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(FontFiles, TheFirstNameInstalledAnywhereBelowTheFontFoldersIsFound) {
    test::ScratchFolder root("font-files");
    // Declared after root, so it is destroyed first: the environment is restored before the
    // scratch folder goes.
    const FontFolders folders(root);
    const std::array<std::string_view, 2> names{"First.ttf", "Second.ttf"};
    EXPECT_EQ(FontFiles::find(names, PlatformPosix().fontFolders()), "") << "nothing installed";

    const auto second = root.write("home/.local/share/fonts/Second.ttf", "font");
    EXPECT_EQ(FontFiles::find(names, PlatformPosix().fontFolders()), second.string());
    // A name earlier in the list wins over one found before it, however deep it lies.
    const auto first = root.write("system/fonts/truetype/vendor/First.ttf", "font");
    EXPECT_EQ(FontFiles::find(names, PlatformPosix().fontFolders()), first.string());
    // A folder of that name is no font.
    std::filesystem::remove(first);
    std::filesystem::create_directories(first);
    EXPECT_EQ(FontFiles::find(names, PlatformPosix().fontFolders()), second.string());
}

}  // namespace
}  // namespace quenzo::engine
