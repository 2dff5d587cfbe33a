// SPDX-License-Identifier: GPL-3.0-or-later

#include "fixedio/writing.h"

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "fixedio/reading.h"

namespace fixedio {
namespace {

struct RealWriteCase {
    Field field;
    double value;
    std::string_view expected;
};

// Expected texts are those of a Fortran runtime in round-to-nearest,
// ties-away ("compatible") mode, except the sign of a zero result.
TEST(WriteReal, FormatsLikeFortran) {
    // clang-format off
    const RealWriteCase cases[] = {
        {F(6, 2),  0.5,          "  0.50"},      // leading zero when there is room
        {F(3, 2),  0.5,          ".50"},         // ... and none when there is not
        {F(4, 2), -0.5,          "-.50"},
        {F(5, 2),  0.125,        " 0.13"},       // exact tie: away from zero
        {F(5, 2), -0.125,        "-0.13"},
        {F(5, 2),  2.675F,       " 2.67"},       // 2.67499995...: no tie
        {F(4, 1),  0.25,         " 0.3"},
        {F(4, 0),  1.0,          "  1."},        // F4.0 keeps its point
        {F(9, 0),  0.4,          "       0."},
        {F(2, 0),  0.4,          "0."},
        {F(1, 0),  0.0,          "*"},           // at least one digit is needed
        {F(8, 3),  99999.9999,   "********"},    // rounds to 100000.000: too wide
        {F(6, 2), -99.999,       "******"},
        {F(6, 2), -0.001,        "  0.00"},      // zero after rounding: no sign
        {F(6, 2), -0.0,          "  0.00"},
        {F(7, 3),  10.0,         " 10.000"},
        {F(8, 5),  1.54056F,     " 1.54056"},
        {F(6, 2),  1.9F,         "  1.90"},
        {F(9, 1),  14400.0,      "  14400.0"},
        {F(6, 3),  100.0,        "******"},      // a start angle of 100 in six columns
        {F(6, 3),  99.9995,      "99.999"},      // 99.99949999...: no carry
        {F(10, 2), 1000.0,       "   1000.00"},
        {F(20, 10), 0.1F,        "        0.1000000015"},  // the float's own value
        {F(20, 10), 0.1,         "        0.1000000000"},
        {E(12, 4), 12345.678,    "  0.1235E+05"},
        {E(10, 4), 12345.678,    "0.1235E+05"},
        {E(9, 4),  12345.678,    ".1235E+05"},
        {E(8, 4),  12345.678,    "********"},
        {E(12, 4), 1e100,        "  0.1000+101"},  // three-digit exponent drops the E
        {E(12, 4, 3), 1e100,     " 0.1000E+101"},
        {E(10, 3), 1e-300,       " 0.100-299"},
        {E(10, 3), 0.0,          " 0.000E+00"},
        {E(10, 2), 0.125,        "  0.13E+00"},
        {E(10, 3), -1.5e-5,      "-0.150E-04"},
        {G(10, 4), 0.0,          " 0.000    "},
        {G(10, 4), 0.09999,      "0.9999E-01"},
        {G(10, 4), 9999.6,       "0.1000E+05"},   // rounds to 10**4: E
        {G(10, 4), 123.456,      " 123.5    "},
        {G(10, 4), 0.5,          "0.5000    "},
        {G(10, 2), 0.125,        "  0.13    "},
        {G(10, 3), 1e-5,         " 0.100E-04"},
        {G(11, 3), 1234.5,       "  0.123E+04"},
        {G(12, 4, 3), 1e20,      " 0.1000E+021"},
    };
    // clang-format on
    for (const RealWriteCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value << " width " << c.field.width);
        EXPECT_EQ(FormatReal(c.field, c.value), c.expected);
    }
}

TEST(WriteReal, ReportsWhatDidNotFit) {
    std::string out = "SAN ";
    EXPECT_FALSE(WriteReal(out, F(6, 3), 100.0F));
    EXPECT_EQ(out, "SAN ******");
    EXPECT_TRUE(WriteReal(out, F(7, 3), 100.0F));
    EXPECT_EQ(out, "SAN ******100.000");
    // An I field is not a real field: nothing is written.
    EXPECT_FALSE(WriteReal(out, I(4), 1.0));
    EXPECT_EQ(out, "SAN ******100.000");
}

TEST(WriteReal, WidensInsteadOfAsterisksWhenAsked) {
    EXPECT_EQ(FormatReal(F(8, 2), 123456.789, Overflow::Widen), "123456.79");
    EXPECT_EQ(FormatReal(F(8, 2), 12.3, Overflow::Widen), "   12.30");
    EXPECT_EQ(FormatReal(F(8, 2), std::nan(""), Overflow::Widen), "     NaN");
    EXPECT_EQ(FormatReal(F(8, 2), std::nan("")), "********");
    EXPECT_EQ(FormatReal(E(9, 2), -std::numeric_limits<double>::infinity()), "*********");
}

TEST(WriteReal, NineDigitsOfEReadBackToTheSameFloat) {
    // A float needs 9 significant digits; E16.9 written and read back must
    // reproduce it bit for bit, over many magnitudes.
    std::uint32_t state = 12345;
    for (int i = 0; i < 20000; ++i) {
        state = state * 1664525U + 1013904223U;
        const int exponent = static_cast<int>(state % 60) - 30;
        const float value = static_cast<float>((static_cast<double>(state >> 8) / (1 << 24)) *
                                               std::pow(10.0, exponent)) *
                            ((state & 1U) != 0 ? -1.0F : 1.0F);
        const std::string text = FormatReal(E(16, 9), value);
        float back = 0;
        ASSERT_TRUE(ReadReal(text, E(16, 9), Blanks::Ignore, back).IsOk()) << text;
        ASSERT_EQ(back, value) << text;
    }
}

struct IntWriteCase {
    Field field;
    long long value;
    std::string_view expected;
};

TEST(WriteInt, FormatsLikeFortran) {
    // clang-format off
    const IntWriteCase cases[] = {
        {I(4),    5,      "   5"},
        {I(4, 2), 5,      "  05"},   // at least m digits
        {I(4, 2), -5,     " -05"},
        {I(4, 0), 0,      "    "},   // I w.0 of zero is blank
        {I(2, 2), 0,      "00"},
        {I(2),    123,    "**"},
        {I(1),    -1,     "*"},      // the sign needs its column too
        {I(3),    0,      "  0"},
        {I(7),    31801,  "  31801"},
        {I(6),    -32768, "-32768"},
        {I(20),   std::numeric_limits<long long>::min(), "-9223372036854775808"},
    };
    // clang-format on
    for (const IntWriteCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FormatInt(c.field, c.value), c.expected);
    }
    EXPECT_EQ(FormatInt(I(2), 123, Overflow::Widen), "123");
}

TEST(WriteReal, HandBuiltDescriptorsAreBroughtIntoRange) {
    Field bad{FieldKind::Fixed, -5, -2, -1, 0};
    EXPECT_EQ(FormatReal(bad, 1.0), "");
    bad.width = 1 << 30;
    EXPECT_EQ(FormatReal(bad, 1.0).size(), static_cast<std::size_t>(kMaxFieldWidth));
    std::string out;
    WriteBlanks(out, Field{FieldKind::Skip, -3, 0, -1, 0});
    EXPECT_EQ(out, "");
}

TEST(WriteText, PadsInFrontAndCutsAtTheRight) {
    std::string out;
    WriteText(out, A(5), "abc");
    WriteText(out, A(2), "abc");
    WriteText(out, A(), "xyz");
    WriteBlanks(out, X(3));
    EXPECT_EQ(out, "  abcabxyz   ");
}

TEST(ListWriter, FivePointsPerLineWithFormatReuse) {
    // VCT data lines: five (time, counts) pairs per line.
    std::string out;
    ListWriter w(out, Format{}.Repeat(5, {F(6, 2), I(10)}), "\r\n");
    for (int i = 1; i <= 7; ++i) {
        w.WriteReal(0.5F * static_cast<float>(i));
        w.WriteInt(100 * i);
    }
    w.Finish();
    EXPECT_EQ(out,
              "  0.50       100  1.00       200  1.50       300  2.00       400  2.50       500\r\n"
              "  3.00       600  3.50       700\r\n");
}

TEST(ListWriter, LastLineMayStayOpen) {
    std::string out;
    ListWriter w(out, Format{}.Repeat(2, {F(8, 2)}), "\n");
    for (int i = 0; i < 4; ++i) {
        w.WriteReal(1.0);
    }
    w.FinishWithoutLineEnd();
    // A full last line ends where the format ended: no line end was owed yet.
    EXPECT_EQ(out, "    1.00    1.00\n    1.00    1.00");
}

TEST(ListWriter, SlashEndsLinesAndTrailingSkipsWriteNothing) {
    std::string out;
    ListWriter w(out, Format{I(2), X(3), I(2), Slash(), A(4), X(5)}, "\n");
    w.WriteInt(1);
    w.WriteInt(2);
    w.WriteText("ab");
    w.Finish();
    EXPECT_EQ(out, " 1    2\n  ab\n");
    EXPECT_EQ(w.OverflowCount(), 0);
}

TEST(ListWriter, ReusePartWithoutDataFallsBackToTheWholeFormat) {
    std::string out;
    ListWriter w(out, Format{I(2), X(1)}.ReuseFrom(1), "\n");
    w.WriteInt(1);
    w.WriteInt(2);
    w.Finish();
    EXPECT_EQ(out, " 1\n 2\n");
}

TEST(ListWriter, CountsOverflowsAndCopesWithMismatchedKinds) {
    std::string out;
    ListWriter w(out, Format{I(3), F(6, 1)}, "\n");
    w.WriteReal(2.5);    // a real in an I field: its NINT
    w.WriteInt(7);       // an integer in an F field: as a real
    w.WriteInt(123456);  // does not fit I3
    w.Finish();
    EXPECT_EQ(out, "  3   7.0\n***\n");
    EXPECT_EQ(w.OverflowCount(), 1);
}

}  // namespace
}  // namespace fixedio

namespace fixedio {
namespace {

// The quick way of writing F w.d must give the exact method's bytes for every value: random
// magnitudes over the whole range of the fields, values a hair from a rounding tie, exact ties,
// negative values that round to zero. FIXEDIO_CHECK_COUNT raises the count (10 000 000 for
// the full check).
TEST(WriteReal, QuickFixedFieldsMatchTheExactMethod) {
    long count = 300000;
    if (const char* wanted = std::getenv("FIXEDIO_CHECK_COUNT")) {
        count = std::strtol(wanted, nullptr, 10);
    }
    std::mt19937_64 random(20261212);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> decimals(0, 14);
    std::uniform_int_distribution<int> widths(1, 24);
    std::uniform_int_distribution<int> exponents(-12, 16);
    std::string quick;
    std::string exact;
    long mismatches = 0;
    for (long i = 0; i < count; ++i) {
        const int d = decimals(random);
        const Field f = F(widths(random), d);
        double x = unit(random) * std::pow(10.0, exponents(random));
        switch (i % 4) {
            case 1:  // at or a hair from a tie of the last decimal
                x = (std::floor(x * std::pow(10.0, d)) + 0.5) / std::pow(10.0, d);
                x = std::nextafter(x, (i / 4) % 3 == 0 ? 0.0 : ((i / 4) % 3 == 1 ? 1e300 : x));
                break;
            case 2:  // single precision values, as the programs mostly write
                x = static_cast<double>(static_cast<float>(x));
                break;
            case 3:
                x = -x;
                break;
            default:
                break;
        }
        quick.clear();
        exact.clear();
        const bool quickFits = WriteReal(quick, f, x, Overflow::Asterisks);
        const bool exactFits = detail::WriteFixedExact(exact, f, x, Overflow::Asterisks);
        if (quick != exact || quickFits != exactFits) {
            if (++mismatches <= 5) {
                ADD_FAILURE() << "F" << f.width << "." << d << " of " << std::hexfloat << x
                              << ": quick \"" << quick << "\", exact \"" << exact << "\"";
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace fixedio
