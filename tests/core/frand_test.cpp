// frand must stay in [0, 1) whatever RAND_MAX the C library has: every
// random position, speed and pitch of the game is built on it.
#include "core/world.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(FrandTest, StaysInTheUnitIntervalAndCoversIt) {
    srand(12345);
    double low = 1, high = 0, sum = 0;
    const int n = 20000;
    for (int i = 0; i < n; i++) {
        double f = frand();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
        low = std::min(low, f);
        high = std::max(high, f);
        sum += f;
    }
    EXPECT_LT(low, 0.001);
    EXPECT_GT(high, 0.999);
    EXPECT_NEAR(sum / n, 0.5, 0.02);
}

}  // namespace
