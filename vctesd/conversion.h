#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The two conversions of vctesd over file images: a VCT data file (counts and counting time of
// every point) into a GSAS raw data file of ESD type (count rate and its ESD), and back.
// Readers fill a DataSet and return a status; writers return the whole file as a string.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fixedio/types.h"

namespace vctesd {

// VCT data files of halvoren hold up to 17001 points (the strategy calculator's limit).
constexpr int kMaxPoints = 17001;
constexpr int kTitleWidth = 50;
// 2-theta beyond this many degrees is no scan of a powder diffractometer.
constexpr double kMaxAngle = 1000.0;

// One data set in memory. Big: make it once, never on the stack.
struct DataSet {
    double firstAngle = 0.0;  // 2-theta of the first point, degrees
    double step = 0.0;
    double lastAngle = 0.0;
    int pointCount = 0;
    std::string title;  // as read, at most kTitleWidth characters
    std::array<double, kMaxPoints> counts{};
    std::array<double, kMaxPoints> countTime{};  // seconds
};

// What a conversion met besides the numbers it wrote.
struct ConversionReport {
    // Points that no count rate (or no counting time) can be computed for: written with a
    // placeholder, reported after the conversion.
    int placeholderCount = 0;
    int firstPlaceholder = 0;  // 1-based point number; 0 when none
    // Values too wide for their columns. A writer that meets one still returns the whole text
    // (fields widened), but a column reader would misread it: the caller must not write it.
    int tooWideCount = 0;
    int firstTooWide = 0;  // 1-based point number; 0 for the title or grid lines, or none
    // An ESD file that ends before the points its BANK line gives: that count (the data set
    // holds the points read); 0 when the file is whole.
    int declaredPoints = 0;

    void AddPlaceholder(int pointNo) {
        if (placeholderCount == 0) {
            firstPlaceholder = pointNo;
        }
        ++placeholderCount;
    }
    void AddTooWide(int pointNo) {
        if (tooWideCount == 0) {
            firstTooWide = pointNo;
        }
        ++tooWideCount;
    }
};

// Reads a VCT data file: four lines skipped; line 5 gives first 2-theta, step, last 2-theta
// (columns 1-8, 9-16, 17-24) and the title (columns 30-79); the point count is derived from
// them. On failure `set` is partly filled and must not be used; the status names the line and
// column, and `detail` says what is wrong in words a user can act on.
fixedio::ReadStatus ReadVctFile(std::string_view image, DataSet& set);

// Writes the ESD file. Rate and ESD are written with two decimals, or with fewer where that is
// what fits their eight columns. A point with a counting time of 0 or less, or with negative
// counts, has no count rate: it is written as rate 0.00 with ESD 0.00 and reported as a
// placeholder. A point with no counts has a rate of 0 and the ESD of a single count (1 / time), so
// that a refinement never meets an ESD of 0 for a measured point and its time survives the way
// back.
std::string WriteEsdFile(const DataSet& set, ConversionReport& report);

// The BANK line of a GSAS raw data file, read as GSAS reads it: items split on blanks.
struct BankLine {
    std::int32_t pointCount = 0;   // item 3
    std::int32_t recordCount = 0;  // item 4
    double firstAngle = 0.0;       // item 6, centidegrees in the file, degrees here
    double step = 0.0;             // item 7, likewise
};

// Reads "BANK 1 2459 492 CONST 202.500 5.000 0 0 ESD" and the like: points, records, binning
// (must be CONST), start and step, and the record type (the last item, must be ESD). Refuses
// missing or unreadable items, other types and binnings, a point count outside 1..kMaxPoints,
// too few records for the points, a step that is not positive and angles beyond kMaxAngle,
// with a message naming the item.
fixedio::ReadStatus ReadBankLine(std::string_view line, int lineNo, BankLine& bank);

// Reads an ESD file and turns rate and ESD back into counting time and counts (see
// RecoverTimes in the .cpp for how the two decimals of the file are made exact again). The
// title is line 1; the BANK line is the first line after it that starts with "BANK" (other
// programs put lines of their own in between). Data records are fixed 16-column slots of rate
// and ESD; reading stops after the points of the BANK line, so padding after them is ignored. A
// file that ends before them gives the points it has, with `report.declaredPoints` set. A point
// with an ESD of 0 or less or a negative rate has no counting time: it gets time 0 and counts 0
// and is reported as a placeholder. Failure as ReadVctFile.
fixedio::ReadStatus ReadEsdFile(std::string_view image, DataSet& set, ConversionReport& report);

// Writes the VCT data file as vctesd writes it: the title, three empty lines, the grid line,
// the points as time and whole counts (halves rounded to even), five per line; an incomplete
// last line has no line end. Values too wide for their columns are reported in `report`.
std::string WriteVctFile(const DataSet& set, ConversionReport& report);

}  // namespace vctesd
