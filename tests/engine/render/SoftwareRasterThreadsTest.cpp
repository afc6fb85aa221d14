#include "engine/render/SoftwareRasterThreads.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#ifdef __linux__
#include <sched.h>
#endif

namespace quenzo::engine {
namespace {

#ifdef __linux__
// The count follows the cores the process is pinned to, not the machine's.
TEST(SoftwareRasterThreads, CountsTheCoresTheProcessIsPinnedTo) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
    int first = 0;
    while (!CPU_ISSET(first, &all)) {
        ++first;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    const int pinned = SoftwareRasterThreads::usableCores();
    ASSERT_EQ(sched_setaffinity(0, sizeof(all), &all), 0);
    EXPECT_EQ(pinned, 1);
    EXPECT_EQ(SoftwareRasterThreads::usableCores(), CPU_COUNT(&all));
}
#endif

TEST(SoftwareRasterThreads, AsksForOneThreadMoreThanTheCoresUnlessThePlayerChoseACount) {
    ASSERT_EQ(unsetenv("LP_NUM_THREADS"), 0);
    SoftwareRasterThreads::request();
    const char* asked = std::getenv("LP_NUM_THREADS");
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(std::string(asked), std::to_string(SoftwareRasterThreads::usableCores() + 1));

    ASSERT_EQ(setenv("LP_NUM_THREADS", "7", 1), 0);
    SoftwareRasterThreads::request();
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "7");
    // Later tests in this process open windows of their own with the driver's own count.
    unsetenv("LP_NUM_THREADS");
}

}  // namespace
}  // namespace quenzo::engine
