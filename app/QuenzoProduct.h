// QuenzoProduct: the game as the engine is told of it at start-up.
//
// The session hands it to the run's System: the name the player, the mail and the desktop's
// notifications see, the store id, the version (the build's), the user agent of every HTTP
// request and the data folder's name.
#pragma once

#include "engine/system/Product.h"

namespace quenzo {

class QuenzoProduct {
public:
    static engine::Product describe();
};

}  // namespace quenzo
