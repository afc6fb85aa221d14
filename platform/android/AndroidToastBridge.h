// AndroidToastBridge: shows a short system message through the studio's toast plug-in.
//
// The rewarded-video controller calls it with length 1. The plug-in object is released after the
// call, also when it fails; a missing class or method raises JavaException. Main thread only.
#pragma once

#include <string>

namespace quenzo::engine {
class World;
}

namespace quenzo {

class AndroidToastBridge {
public:
    static void makeToast(engine::World& world, const std::string& text, int length);
};

}  // namespace quenzo
