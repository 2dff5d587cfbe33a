// SPDX-License-Identifier: GPL-3.0-or-later

#include "fixedio/reading.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

namespace fixedio {
namespace {

struct RealCase {
    std::string_view text;
    Field field;
    Blanks blanks;
    double expected;
    FieldCode code;
    int badIndex = -1;
};

// clang-format off
const RealCase kRealCases[] = {
    {"   12345",  F(8, 3),  Blanks::Ignore,  12.345,   FieldCode::Ok},  // implied decimals
    {"  1 2345",  F(8, 3),  Blanks::AsZero,  102.345,  FieldCode::Ok},  // BZ: blank is a 0
    {"  1 2345",  F(8, 3),  Blanks::Ignore,  12.345,   FieldCode::Ok},  // BN: blank dropped
    {"  12.345",  F(8, 3),  Blanks::Ignore,  12.345,   FieldCode::Ok},
    {"  123.45",  F(8, 3),  Blanks::Ignore,  123.45,   FieldCode::Ok},  // a written point wins
    {"    1000",  F(8, 2),  Blanks::AsZero,  10.0,     FieldCode::Ok},
    {"   12345",  F(9, 0),  Blanks::Ignore,  12345.0,  FieldCode::Ok},
    {"    123",   F(7, 0),  Blanks::AsZero,  123.0,    FieldCode::Ok},  // right-aligned count
    {"123    ",   F(7, 0),  Blanks::AsZero,  1230000., FieldCode::Ok},  // left-aligned: zeros
    {"      1234",G(10, 4), Blanks::Ignore,  0.1234,   FieldCode::Ok},
    {"    123.45",G(10, 4), Blanks::Ignore,  123.45,   FieldCode::Ok},
    {"   0.001",  F(8, 3),  Blanks::Ignore,  0.001,    FieldCode::Ok},
    {"  -1.25",   F(8, 3),  Blanks::Ignore,  -1.25,    FieldCode::Ok},
    {"-  12",     F(5, 0),  Blanks::AsZero,  -12.0,    FieldCode::Ok},
    {"+5",        F(4, 0),  Blanks::Ignore,  5.0,      FieldCode::Ok},
    {".5",        F(4, 2),  Blanks::Ignore,  0.5,      FieldCode::Ok},
    {"5.",        F(4, 2),  Blanks::Ignore,  5.0,      FieldCode::Ok},
    {"1.5E+03",   F(10, 3), Blanks::Ignore,  1500.0,   FieldCode::Ok},  // E exponent
    {"1.5D+03",   F(10, 3), Blanks::Ignore,  1500.0,   FieldCode::Ok},  // D exponent
    {"1.5d3",     E(10, 3), Blanks::Ignore,  1500.0,   FieldCode::Ok},
    {"2.5e-3",    E(10, 3), Blanks::Ignore,  0.0025,   FieldCode::Ok},
    {"1.0+05",    E(10, 3), Blanks::Ignore,  1.0e5,    FieldCode::Ok},  // sign alone opens it
    {"1.0-05",    E(10, 3), Blanks::Ignore,  1.0e-5,   FieldCode::Ok},
    {"1.0E 5",    E(10, 3), Blanks::Ignore,  1.0e5,    FieldCode::Ok},
    {"12345E2",   F(8, 3),  Blanks::Ignore,  1234.5,   FieldCode::Ok},  // implied on the mantissa
    {"1234567899",F(8, 3),  Blanks::Ignore,  12345.678,FieldCode::Ok},  // only w columns count
    {"        ",  F(8, 3),  Blanks::AsZero,  0.0,      FieldCode::Ok},  // all blank: 0
    {"",          F(8, 3),  Blanks::AsZero,  0.0,      FieldCode::Ok},  // past the line's end
    {"  12",      F(8, 0),  Blanks::AsZero,  12.0,     FieldCode::Ok},  // end padding is no zeros
    {"  12.3.4",  F(8, 3),  Blanks::Ignore,  0.0,      FieldCode::BadCharacter, 6},
    {"  1.2x",    F(8, 3),  Blanks::Ignore,  0.0,      FieldCode::BadCharacter, 5},
    {"abc",       F(8, 3),  Blanks::Ignore,  0.0,      FieldCode::BadCharacter, 0},
    {"  -",       F(8, 3),  Blanks::Ignore,  0.0,      FieldCode::BadCharacter, 2},
    {"   .",      F(8, 3),  Blanks::Ignore,  0.0,      FieldCode::BadCharacter, 3},
    {"1.5E",      F(8, 3),  Blanks::Ignore,  0.0,      FieldCode::BadCharacter, 3},
    {"1.5E+",     F(8, 3),  Blanks::Ignore,  0.0,      FieldCode::BadCharacter, 3},
    {"1.5E5+3",   F(8, 3),  Blanks::Ignore,  0.0,      FieldCode::BadCharacter, 5},
    {"--5",       F(8, 3),  Blanks::Ignore,  0.0,      FieldCode::BadCharacter, 1},
    {"1,5",       F(8, 3),  Blanks::Ignore,  0.0,      FieldCode::BadCharacter, 1},
    {"1E400",     F(8, 3),  Blanks::Ignore,  0.0,      FieldCode::Overflow, 0},
    {"1E-400",    F(8, 3),  Blanks::Ignore,  0.0,      FieldCode::Ok},  // underflow reads as 0
};
// clang-format on

class ReadRealTest : public testing::TestWithParam<RealCase> {};

// value starts at -777, so a failing read can be seen to leave the target untouched.
TEST_P(ReadRealTest, Double) {
    const RealCase& c = GetParam();
    double value = -777.0;
    const FieldResult r = ReadReal(c.text, c.field, c.blanks, value);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.badIndex, c.badIndex);
    if (c.code == FieldCode::Ok) {
        EXPECT_DOUBLE_EQ(value, c.expected);
    } else {
        EXPECT_EQ(value, -777.0);  // untouched on failure
    }
}

// The float overload is compared exactly, not within a tolerance, with the expected value
// converted to float.
TEST_P(ReadRealTest, FloatIsRoundedOnceFromTheDigits) {
    const RealCase& c = GetParam();
    float value = -777.0F;
    const FieldResult r = ReadReal(c.text, c.field, c.blanks, value);
    EXPECT_EQ(r.code, c.code);
    if (c.code == FieldCode::Ok) {
        EXPECT_EQ(value, static_cast<float>(c.expected));
    }
}

// Names the case by its place in the table and its text, spelt with the characters a test name
// may hold: blank "_", point "p", minus "m", plus "P", anything else "x".
std::string RealCaseName(const testing::TestParamInfo<RealCase>& info) {
    // The index goes first so every name stays unique: rows may share both text and blank mode, as
    // "   12345" does under F8.3 and F9.0, and at index 0 its name is "0____12345_BN".
    std::string name = std::to_string(info.index) + "_";
    for (const char c : info.param.text) {
        const bool isPlain =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        name += isPlain    ? c
                : c == ' ' ? '_'
                : c == '.' ? 'p'
                : c == '-' ? 'm'
                : c == '+' ? 'P'
                           : 'x';
    }
    // Only the blank mode is added to the name, not the descriptor.
    name += info.param.blanks == Blanks::AsZero ? "_BZ" : "_BN";
    return name;
}

// Runs both ReadRealTest tests once for each row of kRealCases.
INSTANTIATE_TEST_SUITE_P(FixedField, ReadRealTest, testing::ValuesIn(kRealCases), RealCaseName);

TEST(ReadReal, BlankFieldIsMarkedAndRangeDependsOnTarget) {
    double d = 1;
    // An all-blank field reads as 0 with isBlank set, which tells it apart from a written zero
    // such as "  0.00".
    FieldResult r = ReadReal("     ", F(5, 2), Blanks::Ignore, d);
    EXPECT_TRUE(r.IsOk());
    EXPECT_TRUE(r.isBlank);
    EXPECT_EQ(d, 0.0);
    r = ReadReal("  0.00", F(6, 2), Blanks::Ignore, d);
    EXPECT_FALSE(r.isBlank);

    float f = 0;
    // 1e39 is above the largest float, about 3.4e38, so the same text overflows a float but fits a
    // double.
    EXPECT_EQ(ReadReal("1.E39", F(8, 3), Blanks::Ignore, f).code, FieldCode::Overflow);
    EXPECT_TRUE(ReadReal("1.E39", F(8, 3), Blanks::Ignore, d).IsOk());
    EXPECT_EQ(d, 1e39);
    // Without a point the implied decimals scale the mantissa, exponent or not.
    EXPECT_TRUE(ReadReal("1E39", F(8, 3), Blanks::Ignore, f).IsOk());
    // Mantissa 1 with three implied decimals is 0.001, and times 1e39 that gives 1e36.
    EXPECT_EQ(f, 1e36F);
    // With a written point the implied decimals do not apply: "0.1" stays 0.1.
    EXPECT_TRUE(ReadReal("0.1", F(8, 3), Blanks::Ignore, f).IsOk());
    EXPECT_EQ(f, 0.1F);
    // A real descriptor is needed for a real target.
    EXPECT_EQ(ReadReal("12", I(4), Blanks::Ignore, f).code, FieldCode::WrongKind);
}

TEST(ReadReal, LongDigitStringsStayCorrect) {
    double d = 0;
    // The 1 stands 301 places after the point and the 200 nines behind it round the value up to
    // 2e-301; the text is far longer than the 19 digits a 64-bit integer can hold.
    const std::string many = "0." + std::string(300, '0') + "1" + std::string(200, '9');
    ASSERT_TRUE(ReadTypedReal(many, d).IsOk());
    EXPECT_DOUBLE_EQ(d, 2e-301);
    // 150 ones then ".5" is about 1.111 × 10^149, again far more digits than a 64-bit integer
    // holds.
    const std::string big = std::string(150, '1') + ".5";
    ASSERT_TRUE(ReadTypedReal(big, d).IsOk());
    EXPECT_DOUBLE_EQ(d, 1.1111111111111111e149);
}

// The integer counterpart of RealCase; every row is read with I(4).
struct IntCase {
    std::string_view text;
    Blanks blanks;
    std::int32_t expected;
    FieldCode code;
    int badIndex = -1;
};

TEST(ReadInt, Table) {
    // clang-format off
    const IntCase cases[] = {
        {"  12",   Blanks::Ignore, 12,   FieldCode::Ok},
        {" 1 2",   Blanks::Ignore, 12,   FieldCode::Ok},
        {" 1 2",   Blanks::AsZero, 102,  FieldCode::Ok},
        {"12  ",   Blanks::AsZero, 1200, FieldCode::Ok},
        {" -7 ",   Blanks::Ignore, -7,   FieldCode::Ok},
        {"  +3",   Blanks::Ignore, 3,    FieldCode::Ok},
        {"    ",   Blanks::Ignore, 0,    FieldCode::Ok},
        {"12.0",   Blanks::Ignore, 0,    FieldCode::BadCharacter, 2},
        {"1-2",    Blanks::Ignore, 0,    FieldCode::BadCharacter, 1},
        {"  +",    Blanks::Ignore, 0,    FieldCode::BadCharacter, 2},
        {"1e2",    Blanks::Ignore, 0,    FieldCode::BadCharacter, 1},
    };
    // clang-format on
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.text);
        // -99 marks an untouched target, which the expectation requires after every failure.
        std::int32_t v = -99;
        // Rows show the rules: a blank inside counts as 0 only under AsZero (" 1 2" is 102,
        // otherwise 12), a sign is taken only before the digits ("1-2" fails at 1), and neither a
        // point nor an exponent is allowed ("12.0" fails at 2, "1e2" at 1).
        const FieldResult r = ReadInt(c.text, I(4), c.blanks, v);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.badIndex, c.badIndex);
        EXPECT_EQ(v, c.code == FieldCode::Ok ? c.expected : -99);
    }
}

TEST(ReadInt, RangeOfTheTargetType) {
    // The range is the target's: -32768 fits int16_t, 32768 overflows it, and after the overflow s
    // keeps its earlier value.
    std::int16_t s = 0;
    EXPECT_TRUE(ReadInt("-32768", I(6), Blanks::Ignore, s).IsOk());
    EXPECT_EQ(s, -32768);
    EXPECT_EQ(ReadInt(" 32768", I(6), Blanks::Ignore, s).code, FieldCode::Overflow);
    EXPECT_EQ(s, -32768);
    std::int32_t v = 0;
    EXPECT_TRUE(ReadInt("2147483647", I(10), Blanks::Ignore, v).IsOk());
    // Twenty digits are beyond any 32-bit value and are reported as Overflow, not as bad
    // characters.
    EXPECT_EQ(ReadInt("99999999999999999999", I(20), Blanks::Ignore, v).code, FieldCode::Overflow);
    EXPECT_EQ(ReadInt("12", F(4, 0), Blanks::Ignore, v).code, FieldCode::WrongKind);
}

TEST(ReadTyped, EmptyAnswerIsNotZero) {
    // Typed answers take no descriptor; an empty answer reads as 0 with isBlank set, so a caller
    // can tell it apart from a typed "0".
    float f = 5;
    FieldResult r = ReadTypedReal("", f);
    EXPECT_TRUE(r.IsOk());
    EXPECT_TRUE(r.isBlank);
    EXPECT_EQ(f, 0.0F);
    r = ReadTypedReal("   0  ", f);
    EXPECT_TRUE(r.IsOk());
    EXPECT_FALSE(r.isBlank);

    struct TypedCase {
        std::string_view text;
        double expected;
        bool ok;
    };
    // clang-format off
    const TypedCase cases[] = {
        {"  10",       10.0,   true},   // whole numbers need no point
        {"0.020   ",   0.02,   true},
        {" -2.5e1 ",   -25.0,  true},
        {"1.5D2",      150.0,  true},
        {"1 5",        15.0,   true},   // blanks inside are ignored
        {"+.5",        0.5,    true},
        {"abc",        0.0,    false},
        {"12a",        0.0,    false},
        {"1.2.3",      0.0,    false},
    };
    // clang-format on
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.text);
        double d = 0;
        // Each row is read into a double; failed rows check only IsOk.
        EXPECT_EQ(ReadTypedReal(c.text, d).IsOk(), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(d, c.expected);
        }
    }
    std::int32_t code = 1;
    EXPECT_TRUE(ReadTypedInt("  7  ", code).IsOk());
    EXPECT_EQ(code, 7);
    // "1.5" fails at index 1, the point, since a whole number takes none.
    EXPECT_EQ(ReadTypedInt("1.5", code).badIndex, 1);
    std::int16_t small = 0;
    // 40000 is past the int16_t range, whose top is 32767.
    EXPECT_EQ(ReadTypedInt("40000", small).code, FieldCode::Overflow);
    EXPECT_TRUE(ReadTypedInt("", small).isBlank);
}

TEST(ReadText, PadsNarrowFieldsAndKeepsTheRightOfWideOnes) {
    FixedText<6> t;
    // A(4) takes "FE+2" from the line, and the six-character target is padded with two blanks on
    // the right.
    ReadText("FE+2xx", A(4), t.Span());
    EXPECT_EQ(t.View(), "FE+2  ");
    FixedText<4> s;
    // A field wider than the target keeps its rightmost characters, here the last four of
    // "ABCDEF".
    ReadText("ABCDEF", A(6), s.Span());
    EXPECT_EQ(s.View(), "CDEF");  // Fortran keeps the rightmost characters
    // A() with no width, on a two-character line, gives the two characters padded to the target's
    // four.
    ReadText("AB", A(), s.Span());
    EXPECT_EQ(s.View(), "AB  ");
    // An empty line gives an all-blank target.
    ReadText("", A(10), s.Span());
    EXPECT_EQ(s.View(), "    ");
}

// ---------------------------------------------------------------------------

// A reflection line of a refinement plot file:
// 1X, F8.3 (2-9), 2X, I1 (12), I4 (13-16), I4 (17-20), I4 (21-24), G10.4 (25-34)
//            1         2         3
//   1234567890123456789012345678901234
//    21.345  1   1   1   0    123.45
struct Reflection {
    float pos = 0;
    std::int16_t code = 0;
    std::int16_t h = 0;
    std::int16_t k = 0;
    std::int16_t l = 0;
    float intensity = 0;
};

// Reads the columns in order with no check between fields: the cursor keeps the first error, later
// reads leave their targets alone, and Status reports it with the line number given here.
ReadStatus ReadReflection(std::string_view line, int lineNo, Reflection& r) {
    FieldCursor in(line, lineNo);
    in.Skip(X(1));
    in.Read(F(8, 3), r.pos);
    in.Skip(X(2));
    in.Read(I(1), r.code);
    in.Read(I(4), r.h);
    in.Read(I(4), r.k);
    in.Read(I(4), r.l);
    // G10.4 reads these fields like F10.4: "      1234" is 0.1234, and a written point overrides
    // the implied decimals.
    in.Read(G(10, 4), r.intensity);
    return in.Status();
}

// The plain decimal path against a model that takes the characters one by one, in a single
// loop, as the path was first written: random fields of plausible and implausible characters,
// every number of implied decimals and both blank modes, same answer and same value bits.
template <typename T>
bool ModelPlainDecimal(std::string_view s, int implied, Blanks blanks, T& value) {
    // The model accepts only an optional minus, digits with at most one point, then blanks; false
    // means it gives no value, and TryPlainDecimal must answer the same way. A leading blank stops
    // the loop at once, so "  5" is never plain here.
    const bool negative = !s.empty() && s[0] == '-';
    std::size_t i = negative ? 1 : 0;
    std::size_t pointAt = std::string_view::npos;
    std::uint64_t mantissa = 0;
    std::size_t digits = 0;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') {
            mantissa = mantissa * 10 + static_cast<unsigned>(s[i] - '0');
            ++digits;
        } else if (s[i] == '.' && pointAt == std::string_view::npos) {
            pointAt = i;
        } else {
            break;
        }
    }
    const std::size_t end = i;
    // Anything but blanks after the number, as in "1x" or "1.2.3", or a text with no digit, such
    // as "-." or ".", gives no value.
    if (s.find_first_not_of(' ', end) != std::string_view::npos || digits == 0) {
        return false;
    }
    const bool point = pointAt != std::string_view::npos;
    // Under AsZero, trailing blanks with no point would count as zeros ("12  " is 1200 by the full
    // rules), which this model does not compute, so it gives no value.
    if (!point && blanks == Blanks::AsZero && end < s.size()) {
        return false;
    }
    // With a point, decimals counts the digits written after it; "12.345" gives 3 whatever the
    // implied count is.
    const int decimals = point ? static_cast<int>(end - pointAt - 1) : implied;
    const int maxDecimals = sizeof(T) == 4 ? 10 : 22;
    const std::uint64_t exactBelow = sizeof(T) == 4 ? 10000000ULL : 1000000000000000ULL;
    // The exact case: a mantissa under 10^7 for float or 10^15 for double, and a power of ten up
    // to 10^10 or 10^22, are both exact in T, so one correctly rounded division gives the nearest
    // value, e.g. "123.45" as 12345 / 100. Keeping to 19 digits keeps the 64-bit accumulation from
    // overflowing.
    if (digits <= 19 && mantissa < exactBelow && decimals >= 0 && decimals <= maxDecimals) {
        T power = 1;
        for (int k = 0; k < decimals; ++k) {
            power *= 10;
        }
        const T magnitude = static_cast<T>(mantissa) / power;
        value = negative ? -magnitude : magnitude;
        return true;
    }
    // Outside the exact case, digits with implied decimals give no value; otherwise from_chars
    // rounds the text up to its trailing blanks.
    if (!point && implied != 0) {
        return false;
    }
    T parsed{};
    const auto res = std::from_chars(s.data(), s.data() + end, parsed);
    // The parse must end exactly at end and report no range error, or there is no value.
    if (res.ec != std::errc() || res.ptr != s.data() + end) {
        return false;
    }
    value = parsed;
    return true;
}

template <typename T>
void ExpectPlainDecimalAsModel(std::string_view s, int implied, Blanks blanks) {
    // Both start at -7, so a read that gives no value must leave the target as the model does, and
    // memcmp compares bits, so -0.0 against 0.0 or any rounding difference fails.
    T want = -7;
    T got = -7;
    const bool wantOk = ModelPlainDecimal(s, implied, blanks, want);
    ASSERT_EQ(detail::TryPlainDecimal(s, implied, blanks, got), wantOk)
        << '"' << s << "\" implied " << implied;
    ASSERT_EQ(std::memcmp(&got, &want, sizeof(T)), 0) << '"' << s << '"';
}

TEST(PlainDecimal, ReadsAsTheCharacterByCharacterModel) {
    std::mt19937 random(20261214);
    // Most rounds draw from characters a plain decimal may hold; one round in four also draws '+',
    // exponent letters, 'x', a tab and a comma, none of which the model accepts.
    const std::string plausible = "0123456789 .-";
    const std::string any = "0123456789 .-+eEdx\t,";
    for (int round = 0; round < 200000; ++round) {
        const std::string& alphabet = random() % 4 == 0 ? any : plausible;
        std::string s;
        const auto length = 1 + random() % 24;
        for (std::size_t c = 0; c < length; ++c) {
            s += alphabet[random() % alphabet.size()];
        }
        // Implied decimals from 0 to 23 cross both limits of the exact case: 10 for float and 22
        // for double.
        const int implied = static_cast<int>(random() % 24);
        for (const Blanks blanks : {Blanks::Ignore, Blanks::AsZero}) {
            ExpectPlainDecimalAsModel<float>(s, implied, blanks);
            ExpectPlainDecimalAsModel<double>(s, implied, blanks);
        }
    }
    // Hand-picked edges: "9999999" just under 10^7 and "12345678" over it, the 19-digit limit
    // passed by "0000000000000000000012" (leading zeros count) and by "123456789012345678901", and
    // the forms "-0", "-.", "1.." and "-5. ".
    for (const char* s : {"12345678",  "1234567.",
                          "9999999",   "-9999999",
                          "0.0000001", "-0",
                          "-.",        ".",
                          "-",         "1.2.3",
                          "1..",       "12  ",
                          "-1-",       "0000000000000000000012",
                          ".5",        "1234567.8",
                          "12345.678", "123456789012345678901",
                          "5.",        "-5. "}) {
        // 10 and 11, then 22 and 23, stand on either side of each precision's largest exact power
        // of ten.
        for (const int implied : {0, 3, 10, 11, 22, 23}) {
            for (const Blanks blanks : {Blanks::Ignore, Blanks::AsZero}) {
                ExpectPlainDecimalAsModel<float>(s, implied, blanks);
                ExpectPlainDecimalAsModel<double>(s, implied, blanks);
            }
        }
    }
}

TEST(FieldCursor, ReadsALineByColumns) {
    Reflection r;
    // The fields follow the layout above; 7 is only the line number carried into the status.
    ASSERT_TRUE(ReadReflection("   21.345  1   1  -1   0    123.45", 7, r).IsOk());
    EXPECT_FLOAT_EQ(r.pos, 21.345F);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.h, 1);
    EXPECT_EQ(r.k, -1);
    EXPECT_EQ(r.l, 0);
    EXPECT_FLOAT_EQ(r.intensity, 123.45F);
}

TEST(FieldCursor, ShortLinesReadAsBlankPadded) {
    Reflection r;
    // l and intensity start at 9, so the check shows that fields past the line's end are set to 0
    // and not skipped.
    r.l = 9;
    r.intensity = 9;
    ASSERT_TRUE(ReadReflection("   21.345  2   3", 1, r).IsOk());
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.h, 3);
    EXPECT_EQ(r.l, 0);
    EXPECT_EQ(r.intensity, 0.0F);
    // A blank line reads as 2-theta 0: the end line of a phase.
    ASSERT_TRUE(ReadReflection("", 2, r).IsOk());
    EXPECT_EQ(r.pos, 0.0F);
}

TEST(FieldCursor, KeepsTheFirstErrorWithLineAndColumn) {
    Reflection r;
    r.h = r.k = r.l = -7;
    r.intensity = -7.0F;
    // 'x' in column 15 (the h field, columns 13-16), a second bad field later.
    const ReadStatus s = ReadReflection("   21.345  1  x1   1   0    12a.45", 12, r);
    // The status gives the field's first column, 13, while the detail text points at the character
    // itself, column 15, and names the descriptor I4.
    EXPECT_EQ(s.code, ReadCode::BadField);
    EXPECT_EQ(s.line, 12);
    EXPECT_EQ(s.column, 13);
    EXPECT_NE(s.detail.find("column 15"), std::string::npos) << s.detail;
    EXPECT_NE(s.detail.find("I4"), std::string::npos) << s.detail;
    // The read ends at the bad field: it and every later target keep what they held, while
    // the columns are still counted.
    EXPECT_FLOAT_EQ(r.pos, 21.345F);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.h, -7);
    EXPECT_EQ(r.k, -7);
    EXPECT_FLOAT_EQ(r.intensity, -7.0F);
}

TEST(FieldCursor, AfterAnErrorNothingIsAssignedButColumnsAdvance) {
    FieldCursor in(" 6 x 1 5abc", 11);
    // Read as I2 fields, " 6" gives 6 and " x" fails at column 3; the two later I2 fields and the
    // A3 field are then left alone.
    std::int16_t v[4] = {-1, -1, -1, -1};
    for (std::int16_t& x : v) {
        in.Read(I(2), x);
    }
    FixedText<3> text;
    text.Assign("old");
    in.Read(A(3), text);
    EXPECT_EQ(in.Status().column, 3);
    EXPECT_EQ(v[0], 6);
    EXPECT_EQ(v[1], -1);
    EXPECT_EQ(v[2], -1);
    EXPECT_EQ(v[3], -1);
    EXPECT_EQ(text.View(), "old");
    // Column keeps advancing through the skipped reads: 1 + 4 × 2 + 3 = 12, the next column to
    // read.
    EXPECT_EQ(in.Column(), 12);
}

TEST(FieldCursor, TextFieldsTabAndRest) {
    //            1
    //   12345678901
    //    NPTSZ 1234
    FieldCursor in(" NPTSZ 1234 tail");
    FixedText<6> key;
    std::int32_t points = 0;
    // A(6) keeps the leading blank; Tab(8) moves to absolute column 8, so I4 reads columns 8 to
    // 11.
    in.Read(A(6), key);
    in.Tab(8);
    in.Read(I(4), points);
    EXPECT_TRUE(in.IsOk());
    EXPECT_EQ(key.View(), " NPTSZ");
    EXPECT_EQ(points, 1234);
    EXPECT_EQ(in.Column(), 12);
    // Rest is everything from the current column, here 12.
    EXPECT_EQ(in.Rest(), " tail");

    std::string_view raw;
    // A string_view target gets the line's characters without padding, so a field cut by the
    // line's end is just shorter, and PastEnd then holds.
    in.Read(A(3), raw);
    EXPECT_EQ(raw, " ta");
    in.Read(A(10), raw);
    EXPECT_EQ(raw, "il");  // cut at the line's end
    EXPECT_TRUE(in.PastEnd());
    char c = 'q';
    // A char target past the line's end reads a blank.
    in.Read(A(1), c);
    EXPECT_EQ(c, ' ');
}

// A whole-number field read from a line takes the rules of ReadInt (the model), whatever path
// it goes by: plain ones, and every form around them, for both sizes and blank modes.
template <typename T>
void ExpectCursorReadsAsReadInt(const std::string& text, Field field, Blanks blanks) {
    // The field is as wide as the text, so ReadInt and the cursor see the same characters; got
    // stays -1 when the read fails.
    T want = -1;
    const bool ok = ReadInt(text, field, blanks, want).IsOk();
    FieldCursor cursor(text, 1, blanks);
    T got = -1;
    cursor.Read(field, got);
    EXPECT_EQ(cursor.IsOk(), ok);
    EXPECT_EQ(got, ok ? want : T(-1));
}

TEST(FieldCursor, WholeNumbersReadAsReadIntReadsThem) {
    // The texts sit on both sides of the int16_t and int32_t limits, with blanks, signs and bad
    // characters mixed in.
    const char* const texts[] = {"   12",     "  -7",       "32767",      "32768",       "-32768",
                                 "-32769",    "    0",      "",           "     ",       " 1 2",
                                 "12  ",      "+5",         "- 5",        "1x",          "-",
                                 "999999999", "2147483647", "2147483648", "-2147483648", "1.5"};
    for (const char* t : texts) {
        for (const Blanks blanks : {Blanks::Ignore, Blanks::AsZero}) {
            const std::string text(t);
            // max keeps the width at least 1, so the empty text still gets a one-column field.
            const Field field = I(static_cast<int>(std::max<std::size_t>(text.size(), 1)));
            SCOPED_TRACE("\"" + text + "\" " + (blanks == Blanks::AsZero ? "BZ" : "BN"));
            ExpectCursorReadsAsReadInt<std::int16_t>(text, field, blanks);
            ExpectCursorReadsAsReadInt<std::int32_t>(text, field, blanks);
        }
    }
}

TEST(FieldCursor, BlankModeIsPerCursor) {
    std::int32_t a = 0;
    std::int32_t b = 0;
    // Under AsZero "1 1" is 101; SetBlanks changes the mode only for later reads, so the next "1
    // 1" gives 11.
    FieldCursor in("1 11 1", 1, Blanks::AsZero);
    in.Read(I(3), a);
    in.SetBlanks(Blanks::Ignore);
    in.Read(I(3), b);
    EXPECT_EQ(a, 101);
    EXPECT_EQ(b, 11);
}

TEST(FieldCursor, DescriptorOfTheWrongKindIsAnError) {
    FieldCursor in("   12", 4);
    std::int32_t v = 0;
    // An F descriptor for an integer target comes back as BadField at the field's first column.
    in.Read(F(5, 0), v);
    EXPECT_EQ(in.Status().code, ReadCode::BadField);
    EXPECT_EQ(in.Status().column, 1);
}

// ---------------------------------------------------------------------------

TEST(ListReader, ReusesTheFormatOnFollowingLines) {
    // 37X then 8 x I4 per line: nine values take two lines.
    const std::string pad(37, ' ');
    const std::string image = pad + "   1   2   3   4   5   6   7   8\n" + pad + "   9\nnext\n";
    LineCursor lines(image);
    std::int16_t values[9] = {};
    ListReader in(lines, Format{X(37)}.Repeat(8, {I(4)}));
    for (std::int16_t& v : values) {
        in.Read(v);
    }
    // Finish leaves the cursor on the last line the list used, so the next Next gives "next".
    ASSERT_TRUE(in.Finish().IsOk());
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(values[i], i + 1);
    }
    std::string_view line;
    ASSERT_TRUE(lines.Next(line));
    EXPECT_EQ(line, "next");
}

// Each text right-aligned in seven columns, a blank after it.
std::string Fields(std::initializer_list<std::string_view> texts) {
    // Each text must be at most seven characters long, or 7 - t.size() wraps around.
    std::string line;
    for (const std::string_view t : texts) {
        line += std::string(7 - t.size(), ' ') + std::string(t) + " ";
    }
    return line;
}

// ReadMany of `count` values into room for `kept` against the same values read one by one
// (the independent model): the values kept, the status and the lines consumed.
template <typename T>
void ExpectReadManyAsOneByOne(const std::string& image,
                              const Format& format,
                              Blanks blanks,
                              std::size_t count,
                              std::size_t kept) {
    LineCursor oneLines(image);
    ListReader one(oneLines, format, blanks);
    std::vector<T> expected(kept, T(-99));
    // The model makes count single Read calls and keeps a value in the first kept slots only while
    // the reader is still OK, so slots past an error keep -99.
    for (std::size_t n = 0; n < count; ++n) {
        T value{};
        one.Read(value);
        if (n < kept && one.IsOk()) {
            expected[n] = value;
        }
    }
    const ReadStatus oneStatus = one.Finish();

    LineCursor manyLines(image);
    ListReader many(manyLines, format, blanks);
    std::vector<T> got(kept, T(-99));
    // ReadMany gets room for kept values and a count to read; values beyond the room are read and
    // dropped.
    many.ReadMany(got, count);
    const ReadStatus manyStatus = many.Finish();
    EXPECT_EQ(got, expected);
    EXPECT_EQ(manyStatus.code, oneStatus.code);
    EXPECT_EQ(manyStatus.line, oneStatus.line);
    EXPECT_EQ(manyStatus.column, oneStatus.column);
    EXPECT_EQ(manyStatus.detail, oneStatus.detail);
    // Both readers must also leave their cursors on the same line.
    EXPECT_EQ(manyLines.LineNo(), oneLines.LineNo());
}

TEST(ListReader, ReadManyReadsAsOneReadAValue) {
    // Eight F7 fields a line, a blank column after each, as the plot files write intensities.
    struct Case {
        const char* what;
        std::string image;
        std::size_t count;
        std::size_t kept;
    };
    const Case cases[] = {
        {"full lines and a short last one",
         Fields({"3211.0", "3227.6", "-4.5", "0.", "12.25", "7.", "1000.", "8.125"}) + "\n" +
             Fields({"1.5", "2.5"}) + "\nnext\n",
         10, 10},
        {"a blank field past the line's end and exponents", "  1.0E3   2.5\n    -7.\n", 9, 9},
        {"plain values around one that needs the full rules",
         Fields({"1.5", "2.0E1", "3.5", "4.25", " 5", "6.5"}) + "\n" + Fields({"7.5"}) + "\n", 7,
         7},
        {"values past the room are read and dropped", "    1.0    2.0    3.0    4.0\nnext\n", 4,
         2},
        {"a bad character ends the read", "    1.0    2x0    3.0\n", 3, 3},
        {"a file that ends before the list", "    1.0    2.0    3.0    4.0    5.0    6.0    7.0    8.0\n",
         9, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectReadManyAsOneByOne<float>(c.image, Format{}.Repeat(8, {F(7, 0), X(1)}),
                                        Blanks::Ignore, c.count, c.kept);
    }
    // Formats that begin each line again in other ways: a heading skipped once and a reuse
    // point after it, a skip at the start of every line, a slash inside the format, a format
    // without data, and a line that ends inside the format.
    const std::string records =
        "  a 1.5  2.5  3.5  4.5\n  b 5.5  6.5  7.5  8.5\n  c 9.5 10.5\n"
        "  d11.5 12.5 13.5 14.5\n";
    const Format formats[] = {
        Format{X(3)}.Repeat(4, {F(5, 0)}).ReuseFrom(1),
        Format{X(3)}.Repeat(4, {F(5, 0)}),
        Format{X(3), F(5, 0), F(5, 0), Slash(), X(3), F(5, 0)},
        Format{X(3)},
    };
    for (std::size_t k = 0; k < std::size(formats); ++k) {
        // Counts from 3 to 17 end inside a line, at a line's end, or after the last of the four
        // lines.
        for (const std::size_t count : {3, 4, 5, 9, 14, 17}) {
            SCOPED_TRACE("format " + std::to_string(k) + ", " + std::to_string(count) + " values");
            ExpectReadManyAsOneByOne<float>(records, formats[k], Blanks::Ignore, count, count);
        }
    }
    // The values themselves, written out once.
    const std::string image =
        Fields({"3211.0", "3227.6", "-4.5", "0.", "12.25", "7.", "1000.", "8.125"}) + "\n" +
        Fields({"1.5"}) + "\n";
    LineCursor lines(image);
    ListReader in(lines, Format{}.Repeat(8, {F(7, 0), X(1)}));
    std::vector<float> v(10, -1.0F);
    in.ReadMany(v, 10);
    ASSERT_TRUE(in.Finish().IsOk());
    EXPECT_EQ(v, (std::vector<float>{3211.0F, 3227.6F, -4.5F, 0.0F, 12.25F, 7.0F, 1000.0F,
                                     8.125F, 1.5F, 0.0F}));
    // "2x0" is the second field, columns 9-15 of line 1.
    LineCursor bad("    1.0    2x0    3.0\n");
    ListReader b(bad, Format{}.Repeat(8, {F(7, 0), X(1)}));
    std::vector<float> w(3, -1.0F);
    b.ReadMany(w, 3);
    EXPECT_EQ(b.Status().code, ReadCode::BadField);
    EXPECT_EQ(b.Status().line, 1);
    // Each field is F7 followed by one skipped column, so the second field takes columns 9 to 15.
    EXPECT_EQ(b.Status().column, 9);
    // The first value is kept; the bad one and the one after it stay at -1.
    EXPECT_EQ(w, (std::vector<float>{1.0F, -1.0F, -1.0F}));
}

// The same for whole numbers, eight I10 fields a line as a plot file codes its reflections:
// plain ones, and every form that needs the full rules, around them.
TEST(ListReader, ReadManyOfWholeNumbersReadsAsOneReadAValue) {
    const auto field = [](std::string_view t) {
        // Right-aligns a text in ten columns, the I10 width.
        return std::string(10 - t.size(), ' ') + std::string(t);
    };
    struct Case {
        const char* what;
        std::string image;
        std::size_t count;
        std::size_t kept;
    };
    const Case cases[] = {
        {"plain, negative and nine digits",
         field("12") + field("-7") + field("0") + field("123456789") + field("-987654321") +
             field("5") + field("6") + field("7") + "\n" + field("8") + "\nnext\n",
         9, 9},
        {"blank, signed, spaced and long fields among plain ones",
         field("1") + field("") + field("+3") + "    4     " + field("1234567890") + field("- 6") +
             field("7") + "\n",
         7, 7},
        // Found by fuzzing: ten digits overflowed the plain path before it saw they were ten.
        {"ten digits past the range", field("1") + field("2222222222") + "\n", 2, 2},
        {"values past the room are read and dropped", field("1") + field("2") + field("3") + "\n",
         3, 1},
        {"a bad character ends the read", field("1") + field("2x") + field("3") + "\n", 3, 3},
        {"a file that ends before the list", field("1") + field("2") + "\n", 9, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Blanks blanks : {Blanks::Ignore, Blanks::AsZero}) {
            ExpectReadManyAsOneByOne<std::int32_t>(c.image, Format{}.Repeat(8, {I(10)}), blanks,
                                                   c.count, c.kept);
        }
    }
    // The values themselves, written out once.
    const std::string image = field("12") + field("-7") + field("") + field("40") + "\n";
    LineCursor lines(image);
    ListReader in(lines, Format{}.Repeat(8, {I(10)}));
    std::vector<std::int32_t> v(4, -1);
    in.ReadMany(v, 4);
    ASSERT_TRUE(in.Finish().IsOk());
    // field("") is ten blanks and reads as 0.
    EXPECT_EQ(v, (std::vector<std::int32_t>{12, -7, 0, 40}));
}

TEST(ListReader, EmptyListStillConsumesOneLine) {
    LineCursor lines("values\nnext\n");
    ListReader in(lines, Format{X(37)}.Repeat(8, {I(4)}));
    ASSERT_TRUE(in.Finish().IsOk());
    // Finish with no value read still consumes the first line.
    EXPECT_EQ(lines.LineNo(), 1);
}

TEST(ListReader, SlashSkipsTheRestOfTheLine) {
    LineCursor lines("   1  ignored\n   2\n   3\n");
    std::int32_t a = 0;
    std::int32_t b = 0;
    ListReader in(lines, Format{I(4), Slash(), I(4)});
    in.Read(a);
    in.Read(b);
    ASSERT_TRUE(in.Finish().IsOk());
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(lines.LineNo(), 2);

    // A slash behind the last value still takes its line.
    LineCursor more("   1\n   2\n   3\n");
    ListReader tail(more, Format{I(4), Slash()});
    tail.Read(a);
    ASSERT_TRUE(tail.Finish().IsOk());
    // So LineNo is 2 even though only one value was read.
    EXPECT_EQ(more.LineNo(), 2);
}

TEST(ListReader, GroupsOfSeveralFieldsAndReuseFromAGroup) {
    // 3 groups of F8.0, F8.0, 10X per line: observed and calculated pairs.
    const std::string skipped = "  skipped ";
    const std::string image = "     100      90" + skipped + "     200     210" + skipped +
                              "     300     290" + skipped + "\n     400     380\n";
    LineCursor lines(image);
    float obs[4] = {};
    float calc[4] = {};
    // Each group is F8.0, F8.0 and ten skipped columns; three groups fill a line, and the fourth
    // pair starts the next line.
    ListReader in(lines, Format{}.Repeat(3, {F(8, 0), F(8, 0), X(10)}));
    for (int i = 0; i < 4; ++i) {
        in.Read(obs[i]);
        in.Read(calc[i]);
    }
    ASSERT_TRUE(in.Finish().IsOk());
    EXPECT_EQ(obs[2], 300.0F);
    EXPECT_EQ(calc[2], 290.0F);
    EXPECT_EQ(obs[3], 400.0F);
    EXPECT_EQ(calc[3], 380.0F);

    // Reuse starts at the second descriptor; the "5" lies beyond the format.
    LineCursor header(" 7   1   2\n   3   4   5\n   6\n");
    std::int32_t v[6] = {};
    ListReader h(header, Format{I(2), I(4), I(4)}.ReuseFrom(1));
    for (std::int32_t& x : v) {
        h.Read(x);
    }
    ASSERT_TRUE(h.Finish().IsOk());
    EXPECT_EQ(v[0], 7);
    EXPECT_EQ(v[3], 3);
    EXPECT_EQ(v[4], 4);
    EXPECT_EQ(v[5], 6);
}

TEST(ListReader, BlanksAsZerosForRightAndLeftAlignedCounts) {
    // (BZ, 8(F7.0, 1X)): right-aligned counts read as written, left-aligned
    // ones gain a zero per trailing blank.
    LineCursor lines("    123     456 \n123     456     \n");
    float v[4] = {};
    ListReader in(lines, Format{}.Repeat(8, {F(7, 0), X(1)}), Blanks::AsZero);
    in.Read(v[0]);
    in.Read(v[1]);
    ASSERT_TRUE(in.Finish().IsOk());
    // A second reader on the same cursor starts at the next line, since each ListReader takes
    // lines of its own.
    ListReader left(lines, Format{}.Repeat(8, {F(7, 0), X(1)}), Blanks::AsZero);
    left.Read(v[2]);
    left.Read(v[3]);
    ASSERT_TRUE(left.Finish().IsOk());
    EXPECT_EQ(v[0], 123.0F);
    EXPECT_EQ(v[1], 456.0F);
    // "123    " gains one zero for each trailing blank: 1230000.
    EXPECT_EQ(v[2], 1230000.0F);
    EXPECT_EQ(v[3], 4560000.0F);
}

TEST(ListReader, EndOfFileAndBadFieldsAreReported) {
    LineCursor lines("   1   2\n   3\n");
    std::int32_t v[5] = {-1, -1, -1, -1, -1};
    ListReader in(lines, Format{I(4), I(4)});
    for (std::int32_t& x : v) {
        in.Read(x);
    }
    const ReadStatus s = in.Finish();
    EXPECT_EQ(s.code, ReadCode::TooShort);
    EXPECT_EQ(s.line, 3);
    EXPECT_EQ(v[3], 0);   // line 2 holds a blank second field
    EXPECT_EQ(v[4], -1);  // never read

    LineCursor bad("   1   2\n   3  x4\n   5   6\n");
    ListReader b(bad, Format{I(4), I(4)});
    for (std::int32_t& x : v) {
        x = -1;
        b.Read(x);
    }
    const ReadStatus bs = b.Finish();
    EXPECT_EQ(bs.code, ReadCode::BadField);
    EXPECT_EQ(bs.line, 2);
    EXPECT_EQ(bs.column, 5);
    EXPECT_EQ(v[2], 3);
    EXPECT_EQ(v[3], -1);
    EXPECT_EQ(v[4], -1);  // nothing read after the error
    EXPECT_EQ(bad.LineNo(), 2);
}

TEST(ListReader, FormatWithoutDataFieldsDoesNotHang) {
    LineCursor lines("a\nb\nc\n");
    std::int32_t v = 0;
    // With no data descriptor the reader can never place a value; instead of cycling through lines
    // it reports BadField.
    ListReader in(lines, Format{X(3), Slash()});
    in.Read(v);
    EXPECT_EQ(in.Finish().code, ReadCode::BadField);
}

TEST(ListReader, OverfullFormatIsRefused) {
    LineCursor lines("1 2 3\n");
    Format tooLong;
    // kMaxItems + 1 copies of I(2) exceed the limit, so the format is invalid; the reader then
    // reports BadField and leaves v at 5.
    tooLong.Repeat(Format::kMaxItems + 1, {I(2)});
    EXPECT_FALSE(tooLong.IsValid());
    std::int32_t v = 5;
    ListReader in(lines, tooLong);
    in.Read(v);
    EXPECT_EQ(in.Finish().code, ReadCode::BadField);
    EXPECT_EQ(v, 5);
}

TEST(ListReader, TextValues) {
    LineCursor lines("TITLE OF THE RUN\n NO. OF PHASESZ    2\n");
    FixedText<70> title;
    FixedText<16> key;
    std::int16_t phases = 0;
    ListReader t(lines, Format{A(70)});
    // A(70) on a 16-character line pads with blanks, which Trimmed drops.
    t.Read(title);
    ASSERT_TRUE(t.Finish().IsOk());
    ListReader k(lines, Format{A(16), X(2), I(3)});
    k.Read(key);
    k.Read(phases);
    ASSERT_TRUE(k.Finish().IsOk());
    EXPECT_EQ(title.Trimmed(), "TITLE OF THE RUN");
    EXPECT_EQ(key.View(), " NO. OF PHASESZ ");
    EXPECT_EQ(phases, 2);
}

// ---------------------------------------------------------------------------

TEST(FreeReader, BlanksOrCommasSeparate) {
    // Values are separated by blanks or a comma; after the third value the rest of the line is not
    // looked at, and 5 is the line number for the status.
    FreeReader in("  10.000, 0.02 160.  rest of the line is ignored", 5);
    float a = 0;
    float b = 0;
    float c = 0;
    in.Read(a);
    in.Read(b);
    in.Read(c);
    ASSERT_TRUE(in.Finish().IsOk());
    EXPECT_EQ(a, 10.0F);
    EXPECT_EQ(b, 0.02F);
    EXPECT_EQ(c, 160.0F);
}

TEST(FreeReader, NullsRepeatsAndSlash) {
    double v[6] = {-1, -1, -1, -1, -1, -1};
    // Two commas with nothing between them give a null that leaves v[1] alone, and 2*5 gives two
    // fives, so 7 is the sixth value.
    FreeReader in("1,,3 2*5 , 7 / 8");
    for (double& x : v) {
        in.Read(x);
    }
    ASSERT_TRUE(in.Finish().IsOk());
    EXPECT_EQ(v[0], 1.0);
    EXPECT_EQ(v[1], -1.0);  // null value: unchanged
    EXPECT_EQ(v[2], 3.0);
    EXPECT_EQ(v[3], 5.0);
    EXPECT_EQ(v[4], 5.0);
    EXPECT_EQ(v[5], 7.0);

    std::int32_t n[3] = {9, 9, 9};
    // Here the slash comes after one value and ends the list, so n[1] and n[2] keep 9.
    FreeReader s("4 / 5 6");
    for (std::int32_t& x : n) {
        s.Read(x);
    }
    ASSERT_TRUE(s.Finish().IsOk());
    EXPECT_EQ(n[0], 4);
    EXPECT_EQ(n[1], 9);  // "/" ended the list
    EXPECT_EQ(n[2], 9);
}

TEST(FreeReader, ShortLinesAndBadValues) {
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
    // A reader over one line reports TooShort when it runs out before the third value.
    FreeReader one("1 2", 3);
    one.Read(a);
    one.Read(b);
    one.Read(c);
    EXPECT_EQ(one.Finish().code, ReadCode::TooShort);

    LineCursor lines("1 2\n 3 4\nnext\n");
    FreeReader many(lines);
    many.Read(a);
    many.Read(b);
    many.Read(c);
    ASSERT_TRUE(many.Finish().IsOk());
    EXPECT_EQ(c, 3);
    EXPECT_EQ(lines.LineNo(), 2);

    FreeReader bad("1 2x 3", 8);
    bad.Read(a);
    bad.Read(b);
    bad.Read(c);
    // The status column is where the bad value "2x" starts, 3, while the detail points at the x in
    // column 4.
    const ReadStatus s = bad.Finish();
    EXPECT_EQ(s.code, ReadCode::BadField);
    EXPECT_EQ(s.line, 8);
    EXPECT_EQ(s.column, 3);
    EXPECT_NE(s.detail.find("column 4"), std::string::npos) << s.detail;

    // A repeat count must be a number, so "x*3" fails.
    FreeReader badRepeat("x*3");
    badRepeat.Read(a);
    EXPECT_EQ(badRepeat.Finish().code, ReadCode::BadField);
}

// Plain decimals, the common fields of data files, take a quick way that must give exactly what
// from_chars gives: random digit strings of every length around the limits of exact arithmetic,
// with and without a sign, leading zeros and decimals, in both precisions.
template <typename T>
void ExpectQuickDecimalsMatchFromChars() {
    // Texts of 1 to 19 digits with the point anywhere from before the first digit to after the
    // last; every third text is negative and every fifth starts with three zeros.
    std::mt19937_64 random(20261213);
    std::uniform_int_distribution<int> lengths(1, 19);
    std::uniform_int_distribution<int> digit(0, 9);
    std::string text;
    long mismatches = 0;
    for (long i = 0; i < 400000; ++i) {
        const int length = lengths(random);
        const int pointAt = std::uniform_int_distribution<int>(0, length)(random);
        text.clear();
        if (i % 3 == 0) {
            text += '-';
        }
        for (int k = 0; k < length; ++k) {
            if (k == pointAt) {
                text += '.';
            }
            // Some strings start with zeros, which cost no precision.
            text += static_cast<char>('0' + (i % 5 == 0 && k < 3 ? 0 : digit(random)));
        }
        // pointAt equal to length puts the point last, as in "123.".
        if (pointAt == length) {
            text += '.';
        }
        T expected{};
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), expected);
        ASSERT_EQ(parsed.ec, std::errc()) << text;
        T read{};
        // Two leading blanks and one trailing blank surround the text, read as F with no implied
        // decimals, since every text here has its point.
        const std::string field = "  " + text + " ";
        ASSERT_TRUE(ReadReal(field, F(static_cast<int>(field.size()), 0), Blanks::Ignore, read)
                        .IsOk());
        // Values are compared by their bits; only the first five mismatches are reported, in
        // hexadecimal floating form, and the total is checked at the end.
        if (std::memcmp(&read, &expected, sizeof(T)) != 0 && ++mismatches <= 5) {
            ADD_FAILURE() << "\"" << text << "\": read " << std::hexfloat << read
                          << ", from_chars " << expected;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Digits without a point take the field's implied decimals: the quick way must agree with the
// full path there too, sign, leading zeros, blanks behind and more decimals than digits included.
template <typename T>
void ExpectQuickImpliedDecimalsMatchTheFullPath() {
    // Texts have 0 to 2 leading blanks, a minus every fourth time, 1 to 12 digits (two leading
    // zeros every fifth time), no point, and a trailing blank every second time; implied decimals
    // from 0 to 14 may exceed the digit count, so "12" with 5 gives 0.00012.
    std::mt19937_64 random(20261214);
    std::uniform_int_distribution<int> lengths(1, 12);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> implied(0, 14);
    std::string text;
    long mismatches = 0;
    for (long i = 0; i < 200000; ++i) {
        text.assign(static_cast<std::size_t>(i % 3), ' ');
        if (i % 4 == 0) {
            text += '-';
        }
        const int length = lengths(random);
        for (int k = 0; k < length; ++k) {
            text += static_cast<char>('0' + (i % 5 == 0 && k < 2 ? 0 : digit(random)));
        }
        text.append(static_cast<std::size_t>(i % 2), ' ');
        const Field field = F(static_cast<int>(text.size()), implied(random));
        for (const Blanks blanks : {Blanks::Ignore, Blanks::AsZero}) {
            T quick{};
            T full{};
            const FieldResult quickResult = ReadReal(text, field, blanks, quick);
            // detail::ReadRealFull is the full path the quick way is measured against; under
            // AsZero the trailing blank counts as a digit, and both must agree on that too.
            const FieldResult fullResult = detail::ReadRealFull(text, field, blanks, full);
            if ((quickResult.code != fullResult.code ||
                 std::memcmp(&quick, &full, sizeof(T)) != 0) &&
                ++mismatches <= 5) {
                ADD_FAILURE() << "\"" << text << "\" F" << field.width << "." << field.decimals
                              << ": quick " << std::hexfloat << quick << ", full " << full;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Both checks run for double and for float.
TEST(ReadReal, QuickPlainDecimalsMatchFromChars) {
    ExpectQuickDecimalsMatchFromChars<double>();
    ExpectQuickDecimalsMatchFromChars<float>();
    ExpectQuickImpliedDecimalsMatchTheFullPath<double>();
    ExpectQuickImpliedDecimalsMatchTheFullPath<float>();
}

}  // namespace
}  // namespace fixedio
