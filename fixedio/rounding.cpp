#include "fixedio/rounding.h"

#include <cmath>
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

}  // namespace

bool TryNint(double x, std::int32_t& out) {
    return ToIntChecked(std::round(x), out);
}
bool TryNint(double x, std::int16_t& out) {
    return ToIntChecked(std::round(x), out);
}
bool TryInt(double x, std::int32_t& out) {
    return ToIntChecked(std::trunc(x), out);
}
bool TryInt(double x, std::int16_t& out) {
    return ToIntChecked(std::trunc(x), out);
}

bool TryNintEven(double x, std::int32_t& out) {
    // Not std::nearbyint: that follows the current floating-point rounding mode.
    double whole = std::floor(x);
    const double frac = x - whole;
    if (frac > 0.5 || (frac == 0.5 && std::fmod(whole, 2.0) != 0.0)) {
        whole += 1.0;
    }
    return ToIntChecked(whole, out);
}

std::int32_t Nint32(double x) {
    std::int32_t v = 0;
    (void)TryNint(x, v);
    return v;
}
std::int16_t Nint16(double x) {
    std::int16_t v = 0;
    (void)TryNint(x, v);
    return v;
}
std::int32_t Int32(double x) {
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
