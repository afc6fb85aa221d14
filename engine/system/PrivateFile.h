// PrivateFile: files and folders the game writes for one player, readable by that user only.
//
// Preferences, the messaging token, the notification schedule and analytics are the player's own
// business: folders the game creates get mode 0700 and files 0600, whatever the umask. A file or
// folder that already exists keeps the mode it has. Any thread.
#pragma once

#include <filesystem>
#include <system_error>

namespace quenzo::engine {

class PrivateFile {
public:
    // Creates the folder and any missing parents (0700); true when it exists afterwards.
    static bool createFolder(const std::filesystem::path& folder, std::error_code& error);
    // Creates an empty file (0600) when there is none, so a stream opened on it next keeps that
    // mode; false when it could not be made.
    static bool create(const std::filesystem::path& file);
};

}  // namespace quenzo::engine
