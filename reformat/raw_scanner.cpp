// SPDX-License-Identifier: GPL-3.0-or-later

#include "reformat/raw_scanner.h"

#include <cmath>
#include <string>
#include <string_view>

#include "fixedio/fixedio.h"

namespace reformat {

namespace {

using fixedio::F;
using fixedio::I;

bool StartsWith(std::string_view line, std::string_view marker) {
    return line.substr(0, marker.size()) == marker;
}

// The first `width` characters of a line, blank-padded.
std::string Padded(std::string_view line, std::size_t width) {
    std::string text(line.substr(0, width));
    text.resize(width, ' ');
    return text;
}

// A line for the terminal: a damaged raw file may hold any byte, and control bytes would
// drive the terminal instead of being shown.
std::string Printable(std::string text) {
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F) {
            c = '?';
        }
    }
    return text;
}

constexpr std::string_view kFixedTimeHeader = "Fixed Count Time Data Collection Time =";

// The step time that the header of a fixed-time data set names, as the strategy calculator
// writes it ("Fixed Count Time Data Collection Time =   4.45"); false for any other header.
bool FixedTimeOfHeader(std::string_view firstHeaderLine, float& seconds) {
    if (!StartsWith(firstHeaderLine, kFixedTimeHeader)) {
        return false;
    }
    float value = 0.0F;
    if (!fixedio::ReadTypedReal(firstHeaderLine.substr(kFixedTimeHeader.size()), value).IsOk() ||
        !std::isfinite(value) || value <= 0.0F) {
        return false;
    }
    seconds = value;
    return true;
}

}  // namespace

bool RawScanner::NextLine(std::string_view& line) {
    if (!lines_.Next(line)) {
        return false;
    }
    // Only the first 80 columns of a raw line count.
    line = line.substr(0, kRawLineWidth);
    return true;
}

ScanResult RawScanner::NextDataSet(DataSet& set, std::string& console) {
    std::string_view line;
    // Search: every line is echoed, the "*HED" line included.
    for (;;) {
        if (!NextLine(line)) {
            return {ScanCode::EndOfFile, lines_.LineNo(), 0};
        }
        console += ' ';
        console += Printable(Padded(line, kRawLineWidth));
        console += '\n';
        if (StartsWith(line, "*HED")) {
            break;
        }
    }
    set.pointCount = 0;
    for (std::string& header : set.header) {
        if (!NextLine(line)) {
            return {ScanCode::EndInsideSet, lines_.LineNo(), 0};
        }
        header = Padded(line, kHeaderWidth);
    }
    // A fixed-time scan sets its step time once on the controller ("INT"), which the raw file
    // does not show; its header names the time. Older command files wrote no time marker for
    // it, so without this the set would carry the time of the data set before it.
    float fixedTime = 0.0F;
    if (FixedTimeOfHeader(set.header[0], fixedTime) && fixedTime != countTime_) {
        countTime_ = fixedTime;
        console += NewTimeMessage(fixedTime);
    }
    for (;;) {
        if (!NextLine(line)) {
            return {ScanCode::EndInsideSet, lines_.LineNo(), 0};
        }
        if (StartsWith(line, "*TOP")) {
            break;
        }
    }
    ++dataSetCount_;
    set.number = dataSetCount_;
    for (;;) {
        if (!NextLine(line)) {
            return {ScanCode::EndInsideSet, lines_.LineNo(), 0};
        }
        if (StartsWith(line, "*END")) {
            return {ScanCode::DataSet, lines_.LineNo(), 0};
        }
        if (StartsWith(line, "*NEW TIME")) {
            // Time per step, columns 11-16, two implied decimals.
            const std::string_view field = fixedio::Columns(line, 11, 16);
            float seconds = 0.0F;
            if (!fixedio::ReadReal(field, F(6, 2), fixedio::Blanks::Ignore, seconds).IsOk() ||
                !std::isfinite(seconds)) {
                return {ScanCode::BadNumber, lines_.LineNo(), 11};
            }
            countTime_ = seconds;
            console += NewTimeMessage(seconds);
            continue;
        }
        if (set.pointCount >= kMaxPoints) {
            return {ScanCode::TooManyPoints, lines_.LineNo(), 0};
        }
        // 2-theta in columns 1-7 (three implied decimals), counts in 9-16; column 8 is not read.
        float angle = 0.0F;
        std::int32_t counts = 0;
        if (!fixedio::ReadReal(fixedio::Columns(line, 1, 7), F(7, 3), fixedio::Blanks::Ignore,
                               angle)
                 .IsOk() ||
            !std::isfinite(angle)) {
            return {ScanCode::BadNumber, lines_.LineNo(), 1};
        }
        if (!fixedio::ReadInt(fixedio::Columns(line, 9, 16), I(8), fixedio::Blanks::Ignore, counts)
                 .IsOk()) {
            return {ScanCode::BadNumber, lines_.LineNo(), 9};
        }
        const auto index = static_cast<std::size_t>(set.pointCount);
        set.twoTheta[index] = angle;
        set.counts[index] = counts;
        set.countTime[index] = countTime_;
        ++set.pointCount;
    }
}

GridCheck CheckGrid(const DataSet& set) {
    GridCheck grid;
    const auto last = static_cast<std::size_t>(set.pointCount - 1);
    grid.step = (set.twoTheta[last] - set.twoTheta[0]) / static_cast<float>(set.pointCount - 1);
    grid.firstStep = set.twoTheta[1] - set.twoTheta[0];
    grid.isEven = std::fabs(grid.step - grid.firstStep) <= 0.0001F;
    return grid;
}

std::string StepWidthMessage(const GridCheck& grid) {
    return " Error in calculating step widths " + fixedio::FormatReal(F(15, 12), grid.step) +
           fixedio::FormatReal(F(15, 12), grid.firstStep) + "\n";
}

std::string NewTimeMessage(float seconds) {
    return "  New counting time  =" + fixedio::FormatReal(F(5, 2), seconds) + " sec\n";
}

}  // namespace reformat
