// PrivateFile: files and folders the game writes for one player, readable by that user only.
//
// Preferences, the messaging token, the notification schedule and analytics are the player's own
// business: folders the game creates get mode 0700, whatever the umask (its files are made 0600 by
// WholeFile and StateFile). A folder that already exists keeps the mode it has. Any thread.
#pragma once

#include <filesystem>
#include <system_error>

namespace quenzo::engine {

class PrivateFile {
public:
    // Creates the folder and any missing parents (0700); true when it exists afterwards.
    static bool createFolder(const std::filesystem::path& folder, std::error_code& error);
    // Creates an empty file (0600) where nothing is, never through a link, for a library that
    // would make its files readable by everyone; true when it made one (false when something
    // was there already or it could not).
    static bool createEmptyFile(const std::filesystem::path& file);
    // Whether this user may write the file, or create files in the folder.
    static bool mayWrite(const std::filesystem::path& path);
};

}  // namespace quenzo::engine
