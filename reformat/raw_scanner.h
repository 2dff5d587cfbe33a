#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a diffractometer raw file one data set at a time: the marker lines "*HED", "*TOP",
// "*NEW TIME" and "*END" that the command file carries behind its "#" comments, and the point
// lines in between. Also the grid check of a finished data set.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fixedio/lines.h"

namespace reformat {

constexpr int kMaxPoints = 17001;  // also the point limit of the strategy calculator
constexpr int kHeaderLines = 4;
constexpr int kHeaderWidth = 50;
constexpr int kTitleWidth = 50;
constexpr int kRawLineWidth = 80;  // only these columns of a raw line count

// One data set as it comes out of the raw file. Big: make it once, never on the stack.
struct DataSet {
    int number = 0;                                // running number in this run, from 1
    std::array<std::string, kHeaderLines> header;  // each exactly kHeaderWidth characters
    std::string title;                             // exactly kTitleWidth characters
    int pointCount = 0;
    std::array<float, kMaxPoints> twoTheta{};
    std::array<std::int32_t, kMaxPoints> counts{};
    std::array<float, kMaxPoints> countTime{};  // seconds per step in force for the point
};

enum class ScanCode {
    DataSet,        // a complete data set (its "*END" was read)
    EndOfFile,      // the file ended while searching for "*HED": the normal end
    EndInsideSet,   // the file ended between "*HED" and "*END"
    BadNumber,      // a point or time-change line whose numbers cannot be read
    TooManyPoints,  // more than kMaxPoints points before "*END"
};

struct [[nodiscard]] ScanResult {
    ScanCode code = ScanCode::DataSet;
    int line = 0;    // 1-based line of the raw file, for BadNumber and TooManyPoints
    int column = 0;  // 1-based first column of the bad field, for BadNumber
};

// Walks the raw file from the top. The counting time in force starts at zero and carries over
// from one data set to the next, as the controller only writes a time when it changes; a data
// set whose first header line is the fixed-time header ("Fixed Count Time Data Collection
// Time =" and a number) starts with that time. A "*NEW TIME" line always takes over.
class RawScanner {
public:
    explicit RawScanner(std::string_view bytes) : lines_(bytes) {}

    // Fills `set` with the next data set. Appends to `console` what the program shows meanwhile:
    // the echo of every line read while searching (bytes that are not printable shown as '?'),
    // and one line per time change. After
    // EndInsideSet the set is incomplete and must not be written.
    ScanResult NextDataSet(DataSet& set, std::string& console);

    int DataSetCount() const { return dataSetCount_; }

private:
    bool NextLine(std::string_view& line);

    fixedio::LineCursor lines_;
    int dataSetCount_ = 0;
    float countTime_ = 0.0F;
};

struct GridCheck {
    float step = 0.0F;       // (last - first) / (N - 1): what the VCT grid line carries
    float firstStep = 0.0F;  // second angle minus the first
    bool isEven = true;
};

// Needs at least two points.
GridCheck CheckGrid(const DataSet& set);

// " Error in calculating step widths " with both steps, and a line end.
std::string StepWidthMessage(const GridCheck& grid);

// "  New counting time  =" with the time, and a line end.
std::string NewTimeMessage(float seconds);

}  // namespace reformat
