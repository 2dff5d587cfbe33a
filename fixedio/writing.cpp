// SPDX-License-Identifier: GPL-3.0-or-later

#include "fixedio/writing.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <system_error>

#include "fixedio/rounding.h"

namespace fixedio {
namespace {

// The exact decimal value of a finite non-negative double, as significant
// digits d1 d2 ... and a point position: value = 0.d1d2... x 10**pointPos.
// Every binary fraction has a finite decimal expansion; it is produced in full
// so that rounding can be done on it exactly, ties away from zero.
struct Decimal {
    std::string digits;  // no leading zeros; empty for zero
    int pointPos = 0;
};

// Number of fractional decimal digits of the exact value of x (>= 0): the
// number of fractional binary digits, x = m * 2**k with m odd.
int FractionDigits(double x) {
    if (x == 0.0) {
        return 0;
    }
    int exp2 = 0;
    const double frac = std::frexp(x, &exp2);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(frac, 64));
    const int k = exp2 - 64 + std::countr_zero(mantissa);
    return k < 0 ? -k : 0;
}

// x (finite, >= 0) with `precision` decimals, correctly rounded by
// std::to_chars -- exact when precision >= FractionDigits(x).
Decimal DecimalOf(double x, int precision) {
    Decimal d;
    if (x == 0.0) {
        return d;
    }
    // At most 309 integer digits plus 1074 fractional ones (precision is at
    // most kMaxFieldWidth + 1 or the exact 1074).
    std::array<char, 1500> buf;  // NOLINT(cppcoreguidelines-pro-type-member-init): written first
    const auto res =
        std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed, precision);
    if (res.ec != std::errc()) {
        return d;  // cannot happen with this buffer size
    }
    const std::string_view text(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
    int intDigits = 0;
    bool inFraction = false;
    int leadingFractionZeros = 0;
    for (const char c : text) {
        if (c == '.') {
            inFraction = true;
            continue;
        }
        if (d.digits.empty() && c == '0') {
            if (inFraction) {
                ++leadingFractionZeros;
            }
            continue;
        }
        d.digits.push_back(c);
        if (!inFraction) {
            ++intDigits;
        }
    }
    d.pointPos = intDigits > 0 ? intDigits : -leadingFractionZeros;
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
    }
    if (d.digits.empty()) {
        d.pointPos = 0;  // rounded to zero
    }
    return d;
}

Decimal ExactDecimal(double x) {
    return DecimalOf(x, FractionDigits(x));
}

// Keeps `keep` significant digits, rounding half away from zero (the digits
// are a magnitude, so away from zero is up). keep may be <= 0.
void RoundTo(Decimal& d, int keep) {
    if (d.digits.empty()) {
        return;
    }
    if (keep < 0) {
        d.digits.clear();
        d.pointPos = 0;
        return;
    }
    const auto k = static_cast<std::size_t>(keep);
    if (k >= d.digits.size()) {
        return;
    }
    const bool up = d.digits[k] >= '5';
    d.digits.resize(k);
    if (up) {
        std::size_t i = k;
        while (i > 0 && d.digits[i - 1] == '9') {
            --i;
        }
        if (i == 0) {
            d.digits.assign(1, '1');
            ++d.pointPos;
        } else {
            d.digits.resize(i);
            ++d.digits[i - 1];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
    }
    if (d.digits.empty()) {
        d.pointPos = 0;
    }
}

// Digit at place `index` counted from the first significant digit (0-based),
// where negative places and places past the kept digits are zeros.
char DigitAt(const Decimal& d, int index) {
    if (index < 0 || index >= static_cast<int>(d.digits.size())) {
        return '0';
    }
    return d.digits[static_cast<std::size_t>(index)];
}

void AppendPadded(std::string& out, std::string_view body, int width, Overflow overflow) {
    const auto len = static_cast<int>(body.size());
    if (len > width && overflow == Overflow::Asterisks) {
        out.append(static_cast<std::size_t>(width), '*');
        return;
    }
    if (len < width) {
        out.append(static_cast<std::size_t>(width - len), ' ');
    }
    out.append(body);
}

// F w.d of a rounded decimal; empty result means "does not fit" only when the
// caller's width is exceeded (checked by the caller).
std::string FixedBody(const Decimal& rounded, bool negative, int d, int width) {
    std::string intPart;
    for (int i = 0; i < rounded.pointPos; ++i) {
        intPart.push_back(DigitAt(rounded, i));
    }
    std::string body;
    if (negative) {
        body.push_back('-');
    }
    const int withoutZero = static_cast<int>(body.size() + intPart.size()) + 1 + d;
    if (intPart.empty() && (d == 0 || withoutZero < width)) {
        intPart.assign(1, '0');  // the optional zero before the point, when there is room
    }
    body += intPart;
    body.push_back('.');
    for (int i = 0; i < d; ++i) {
        body.push_back(DigitAt(rounded, rounded.pointPos + i));
    }
    return body;
}

// F w.d the quick way, for the common fields: |x| times 10**d as a double is within half a unit
// in its last place of the exact product, so unless the fraction is that close to one half the
// nearest whole number is the correctly rounded one. False (nothing written) when the value
// is too large, the field has too many decimals, or the fraction lies near a tie; the exact
// method then decides.
bool TryWriteFixedFast(std::string& out, Field f, double x, Overflow overflow, bool& fits) {
    constexpr std::array<double, 16> kPowers = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr double kMaxExact = 9007199254740992.0;  // 2**53
    if (f.decimals < 0 || f.decimals >= static_cast<int>(kPowers.size()) || !std::isfinite(x)) {
        return false;
    }
    const double y = std::fabs(x) * kPowers[static_cast<std::size_t>(f.decimals)];
    if (!(y < kMaxExact / 4)) {
        return false;
    }
    // y is not negative and below 2^51: converting to an integer truncates it exactly, which is
    // its floor (std::floor is a library call on baseline x86-64).
    const double whole = static_cast<double>(static_cast<std::uint64_t>(y));
    const double fraction = y - whole;
    if (std::fabs(fraction - 0.5) <= y * 0x1p-51 + 0x1p-60) {
        return false;
    }
    auto n = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1U : 0U);
    // Right to left from the end of the buffer: the decimals, the point, the whole digits, the
    // sign. n < 2^51 has at most 16 digits.
    std::array<char, 48> body;  // NOLINT(cppcoreguidelines-pro-type-member-init): written below
    std::size_t at = body.size();
    const bool isZero = n == 0;
    for (int i = 0; i < f.decimals; ++i) {
        body[--at] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    body[--at] = '.';
    const bool isNegative = std::signbit(x) && !isZero;  // a value that rounds to zero: no sign
    if (n != 0) {
        do {
            body[--at] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n != 0);
    } else if (f.decimals == 0 || (isNegative ? 2 : 1) + f.decimals < f.width) {
        body[--at] = '0';  // the optional zero before the point, when there is room
    }
    if (isNegative) {
        body[--at] = '-';
    }
    const std::size_t len = body.size() - at;
    fits = static_cast<int>(len) <= f.width;
    const auto width = static_cast<std::size_t>(f.width);
    if (fits && width <= body.size()) {
        // The usual narrow field: its blanks go into the buffer too, one append in all.
        while (body.size() - at < width) {
            body[--at] = ' ';
        }
        out.append(body.data() + at, width);
        return true;
    }
    AppendPadded(out, std::string_view(body.data() + at, len), f.width, overflow);
    return true;
}

}  // namespace

namespace detail {

bool WriteFixedExact(std::string& out, Field f, double x, Overflow overflow) {
    const double ax = std::fabs(x);
    const int exactDigits = FractionDigits(ax);
    Decimal dec;
    if (exactDigits == f.decimals + 1) {
        // The exact value ends in a 5 just behind the last decimal: a tie, which
        // goes away from zero (std::to_chars would take the even neighbour).
        dec = DecimalOf(ax, exactDigits);
        RoundTo(dec, dec.pointPos + f.decimals);
    } else {
        // Exact already, or more digits follow: no tie, to_chars rounds right.
        dec = DecimalOf(ax, exactDigits < f.decimals ? exactDigits : f.decimals);
    }
    // A value that rounds to zero carries no sign.
    const bool negative = std::signbit(x) && !dec.digits.empty();
    const std::string body = FixedBody(dec, negative, f.decimals, f.width);
    AppendPadded(out, body, f.width, overflow);
    return static_cast<int>(body.size()) <= f.width;
}

}  // namespace detail

namespace {

bool WriteFixed(std::string& out, Field f, double x, Overflow overflow) {
    bool fits = false;
    if (TryWriteFixedFast(out, f, x, overflow, fits)) {
        return fits;
    }
    return detail::WriteFixedExact(out, f, x, overflow);
}

// Mantissa and exponent of E w.d (exponentDigits 0: the Fortran default).
std::string ExponentBody(
    const Decimal& rounded, bool negative, int d, int exponentDigits, int width, bool& fits) {
    const int e = rounded.digits.empty() ? 0 : rounded.pointPos;
    const int absE = e < 0 ? -e : e;
    std::string exp;
    fits = true;
    if (exponentDigits == 0) {
        if (absE <= 99) {
            exp.assign(1, 'E');
            exp.push_back(e < 0 ? '-' : '+');
            exp.push_back(static_cast<char>('0' + absE / 10));
            exp.push_back(static_cast<char>('0' + absE % 10));
        } else if (absE <= 999) {
            // Three-digit exponents drop the letter.
            exp.push_back(e < 0 ? '-' : '+');
            exp += std::to_string(absE);
        } else {
            fits = false;
        }
    } else {
        std::string digits = std::to_string(absE);
        if (static_cast<int>(digits.size()) > exponentDigits) {
            fits = false;
        }
        exp.assign(1, 'E');
        exp.push_back(e < 0 ? '-' : '+');
        exp.append(static_cast<std::size_t>(exponentDigits > static_cast<int>(digits.size())
                                                ? exponentDigits - static_cast<int>(digits.size())
                                                : 0),
                   '0');
        exp += digits;
    }
    std::string body;
    if (negative) {
        body.push_back('-');
    }
    const int withoutZero = static_cast<int>(body.size()) + 1 + d + static_cast<int>(exp.size());
    if (withoutZero < width) {
        body.push_back('0');
    }
    body.push_back('.');
    for (int i = 0; i < d; ++i) {
        body.push_back(DigitAt(rounded, i));
    }
    body += exp;
    return body;
}

bool WriteExponent(std::string& out, Field f, double x, Overflow overflow) {
    Decimal dec = ExactDecimal(std::fabs(x));
    RoundTo(dec, f.decimals);
    const bool negative = std::signbit(x) && !dec.digits.empty();
    bool fits = true;
    const std::string body =
        ExponentBody(dec, negative, f.decimals, f.exponentDigits, f.width, fits);
    if (!fits && overflow == Overflow::Asterisks) {
        out.append(static_cast<std::size_t>(f.width), '*');
        return false;
    }
    AppendPadded(out, body, f.width, overflow);
    return fits && static_cast<int>(body.size()) <= f.width;
}

bool WriteGeneral(std::string& out, Field f, double x, Overflow overflow) {
    const int d = f.decimals;
    const int trailing = f.exponentDigits == 0 ? 4 : f.exponentDigits + 2;
    Decimal dec = ExactDecimal(std::fabs(x));
    RoundTo(dec, d);
    const int p = dec.pointPos;  // rounded magnitude is in [10**(p-1), 10**p)
    if (dec.digits.empty() && d > 0) {
        const bool ok = WriteFixed(out, F(f.width - trailing, d - 1), 0.0, overflow);
        out.append(static_cast<std::size_t>(trailing), ' ');
        return ok;
    }
    if (!dec.digits.empty() && p >= 0 && p <= d) {
        // 0.1 <= rounded magnitude < 10**d: F with d significant digits, blanks behind.
        const bool ok = WriteFixed(out, F(f.width - trailing, d - p), x, overflow);
        out.append(static_cast<std::size_t>(trailing), ' ');
        return ok;
    }
    Field e = f;
    e.kind = FieldKind::Exponent;
    return WriteExponent(out, e, x, overflow);
}

bool WriteNonFinite(std::string& out, Field f, double x, Overflow overflow) {
    if (overflow == Overflow::Asterisks) {
        out.append(static_cast<std::size_t>(f.width), '*');
        return false;
    }
    const std::string_view text = std::isnan(x) ? "NaN" : (x < 0 ? "-Inf" : "Inf");
    AppendPadded(out, text, f.width, overflow);
    return false;
}

}  // namespace

bool WriteReal(std::string& out, Field field, double value, Overflow overflow) {
    field = detail::Clamped(field);
    if (!field.IsReal()) {
        return false;
    }
    if (!std::isfinite(value)) {
        return WriteNonFinite(out, field, value, overflow);
    }
    switch (field.kind) {
        case FieldKind::Fixed:
            return WriteFixed(out, field, value, overflow);
        case FieldKind::Exponent:
            return WriteExponent(out, field, value, overflow);
        default:
            return WriteGeneral(out, field, value, overflow);
    }
}

bool WriteReal(std::string& out, Field field, float value, Overflow overflow) {
    // float -> double is exact, so the decimal value written is the float's own.
    return WriteReal(out, field, static_cast<double>(value), overflow);
}

bool WriteInt(std::string& out, Field field, long long value, Overflow overflow) {
    field = detail::Clamped(field);
    if (field.kind != FieldKind::Integer) {
        return false;
    }
    const bool negative = value < 0;
    // Magnitude without overflow for the most negative value.
    const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value)
                                                  : static_cast<unsigned long long>(value);
    std::string digits = magnitude == 0 ? std::string() : std::to_string(magnitude);
    if (field.minDigits < 0 && digits.empty()) {
        digits.assign(1, '0');
    }
    if (field.minDigits > static_cast<int>(digits.size())) {
        digits.insert(0, static_cast<std::size_t>(field.minDigits) - digits.size(), '0');
    }
    if (negative) {
        digits.insert(digits.begin(), '-');
    }
    const std::string& body = digits;
    AppendPadded(out, body, field.width, overflow);
    return static_cast<int>(body.size()) <= field.width;
}

void WriteText(std::string& out, Field field, std::string_view text) {
    field = detail::Clamped(field);
    if (field.width == 0) {
        out.append(text);
        return;
    }
    const auto w = static_cast<std::size_t>(field.width);
    if (text.size() >= w) {
        out.append(text.substr(0, w));
    } else {
        out.append(w - text.size(), ' ');
        out.append(text);
    }
}

void WriteBlanks(std::string& out, Field field) {
    field = detail::Clamped(field);
    out.append(static_cast<std::size_t>(field.width), ' ');
}

std::string FormatReal(Field field, double value, Overflow overflow) {
    std::string s;
    (void)WriteReal(s, field, value, overflow);
    return s;
}
std::string FormatReal(Field field, float value, Overflow overflow) {
    std::string s;
    (void)WriteReal(s, field, value, overflow);
    return s;
}
bool FitsField(Field field, double value) {
    std::string s;
    return WriteReal(s, field, value);
}
bool FitsField(Field field, float value) {
    std::string s;
    return WriteReal(s, field, value);
}
std::string FormatInt(Field field, long long value, Overflow overflow) {
    std::string s;
    (void)WriteInt(s, field, value, overflow);
    return s;
}

// ---------------------------------------------------------------------------

ListWriter::ListWriter(std::string& out,
                       const Format& format,
                       std::string_view lineEnd,
                       Overflow overflow)
    : out_(out), format_(format), lineEnd_(lineEnd), overflow_(overflow) {}

void ListWriter::EndLine() {
    out_ += lineEnd_;
    pendingBlanks_ = 0;
}

Field ListWriter::NextDataField() {
    const auto items = format_.Items();
    const int size = format_.Size();
    if (!format_.HasDataField()) {
        return Field{};  // the caller picks a descriptor of its own
    }
    while (true) {
        if (index_ >= size) {
            EndLine();
            index_ = format_.ReuseIndex();
            continue;
        }
        const Field f = items[static_cast<std::size_t>(index_)];
        ++index_;
        if (f.kind == FieldKind::Skip) {
            pendingBlanks_ += f.width;
        } else if (f.kind == FieldKind::NextRecord) {
            EndLine();
        } else {
            out_.append(static_cast<std::size_t>(pendingBlanks_), ' ');
            pendingBlanks_ = 0;
            return f;
        }
    }
}

void ListWriter::WriteReal(double value) {
    Field f = NextDataField();
    bool ok = true;
    if (f.IsReal()) {
        ok = fixedio::WriteReal(out_, f, value, overflow_);
    } else if (f.kind == FieldKind::Integer) {
        std::int32_t whole = 0;
        ok = TryNint(value, whole) && fixedio::WriteInt(out_, f, whole, overflow_);
    } else {
        const int w = f.width > 0 ? f.width : 15;
        ok = fixedio::WriteReal(out_, G(w, w > 8 ? w - 8 : 1), value, overflow_);
    }
    if (!ok) {
        ++overflowCount_;
    }
}

void ListWriter::WriteReal(float value) {
    WriteReal(static_cast<double>(value));
}

void ListWriter::WriteInt(long long value) {
    Field f = NextDataField();
    bool ok = true;
    if (f.kind == FieldKind::Integer) {
        ok = fixedio::WriteInt(out_, f, value, overflow_);
    } else if (f.IsReal()) {
        ok = fixedio::WriteReal(out_, f, static_cast<double>(value), overflow_);
    } else {
        ok = fixedio::WriteInt(out_, I(f.width > 0 ? f.width : 12), value, overflow_);
    }
    if (!ok) {
        ++overflowCount_;
    }
}

void ListWriter::WriteText(std::string_view text) {
    Field f = NextDataField();
    fixedio::WriteText(out_, A(f.width), text);
}

void ListWriter::Finish() {
    FinishWithoutLineEnd();
    EndLine();
}

void ListWriter::FinishWithoutLineEnd() {
    // Descriptors before the next data descriptor still act: a trailing "/"
    // ends a line; trailing X writes nothing.
    const auto items = format_.Items();
    while (index_ < format_.Size()) {
        const Field f = items[static_cast<std::size_t>(index_)];
        if (f.IsData()) {
            break;
        }
        ++index_;
        if (f.kind == FieldKind::NextRecord) {
            EndLine();
        }
    }
    pendingBlanks_ = 0;
}

}  // namespace fixedio
