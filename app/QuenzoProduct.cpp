/*
 * Fills the engine's product record with fixed text and the version from QUENZO_VERSION.
 */
#include "app/QuenzoProduct.h"

namespace quenzo {

engine::Product QuenzoProduct::describe() {
    return {.name = "Quenzo",
            .applicationId = "com.velmor.quenzo",
            .version = QUENZO_VERSION,
            .userAgent = "quenzo/0.1",
            .folderName = "quenzo"};
}

}  // namespace quenzo
