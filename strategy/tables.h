#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Reference tables of meridos: X-ray scattering-factor coefficients of 212 atoms and ions, and the
// inverse transmission A* of cylindrical specimens. The data sources are generated from
// strategy/data/*.csv by tools/strategy_gen_tables.py.

#include <array>

namespace strategy {

constexpr int kElementCount = 212;

// f(s) = a1 exp(-b1 s^2) + a2 exp(-b2 s^2) + a3 exp(-b3 s^2) + a4 exp(-b4 s^2) + c,
// s = sin(theta) / lambda in 1/angstrom.
struct ScatteringCoefficients {
    float a1 = 0.0F;
    float b1 = 0.0F;
    float a2 = 0.0F;
    float b2 = 0.0F;
    float a3 = 0.0F;
    float b3 = 0.0F;
    float a4 = 0.0F;
    float b4 = 0.0F;
    float c = 0.0F;
};

struct ElementRow {
    std::array<char, 4> symbol{};  // upper case, blank-padded
    ScatteringCoefficients coefficients;
};

extern const std::array<ElementRow, kElementCount> kElementTable;

// Row of `symbol` (exact comparison of all four characters), 1-based; 0 when absent.
int FindElement(const std::array<char, 4>& symbol);

constexpr int kAbsorptionRows = 100;    // muR 0.0 .. 9.9 in steps of 0.1
constexpr int kAbsorptionColumns = 19;  // theta 0 .. 90 degrees in steps of 5

extern const std::array<std::array<float, kAbsorptionColumns>, kAbsorptionRows> kAbsorptionTable;

}  // namespace strategy
