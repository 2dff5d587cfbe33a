#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The fast path of real fields, inline so that the readers' loops take it without a call: a
// plain decimal ("-123.456" and blanks) converted exactly without the general rules.

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <system_error>

#include "fixedio/fields.h"
#include "fixedio/types.h"

namespace fixedio::detail {

// The common case in data files, "-123.456" followed only by blanks, skips the full path.
// Trailing blanks cannot change such a number: behind a written point a blank read as zero adds
// nothing; digits without a point qualify only without trailing blanks that BZ would turn into
// zeros. Returns false, touching nothing, for anything else (exponents, inner blanks, signs with
// '+', errors).
//
// Short numbers, the usual ones, need no conversion routine: when the digits form an integer m
// that the type holds exactly and 10^d (d digits behind the written or implied point) is exact
// too, m / 10^d is one correctly rounded division, the value the full path gives (Clinger's fast
// path). Longer ones with a written point (or no implied decimals) go to std::from_chars.
template <typename T>
struct ExactDecimal;
template <>
struct ExactDecimal<double> {
    static constexpr int kDigits = 15;    // 10^15 < 2^53
    static constexpr int kDecimals = 22;  // 10^22 is the largest power of ten a double holds
};
template <>
struct ExactDecimal<float> {
    static constexpr int kDigits = 7;     // 10^7 < 2^24
    static constexpr int kDecimals = 10;  // 5^10 < 2^24
};

template <typename T>
constexpr std::array<T, ExactDecimal<T>::kDecimals + 1> PowersOfTen() {
    std::array<T, ExactDecimal<T>::kDecimals + 1> powers{};
    T power = 1;
    for (auto& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}

template <typename T>
inline bool TryPlainDecimal(std::string_view s, int implied, Blanks blanks, T& value) {
    const char* const first = s.data();
    const std::size_t n = s.size();
    const bool negative = n > 0 && s[0] == '-';
    const std::size_t digitsFrom = negative ? 1 : 0;
    std::uint64_t mantissa = 0;
    std::size_t i = digitsFrom;
    // The hot loops of every data file: the whole digits, a point, the decimals; one test a
    // character, counts taken from positions after.
    const auto takeDigits = [&] {
        for (; i < n; ++i) {
            const unsigned digit = static_cast<unsigned char>(s[i]) - static_cast<unsigned>('0');
            if (digit >= 10) {
                break;
            }
            mantissa = mantissa * 10 + digit;
        }
    };
    takeDigits();
    const bool point = i < n && s[i] == '.';
    const std::size_t pointAt = i;
    if (point) {
        ++i;
        takeDigits();
    }
    const std::size_t end = i;
    for (; i < n; ++i) {
        if (s[i] != ' ') {
            return false;
        }
    }
    const std::size_t digitChars = end - digitsFrom - (point ? 1 : 0);
    if (digitChars == 0 || (!point && blanks == Blanks::AsZero && end < n)) {
        return false;
    }
    const int decimals = point ? static_cast<int>(end - pointAt - 1) : implied;
    // Up to 19 digits the mantissa cannot wrap; below 10^kDigits it has at most kDigits
    // significant ones (leading zeros cost no precision).
    static constexpr auto kPowers = PowersOfTen<T>();
    static constexpr std::uint64_t kExactBelow = [] {
        std::uint64_t limit = 1;
        for (int k = 0; k < ExactDecimal<T>::kDigits; ++k) {
            limit *= 10;
        }
        return limit;
    }();
    if (digitChars <= 19 && mantissa < kExactBelow && decimals >= 0 &&
        decimals <= ExactDecimal<T>::kDecimals) {
        const T magnitude =
            static_cast<T>(mantissa) / kPowers[static_cast<std::size_t>(decimals)];
        value = negative ? -magnitude : magnitude;
        return true;
    }
    if (!point && implied != 0) {
        return false;  // the digits alone are not the number
    }
    T parsed{};
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic)
    const auto res = std::from_chars(first, first + end, parsed);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic)
    if (res.ec != std::errc() || res.ptr != first + end) {
        return false;  // out of range and the like: the full path decides
    }
    value = parsed;
    return true;
}

// A real field, blanks before its number, is such a decimal: `value` set, true.
template <typename T>
inline bool PlainRealField(std::string_view text, Field field, Blanks blanks, T& value) {
    if (!field.IsReal()) {
        return false;
    }
    // Views made by hand, not by substr: its check of the start (always in range here) costs a
    // call in this loop of every reader.
    std::size_t n = text.size();
    if (field.width > 0 && n > static_cast<std::size_t>(field.width)) {
        n = static_cast<std::size_t>(field.width);
    }
    std::size_t lead = 0;
    while (lead < n && text[lead] == ' ') {
        ++lead;
    }
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic): lead <= n <= size
    return lead < n && TryPlainDecimal(std::string_view(text.data() + lead, n - lead),
                                       field.decimals, blanks, value);
}

// An integer field, blanks before "-123" and nothing after it, of at most nine digits: `value`
// set, true, as the full rules would read it. False, touching nothing, for anything else
// (blanks behind the digits, which BZ would read as zeros, a '+', longer numbers, errors).
inline bool PlainIntegerField(std::string_view text, Field field, std::int32_t& value) {
    if (field.kind != FieldKind::Integer) {
        return false;
    }
    std::size_t n = text.size();
    if (field.width > 0 && n > static_cast<std::size_t>(field.width)) {
        n = static_cast<std::size_t>(field.width);
    }
    std::size_t i = 0;
    while (i < n && text[i] == ' ') {
        ++i;
    }
    const bool negative = i < n && text[i] == '-';
    if (negative) {
        ++i;
    }
    // Nine digits hold in an int32 whatever they are; a tenth is left to the full rules
    // before it is taken in.
    const std::size_t digits = n - i;
    if (digits == 0 || digits > 9) {
        return false;
    }
    std::int32_t magnitude = 0;
    for (; i < n; ++i) {
        const unsigned digit = static_cast<unsigned char>(text[i]) - static_cast<unsigned>('0');
        if (digit >= 10) {
            return false;
        }
        magnitude = magnitude * 10 + static_cast<std::int32_t>(digit);
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace fixedio::detail
