// SPDX-License-Identifier: GPL-3.0-or-later

#include "fixedio/rounding.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace fixedio {
namespace {

// Converts an already whole-numbered double, saturating; false when out of range.
template <typename Int>
bool ToIntChecked(double whole, Int& out) {
    if (std::isnan(whole)) {
        out = 0;
        return false;
    }
    constexpr double kLow = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double kHigh = static_cast<double>(std::numeric_limits<Int>::max());
    if (whole < kLow) {
        out = std::numeric_limits<Int>::min();
        return false;
    }
    if (whole > kHigh) {
        out = std::numeric_limits<Int>::max();
        return false;
    }
    out = static_cast<Int>(whole);
    return true;
}

// std::trunc, std::round and std::floor are library calls on baseline x86-64, which has no
// rounding instruction, and the drawing rounds every coordinate. Below 2^52 the conversion to
// a 64-bit integer truncates exactly and x minus its whole part is exact; from 2^52 on every
// double is whole already. (The sign of a zero result may differ; no integer sees it.)
constexpr double kAllWhole = 4503599627370496.0;  // 2^52

double Truncated(double x) {
    return std::fabs(x) < kAllWhole ? static_cast<double>(static_cast<std::int64_t>(x)) : x;
}

double RoundedHalfAway(double x) {
    const double whole = Truncated(x);
    const double fraction = x - whole;
    if (fraction >= 0.5) {
        return whole + 1.0;
    }
    if (fraction <= -0.5) {
        return whole - 1.0;
    }
    return whole;
}

double Floored(double x) {
    const double whole = Truncated(x);
    return whole > x ? whole - 1.0 : whole;
}

}  // namespace

bool TryNint(double x, std::int32_t& out) {
    return ToIntChecked(RoundedHalfAway(x), out);
}
bool TryNint(double x, std::int16_t& out) {
    return ToIntChecked(RoundedHalfAway(x), out);
}
bool TryInt(double x, std::int32_t& out) {
    return ToIntChecked(Truncated(x), out);
}
bool TryInt(double x, std::int16_t& out) {
    return ToIntChecked(Truncated(x), out);
}

bool TryNintEven(double x, std::int32_t& out) {
    // Not std::nearbyint: that follows the current floating-point rounding mode.
    double whole = Floored(x);
    const double frac = x - whole;
    if (frac > 0.5 || (frac == 0.5 && std::fmod(whole, 2.0) != 0.0)) {
        whole += 1.0;
    }
    return ToIntChecked(whole, out);
}

std::int32_t Nint32Checked(double x) {
    std::int32_t v = 0;
    (void)TryNint(x, v);
    return v;
}
std::int16_t Nint16(double x) {
    std::int16_t v = 0;
    (void)TryNint(x, v);
    return v;
}
std::int32_t Int32Checked(double x) {
    std::int32_t v = 0;
    (void)TryInt(x, v);
    return v;
}
std::int16_t Int16(double x) {
    std::int16_t v = 0;
    (void)TryInt(x, v);
    return v;
}

}  // namespace fixedio
