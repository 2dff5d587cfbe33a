#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Writing numbers and text into fixed-width fields exactly as a Fortran
// runtime formats them: right-aligned, rounded, asterisks when too wide.

#include <cstdint>
#include <string>
#include <string_view>

#include "fixedio/fields.h"

namespace fixedio {

// What a value too wide for its field becomes: w asterisks (the rule of all
// report and data files), or the value written in full, widening the field.
enum class Overflow { Asterisks, Widen };

// Appends a real in F w.d, E w.d[Ee] or G w.d (other descriptors: nothing is
// written and false is returned).
// - Rounding is to the nearest on the exact decimal value of the binary
//   number, a tie (possible only for exactly representable values such as
//   0.125) going away from zero: F5.2 of 0.125 is " 0.13", of 2.675F (really
//   2.67499995...) " 2.67".
// - F: right-aligned; "0" before the point when there is room (F6.2 of 0.5 is
//   "  0.50", F3.2 of 0.5 is ".50"); F4.0 of 1 is "  1.".
// - A value that rounds to zero is written without a minus sign ("  0.00" for
//   -0.0 and for -0.001 in F6.2), so a difference of nothing never shows as
//   negative and the text reads back as the zero it stands for.
// - E: "0.ddddE+xx" with the leading zero when there is room; exponents of
//   three digits drop the letter ("0.1235+100"); with Ee the exponent has e digits.
// - G: the Fortran rule -- F with blanks (4, or e + 2) behind it when the
//   rounded magnitude is in 0.1 .. 10**d, otherwise E.
// - NaN and infinities: as a field of asterisks with Overflow::Asterisks, as
//   "NaN"/"Inf"/"-Inf" right-aligned with Overflow::Widen.
// Returns false when the value did not fit (asterisks or a widened field).
bool WriteReal(std::string& out,
               Field field,
               double value,
               Overflow overflow = Overflow::Asterisks);
bool WriteReal(std::string& out, Field field, float value, Overflow overflow = Overflow::Asterisks);

// Appends an integer in I w or I w.m (at least m digits, leading zeros;
// I w.0 of 0 is all blanks). Returns false when it did not fit.
bool WriteInt(std::string& out,
              Field field,
              long long value,
              Overflow overflow = Overflow::Asterisks);

// Appends text in A w: a longer text is cut to its first w characters, a
// shorter one gets blanks in front (Fortran output rule). A without width
// writes the text as it is.
void WriteText(std::string& out, Field field, std::string_view text);

// Appends n blanks for X(n) (other descriptors: field.width blanks).
void WriteBlanks(std::string& out, Field field);

// True when WriteReal puts `value` into `field` without asterisks, so that reading the
// field gives the value back (to the field's decimals). For checking a typed number against the
// file field that keeps it.
bool FitsField(Field field, double value);
bool FitsField(Field field, float value);

// The same as strings, for building a line piece by piece.
std::string FormatReal(Field field, double value, Overflow overflow = Overflow::Asterisks);
std::string FormatReal(Field field, float value, Overflow overflow = Overflow::Asterisks);
std::string FormatInt(Field field, long long value, Overflow overflow = Overflow::Asterisks);

// A formatted WRITE: a Format applied to values handed over one by one.
// X writes blanks (only when a value follows on the same line, as Fortran
// positions rather than writes), Slash() ends the line, a format used up
// while values remain ends the line and starts again at its ReuseIndex().
// Each line ends with `lineEnd`; Finish() ends the last line, or leaves it
// open with FinishWithoutLineEnd() (files whose last line has no line end).
//
//   ListWriter out(text, Format{}.Repeat(5, {F(6, 2), I(10)}), "\r\n");
//   for (...) { out.WriteReal(time); out.WriteInt(counts); }
//   out.Finish();
class ListWriter {
public:
    ListWriter(std::string& out,
               const Format& format,
               std::string_view lineEnd = "\r\n",
               Overflow overflow = Overflow::Asterisks);

    // A value whose kind does not match the next data descriptor still takes its
    // place and width: a real in an I field is written as its NINT, an integer in
    // an F, E or G field as that real, text in a numeric field as A w, a number
    // in an A field as I w or G w.(w-8). A format without data descriptors
    // writes reals as G15.7, integers as I12 and text as it is.
    void WriteReal(double value);
    void WriteReal(float value);
    void WriteInt(long long value);
    void WriteText(std::string_view text);

    // Ends the current line with lineEnd (also an empty line when nothing was written).
    void Finish();
    void FinishWithoutLineEnd();
    // Values written since construction that did not fit their fields.
    int OverflowCount() const { return overflowCount_; }

private:
    Field NextDataField();
    void EndLine();

    std::string& out_;
    Format format_;
    std::string lineEnd_;
    Overflow overflow_;
    int index_ = 0;
    int pendingBlanks_ = 0;
    int overflowCount_ = 0;
};

namespace detail {
// F w.d by the exact decimal expansion, which the quick path of WriteReal falls back to near a
// rounding tie; for the tests that hold the two to the same bytes.
bool WriteFixedExact(std::string& out, Field f, double x, Overflow overflow);
}  // namespace detail

}  // namespace fixedio
