#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// NINT and INT of the programs without undefined behaviour: a value outside
// the target range is reported, or saturated, never converted blindly.

#include <cstdint>

namespace fixedio {

// NINT: nearest whole number, halves away from zero (2.5 -> 3, -2.5 -> -3).
// Returns false for NaN or a result outside the target type; `out` is then
// saturated to the nearest limit (0 for NaN).
[[nodiscard]] bool TryNint(double x, std::int32_t& out);
[[nodiscard]] bool TryNint(double x, std::int16_t& out);
// INT: truncation towards zero, same reporting.
[[nodiscard]] bool TryInt(double x, std::int32_t& out);
[[nodiscard]] bool TryInt(double x, std::int16_t& out);
// Nearest whole number with halves to even (2.5 -> 2, 3.5 -> 4), same reporting.
[[nodiscard]] bool TryNintEven(double x, std::int32_t& out);

// Saturating forms for values known to be in range, or where the limit is the
// sensible answer (NaN gives 0).
std::int32_t Nint32Checked(double x);
std::int16_t Nint16(double x);
std::int32_t Int32Checked(double x);
std::int16_t Int16(double x);

// The drawing rounds every coordinate: inline for the values well inside the range (NaN fails
// the test and takes the checked path).
inline std::int32_t Nint32(double x) {
    constexpr double kInside = 2147483647.0;
    if (x < kInside && x > -kInside) {
        const auto whole = static_cast<std::int32_t>(static_cast<std::int64_t>(x));
        const double fraction = x - static_cast<double>(whole);
        return whole + (fraction >= 0.5 ? 1 : 0) - (fraction <= -0.5 ? 1 : 0);
    }
    return Nint32Checked(x);
}

// INT the same way.
inline std::int32_t Int32(double x) {
    constexpr double kInside = 2147483647.0;
    if (x < kInside && x > -kInside) {
        return static_cast<std::int32_t>(static_cast<std::int64_t>(x));
    }
    return Int32Checked(x);
}

}  // namespace fixedio
