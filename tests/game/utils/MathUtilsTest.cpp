/*
 * Checks that clamp sorts its two bounds itself, accepts equal ones, and passes NaN through.
 */
#include "utils/MathUtils.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(MathUtils, ClampTakesItsBoundsInEitherOrder) {
    struct Case {
        double value, a, b, expected;
    };
    const Case cases[] = {
        {5, 0, 3, 3}, {5, 3, 0, 3}, {-1, 3, 0, 0}, {-1, 0, 3, 0}, {2, 0, 3, 2},
        {2, 3, 0, 2}, {7, 4, 4, 4}, {-7, 4, 4, 4}, {4, 4, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " in " + std::to_string(c.a) + ", " + std::to_string(c.b));
        EXPECT_EQ(MathUtils::clamp(c.value, c.a, c.b), c.expected);
    }
}

TEST(MathUtils, ClampReturnsNotANumberUnchanged) {
    // NaN compares false with both bounds, so it must come back as it is, not as one of them.
    EXPECT_TRUE(std::isnan(MathUtils::clamp(std::numeric_limits<double>::quiet_NaN(), 0, 1)));
}

}  // namespace
