// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/reader_support.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "fixedio/fixedio.h"
#include "platform/dos_files.h"
#include "viewer/input/plot_data.h"

namespace viewer {

using fixedio::I;

fixedio::ReadStatus ReadTitleLine(fixedio::LineCursor& lines,
                                  std::string_view what,
                                  PlotData& out,
                                  std::string_view& line) {
    if (!lines.Next(line)) {
        return ReadFailure(fixedio::ReadCode::TooShort, 1,
                           "the " + std::string(what) + " is empty");
    }
    {
        fixedio::FieldCursor in(line, 1);
        in.Read(fixedio::A(70), out.scan.plotTitle);
        out.hasTitle = true;
    }
    if (!lines.Next(line)) {
        return ReadFailure(fixedio::ReadCode::TooShort, 2,
                           "the " + std::string(what) + " ends after its title");
    }
    return {};
}

std::string PointsReportLine(long points) {
    // Six columns, wider for a count they cannot hold.
    const std::string digits = std::to_string(points);
    // A count of up to six digits fills the I6 field ("  2910"); a count of seven digits or more
    // is written in full after one blank.
    return (digits.size() <= 6 ? fixedio::FormatInt(I(6), points) : " " + digits) + " data points";
}

namespace {

// A capacity in its I5 field, wider when a larger capacity was asked for.
std::string CapacityField(int capacity) {
    const std::string digits = std::to_string(capacity);
    // No blank is added for a wider capacity because the lines built from this field already put
    // one before it: 100000 gives " Warning: only 100000 data points can be read in".
    return digits.size() <= 5 ? fixedio::FormatInt(I(5), capacity) : digits;
}

}  // namespace

std::string PointLimitReportLine(int capacity) {
    return " Warning: only " + CapacityField(capacity) + " data points can be read in";
}

std::string ReflectionLimitReportLine(int capacity) {
    return " Warning: only " + CapacityField(capacity) + " reflections can be read in";
}

std::string PhaseReportLine(int phaseNo, int count) {
    return " Phase #" + fixedio::FormatInt(I(1), phaseNo) + " : " +
           fixedio::FormatInt(I(4), count) + " reflections";
}

std::string TotalReportLine(int count) {
    return "    Total : " + fixedio::FormatInt(I(4), count) + " reflections";
}

namespace {

std::size_t NameStart(std::string_view fileName) {
    // The index just past the last path separator, or 0 when the name has none, so a bare name is
    // its own last component.
    const std::size_t slash = fileName.find_last_of(platform::DosFiles::Separator());
    return slash == std::string_view::npos ? 0 : slash + 1;
}

// The "." before the extension: the last one of the last path component, npos when none.
std::size_t ExtensionDot(std::string_view fileName) {
    const std::size_t start = NameStart(fileName);
    const std::size_t dot = fileName.rfind('.');
    // A dot in a folder name lies before the last component's start and so is not taken as the
    // extension's dot.
    return dot == std::string_view::npos || dot < start ? std::string_view::npos : dot;
}

}  // namespace

std::string_view LastPathComponent(std::string_view fileName) {
    return fileName.substr(NameStart(fileName));
}

std::string BaseName(std::string_view fileName) {
    return std::string(fileName.substr(0, ExtensionDot(fileName)));
}

std::string WithExtensionLetter(std::string_view fileName, char c) {
    std::string out(fileName);
    const std::size_t dot = ExtensionDot(fileName);
    // A trailing dot has nothing after it to replace; the test also keeps dot + 1 inside the
    // string.
    if (dot != std::string::npos && dot + 1 < out.size()) {
        out[dot + 1] = c;
    }
    return out;
}

bool FieldsAreRightAligned(std::string_view line, std::initializer_list<int> widths) {
    // Fields are taken one after another from column 1: widths {8, 8} cover columns 1-8, then
    // 9-16. "  10.000" passes, "10.0    " fails at the blank after its first digit, and a field
    // that is all blanks passes.
    int first = 1;
    for (const int width : widths) {
        const std::string_view field = fixedio::Columns(line, first, first + width - 1);
        const std::size_t start = field.find_first_not_of(' ');
        if (start != std::string_view::npos &&
            field.find(' ', start) != std::string_view::npos) {
            return false;
        }
        first += width;
    }
    return true;
}

void SplitItems(std::string_view line, std::vector<std::string_view>& items) {
    items.clear();
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() &&
               (line[pos] == ' ' || line[pos] == '\t' || line[pos] == ',' || line[pos] == '\r')) {
            ++pos;
        }
        const std::size_t start = pos;
        while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t' && line[pos] != ',' &&
               line[pos] != '\r') {
            ++pos;
        }
        if (pos > start) {
            items.push_back(line.substr(start, pos - start));
        }
    }
}

bool PlainDecimal(std::string_view item, double& value) {
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    std::size_t i = 0;
    const bool isNegative = !item.empty() && item[0] == '-';
    if (!item.empty() && (item[0] == '-' || item[0] == '+')) {
        ++i;
    }
    // The digits are gathered as a whole number and the place of the point is kept in `decimals`.
    // "-0.0125" skips its leading zeros, giving mantissa 125 with 3 digits and 4 decimals, so 125
    // / 1e4 = 0.0125, then negated.
    std::uint64_t mantissa = 0;
    int digits = 0;
    int decimals = 0;
    bool hasPoint = false;
    bool hasDigit = false;
    for (; i < item.size(); ++i) {
        const char c = item[i];
        if (c >= '0' && c <= '9') {
            hasDigit = true;
            decimals += hasPoint ? 1 : 0;
            if (digits == 0 && c == '0') {
                continue;  // a leading zero adds no digit, only its place
            }
            // A sixteenth significant digit could make the mantissa inexact in a double, so such
            // an item is left to ItemValue's general reader.
            if (++digits > 15) {
                return false;
            }
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
        } else if (c == '.' && !hasPoint) {
            hasPoint = true;
        } else {
            return false;
        }
    }
    // "." or "-" alone has no digit. More than 22 decimals lies outside the table of exact powers
    // of ten.
    if (!hasDigit || decimals > 22) {
        return false;
    }
    const double magnitude =
        static_cast<double>(mantissa) / kPowersOfTen[static_cast<std::size_t>(decimals)];
    value = isNegative ? -magnitude : magnitude;
    return true;
}

bool ItemValue(std::string_view item, double& value) {
    if (PlainDecimal(item, value)) {
        return true;
    }
    double v = 0.0;
    const fixedio::FieldResult result = fixedio::ReadTypedReal(item, v);
    // An item that reads as blank is refused rather than taken as zero.
    if (!result.IsOk() || result.isBlank || !std::isfinite(v)) {
        return false;
    }
    value = v;
    return true;
}

double HalfLastDecimal(std::string_view item) {
    const std::size_t point = item.find('.');
    // An item without a point is read as a whole number: half a unit is 0.5. "10." has no decimals
    // and gives 0.5 as well.
    if (point == std::string_view::npos) {
        return 0.5;
    }
    std::size_t decimals = 0;
    for (std::size_t i = point + 1; i < item.size() && item[i] >= '0' && item[i] <= '9'; ++i) {
        ++decimals;
    }
    // Only digits directly after the point are counted. The cap of 12 keeps the result at 5e-13 or
    // more.
    return 0.5 * std::pow(10.0, -static_cast<double>(std::min<std::size_t>(decimals, 12)));
}

float FiniteOrZero(float value) {
    return std::isfinite(value) ? value : 0.0F;
}

int GridIndex(double quotient) {
    constexpr double kRoundingSlack = 1.0e-3;
    // Negative quotients are truncated the same way, towards zero: -2.9995 becomes -(trunc(2.9995
    // + 0.001)) = -3. Both sides go through ClampedTrunc, which keeps the index within +-1e8.
    return quotient >= 0.0 ? ClampedTrunc(quotient + kRoundingSlack)
                           : -ClampedTrunc(-quotient + kRoundingSlack);
}

bool GridIsUsable(double start, double step, int lastPoint) {
    constexpr double kLimit = 1.0e6;
    const double end = start + static_cast<double>(lastPoint) * step;
    // The test is negated so that a NaN start or step, which fails every comparison, is refused.
    if (!(step > 0.0 && step <= kLimit && std::abs(start) <= kLimit && std::abs(end) <= kLimit &&
          lastPoint >= 0)) {
        return false;
    }
    // The plot keeps its grid in singles: a step too fine for them would vanish, or leave every
    // point at the start.
    const auto singleStart = static_cast<float>(start);
    const auto singleStep = static_cast<float>(step);
    // Only the last point is compared with the start. With start 1000 and step 1e-5, 1000 + 1e-5
    // rounds back to 1000 in singles, so a two-point grid there is refused.
    return singleStep >= std::numeric_limits<float>::min() &&
           (lastPoint == 0 || singleStart + singleStep * static_cast<float>(lastPoint) > singleStart);
}

int ClampedTrunc(double value) {
    constexpr double kLimit = 1.0e8;
    // Both limits are exact as ints, so the casts below cannot overflow.
    if (!(value > -kLimit)) {  // also NaN
        return static_cast<int>(-kLimit);
    }
    if (value > kLimit) {
        return static_cast<int>(kLimit);
    }
    return static_cast<int>(value);
}

}  // namespace viewer
