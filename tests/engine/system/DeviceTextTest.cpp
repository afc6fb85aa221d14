#include "engine/system/DeviceText.h"

#include <gtest/gtest.h>

namespace quenzo::engine {
namespace {

// What the mail's splitting makes of them: the maker and the model are the model text's first
// two words, and the system text is kept up to its first slash.
TEST(DeviceText, ADesktopsNamesComeAsAMakerAModelAndASystemWithoutASlash) {
    struct Case {
        const char* vendor;
        const char* product;
        const char* model;
    };
    for (const Case& c :
         {Case{"LENOVO", "20XW", "LENOVO 20XW"},
          Case{"Dell Inc.", "XPS 13 9310", "Dell XPS-13-9310"}, Case{"  ", "  ", "Generic Desktop"},
          Case{"", "", "Generic Desktop"}, Case{"", "Virtual Machine", "Generic Virtual-Machine"},
          Case{"QEMU", "", "QEMU Desktop"}}) {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(DeviceText::model(c.vendor, c.product), c.model);
    }
    EXPECT_EQ(DeviceText::system("Linux 6.1.0", "Debian GNU/Linux 12 (bookworm)"),
              "Linux 6.1.0 (Debian GNU Linux 12 (bookworm))");
    EXPECT_EQ(DeviceText::system("Linux 6.1.0", ""), "Linux 6.1.0");
}

}  // namespace
}  // namespace quenzo::engine
