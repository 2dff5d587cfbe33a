#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Field descriptors spelled like the file layouts (A(16), I(4), F(8, 3), X(37))
// and format lists built from them, shared by the readers and the writers.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace fixedio {

enum class FieldKind : std::uint8_t {
    Text,        // A w: w characters of text (A without width: the target's length)
    Integer,     // I w or I w.m
    Fixed,       // F w.d
    Exponent,    // E w.d or E w.dEe
    General,     // G w.d
    Skip,        // n X: n columns passed over
    NextRecord,  // "/": the rest of the line is skipped, the next line begins
};

struct Field {
    FieldKind kind = FieldKind::Skip;
    int width = 0;       // columns; 0 for A without width
    int decimals = 0;    // d of F, E and G
    int minDigits = -1;  // m of I w.m; -1 when not given
    int exponentDigits =
        0;  // e of E w.dEe, G w.dEe; 0 for the default (2, or 3 without the letter)

    constexpr bool IsData() const {
        return kind != FieldKind::Skip && kind != FieldKind::NextRecord;
    }
    constexpr bool IsReal() const {
        return kind == FieldKind::Fixed || kind == FieldKind::Exponent ||
               kind == FieldKind::General;
    }
    friend constexpr bool operator==(const Field&, const Field&) = default;
};

// Widths and decimals are clamped to 0..kMaxFieldWidth, so a descriptor can
// never make a reader or writer step outside its buffers.
inline constexpr int kMaxFieldWidth = 1024;

namespace detail {
constexpr int ClampWidth(int w) {
    return w < 0 ? 0 : (w > kMaxFieldWidth ? kMaxFieldWidth : w);
}
// A descriptor built by hand (aggregate initialisation) brought into range.
constexpr Field Clamped(Field f) {
    f.width = ClampWidth(f.width);
    f.decimals = ClampWidth(f.decimals);
    f.minDigits = f.minDigits < 0 ? -1 : ClampWidth(f.minDigits);
    f.exponentDigits = f.exponentDigits < 0 ? 0 : (f.exponentDigits > 4 ? 4 : f.exponentDigits);
    return f;
}
}  // namespace detail

// clang-format off
constexpr Field A() { return {FieldKind::Text, 0, 0, -1, 0}; }
constexpr Field A(int w) { return {FieldKind::Text, detail::ClampWidth(w), 0, -1, 0}; }
constexpr Field I(int w) { return {FieldKind::Integer, detail::ClampWidth(w), 0, -1, 0}; }
constexpr Field I(int w, int m) {
    return {FieldKind::Integer, detail::ClampWidth(w), 0, detail::ClampWidth(m), 0};
}
constexpr Field F(int w, int d) {
    return {FieldKind::Fixed, detail::ClampWidth(w), detail::ClampWidth(d), -1, 0};
}
constexpr Field E(int w, int d) {
    return {FieldKind::Exponent, detail::ClampWidth(w), detail::ClampWidth(d), -1, 0};
}
constexpr Field E(int w, int d, int e) {
    return {FieldKind::Exponent, detail::ClampWidth(w), detail::ClampWidth(d), -1,
            e < 1 ? 1 : (e > 4 ? 4 : e)};
}
constexpr Field G(int w, int d) {
    return {FieldKind::General, detail::ClampWidth(w), detail::ClampWidth(d), -1, 0};
}
constexpr Field G(int w, int d, int e) {
    return {FieldKind::General, detail::ClampWidth(w), detail::ClampWidth(d), -1,
            e < 1 ? 1 : (e > 4 ? 4 : e)};
}
constexpr Field X(int n) { return {FieldKind::Skip, detail::ClampWidth(n), 0, -1, 0}; }
constexpr Field Slash() { return {FieldKind::NextRecord, 0, 0, -1, 0}; }
// clang-format on

// BN (blanks in a numeric field are ignored; the default) or BZ (every blank
// of the field counts as the digit 0). Always passed explicitly, never a mode.
enum class Blanks { Ignore, AsZero };

enum class FieldCode {
    Ok,
    BadCharacter,  // a character that does not belong in the field (a letter, a second point)
    Overflow,      // the number does not fit the target type
    WrongKind,     // descriptor and target do not match (an F field into an integer)
};

// Result of reading one numeric field or typed answer.
struct [[nodiscard]] FieldResult {
    FieldCode code = FieldCode::Ok;
    int badIndex = -1;     // 0-based index in the text of the first offending character; -1 none
    bool isBlank = false;  // only blanks (or nothing): the value is 0 -- lets a caller tell an
                           // empty answer from a typed 0
    bool IsOk() const { return code == FieldCode::Ok; }
};

// A format list: the descriptors of one READ or WRITE in order, group
// repeats expanded. 8 x (F9.0, 1X) is Format{}.Repeat(8, {F(9, 0), X(1)}).
// When a list of values is longer than the format, the next line is begun
// and the format is used again from ReuseFrom() (0, the whole format, unless
// set) -- like a Fortran format without inner parentheses.
class Format {
public:
    static constexpr int kMaxItems = 128;

    Format() = default;
    Format(std::initializer_list<Field> fields) { Add(fields); }

    // Appends descriptors; beyond kMaxItems they are dropped and IsValid() turns false.
    Format& Add(std::initializer_list<Field> fields) {
        for (const Field& f : fields) {
            Push(f);
        }
        return *this;
    }
    Format& Add(Field field) {
        Push(field);
        return *this;
    }
    Format& Repeat(int count, std::initializer_list<Field> group) {
        for (int i = 0; i < count; ++i) {
            Add(group);
        }
        return *this;
    }
    // 0-based index into the expanded list where reuse starts (an index past the
    // end means 0): Format{A(16)}.Repeat(8, {I(4)}).ReuseFrom(1) reuses only the I4s.
    Format& ReuseFrom(int index) {
        reuseFrom_ = index < 0 ? 0 : index;
        return *this;
    }

    std::span<const Field> Items() const { return std::span<const Field>(items_).first(count_); }
    int Size() const { return static_cast<int>(count_); }
    // Where reuse starts: ReuseFrom(), or 0 when that part holds no data
    // descriptor (reusing it could never take a value and would loop).
    int ReuseIndex() const { return HasDataFieldFrom(reuseFrom_) ? reuseFrom_ : 0; }
    bool IsValid() const { return !overflowed_; }
    bool HasDataField() const { return HasDataFieldFrom(0); }
    bool HasDataFieldFrom(int index) const {
        for (int i = index < 0 ? 0 : index; i < static_cast<int>(count_); ++i) {
            if (items_[static_cast<std::size_t>(i)].IsData()) {
                return true;
            }
        }
        return false;
    }

private:
    void Push(Field f) {
        if (count_ >= items_.size()) {
            overflowed_ = true;
            return;
        }
        items_[count_] = detail::Clamped(f);
        ++count_;
    }
    std::array<Field, kMaxItems> items_{};
    std::size_t count_ = 0;
    int reuseFrom_ = 0;
    bool overflowed_ = false;
};

}  // namespace fixedio
