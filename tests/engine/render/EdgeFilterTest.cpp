#include "engine/render/EdgeFilter.h"

#include <gtest/gtest.h>

namespace quenzo::engine {
namespace {

// GL_RENDERER texts as drivers give them: software rasterizers get the filter, GPUs (and the
// browser, which hides the device) multisample.
TEST(EdgeFilter, SuitsSoftwareRasterizersOnly) {
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Google SwiftShader", true},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)", true},
        {"Apple Software Renderer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"Adreno (TM) 640", false},
        {"WebKit WebGL", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EdgeFilter::suits(c.renderer), c.software) << c.renderer;
    }
}

}  // namespace
}  // namespace quenzo::engine
