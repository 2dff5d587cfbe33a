// SPDX-License-Identifier: GPL-3.0-or-later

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

// A value in its columns with `decimals` decimals, or with fewer where that is what fits (a
// rate of 123456.78 counts/s is written 123456.8 in F8.2's eight columns); a column reader
// reads it all the same. False, with the value written in full, when no number of decimals
// fits.
bool AppendFitting(std::string& out, double value, int width, int decimals) {
    const std::size_t start = out.size();
    for (int d = decimals; d >= 0; --d) {
        if (fixedio::WriteReal(out, F(width, d), value, fixedio::Overflow::Asterisks)) {
            return true;
        }
        out.resize(start);  // the asterisks go
    }
    return AppendReal(out, value, width, decimals);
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

// The nearest whole number, ties to even (std::nearbyint in the default rounding mode, which is
// a library call on baseline x86-64; this is in the innermost loop of the time recovery). Not
// fixedio::TryNintEven: that one holds in any rounding mode through integer conversions, whose
// latency costs this loop a sixth of the whole conversion.
double NearestWhole(double x) {
    constexpr double kTwo52 = 4503599627370496.0;
    const double magnitude = std::fabs(x);
    if (!(magnitude < kTwo52)) {
        return x;  // already whole, or not a number
    }
    return std::copysign((magnitude + kTwo52) - kTwo52, x);
}

// True when counts c measured for t seconds are written as this rate and ESD (two decimals).
bool Reproduces(double c, double t, double rate, double esd) {
    constexpr double kHalfUnit = 0.005 + 1e-9;
    // Most candidates fail on the rate: the square root only for those that pass it.
    if (!(std::fabs(c / t - rate) <= kHalfUnit)) {
        return false;
    }
    const double esdOfC = std::sqrt(c > 0.0 ? c : 1.0) / t;
    return std::fabs(esdOfC - esd) <= kHalfUnit;
}

// Whole counts that, measured for t seconds, are written as this rate and ESD; false when none.
bool CountsFor(double t, double rate, double esd, double& counts) {
    const double expected = rate * t;
    const double guess = NearestWhole(expected);
    // |c / t - rate| <= half a unit means |c - rate t| <= half a unit times t: with a margin
    // far wider than the rounding of either form, a product rules out most candidates before
    // the exact test divides.
    const double limit = (0.005 + 1e-9) * t * (1.0 + 1e-12) + 1e-12 * (guess + 2.0 + expected);
    for (const double c : {guess, guess - 1.0, guess + 1.0}) {
        if (c >= 0.0 && std::fabs(c - expected) <= limit && Reproduces(c, t, rate, esd)) {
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
    const double center = NearestWhole(estimate * 100.0);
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
    bool carried = false;
    double carriedEstimate = 0.0;
    double carriedFormulaCounts = 0.0;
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
        if (carried) {
            // The point that ended the last run: its candidates are at hand.
            run.swap(next);
            estimate = carriedEstimate;
            formulaCounts = carriedFormulaCounts;
            carried = false;
        } else {
            TimeCandidates(set.counts[i], set.countTime[i], run, estimate, formulaCounts);
        }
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
            double pointFormulaCounts = 0.0;
            TimeCandidates(set.counts[end], set.countTime[end], next, pointEstimate,
                           pointFormulaCounts);
            shared.clear();
            std::set_intersection(run.begin(), run.end(), next.begin(), next.end(),
                                  std::back_inserter(shared));
            if (shared.empty()) {
                carried = true;
                carriedEstimate = pointEstimate;
                carriedFormulaCounts = pointFormulaCounts;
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
        const bool isRateWritten = AppendFitting(out, rate, 8, 2);
        if (!AppendFitting(out, esd, 8, 2) || !isRateWritten) {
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

ReadStatus ReadBankLine(std::string_view line, int lineNo, BankLine& bank) {
    std::vector<std::string_view> items;
    std::size_t pos = 0;
    while (pos < line.size()) {
        const std::size_t first = line.find_first_not_of(" \t", pos);
        if (first == std::string_view::npos) {
            break;
        }
        std::size_t last = line.find_first_of(" \t", first);
        last = last == std::string_view::npos ? line.size() : last;
        items.push_back(line.substr(first, last - first));
        pos = last;
    }
    const std::string where = "line " + std::to_string(lineNo) + ": ";
    const auto refused = [&](std::string what) {
        return Failure(ReadCode::NotRecognised, lineNo, 0, where + std::move(what));
    };
    if (items.empty() || items[0] != "BANK") {
        return refused("not a BANK line");
    }
    if (items.size() < 7) {
        return refused("the BANK line has " + std::to_string(items.size()) +
                       " items; it needs at least 7 (BANK, bank number, points, records, "
                       "binning, start, step)");
    }
    const auto wholeNumber = [&](std::size_t index, std::string_view what, std::int32_t& value) {
        if (!fixedio::ReadTypedInt(items[index], value).IsOk()) {
            return Failure(ReadCode::BadField, lineNo, 0,
                           where + std::string(what) + " (item " + std::to_string(index + 1) +
                               " of the BANK line, \"" + std::string(items[index]) +
                               "\") is not a whole number");
        }
        return ReadStatus{};
    };
    const auto realNumber = [&](std::size_t index, std::string_view what, double& value) {
        if (!fixedio::ReadTypedReal(items[index], value).IsOk() || !std::isfinite(value)) {
            return Failure(ReadCode::BadField, lineNo, 0,
                           where + std::string(what) + " (item " + std::to_string(index + 1) +
                               " of the BANK line, \"" + std::string(items[index]) +
                               "\") is not a number");
        }
        return ReadStatus{};
    };
    ReadStatus status = wholeNumber(2, "the number of points", bank.pointCount);
    if (status.IsOk()) {
        status = wholeNumber(3, "the number of records", bank.recordCount);
    }
    if (status.IsOk()) {
        status = realNumber(5, "the start", bank.firstAngle);
    }
    if (status.IsOk()) {
        status = realNumber(6, "the step", bank.step);
    }
    if (!status.IsOk()) {
        return status;
    }
    if (items[4] != "CONST") {
        return refused("the binning is " + std::string(items[4]) +
                       " (item 5 of the BANK line); only CONST data can be converted");
    }
    const std::string_view type = items.back();
    if (type != "ESD") {
        const bool isNamed = type == "STD" || type == "ALT" || type == "FXY";
        return refused(isNamed ? "the record type is " + std::string(type) +
                                     "; only ESD files can be converted"
                               : "the BANK line names no record type (GSAS then reads STD "
                                 "records); only ESD files can be converted");
    }
    if (bank.pointCount < 1 || bank.pointCount > kMaxPoints) {
        return PointCountStatus(
            lineNo, "the BANK line gives " + std::to_string(bank.pointCount) + " points");
    }
    if (bank.recordCount < (bank.pointCount + 4) / 5) {
        return refused(std::to_string(bank.recordCount) + " records cannot hold " +
                       std::to_string(bank.pointCount) + " points");
    }
    // Start and step are in centidegrees.
    bank.firstAngle /= 100.0;
    bank.step /= 100.0;
    if (!(bank.step > 0.0)) {
        return refused("the step (item 7 of the BANK line) is not positive");
    }
    const double lastAngle = bank.firstAngle + (bank.pointCount - 1) * bank.step;
    if (std::fabs(bank.firstAngle) > kMaxAngle || std::fabs(lastAngle) > kMaxAngle) {
        return refused("start and step (items 6 and 7, in centidegrees) give 2-theta beyond " +
                       std::to_string(static_cast<int>(kMaxAngle)) + " degrees");
    }
    return {};
}

ReadStatus ReadEsdFile(std::string_view image, DataSet& set, ConversionReport& report) {
    fixedio::LineCursor lines(image);
    std::string_view line;
    if (!lines.Next(line)) {
        return Failure(ReadCode::TooShort, 1, 0, "the file is empty");
    }
    set.title = std::string(line.substr(0, kTitleWidth));
    // Other programs put lines of their own between the title and the BANK line.
    do {
        if (!lines.Next(line)) {
            return Failure(ReadCode::TooShort, lines.LineNo() + 1, 0,
                           "the file has no BANK line after its title (line 1)");
        }
    } while (!line.starts_with("BANK"));
    const int bankLine = lines.LineNo();
    BankLine bank;
    ReadStatus status = ReadBankLine(line, bankLine, bank);
    if (!status.IsOk()) {
        return status;
    }
    set.pointCount = bank.pointCount;
    set.firstAngle = bank.firstAngle;
    set.step = bank.step;

    // Records are fixed 16-column slots, as GSAS reads them; values are right-aligned, so a
    // slot that the line does not reach to its end holds no whole value.
    int stored = 0;
    bool isCut = false;
    while (stored < set.pointCount && !isCut) {
        if (!lines.Next(line)) {
            isCut = true;
            break;
        }
        for (int k = 1; k <= 5 && stored < set.pointCount; ++k) {
            if (line.size() < static_cast<std::size_t>(16 * k)) {
                // A short last record ends a file that was cut short; in the middle of the
                // file it is a damaged record.
                fixedio::LineCursor rest = lines;
                std::string_view after;
                bool isLast = true;
                while (rest.Next(after)) {
                    isLast = isLast && after.find_first_not_of(" \t") == std::string_view::npos;
                }
                if (!isLast) {
                    const int column = 16 * k - 15;
                    return Failure(ReadCode::Truncated, lines.LineNo(), column,
                                   Where(lines.LineNo(), column) + "point " +
                                       std::to_string(stored + 1) + " is missing");
                }
                isCut = true;
                break;
            }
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
            set.countTime[index] = esd;
            set.counts[index] = rate;
            ++stored;
        }
    }
    if (stored == 0) {
        return Failure(ReadCode::TooShort, bankLine + 1, 0,
                       "the file has no data records after its BANK line (line " +
                           std::to_string(bankLine) + ")");
    }
    if (stored < set.pointCount) {
        report.declaredPoints = set.pointCount;
        set.pointCount = stored;
    }
    set.lastAngle = set.firstAngle + (set.pointCount - 1) * set.step;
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
        const bool isTimeWritten = AppendFitting(out, set.countTime[index], 6, 2);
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
