// SPDX-License-Identifier: GPL-3.0-or-later

#include "fixedio/reading.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

#include "fixedio/reading_detail.h"

namespace fixedio {
namespace {

using detail::Cat;

// Mantissa digits beyond this many significant ones cannot change a double
// that is later rounded to at most 17 digits in any realistic field; they are
// dropped (their place value is kept) so the scratch buffer has a fixed size.
constexpr int kMaxMantissaDigits = 120;
// Exponents are clamped here; anything larger over- or underflows anyway.
constexpr int kExponentClamp = 100000;

// Only ASCII '0' to '9' pass. The parsers turn a blank into '0' before this test unless blanks are
// ignored.
constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Writes a non-negative int as decimal digits; returns the new end.
char* PutInt(char* p, int v) {
    // Twelve slots hold the ten digits of any int. Digits come out lowest first and are copied
    // back in reverse: for v = 307, tmp gets '7','0','3' and p receives "307". The do-while still
    // writes '0' for v = 0.
    std::array<char, 12> tmp{};
    std::size_t n = 0;
    do {
        tmp[n] = static_cast<char>('0' + v % 10);
        ++n;
        v /= 10;
    } while (v > 0);
    while (n > 0) {
        --n;
        *p = tmp[n];
        ++p;  // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)
    }
    return p;
}

// Parses a real field by the rules in reading.h into `value`.
template <typename T>
FieldResult ParseReal(std::string_view text, int implied, Blanks blanks, T& value) {
    // A default FieldResult is the success result. Each failure below returns early with a code
    // and an index into text, leaving value untouched.
    FieldResult r;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') {
        ++i;
    }
    // An empty or all-blank field is not an error: it reads as zero, and isBlank tells the caller
    // it was empty.
    if (i == n) {
        r.isBlank = true;
        value = T(0);
        return r;
    }

    // Scratch: sign, up to kMaxMantissaDigits digits, 'e', exponent sign and digits.
    std::array<char, kMaxMantissaDigits + 16> buf;  // NOLINT: filled before it is read
    // Beyond the kept digits, the buffer receives at most 'e', '-' and the six digits of the
    // clamped scale, so the 16 spare bytes suffice. The sign is applied to the result and never
    // written.
    char* const begin = buf.data();
    char* p = begin;
    bool negative = false;
    int keptDigits = 0;        // significant mantissa digits in buf
    int droppedIntDigits = 0;  // integer digits beyond kMaxMantissaDigits
    int fracDigits = 0;        // digits after the point, up to the last kept one
    bool anyDigit = false;
    bool hasPoint = false;
    bool hasExponent = false;
    bool expNegative = false;
    bool expDigit = false;
    int exponent = 0;
    std::size_t expMarker = 0;  // index of the letter or sign that opened the exponent

    // Sign means only leading blanks so far; Mantissa, a digit or point seen; ExpSign, an exponent
    // letter awaiting its sign or digit; ExpDigits, inside the exponent. The state decides which
    // test below a character may pass.
    enum class State { Sign, Mantissa, ExpSign, ExpDigits };
    State state = State::Sign;
    const std::size_t first = i;
    for (; i < n; ++i) {
        char c = text[i];
        if (c == ' ') {
            // Between the exponent letter and its sign a blank is no digit even with BZ.
            if (blanks == Blanks::Ignore || state == State::ExpSign) {
                continue;
            }
            // Otherwise a blank is a zero in the mantissa and in the exponent alike: with BZ, "1.5
            // " reads as 1.50 and "1E2 " as 1E20.
            c = '0';
        }
        if (IsDigit(c)) {
            if (state == State::Sign || state == State::Mantissa) {
                state = State::Mantissa;
                anyDigit = true;
                // Leading zeros are not stored, so the kMaxMantissaDigits budget goes to
                // significant digits only. "000" leaves keptDigits at 0 and reads as a signed zero
                // below.
                if (keptDigits == 0 && c == '0') {
                    if (hasPoint) {
                        ++fracDigits;  // 0.001: the zeros still shift the point
                    }
                    continue;
                }
                // Past the budget, an integer digit is dropped but counted so its place value
                // reaches the scale. A dropped fraction digit is simply lost.
                if (keptDigits < kMaxMantissaDigits) {
                    *p = c;
                    ++p;  // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)
                    ++keptDigits;
                    if (hasPoint) {
                        ++fracDigits;
                    }
                } else if (!hasPoint) {
                    ++droppedIntDigits;
                }
            } else {
                state = State::ExpDigits;
                expDigit = true;
                // The exponent stops growing at the clamp, so a long run of exponent digits cannot
                // overflow int; the clamp on scale below settles the result.
                if (exponent < kExponentClamp) {
                    exponent = exponent * 10 + (c - '0');
                }
            }
            continue;
        }
        // Only one point, and only before any exponent. A second point falls through to
        // BadCharacter.
        if (c == '.' && (state == State::Sign || state == State::Mantissa) && !hasPoint) {
            hasPoint = true;
            state = State::Mantissa;
            continue;
        }
        // A sign opens the mantissa only as the first non-blank character. In "1-2" the '-' is
        // handled below as an exponent sign instead.
        if ((c == '+' || c == '-') && state == State::Sign && i == first) {
            negative = c == '-';
            continue;
        }
        // An exponent letter needs a mantissa digit before it, so "E5" and ".E5" fail here.
        if ((c == 'E' || c == 'e' || c == 'D' || c == 'd') && state == State::Mantissa &&
            anyDigit) {
            hasExponent = true;
            expMarker = i;
            state = State::ExpSign;
            continue;
        }
        // A sign is taken right after the exponent letter or straight after mantissa digits. In
        // "1E+-2" the '-' fails, because the state is then ExpDigits.
        if ((c == '+' || c == '-') &&
            ((state == State::Mantissa && anyDigit) || (state == State::ExpSign && !expDigit))) {
            // "1.0+05": a sign after the mantissa opens the exponent by itself.
            if (state == State::Mantissa) {
                hasExponent = true;
                expMarker = i;
            }
            expNegative = c == '-';
            state = State::ExpDigits;
            continue;
        }
        r.code = FieldCode::BadCharacter;
        r.badIndex = static_cast<int>(i);
        return r;
    }
    // A field with only a sign or a point, such as "-" or ".", is reported at its first character.
    if (!anyDigit) {
        r.code = FieldCode::BadCharacter;
        r.badIndex = static_cast<int>(first);
        return r;
    }
    // A letter or sign with no exponent digits after it, as in "1.5E", is reported at that marker.
    if (hasExponent && !expDigit) {
        r.code = FieldCode::BadCharacter;
        r.badIndex = static_cast<int>(expMarker);
        return r;
    }
    // Every mantissa digit was zero: the result is zero with the field's sign, whatever the
    // exponent, with no conversion.
    if (keptDigits == 0) {
        value = negative ? -T(0) : T(0);
        return r;
    }

    // Mantissa digits form an integer; scale it by the exponent.
    long long scale =
        static_cast<long long>(expNegative ? -exponent : exponent) + droppedIntDigits - fracDigits;
    // The kept digits are read as an integer, so the decimal exponent is the written one, plus
    // dropped integer places, minus kept decimals. Implied decimals apply only without a written
    // point: "12345" with implied 2 gives scale -2, and buf holds "12345e-2", which is 123.45.
    if (!hasPoint) {
        scale -= implied;
    }
    // Clamping keeps scale within int for PutInt. A number scaled this far is out of range of
    // float and double anyway.
    if (scale > kExponentClamp) {
        scale = kExponentClamp;
    } else if (scale < -kExponentClamp) {
        scale = -kExponentClamp;
    }
    *p = 'e';
    ++p;  // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)
    if (scale < 0) {
        *p = '-';
        ++p;  // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)
    }
    p = PutInt(p, static_cast<int>(scale < 0 ? -scale : scale));

    T parsed{};
    const auto [end, ec] = std::from_chars(begin, p, parsed, std::chars_format::scientific);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        // Position of the point relative to the first significant digit decides
        // between overflow and underflow; underflow reads as zero.
        if (scale + keptDigits > 0) {
            // For a double, "1E400" gives scale 400 and keptDigits 1, a positive sum, so Overflow.
            // "1E-400" gives -399 and reads as zero.
            r.code = FieldCode::Overflow;
            r.badIndex = static_cast<int>(first);
            return r;
        }
        // Underflow keeps the field's sign through the negation below, so "-1E-400" yields a
        // negative zero.
        parsed = T(0);
    } else if (ec != std::errc()) {
        // Any other conversion error is reported at the start of the number, since no single
        // character is at fault.
        r.code = FieldCode::BadCharacter;
        r.badIndex = static_cast<int>(first);
        return r;
    }
    value = negative ? -parsed : parsed;
    return r;
}

// Same blank and sign rules as ParseReal, but with no point or exponent. A blank field reads as 0
// with isBlank set.
template <typename Int>
FieldResult ParseInt(std::string_view text, Blanks blanks, Int& value) {
    FieldResult r;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') {
        ++i;
    }
    if (i == n) {
        r.isBlank = true;
        value = 0;
        return r;
    }
    const std::size_t first = i;
    bool negative = false;
    bool anyDigit = false;
    bool tooBig = false;
    long long acc = 0;
    constexpr long long kLimit = 1LL << 40;  // far beyond any target; stops accumulating
    for (; i < n; ++i) {
        char c = text[i];
        if (c == ' ') {
            if (blanks == Blanks::Ignore) {
                continue;
            }
            c = '0';
        }
        if (IsDigit(c)) {
            anyDigit = true;
            acc = acc * 10 + (c - '0');
            // Past 2^40 the accumulator is pinned and tooBig is recorded, so a long digit string
            // cannot overflow long long. A later bad character still wins over the overflow.
            if (acc > kLimit) {
                tooBig = true;
                acc = kLimit;
            }
            continue;
        }
        if ((c == '+' || c == '-') && i == first) {
            negative = c == '-';
            continue;
        }
        r.code = FieldCode::BadCharacter;
        r.badIndex = static_cast<int>(i);
        return r;
    }
    if (!anyDigit) {
        r.code = FieldCode::BadCharacter;
        r.badIndex = static_cast<int>(first);
        return r;
    }
    const long long v = negative ? -acc : acc;
    // The range test uses the target type: "40000" fits an int32 but overflows an int16, and
    // "-32768" fits both.
    if (tooBig || v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max()) {
        r.code = FieldCode::Overflow;
        r.badIndex = static_cast<int>(first);
        return r;
    }
    value = static_cast<Int>(v);
    return r;
}

// Clips the line to the field's width. With no width, or a line shorter than the field, the whole
// text passes, and no blanks are added at its end.
std::string_view FieldText(std::string_view text, Field field) {
    if (field.width > 0 && text.size() > static_cast<std::size_t>(field.width)) {
        return text.substr(0, static_cast<std::size_t>(field.width));
    }
    return text;
}


template <typename T>
FieldResult ReadRealField(std::string_view text, Field field, Blanks blanks, T& value) {
    // A descriptor of the wrong kind returns WrongKind with index -1 and leaves value untouched.
    if (!field.IsReal()) {
        return {FieldCode::WrongKind, -1, false};
    }
    // field.decimals serves as the implied count, which matters only when the text has no point.
    return ParseReal(FieldText(text, field), field.decimals, blanks, value);
}

template <typename Int>
FieldResult ReadIntField(std::string_view text, Field field, Blanks blanks, Int& value) {
    if (field.kind != FieldKind::Integer) {
        return {FieldCode::WrongKind, -1, false};
    }
    return ParseInt(FieldText(text, field), blanks, value);
}

// Rebuilds the descriptor for messages: the kind letter, the width when positive, then ".decimals"
// for reals or ".minDigits" for integers that have a non-negative one. Skip returns "nX" and
// NextRecord "/" at once.
std::string DescribeField(Field f) {
    std::string s;
    switch (f.kind) {
        case FieldKind::Text:
            s = "A";
            break;
        case FieldKind::Integer:
            s = "I";
            break;
        case FieldKind::Fixed:
            s = "F";
            break;
        case FieldKind::Exponent:
            s = "E";
            break;
        case FieldKind::General:
            s = "G";
            break;
        case FieldKind::Skip:
            return std::to_string(f.width) + "X";
        case FieldKind::NextRecord:
            return "/";
    }
    if (f.width > 0) {
        s += std::to_string(f.width);
    }
    if (f.IsReal()) {
        s += Cat({".", std::to_string(f.decimals)});
    } else if (f.kind == FieldKind::Integer && f.minDigits >= 0) {
        s += Cat({".", std::to_string(f.minDigits)});
    }
    return s;
}

}  // namespace

namespace detail {

// Joins pieces of a message. (Chains of operator+ on std::string trip a
// false -Wrestrict of GCC 12 at -O3.)
std::string Cat(std::initializer_list<std::string_view> pieces) {
    std::string s;
    for (const std::string_view piece : pieces) {
        s.append(piece);
    }
    return s;
}

std::string DescribeFailure(FieldResult r, Field field, int fieldColumn, std::string_view text) {
    std::string what;
    switch (r.code) {
        case FieldCode::BadCharacter: {
            // A negative badIndex, such as WrongKind's -1, is shown at the field's first column.
            // An index past the text shows as a blank.
            const auto idx = static_cast<std::size_t>(r.badIndex < 0 ? 0 : r.badIndex);
            const char c = idx < text.size() ? text[idx] : ' ';
            what = Cat({"bad character '", std::string_view(&c, 1), "' in column ",
                        std::to_string(fieldColumn + static_cast<int>(idx))});
            break;
        }
        case FieldCode::Overflow:
            what = "number too large";
            break;
        case FieldCode::WrongKind:
            what = "descriptor does not fit the value";
            break;
        // An Ok result adds no description, so the message starts with the parenthesised field
        // part.
        case FieldCode::Ok:
            break;
    }
    // The column range is inclusive: a field at column 11 of width 5 reads "columns 11-15".
    // Without a width it names a single column.
    const int width = field.width;
    return Cat({what, " (", DescribeField(field), " field, columns ", std::to_string(fieldColumn),
                "-", std::to_string(fieldColumn + (width > 0 ? width - 1 : 0)), ")"});
}

}  // namespace detail

// ---------------------------------------------------------------------------

namespace detail {
FieldResult ReadRealFull(std::string_view text, Field field, Blanks blanks, float& value) {
    return ReadRealField(text, field, blanks, value);
}
FieldResult ReadRealFull(std::string_view text, Field field, Blanks blanks, double& value) {
    return ReadRealField(text, field, blanks, value);
}
}  // namespace detail
FieldResult ReadInt(std::string_view text, Field field, Blanks blanks, std::int32_t& value) {
    return ReadIntField(text, field, blanks, value);
}
// The int16 overload shares the parser; only the range check in ParseInt differs.
FieldResult ReadInt(std::string_view text, Field field, Blanks blanks, std::int16_t& value) {
    return ReadIntField(text, field, blanks, value);
}

// Text is read as it stands: no width clipping, no implied decimals, and blanks ignored, so "1
// 000" reads as 1000.
FieldResult ReadTypedReal(std::string_view text, float& value) {
    return ParseReal(text, 0, Blanks::Ignore, value);
}
FieldResult ReadTypedReal(std::string_view text, double& value) {
    return ParseReal(text, 0, Blanks::Ignore, value);
}
FieldResult ReadTypedInt(std::string_view text, std::int32_t& value) {
    return ParseInt(text, Blanks::Ignore, value);
}
FieldResult ReadTypedInt(std::string_view text, std::int16_t& value) {
    return ParseInt(text, Blanks::Ignore, value);
}

// Copies an A field into a fixed buffer, treating the field as padded with blanks to its width.
// Width 8 into 4 characters keeps field characters 4 to 7; width 3 into 5 gives the three
// characters and two blanks.
void ReadText(std::string_view text, Field field, std::span<char> target) {
    const std::size_t len = target.size();
    const std::size_t w =
        field.width > 0 ? static_cast<std::size_t>(field.width) : len;  // A without width
    const std::string_view content = text.substr(0, text.size() < w ? text.size() : w);
    // Character k of the blank-padded field of width w.
    const auto at = [&](std::size_t k) { return k < content.size() ? content[k] : ' '; };
    if (w >= len) {
        const std::size_t from = w - len;  // Fortran keeps the rightmost characters
        for (std::size_t k = 0; k < len; ++k) {
            target[k] = at(from + k);
        }
    } else {
        for (std::size_t k = 0; k < len; ++k) {
            target[k] = k < w ? at(k) : ' ';
        }
    }
}

}  // namespace fixedio
