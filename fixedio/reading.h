#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading numbers and text from fixed columns, from typed answers and from
// free-format (blank- or comma-separated) lines, by one set of rules.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "fixedio/fields.h"
#include "fixedio/lines.h"
#include "fixedio/plain_decimal.h"
#include "fixedio/types.h"

namespace fixedio {

// ---------------------------------------------------------------------------
// One field
//
// Numeric field rules (F, E, G and I):
// - Blanks: with Blanks::Ignore every blank is dropped ("1 2" is 12); with
//   Blanks::AsZero every blank after the first non-blank is the digit 0 (blanks
//   in front of the number change nothing either way). An all-blank field reads
//   as 0 and sets isBlank.
// - Real fields: optional sign, digits with at most one decimal point, then an
//   optional exponent written as E or D (either case) with an optional sign, or
//   as a bare sign ("1.0+05", "1.0-05"). Without a decimal point the last
//   `decimals` digits of the mantissa are decimals (F8.3 "   12345" is 12.345);
//   a written point always wins. The value is rounded once, to the target type.
//   A field without any digit (".", "-", "E5") is a BadCharacter, not 0. With
//   Blanks::AsZero a blank between the exponent letter and its sign is no digit.
// - Integer fields: optional sign and digits only.
// - `text` is the field's own characters; only the first field.width of them
//   are looked at (A without width: all). The field is not padded: columns past
//   the end of a line are blank padding and are never turned into zeros, even
//   with Blanks::AsZero, so a line cut short cannot inflate a number.
// - On any failure `value` is left unchanged; badIndex names the character.
// - Underflow reads as 0; a magnitude beyond the target type is Overflow.
// A real descriptor into an integer target or I into a real is WrongKind.

namespace detail {
FieldResult ReadRealFull(std::string_view text, Field field, Blanks blanks, float& value);
FieldResult ReadRealFull(std::string_view text, Field field, Blanks blanks, double& value);
}  // namespace detail

// Inline so that the hot path builds its result in the caller's registers.
inline FieldResult ReadReal(std::string_view text, Field field, Blanks blanks, float& value) {
    if (detail::PlainRealField(text, field, blanks, value)) {
        return FieldResult{};
    }
    return detail::ReadRealFull(text, field, blanks, value);
}
inline FieldResult ReadReal(std::string_view text, Field field, Blanks blanks, double& value) {
    if (detail::PlainRealField(text, field, blanks, value)) {
        return FieldResult{};
    }
    return detail::ReadRealFull(text, field, blanks, value);
}
FieldResult ReadInt(std::string_view text, Field field, Blanks blanks, std::int32_t& value);
FieldResult ReadInt(std::string_view text, Field field, Blanks blanks, std::int16_t& value);

// A number typed at a console prompt or into an entry field: leading and
// trailing blanks, optional sign, optional point and exponent, blanks inside
// ignored -- the rules of an F field with no implied decimals. An empty or
// all-blank answer gives 0 with isBlank set, so a caller can tell it from "0".
FieldResult ReadTypedReal(std::string_view text, float& value);
FieldResult ReadTypedReal(std::string_view text, double& value);
FieldResult ReadTypedInt(std::string_view text, std::int32_t& value);
FieldResult ReadTypedInt(std::string_view text, std::int16_t& value);

// Text field A w into a blank-padded target of target.size() characters,
// following the Fortran rule: a field narrower than the target is padded with
// blanks on the right; a field wider than the target gives its rightmost
// target.size() characters. A without width uses target.size() columns.
// `text` shorter than the field is padded with blanks.
void ReadText(std::string_view text, Field field, std::span<char> target);

// ---------------------------------------------------------------------------
// One line
//
//   FieldCursor in(line, lineNo);  // columns past the end read as blanks
//   in.Read(F(8, 3), start);
//   in.Skip(X(2));
//   in.Read(I(4), points);
//   if (!in.IsOk()) {
//       return in.Status();  // BadField, with line and first column of the field
//   }
//
// Each Read takes the next field.width columns. The first error is kept (its
// status carries the line, the field's first column and, in `detail`, the
// column of the offending character). As a Fortran READ ends at its first
// error, later reads still advance (so Column() stays right) but assign
// nothing: every target from the failing field on keeps what it held. The line is viewed, not copied: it must
// outlive the cursor.
class FieldCursor {
public:
    explicit FieldCursor(std::string_view line, int lineNo = 0, Blanks blanks = Blanks::Ignore)
        : line_(line), lineNo_(lineNo), blanks_(blanks) {}

    // Starts again on another line, as a cursor made anew would (without making one: a list
    // reader begins tens of thousands of lines).
    void Begin(std::string_view line, int lineNo, Blanks blanks) {
        line_ = line;
        pos_ = 0;
        lineNo_ = lineNo;
        blanks_ = blanks;
        if (!status_.IsOk()) {
            status_ = {};
        }
    }

    void Read(Field field, float& value) {
        if (!ReadPlain(field, value)) {
            ReadFull(field, value);
        }
    }
    void Read(Field field, double& value) {
        if (!ReadPlain(field, value)) {
            ReadFull(field, value);
        }
    }
    void Read(Field field, std::int32_t& value);
    void Read(Field field, std::int16_t& value);
    void Read(Field field, char& value);             // A1 (or A w: its last character)
    void Read(Field field, std::span<char> target);  // A w, Fortran rules of ReadText
    template <std::size_t N>
    void Read(Field field, FixedText<N>& text) {
        Read(field, std::span<char>(text.chars));
    }
    // A w as the raw columns, possibly shorter than w (or empty) at the line's
    // end; A without width takes the rest of the line.
    void Read(Field field, std::string_view& columns);

    // Passes over field.width columns (X(n), or any descriptor) without reading.
    void Skip(Field field);
    // Moves to a 1-based column (Fortran T): the next field starts there.
    void Tab(int column);
    void SetBlanks(Blanks blanks) { blanks_ = blanks; }

    // 1-based column where the next field starts.
    int Column() const { return static_cast<int>(pos_) + 1; }
    int LineNo() const { return lineNo_; }
    // True when the next field would start past the last character of the line.
    bool PastEnd() const { return pos_ >= line_.size(); }
    // The line from the current column on (empty past its end).
    std::string_view Rest() const;

    bool IsOk() const { return status_.IsOk(); }
    const ReadStatus& Status() const { return status_; }

    // The common real field, a plain decimal within the line, read in place; false, having
    // changed nothing, for anything that needs the full rules (blank fields, exponents, errors).
    template <typename T>
    bool ReadPlain(Field field, T& value) {
        if (!status_.IsOk() || !field.IsReal() || pos_ >= line_.size()) {
            return false;
        }
        const auto width = static_cast<std::size_t>(field.width);
        // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic): pos_ < size
        const std::string_view text(line_.data() + pos_, std::min(width, line_.size() - pos_));
        if (!detail::PlainRealField(text, field, blanks_, value)) {
            return false;
        }
        pos_ += width;
        return true;
    }

private:
    std::string_view Take(int width);
    void ReadFull(Field field, float& value);
    void ReadFull(Field field, double& value);
    void Fail(FieldResult result, Field field, std::size_t fieldStart);

    std::string_view line_;
    std::size_t pos_ = 0;
    int lineNo_ = 0;
    Blanks blanks_ = Blanks::Ignore;
    ReadStatus status_;
};

// ---------------------------------------------------------------------------
// A formatted READ over lines: a Format applied to a list of values that the
// caller hands over one by one, as Fortran's READ(unit, format) list does.
//
//   ListReader in(lines, Format{}.Repeat(3, {F(8, 0), F(8, 0), X(10)}));
//   for (int i = 0; i < n; ++i) {
//       in.Read(yObs[i]);
//       in.Read(yCalc[i]);
//   }
//   if (ReadStatus status = in.Finish(); !status.IsOk()) { ... }
//
// - The first line is taken at the first Read (or at Finish).
// - X skips columns, Slash() skips the rest of the line and takes the next.
// - When the format ends while values remain, the next line is taken and the
//   format starts again at its ReuseIndex().
// - Finish ends the read like the end of a READ statement: the descriptors up
//   to the next data descriptor are still obeyed (so a trailing Slash() takes
//   another line), and the current line is consumed whole -- at least one line
//   is consumed even when no value was read.
// - The first error is kept; after it, Read changes nothing. A file that ends
//   before a needed line gives TooShort with the number of the missing line.
// The LineCursor is advanced past every line the read consumed.
class ListReader {
public:
    ListReader(LineCursor& lines, const Format& format, Blanks blanks = Blanks::Ignore);

    void Read(float& value);
    void Read(double& value);
    void Read(std::int32_t& value);
    void Read(std::int16_t& value);
    void Read(char& value);
    void Read(std::span<char> text);
    // Reads `count` values as that many calls of Read would, keeping the first out.size() of
    // them in `out` and dropping the rest (read all the same, so what follows stays in place).
    void ReadMany(std::span<float> out, std::size_t count);
    void ReadMany(std::span<std::int32_t> out, std::size_t count);
    template <std::size_t N>
    void Read(FixedText<N>& text) {
        Read(std::span<char>(text.chars));
    }

    // Ends the read (see above) and returns its status. Call once.
    ReadStatus Finish();
    bool IsOk() const { return status_.IsOk(); }
    const ReadStatus& Status() const { return status_; }

private:
    template <typename T>
    void ReadValue(T& value);
    // ReadMany of either type.
    template <typename T>
    void ReadManyOf(std::span<T> out, std::size_t count);
    template <typename T, typename Layout>
    bool ReadWholeLine(const Layout& layout, std::span<T> out, std::size_t& n);
    // Obeys descriptors up to the next data descriptor; false after an error.
    bool AdvanceToData(bool mayBeginNewLine);
    bool BeginLine();

    LineCursor& lines_;
    Format format_;  // a copy: callers may pass a temporary
    Blanks blanks_;
    bool hasDataField_;  // of the format, asked at every line otherwise
    int reuseIndex_;
    FieldCursor cursor_{std::string_view{}};
    int index_ = 0;
    bool hasLine_ = false;
    bool finished_ = false;
    ReadStatus status_;
};

// ---------------------------------------------------------------------------
// Free format ("list-directed"): values separated by blanks and/or one comma,
// as a Fortran READ(unit, *) takes them.
// - Each value is read by the typed-number rules above (no implied decimals).
// - Two commas with nothing between (a null value) leave that target unchanged,
//   as does r* ; r*c stands for r copies of c.
// - A "/" ends the list: the remaining targets keep their values.
// - Over a single line (first constructor) a list longer than the line is
//   TooShort; over a LineCursor the read continues on the next lines. Finish
//   consumes the rest of the current line, as a READ statement does.
// - A value that cannot be read is BadField with its 1-based column.
class FreeReader {
public:
    explicit FreeReader(std::string_view line, int lineNo = 0);
    explicit FreeReader(LineCursor& lines);

    void Read(float& value);
    void Read(double& value);
    void Read(std::int32_t& value);
    void Read(std::int16_t& value);

    ReadStatus Finish();
    bool IsOk() const { return status_.IsOk(); }
    const ReadStatus& Status() const { return status_; }

private:
    template <typename T>
    void ReadValue(T& value);
    // Finds the next item; false when the list ended or failed.
    bool NextItem(std::string_view& item);

    LineCursor* lines_ = nullptr;
    std::string_view line_;
    int lineNo_ = 0;
    std::size_t pos_ = 0;
    bool hasLine_ = false;
    bool ended_ = false;           // "/" seen
    bool afterValue_ = false;      // a comma right after a value is its separator, not a null
    int repeatLeft_ = 0;           // remaining copies of an r*c item
    std::string_view repeatItem_;  // empty for r* (nulls)
    int repeatColumn_ = 0;
    int itemColumn_ = 0;
    ReadStatus status_;
};

}  // namespace fixedio
