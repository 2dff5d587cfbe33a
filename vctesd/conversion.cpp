#include "vctesd/conversion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "fixedio/fixedio.h"

namespace vctesd {

namespace {

using fixedio::F;
using fixedio::ReadCode;
using fixedio::ReadStatus;

ReadStatus Failure(ReadCode code, int line, int column, std::string detail) {
    ReadStatus status;
    status.code = code;
    status.line = line;
    status.column = column;
    status.detail = std::move(detail);
    return status;
}

std::string Where(int line, int column) {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

// A real from columns first..last of a line. A slice that is blank (a line cut short) or does
// not read as a number fails: a zero in its place would silently become a data point.
ReadStatus ReadColumns(
    std::string_view line, int lineNo, int first, int last, std::string_view what, double& value) {
    const std::string_view slice = fixedio::Columns(line, first, last);
    const fixedio::FieldResult result =
        fixedio::ReadReal(slice, F(last - first + 1, 0), fixedio::Blanks::Ignore, value);
    if (!result.IsOk() || !std::isfinite(value)) {
        return Failure(ReadCode::BadField, lineNo, first,
                       Where(lineNo, first) + std::string(what) + " is not a number");
    }
    if (result.isBlank) {
        return Failure(ReadCode::Truncated, lineNo, first,
                       Where(lineNo, first) + std::string(what) + " is missing");
    }
    return {};
}

ReadStatus ReadIntColumns(std::string_view line,
                          int lineNo,
                          int first,
                          int last,
                          std::string_view what,
                          std::int32_t& value) {
    const std::string_view slice = fixedio::Columns(line, first, last);
    const fixedio::FieldResult result =
        fixedio::ReadInt(slice, fixedio::I(last - first + 1), fixedio::Blanks::Ignore, value);
    if (!result.IsOk() || result.isBlank) {
        return Failure(ReadCode::BadField, lineNo, first,
                       Where(lineNo, first) + std::string(what) + " is not a whole number");
    }
    return {};
}

ReadStatus PointCountStatus(int lineNo, std::string_view how) {
    return Failure(ReadCode::NotRecognised, lineNo, 0,
                   "line " + std::to_string(lineNo) + ": " + std::string(how) + " (1 to " +
                       std::to_string(kMaxPoints) + " points can be converted)");
}

ReadStatus EndedEarly(const fixedio::LineCursor& lines, int stored, int pointCount) {
    return Failure(ReadCode::TooShort, lines.LineNo() + 1, 0,
                   "the file ends after " + std::to_string(stored) + " of " +
                       std::to_string(pointCount) + " points");
}

// Number fields are right-aligned; a value too wide is written in full, widening its field.
// Returns false then.
bool AppendReal(std::string& out, double value, int width, int decimals) {
    return fixedio::WriteReal(out, F(width, decimals), value, fixedio::Overflow::Widen);
}

bool AppendInt(std::string& out, long long value, int width) {
    return fixedio::WriteInt(out, fixedio::I(width), value, fixedio::Overflow::Widen);
}

// F w.d, or F w.(d+1) when d decimals would change the value.
bool AppendKeepingValue(std::string& out, double value, int width, int decimals) {
    std::string shown;
    const bool fits = AppendReal(shown, value, width, decimals);
    std::string precise;
    const bool preciseFits = AppendReal(precise, value, width, decimals + 1);
    double shownValue = 0.0;
    double preciseValue = 0.0;
    (void)fixedio::ReadTypedReal(shown, shownValue);
    (void)fixedio::ReadTypedReal(precise, preciseValue);
    if (shownValue == preciseValue || !preciseFits) {
        out += shown;
        return fits;
    }
    out += precise;
    return true;
}

// True when counts c measured for t seconds are written as this rate and ESD (two decimals).
bool Reproduces(double c, double t, double rate, double esd) {
    constexpr double kHalfUnit = 0.005 + 1e-9;
    const double esdOfC = std::sqrt(c > 0.0 ? c : 1.0) / t;
    return std::fabs(c / t - rate) <= kHalfUnit && std::fabs(esdOfC - esd) <= kHalfUnit;
}

// Whole counts that, measured for t seconds, are written as this rate and ESD; false when none.
bool CountsFor(double t, double rate, double esd, double& counts) {
    const double guess = std::nearbyint(rate * t);
    for (const double c : {guess, guess - 1.0, guess + 1.0}) {
        if (c >= 0.0 && Reproduces(c, t, rate, esd)) {
            counts = c;
            return true;
        }
    }
    return false;
}

// Counting times, in hundredths of a second, whose whole counts reproduce a rate and its ESD
// (ESD > 0, rate >= 0), ascending. `estimate` receives t = rate / ESD^2 (1 / ESD without
// counts), `formulaCounts` c = (rate / ESD)^2.
void TimeCandidates(double rate,
                    double esd,
                    std::vector<long>& hundredths,
                    double& estimate,
                    double& formulaCounts) {
    hundredths.clear();
    estimate = rate > 0.0 ? rate / (esd * esd) : 1.0 / esd;
    formulaCounts = rate > 0.0 ? (rate / esd) * (rate / esd) : 0.0;
    // How far the estimate may be off, in hundredths: the relative error of the rate plus
    // twice that of the ESD, each at most half a unit of the second decimal.
    const double spread =
        estimate * ((rate > 0.0 ? 0.005 / rate : 0.0) + 2.0 * 0.005 / esd) * 100.0 + 2.0;
    if (!std::isfinite(spread) || estimate * 100.0 > 1e9) {
        return;
    }
    constexpr double kMaxSearch = 2000.0;
    const double reach = spread < kMaxSearch ? spread : kMaxSearch;
    const double center = std::nearbyint(estimate * 100.0);
    const auto high = static_cast<long>(center + reach);
    double counts = 0.0;
    for (auto m = static_cast<long>(center - reach); m <= high; ++m) {
        if (m > 0 && CountsFor(static_cast<double>(m) / 100.0, rate, esd, counts)) {
            hundredths.push_back(m);
        }
    }
}

// Turns the rates (in `counts`) and ESDs (in `countTime`) of a data set into counting times and
// counts, in place.
//
// rate = c / t and ESD = sqrt(c) / t give t = rate / ESD^2 and c = (rate / ESD)^2, but rate
// and ESD carry two decimals only, and these formulas magnify their rounding: 100 counts in
// 3.00 s (33.33, 3.33) give 3.006 s and 100.2 counts; 10^5 counts are off by a few. A VCT file
// holds times in hundredths of a second and whole counts, so each point has a small set of
// times whose whole counts reproduce both of its numbers. One point alone is often ambiguous
// (100 counts in 9.75 s and 99 in 9.65 s are both written 10.26, 1.03), but a scan keeps its
// time for a whole block of points: consecutive points whose sets share a time are taken as
// one run with that time, which their differing counts pin down. Where a run still leaves a
// choice, a multiple of 0.05 s (the strategy calculator's step times) nearest to the estimate
// of the run's best-counted point wins. A point with no such time (a file not made from
// counts) gets the formulas as they are.
void RecoverTimes(DataSet& set, ConversionReport& report) {
    const auto n = static_cast<std::size_t>(set.pointCount);
    const auto isPlaceholder = [&set](std::size_t i) {
        return !(set.countTime[i] > 0.0) || set.counts[i] < 0.0;
    };
    std::vector<long> run;
    std::vector<long> next;
    std::vector<long> shared;
    std::size_t i = 0;
    while (i < n) {
        if (isPlaceholder(i)) {
            report.AddPlaceholder(static_cast<int>(i) + 1);
            set.countTime[i] = 0.0;
            set.counts[i] = 0.0;
            ++i;
            continue;
        }
        double estimate = 0.0;
        double formulaCounts = 0.0;
        TimeCandidates(set.counts[i], set.countTime[i], run, estimate, formulaCounts);
        if (run.empty()) {
            set.countTime[i] = estimate;
            set.counts[i] = formulaCounts;
            ++i;
            continue;
        }
        double bestEstimate = estimate;
        double bestRate = set.counts[i];
        std::size_t end = i + 1;
        while (end < n && !isPlaceholder(end)) {
            double pointEstimate = 0.0;
            TimeCandidates(set.counts[end], set.countTime[end], next, pointEstimate, formulaCounts);
            shared.clear();
            std::set_intersection(run.begin(), run.end(), next.begin(), next.end(),
                                  std::back_inserter(shared));
            if (shared.empty()) {
                break;
            }
            run.swap(shared);
            if (set.counts[end] > bestRate) {
                bestRate = set.counts[end];
                bestEstimate = pointEstimate;
            }
            ++end;
        }
        long chosen = run.front();
        bool isChosenOnGrid = false;
        for (const long m : run) {
            const bool isOnGrid = m % 5 == 0;
            const double distance = std::fabs(static_cast<double>(m) / 100.0 - bestEstimate);
            const double chosenDistance =
                std::fabs(static_cast<double>(chosen) / 100.0 - bestEstimate);
            if ((isOnGrid && !isChosenOnGrid) ||
                (isOnGrid == isChosenOnGrid && distance < chosenDistance)) {
                chosen = m;
                isChosenOnGrid = isOnGrid;
            }
        }
        const double seconds = static_cast<double>(chosen) / 100.0;
        for (std::size_t k = i; k < end; ++k) {
            double counts = 0.0;
            (void)CountsFor(seconds, set.counts[k], set.countTime[k], counts);
            set.countTime[k] = seconds;
            set.counts[k] = counts;
        }
        i = end;
    }
}

}  // namespace

ReadStatus ReadVctFile(std::string_view image, DataSet& set) {
    fixedio::LineCursor lines(image);
    std::string_view line;
    for (int i = 0; i < 5; ++i) {
        if (!lines.Next(line)) {
            return Failure(ReadCode::TooShort, lines.LineNo() + 1, 0,
                           "the file ends before its grid line (line 5)");
        }
    }
    const int gridLine = lines.LineNo();
    ReadStatus status = ReadColumns(line, gridLine, 1, 8, "the first 2-theta", set.firstAngle);
    if (status.IsOk()) {
        status = ReadColumns(line, gridLine, 9, 16, "the step", set.step);
    }
    if (status.IsOk()) {
        status = ReadColumns(line, gridLine, 17, 24, "the last 2-theta", set.lastAngle);
    }
    if (!status.IsOk()) {
        return status;
    }
    set.title = std::string(fixedio::Columns(line, 30, 29 + kTitleWidth));

    const double intervals = (set.lastAngle - set.firstAngle) / set.step;
    if (!(set.step > 0.0) || !std::isfinite(intervals) || intervals < -0.5) {
        return PointCountStatus(gridLine, "first 2-theta, step and last 2-theta give no grid");
    }
    if (intervals >= kMaxPoints) {
        return PointCountStatus(
            gridLine, "the grid has " + std::to_string(std::llround(intervals) + 1) + " points");
    }
    std::int32_t intervalCount = 0;
    (void)fixedio::TryNintEven(intervals, intervalCount);
    set.pointCount = intervalCount + 1;

    int stored = 0;
    while (stored < set.pointCount) {
        if (!lines.Next(line)) {
            return EndedEarly(lines, stored, set.pointCount);
        }
        for (int k = 1; k <= 5 && stored < set.pointCount; ++k) {
            const auto index = static_cast<std::size_t>(stored);
            status = ReadColumns(line, lines.LineNo(), 16 * k - 15, 16 * k - 10,
                                 "the counting time", set.countTime[index]);
            if (status.IsOk()) {
                status = ReadColumns(line, lines.LineNo(), 16 * k - 9, 16 * k, "the count",
                                     set.counts[index]);
            }
            if (!status.IsOk()) {
                return status;
            }
            ++stored;
        }
    }
    return {};
}

std::string WriteEsdFile(const DataSet& set, ConversionReport& report) {
    std::string out;
    out.reserve(162 + static_cast<std::size_t>(set.pointCount) * 17 + 81);
    // Title right-aligned in 50 columns, then 30 blanks.
    fixedio::WriteText(out, fixedio::A(kTitleWidth), set.title);
    out.append(30, ' ');
    out += '\n';
    out += "BANK    1 ";
    bool fits = AppendInt(out, set.pointCount, 10);
    fits = AppendInt(out, (set.pointCount + 4) / 5, 10) && fits;
    out += " CONST    ";
    fits = AppendReal(out, set.firstAngle * 100.0, 10, 2) && fits;
    fits = AppendReal(out, set.step * 100.0, 10, 2) && fits;
    out += "     0     0     ESD\n";
    if (!fits) {
        report.AddTooWide(0);
    }

    for (int i = 0; i < set.pointCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const double counts = set.counts[index];
        const double seconds = set.countTime[index];
        double rate = 0.0;
        double esd = 0.0;
        if (!(seconds > 0.0) || !(counts >= 0.0)) {
            report.AddPlaceholder(i + 1);
        } else {
            rate = counts / seconds;
            // Poisson statistics; a point with no counts gets the ESD of one count.
            esd = std::sqrt(counts > 0.0 ? counts : 1.0) / seconds;
        }
        const bool isRateWritten = AppendReal(out, rate, 8, 2);
        if (!AppendReal(out, esd, 8, 2) || !isRateWritten) {
            report.AddTooWide(i + 1);
        }
        if ((i + 1) % 5 == 0) {
            out += '\n';
        }
    }
    // An incomplete last record is filled to 80 columns and the file ends without a line end.
    const int missing = (5 - set.pointCount % 5) % 5;
    out.append(static_cast<std::size_t>(missing) * 16, ' ');
    return out;
}

ReadStatus ReadEsdFile(std::string_view image, DataSet& set, ConversionReport& report) {
    fixedio::LineCursor lines(image);
    std::string_view line;
    if (!lines.Next(line)) {
        return Failure(ReadCode::TooShort, 1, 0, "the file is empty");
    }
    set.title = std::string(line.substr(0, kTitleWidth));
    if (!lines.Next(line)) {
        return Failure(ReadCode::TooShort, 2, 0, "the file ends before its BANK line (line 2)");
    }
    std::int32_t pointCount = 0;
    std::int32_t recordCount = 0;
    ReadStatus status = ReadIntColumns(line, 2, 13, 20, "the number of points", pointCount);
    if (status.IsOk()) {
        status = ReadIntColumns(line, 2, 23, 30, "the number of records", recordCount);
    }
    if (status.IsOk()) {
        status = ReadColumns(line, 2, 43, 50, "the first 2-theta", set.firstAngle);
    }
    if (status.IsOk()) {
        status = ReadColumns(line, 2, 53, 60, "the step", set.step);
    }
    if (!status.IsOk()) {
        // GSAS itself reads the BANK line in free format and other programs put lines of their
        // own before it; say which layout is read here, so such a file is recognised as one.
        if (!line.starts_with("BANK")) {
            status.detail =
                "line 2 is not a BANK line (an ESD file has its title on line 1 and "
                "its BANK line on line 2)";
        } else {
            status.detail +=
                " (the BANK line is read in fixed columns: points 11-20, records "
                "21-30, first 2-theta 41-50, step 51-60)";
        }
        return status;
    }
    if (pointCount < 1 || pointCount > kMaxPoints) {
        return PointCountStatus(2, "the file has " + std::to_string(pointCount) + " points");
    }
    if (recordCount < (pointCount + 4) / 5) {
        return Failure(ReadCode::NotRecognised, 2, 23,
                       "line 2: " + std::to_string(recordCount) + " records cannot hold " +
                           std::to_string(pointCount) + " points");
    }
    set.firstAngle /= 100.0;
    set.step /= 100.0;
    if (!(set.step > 0.0)) {
        return Failure(ReadCode::NotRecognised, 2, 53, "line 2: the step is not positive");
    }
    set.pointCount = pointCount;
    set.lastAngle = set.firstAngle + (set.pointCount - 1) * set.step;

    int stored = 0;
    while (stored < set.pointCount) {
        if (!lines.Next(line)) {
            return EndedEarly(lines, stored, set.pointCount);
        }
        for (int k = 1; k <= 5 && stored < set.pointCount; ++k) {
            double rate = 0.0;
            double esd = 0.0;
            status =
                ReadColumns(line, lines.LineNo(), 16 * k - 15, 16 * k - 8, "the count rate", rate);
            if (status.IsOk()) {
                status = ReadColumns(line, lines.LineNo(), 16 * k - 7, 16 * k, "the ESD", esd);
            }
            if (!status.IsOk()) {
                return status;
            }
            // Rate and ESD for now; RecoverTimes turns them into counts and time.
            const auto index = static_cast<std::size_t>(stored);
            ++stored;
            const double seconds = esd;
            const double counts = rate;
            set.countTime[index] = seconds;
            set.counts[index] = counts;
        }
    }
    RecoverTimes(set, report);
    return {};
}

std::string WriteVctFile(const DataSet& set, ConversionReport& report) {
    std::string out;
    out.reserve(3 * 52 + 80 + static_cast<std::size_t>(set.pointCount) * 17);
    out += set.title;
    out += "\n\n\n\n";
    // Angles with two decimals and the step with three; a value that they would change keeps
    // one decimal more, so the grid of the pattern is never moved or stretched.
    bool fits = AppendKeepingValue(out, set.firstAngle, 8, 2);
    fits = AppendKeepingValue(out, set.step, 8, 3) && fits;
    fits = AppendKeepingValue(out, set.lastAngle, 8, 2) && fits;
    if (!fits) {
        report.AddTooWide(0);
    }
    out += "     ";
    out += set.title;
    out += '\n';
    for (int i = 0; i < set.pointCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        std::int32_t counts = 0;
        const bool isWhole = fixedio::TryNintEven(set.counts[index], counts);
        const bool isTimeWritten = AppendReal(out, set.countTime[index], 6, 2);
        if (!AppendInt(out, counts, 10) || !isTimeWritten || !isWhole) {
            report.AddTooWide(i + 1);
        }
        // An incomplete last line ends the file without a line end.
        if ((i + 1) % 5 == 0) {
            out += '\n';
        }
    }
    return out;
}

}  // namespace vctesd
