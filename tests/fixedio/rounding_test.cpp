#include "fixedio/rounding.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace fixedio {
namespace {

struct RoundCase {
    double x;
    std::int32_t nint;
    std::int32_t integer;
    std::int32_t nintEven;
};

TEST(Rounding, NintHalvesAwayIntTruncatesEvenHalvesToEven) {
    // clang-format off
    const RoundCase cases[] = {
        { 2.5,   3,  2,  2},
        {-2.5,  -3, -2, -2},
        { 3.5,   4,  3,  4},
        { 0.49999999999999994, 0, 0, 0},
        {-0.5,  -1,  0,  0},
        { 1.9197, 2, 1,  2},
        {-7.99, -8, -7, -8},
        { 0.0,   0,  0,  0},
    };
    // clang-format on
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(c.x);
        std::int32_t v = 0;
        EXPECT_TRUE(TryNint(c.x, v));
        EXPECT_EQ(v, c.nint);
        EXPECT_TRUE(TryInt(c.x, v));
        EXPECT_EQ(v, c.integer);
        EXPECT_TRUE(TryNintEven(c.x, v));
        EXPECT_EQ(v, c.nintEven);
    }
}

TEST(Rounding, OutOfRangeIsReportedAndSaturated) {
    std::int16_t s = 0;
    EXPECT_TRUE(TryNint(32767.4, s));
    EXPECT_EQ(s, 32767);
    EXPECT_FALSE(TryNint(32767.5, s));
    EXPECT_EQ(s, 32767);
    EXPECT_FALSE(TryInt(-40000.0, s));
    EXPECT_EQ(s, -32768);
    EXPECT_TRUE(TryInt(-32768.9, s));
    EXPECT_EQ(s, -32768);

    std::int32_t v = 7;
    EXPECT_FALSE(TryNint(std::nan(""), v));
    EXPECT_EQ(v, 0);
    EXPECT_FALSE(TryNint(std::numeric_limits<double>::infinity(), v));
    EXPECT_EQ(v, std::numeric_limits<std::int32_t>::max());
    EXPECT_FALSE(TryNintEven(-1e300, v));
    EXPECT_EQ(v, std::numeric_limits<std::int32_t>::min());

    EXPECT_EQ(Nint16(1e9), 32767);
    EXPECT_EQ(Nint32(-2.5), -3);
    EXPECT_EQ(Int32(std::nan("")), 0);
    EXPECT_EQ(Int16(-2.9), -2);
}

}  // namespace
}  // namespace fixedio
