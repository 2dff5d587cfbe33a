// SPDX-License-Identifier: GPL-3.0-or-later

#include "fixedio/rounding.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace fixedio {
namespace {

// Each row gives an input and the expected result of each of the three roundings: nint rounds
// halves away from zero, integer truncates toward zero, and nintEven rounds halves to the even
// neighbour. For example, 2.5 gives 3, 2 and 2, while 3.5 gives 4, 3 and 4.
struct RoundCase {
    double x;
    std::int32_t nint;
    std::int32_t integer;
    std::int32_t nintEven;
};

// 0.49999999999999994 is the largest double below one half, so every rounding must give 0. Adding
// 0.5 and truncating would fail here, because that sum rounds up to 1.0. The -0.5 row shows the
// two nearest roundings splitting: away from zero gives -1, to even gives 0.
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
        // Tags any failure in this iteration with the input, so the failing row can be found.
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

// At the int16 limits, 32767.4 rounds to 32767 and fits. 32767.5 rounds away to 32768, so TryNint
// reports false but still stores the clamped 32767. TryInt truncates, so -32768.9 becomes -32768
// and succeeds.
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

    // v starts at 7 to show that a failing call still writes a value: NaN gives 0, +infinity the
    // int32 maximum, and -1e300 the minimum.
    std::int32_t v = 7;
    EXPECT_FALSE(TryNint(std::nan(""), v));
    EXPECT_EQ(v, 0);
    EXPECT_FALSE(TryNint(std::numeric_limits<double>::infinity(), v));
    EXPECT_EQ(v, std::numeric_limits<std::int32_t>::max());
    EXPECT_FALSE(TryNintEven(-1e300, v));
    EXPECT_EQ(v, std::numeric_limits<std::int32_t>::min());

    // These forms return the saturated value without a success flag: 1e9 clamps to 32767, -2.5
    // rounds away to -3, NaN gives 0, and -2.9 truncates to -2.
    EXPECT_EQ(Nint16(1e9), 32767);
    EXPECT_EQ(Nint32(-2.5), -3);
    EXPECT_EQ(Int32(std::nan("")), 0);
    EXPECT_EQ(Int16(-2.9), -2);
}

// The roundings are computed without the library's rounding functions: they must agree with
// them everywhere, the halves and their neighbours, the range limits and beyond included.
TEST(Rounding, AgreesWithTheLibraryRoundings) {
    std::mt19937_64 random(20261213);
    std::vector<double> values = {0.5, -0.5, 1.5, -1.5, 2147483647.5, -2147483648.5,
                                  2147483646.5, 0x1p52, -0x1p52, 0x1p52 + 1, 0x1p63, -0x1p63,
                                  1e300, -1e300, 5e-324, -0.0, 2147483646.4999998,
                                  2147483646.5, 2147483647.0, -2147483647.0, -2147483646.5,
                                  -2147483647.5, std::nan(""), -std::numeric_limits<double>::infinity()};
    // For each half, this adds its neighbour toward zero and its neighbours above and below. For
    // positive halves the toward-zero neighbour repeats the one below.
    for (const double half : {0.5, 1.5, 2.5, 1e6 + 0.5, -7.5, 0x1p51 + 0.5}) {
        values.push_back(std::nextafter(half, 0.0));
        values.push_back(std::nextafter(half, 1e300));
        values.push_back(std::nextafter(half, -1e300));
    }
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    // Magnitudes reach about 2^40, far past the int32 range, so the failure path is exercised
    // often.
    std::uniform_int_distribution<int> exponent(-4, 40);
    for (int i = 0; i < 200000; ++i) {
        values.push_back(std::ldexp(unit(random), exponent(random)));
        // Halves exactly, where the rules differ most.
        values.push_back(std::floor(unit(random) * 1e6) + 0.5);
    }
    long mismatches = 0;
    for (const double x : values) {
        std::int32_t v = 0;
        std::int32_t expected = 0;
        // A library result counts as valid only inside the int32 limits; NaN fails both bounds.
        // Success must match that, and on success v must equal the library value. When the library
        // value is out of range, expected is left unchanged and is not compared.
        const auto check = [&](bool ok, double libraryWhole, const char* what) {
            const bool libraryOk = libraryWhole >= -2147483648.0 && libraryWhole <= 2147483647.0;
            expected = libraryOk ? static_cast<std::int32_t>(libraryWhole) : expected;
            // Only the first five mismatches are reported, but every one is counted for the final
            // expectation.
            if ((ok != libraryOk || (ok && v != expected)) && ++mismatches <= 5) {
                ADD_FAILURE() << what << " of " << std::hexfloat << x << ": " << v;
            }
        };
        check(TryNint(x, v), std::round(x), "nint");
        check(TryInt(x, v), std::trunc(x), "int");
        // nearbyint follows the current rounding mode, which by default is to nearest with ties to
        // even.
        check(TryNintEven(x, v), std::nearbyint(x), "nint to even");
        // The saturating NINT that the drawing uses, inline for values inside the range.
        const double r = std::round(x);
        // NaN maps to 0 and out-of-range results clamp before the cast. For example, 2147483647.5
        // rounds to 2147483648.0, so the expected value is 2147483647.
        const std::int32_t saturated =
            std::isnan(x)                ? 0
            : r < -2147483648.0          ? std::numeric_limits<std::int32_t>::min()
            : r > 2147483647.0           ? std::numeric_limits<std::int32_t>::max()
                                         : static_cast<std::int32_t>(r);
        if (Nint32(x) != saturated && ++mismatches <= 5) {
            ADD_FAILURE() << "saturating nint of " << std::hexfloat << x << ": " << Nint32(x);
        }
        // And INT, which sizes the error bars.
        const double t = std::trunc(x);
        // With truncation, -2147483648.5 becomes -2147483648.0, which is in range and so is not
        // clamped.
        const std::int32_t truncated = std::isnan(x) ? 0
                                       : t < -2147483648.0
                                           ? std::numeric_limits<std::int32_t>::min()
                                       : t > 2147483647.0 ? std::numeric_limits<std::int32_t>::max()
                                                          : static_cast<std::int32_t>(t);
        if (Int32(x) != truncated && ++mismatches <= 5) {
            ADD_FAILURE() << "saturating int of " << std::hexfloat << x << ": " << Int32(x);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace fixedio
