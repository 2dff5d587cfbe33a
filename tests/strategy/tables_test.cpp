// SPDX-License-Identifier: GPL-3.0-or-later

#include "strategy/tables.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace strategy {
namespace {

std::vector<std::vector<std::string>> ReadCsv(const std::string& name) {
    // STRATEGY_DATA_DIR is supplied by the build. A missing file gives no rows, so the size
    // assertions fail rather than the loops reading past the end.
    std::ifstream in(std::string(STRATEGY_DATA_DIR) + "/" + name);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream fieldStream(line);
        std::string field;
        // Splits on bare commas with no quoting, and getline drops an empty trailing field, so a
        // row with a missing last value fails the field-count check.
        while (std::getline(fieldStream, field, ',')) {
            fields.push_back(field);
        }
        rows.push_back(fields);
    }
    return rows;
}

float ToFloat(const std::string& text) {
    // NaN starts the value because it compares unequal to everything, so a field that does not
    // parse can never match a table entry.
    float value = std::nanf("");
    std::from_chars(text.data(), text.data() + text.size(), value);  // NOLINT
    return value;
}

// Symbols are four characters, space-padded on the right and cut after four: "FE" becomes
// 'F','E',' ',' '.
std::array<char, 4> Padded(std::string_view text) {
    std::array<char, 4> symbol{' ', ' ', ' ', ' '};
    for (std::size_t i = 0; i < text.size() && i < 4; ++i) {
        symbol[i] = text[i];
    }
    return symbol;
}

// The compiled tables are what the CSVs in strategy/data say, row for row.
TEST(Tables, ElementTableIsTheCsv) {
    const auto rows = ReadCsv("element-table.csv");
    // Row 0 of the CSV is its header, hence one more row than elements.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kElementCount) + 1);
    for (int r = 1; r <= kElementCount; ++r) {
        const auto& csv = rows[static_cast<std::size_t>(r)];
        const ElementRow& row = kElementTable[static_cast<std::size_t>(r - 1)];
        SCOPED_TRACE(csv[0]);
        // The symbol plus nine coefficients, in the order a1, b1 … a4, b4, c.
        ASSERT_EQ(csv.size(), 10U);
        EXPECT_EQ(row.symbol, Padded(csv[0]));
        const ScatteringCoefficients& c = row.coefficients;
        const float values[] = {c.a1, c.b1, c.a2, c.b2, c.a3, c.b3, c.a4, c.b4, c.c};
        for (std::size_t k = 0; k < 9; ++k) {
            EXPECT_EQ(values[k], ToFloat(csv[k + 1])) << k;
        }
        // FindElement answers with a row number counted from 1, so each symbol must lead back to
        // its own row, with no earlier row holding the same symbol.
        EXPECT_EQ(FindElement(row.symbol), r);
    }
}

TEST(Tables, ElementTableTellingRows) {
    // clang-format off
    const struct { const char* symbol; int row; float a1; float b4; float c; } kRows[] = {
        {"H",      1, 0.489918F,  2.20159F, 0.001305F},
        {"C",      9, 2.31F,     51.6512F,  0.2156F},
        {"O-1",   13, 4.1916F,   -0.01404F, 21.9412F},
        {"FE",    52, 11.7695F,  76.8805F,  1.0369F},
        {"CU",    61, 13.338F,   64.8126F,  1.191F},
        {"U",    196, 36.0228F, 100.613F,   13.3966F},
        {"O-2",  212, 3.7504F,   43.3486F,  0.24206F},
    };
    // clang-format on
    for (const auto& r : kRows) {
        SCOPED_TRACE(r.symbol);
        ASSERT_EQ(FindElement(Padded(r.symbol)), r.row);
        const ScatteringCoefficients& c =
            kElementTable[static_cast<std::size_t>(r.row - 1)].coefficients;
        EXPECT_EQ(c.a1, r.a1);
        EXPECT_EQ(c.b4, r.b4);
        EXPECT_EQ(c.c, r.c);
    }
    const int thallium3 = FindElement(Padded("TL+3"));
    ASSERT_GT(thallium3, 0);
    EXPECT_EQ(kElementTable[static_cast<std::size_t>(thallium3 - 1)].coefficients.a2, 18.3481F);
    // 0 means no match; the lookup is exact, so a lower-case symbol or a partial suffix such as
    // "FE+" is not found.
    EXPECT_EQ(FindElement(Padded("XX")), 0);
    EXPECT_EQ(FindElement(Padded("fe")), 0);  // callers look up upper case
    EXPECT_EQ(FindElement(Padded("FE+")), 0);
}

TEST(Tables, AbsorptionTableIsTheCsv) {
    const auto rows = ReadCsv("cylinder-absorption.csv");
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kAbsorptionRows) + 1);
    for (std::size_t r = 0; r < kAbsorptionRows; ++r) {
        const auto& csv = rows[r + 1];
        ASSERT_EQ(csv.size(), static_cast<std::size_t>(kAbsorptionColumns) + 1);
        // The first column is the row key, 0, 0.1, 0.2 and so on, compared with a tolerance since
        // a parsed decimal and r / 10 can differ in the last bit.
        EXPECT_NEAR(ToFloat(csv[0]), static_cast<float>(r) / 10.0F, 1e-5F);
        for (std::size_t c = 0; c < kAbsorptionColumns; ++c) {
            EXPECT_EQ(kAbsorptionTable[r][c], ToFloat(csv[c + 1])) << r << " " << c;
        }
    }
}

TEST(Tables, AbsorptionTableAgreesWithThePrintedCheckValues) {
    // The printed table is a few tenths of a percent off at three of these points.
    // clang-format off
    const struct { int row; int column; float printed; } kPoints[] = {
        { 1,  1, 1.000F}, { 1,  2, 1.000F}, { 1, 10, 1.000F}, { 1, 19, 1.000F},
        { 6,  1, 2.300F}, { 6,  2, 2.298F}, { 6, 10, 2.178F}, { 6, 19, 2.050F},
        {21,  1, 21.44F}, {21,  2, 21.01F}, {21, 10, 9.922F}, {21, 19, 6.369F},
        {51,  1, 363.0F}, {51,  2, 298.8F}, {51, 10, 32.79F}, {51, 19, 15.75F},
        {100, 1, 2999.0F}, {100, 2, 1582.0F}, {100, 10, 72.69F}, {100, 19, 31.12F},
    };
    // clang-format on
    for (const auto& p : kPoints) {
        SCOPED_TRACE(std::to_string(p.row) + " " + std::to_string(p.column));
        // The check points count rows and columns from 1.
        const float value = kAbsorptionTable[static_cast<std::size_t>(p.row - 1)]
                                            [static_cast<std::size_t>(p.column - 1)];
        // Allowed to differ by 0.5 % of the printed value, for example ±0.0115 at 2.300.
        EXPECT_NEAR(value, p.printed, 0.005F * p.printed);
    }
}

}  // namespace
}  // namespace strategy
