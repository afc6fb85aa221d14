// Product: who the running program is, as the app names it at start-up.
//
// The engine knows no game: the name shown to the player and the desktop, the store id, the
// version, the user agent its HTTP requests carry and the name of its folder under the user's
// data folder all come from the app, which hands them to System when the run starts.
#pragma once

#include <string>

namespace quenzo::engine {

struct Product {
    std::string name = {};
    // The store id (an Android application id).
    std::string applicationId = {};
    std::string version = {};
    std::string userAgent = {};
    // The sub-folder of the user's data folder that holds the persistent files.
    std::string folderName = {};
};

}  // namespace quenzo::engine
