// QuitHelperBridge: quits the application through the studio's quit plug-in.
//
// The quit panel calls AN_Exit. A missing class or method raises JavaException. Main thread only.
#pragma once

namespace quenzo::engine {
class World;
}

namespace quenzo {

class QuitHelperBridge {
public:
    // "Instance" of the quit helper, then "AN_Exit" on the object it returns.
    static void AN_Exit(engine::World& world);
};

}  // namespace quenzo
