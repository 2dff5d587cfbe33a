// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/column_reader.h"

// A refinement result in named columns, as refinement suites and their scripts export it:
//
// x,y_obs,weight,y_calc,y_bkg,Q
// 10.0000,1523.0,0.00066,1498.2,1210.5,0.7101
//
// # 2theta      yobs      ycalc      diff
//   10.0000    1523.0    1498.2     24.8

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

#include "fixedio/fixedio.h"
#include "viewer/input/fullprof_reader.h"
#include "viewer/input/grid_interpolation.h"
#include "viewer/input/plot_data.h"

namespace viewer {

namespace {

using fixedio::LineCursor;
using fixedio::ReadCode;
using fixedio::ReadStatus;

// The meaning a header name gives its column; a name with no entry in the table leaves its column
// unread but still counted.
enum class Role { TwoTheta, OtherAxis, Observed, Calculated, Difference, Background, Esd, Weight };

// A table entry: the name as NormalisedName turns a header item into it (lower case, unquoted, no
// unit in brackets), so each entry must be written that way to ever match.
struct Synonym {
    std::string_view name;
    Role role;
};

// clang-format off
constexpr std::array<Synonym, 47> kSynonyms = {{
    {"x", Role::TwoTheta}, {"2theta", Role::TwoTheta}, {"2th", Role::TwoTheta},
    {"tth", Role::TwoTheta}, {"two_theta", Role::TwoTheta}, {"twotheta", Role::TwoTheta},
    {"2-theta", Role::TwoTheta}, {"angle", Role::TwoTheta},
    {"y_obs", Role::Observed}, {"yobs", Role::Observed}, {"iobs", Role::Observed},
    {"i_obs", Role::Observed}, {"obs", Role::Observed}, {"y", Role::Observed},
    {"intensity", Role::Observed}, {"counts", Role::Observed},
    {"y_calc", Role::Calculated}, {"ycalc", Role::Calculated}, {"ycal", Role::Calculated},
    {"icalc", Role::Calculated}, {"i_calc", Role::Calculated}, {"calc", Role::Calculated},
    {"diff", Role::Difference}, {"y_diff", Role::Difference}, {"yobs-ycalc", Role::Difference},
    {"obs-calc", Role::Difference}, {"iobs-icalc", Role::Difference},
    {"difference", Role::Difference},
    {"y_bkg", Role::Background}, {"bkg", Role::Background}, {"ybkg", Role::Background},
    {"background", Role::Background}, {"back", Role::Background},
    {"esd", Role::Esd}, {"sigma", Role::Esd}, {"e", Role::Esd}, {"y_err", Role::Esd},
    {"err", Role::Esd},
    {"weight", Role::Weight}, {"w", Role::Weight},
    // Abscissae in other units: named in the refusal, never read as angles.
    {"q", Role::OtherAxis}, {"d", Role::OtherAxis}, {"d_spacing", Role::OtherAxis},
    {"dspacing", Role::OtherAxis}, {"tof", Role::OtherAxis}, {"time", Role::OtherAxis},
    {"energy", Role::OtherAxis},
}};
// clang-format on

constexpr int kLinesRecognised = 64;
// Any x value whose magnitude is beyond this refuses the file, taken as a sign that the x column
// holds something other than angles.
constexpr double kMaxTwoTheta = 180.0;

// An empty line, or one of spaces, tabs and carriage returns only, is blank; both the header
// search and the data reading skip it.
bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// A comment is a line whose first character other than space, tab or carriage return is '#'; such
// a line can still be the header candidate, as in "# 2theta yobs ycalc diff".
bool IsComment(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    return first != std::string_view::npos && line[first] == '#';
}

// Also true for an empty list, as std::all_of is; the caller asks for at least two items first.
bool AllNumbers(const std::vector<std::string_view>& items) {
    double value = 0.0;
    return std::all_of(items.begin(), items.end(),
                       [&value](std::string_view item) { return ItemValue(item, value); });
}

// A name as the table holds it: lower case, without quotes and without a trailing unit in
// brackets ("2Theta(deg)", "Intensity[counts]").
std::string NormalisedName(std::string_view item) {
    // Strips one pair of matching outer quotes: "'2Theta'" becomes 2Theta, while "'2Theta\"" is
    // left as it is.
    if (item.size() >= 2 && (item.front() == '"' || item.front() == '\'') &&
        item.back() == item.front()) {
        item = item.substr(1, item.size() - 2);
    }
    // Cuts a trailing unit at the last opening bracket of the same kind: "Intensity[counts]"
    // becomes "Intensity". With open at 0, as in "(x)", the item is kept whole, so a name never
    // becomes empty.
    if (!item.empty() && (item.back() == ')' || item.back() == ']')) {
        const std::size_t open = item.find_last_of(item.back() == ')' ? '(' : '[');
        if (open != std::string_view::npos && open > 0) {
            item = item.substr(0, open);
        }
    }
    // Lowers ASCII letters only; other bytes pass unchanged.
    std::string name(item);
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return name;
}

// The first column named for a role keeps it: with the header "2theta yobs ycalc obs" the observed
// column stays 1, and the later "obs" is ignored.
void Assign(int& column, int index) {
    if (column < 0) {
        column = index;
    }
}

// The line above the first data line, and that data line.
struct HeaderCandidate {
    // text and lineNo are of the last line that is neither blank nor data before the first data
    // line, so blank lines between the header and the data do not lose it.
    std::string_view text;
    int lineNo = 0;  // 0 when there is none
    int dataLineNo = 0;
    std::size_t dataItems = 0;
};

// linesLooked 0 reads without limit, otherwise only up to that line. Each line that is neither
// blank nor a data line replaces the candidate, comments included, so the one kept is the nearest
// such line above the first data line. An empty candidate (lineNo 0) comes back when no data line
// turns up.
HeaderCandidate FindHeaderCandidate(std::string_view image, int linesLooked) {
    LineCursor lines(image);
    std::string_view line;
    HeaderCandidate candidate;
    std::vector<std::string_view> items;
    while (lines.Next(line)) {
        if (linesLooked > 0 && lines.LineNo() > linesLooked) {
            break;
        }
        if (IsBlank(line)) {
            continue;
        }
        if (!IsComment(line)) {
            SplitItems(line, items);
            // A data line needs at least two items, every one a number; a line of one number only
            // is taken as a header candidate, which NamesOf then refuses.
            if (items.size() >= 2 && AllNumbers(items)) {
                candidate.dataLineNo = lines.LineNo();
                candidate.dataItems = items.size();
                return candidate;
            }
        }
        candidate.text = line;
        candidate.lineNo = lines.LineNo();
    }
    // No data line within reach: lineNo 0, which NamesOf turns into empty columns.
    return {};
}

// The columns the header candidate names, however many the data line under it holds.
NamedColumns NamesOf(const HeaderCandidate& candidate) {
    // Skipping spaces, tabs and every leading '#' lets a commented header ("## 2theta yobs") split
    // into its names alone.
    const std::string_view header = candidate.text;
    const std::size_t text = header.find_first_not_of(" \t#");
    std::vector<std::string_view> items;
    SplitItems(text == std::string_view::npos ? std::string_view() : header.substr(text), items);
    NamedColumns columns;
    if (candidate.lineNo == 0 || items.empty()) {
        return columns;
    }
    double value = 0.0;
    for (const std::string_view item : items) {
        // One numeric item is enough to refuse the line, so a data-like line with text in it never
        // counts as names.
        if (ItemValue(item, value)) {
            return columns;  // a number: not a line of names
        }
    }
    // count is every item of the header, known names or not; callers compare it with the item
    // count of the first data line.
    columns.headerLine = candidate.lineNo;
    columns.count = static_cast<int>(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string name = NormalisedName(items[i]);
        const auto* synonym = std::find_if(kSynonyms.begin(), kSynonyms.end(),
                                           [&name](const Synonym& s) { return s.name == name; });
        if (synonym == kSynonyms.end()) {
            continue;
        }
        const int index = static_cast<int>(i);
        switch (synonym->role) {
            case Role::TwoTheta:
                Assign(columns.twoTheta, index);
                break;
            case Role::Observed:
                Assign(columns.observed, index);
                break;
            case Role::Calculated:
                Assign(columns.calculated, index);
                break;
            case Role::Difference:
                Assign(columns.difference, index);
                break;
            case Role::Background:
                Assign(columns.background, index);
                break;
            case Role::Esd:
                Assign(columns.esd, index);
                break;
            case Role::Weight:
                Assign(columns.weight, index);
                break;
            // The first name for another unit is kept as written, not normalised, so the refusal
            // quotes it as the file has it.
            case Role::OtherAxis:
                if (columns.otherAxis.empty()) {
                    columns.otherAxis = std::string(items[i]);
                }
                break;
        }
    }
    return columns;
}

// The report's way of writing a step: four decimals, more for a step under 0.01, so that
// three digits of it show.
std::string StepText(double step) {
    // Adds decimals until the step shows at least three significant digits, nine at most: 0.02
    // gives 0.02×10⁴ = 200, so four decimals ("0.0200"); 0.005 gives 50 at four, so five
    // ("0.00500").
    int decimals = 4;
    while (decimals < 9 && std::abs(step) * std::pow(10.0, decimals) < 100.0) {
        ++decimals;
    }
    // The fixed-width field is padded on the left, and that padding is cut off here.
    std::string text = fixedio::FormatReal(fixedio::F(24, decimals), step);
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

// The runs of angles that lie on one grid, each as long as it goes from its first angle on:
// the steps from the first angle to each later one that keep it on a grid form an interval
// that narrows with every angle, and the run ends when that interval would be empty.
struct Run {
    // first and last are inclusive indices into the angles; step is the mean step over the run.
    std::size_t first = 0;
    std::size_t last = 0;
    double step = 0.0;
};

// A step s keeps angle j on the grid of the run's first angle when |span − steps·s| ≤ allowed,
// that is s in [(span − allowed)/steps, (span + allowed)/steps]. For 10.00, 10.02, 10.04 at half
// unit 0.005 the interval narrows from about [0.010, 0.030] to [0.015, 0.025]. Each run starts at
// the last angle of the one before, so neighbouring runs share an angle, and a single run means
// every angle lies on one grid.
std::vector<Run> EvenRuns(const std::vector<ColumnAngle>& angles) {
    constexpr double kStepSlack = 0.001;
    std::vector<Run> runs;
    const std::size_t n = angles.size();
    std::size_t first = 0;
    while (first + 1 < n) {
        double low = -std::numeric_limits<double>::infinity();
        double high = std::numeric_limits<double>::infinity();
        std::size_t last = first + 1;
        for (std::size_t j = first + 1; j < n; ++j) {
            const double span = angles[j].twoTheta - angles[first].twoTheta;
            const auto steps = static_cast<double>(j - first);
            // The allowance is the rounding of both written angles plus a thousandth of the mean
            // step.
            const double allowed =
                angles[first].halfUnit + angles[j].halfUnit + kStepSlack * span / steps;
            const double newLow = std::max(low, (span - allowed) / steps);
            const double newHigh = std::min(high, (span + allowed) / steps);
            if (newLow > newHigh) {
                break;
            }
            low = newLow;
            high = newHigh;
            last = j;
        }
        runs.push_back(
            {first, last,
             (angles[last].twoTheta - angles[first].twoTheta) / static_cast<double>(last - first)});
        // Since last is at least first + 1, each pass moves on and the loop ends.
        first = last;
    }
    return runs;
}

// Where the step of a long even run changes: the index of the first angle reached by a step of
// the other length (0 when the step never changes so), with the steps on either side.
std::size_t FirstStepChange(const std::vector<ColumnAngle>& angles,
                            const std::vector<Run>& runs,
                            double& stepBefore,
                            double& stepAfter) {
    // Only runs of ten angles or more count as steady. A step differs from a run's when it is off
    // by more than a tenth of that step plus the rounding of its two angles. Index 0 can never be
    // a change, so it serves as "none".
    constexpr std::size_t kSteadyAngles = 10;
    constexpr double kChange = 0.1;
    std::size_t found = 0;
    const auto differs = [&angles](std::size_t p, double runStep) {
        const double step = angles[p + 1].twoTheta - angles[p].twoTheta;
        const double rounding = angles[p].halfUnit + angles[p + 1].halfUnit;
        return std::abs(step - runStep) > kChange * runStep + rounding;
    };
    const auto take = [&](std::size_t p, double before, double after) {
        // Keeps the earliest change over all runs, with its steps.
        if (found == 0 || p + 1 < found) {
            found = p + 1;
            stepBefore = before;
            stepAfter = after;
        }
    };
    for (const Run& run : runs) {
        if (run.last - run.first + 1 < kSteadyAngles) {
            continue;
        }
        // Before the run: its first angle is the last on the old step, so the new step is
        // first reached at the angle after it.
        if (run.first > 0 && differs(run.first - 1, run.step)) {
            const std::size_t p = run.first - 1;
            take(p + 1, angles[p + 1].twoTheta - angles[p].twoTheta, run.step);
        }
        // After the run: angle run.last + 1 is the first reached by the other step, so found
        // becomes that index.
        if (run.last + 1 < angles.size() && differs(run.last, run.step)) {
            const std::size_t p = run.last;
            take(p, run.step, angles[p + 1].twoTheta - angles[p].twoTheta);
        }
    }
    return found;
}

// The smallest mean of `width` neighbouring steps, `width` the fewest steps (at most ten) whose
// length the rounding of two written angles changes by less than a tenth: a single step of
// angles written to few decimals is mostly rounding, a mean over several is not.
double FinestStep(const std::vector<ColumnAngle>& angles) {
    // width grows while the rounding of two angles, 2·halfUnit, exceeds a tenth of width mean
    // steps. With two decimals (halfUnit 0.005) and a mean step of 0.05, width becomes 2; with a
    // mean step of 0.01 it stops at the cap of ten. It also stays below n − 1, and n must be at
    // least 2.
    constexpr std::size_t kMaxWidth = 10;
    const std::size_t n = angles.size();
    const double meanStep =
        (angles.back().twoTheta - angles.front().twoTheta) / static_cast<double>(n - 1);
    double halfUnit = 0.0;
    for (const ColumnAngle& angle : angles) {
        halfUnit = std::max(halfUnit, static_cast<double>(angle.halfUnit));
    }
    std::size_t width = 1;
    while (width < kMaxWidth && width < n - 1 &&
           2.0 * halfUnit > 0.1 * meanStep * static_cast<double>(width)) {
        ++width;
    }
    double finest = std::numeric_limits<double>::infinity();
    // A sliding mean over width steps; the smallest is the finest step the angles show.
    for (std::size_t i = 0; i + width < n; ++i) {
        finest = std::min(
            finest, (angles[i + width].twoTheta - angles[i].twoTheta) / static_cast<double>(width));
    }
    return finest;
}

// Reads the data lines under the header into the angles and the columns read.
struct ColumnValues {
    std::vector<ColumnAngle> angles;
    std::vector<double> observed;
    std::vector<double> calculated;
    std::vector<double> difference;
    std::vector<double> background;
};

// A column at -1 is not named and adds nothing, so its vector stays empty. The index is in range
// because the caller has checked the line's item count against the header.
bool ReadItem(const std::vector<std::string_view>& items, int column, std::vector<double>& to) {
    if (column < 0) {
        return true;
    }
    double value = 0.0;
    if (!ItemValue(items[static_cast<std::size_t>(column)], value)) {
        return false;
    }
    to.push_back(value);
    return true;
}

// Reads every line to the end of the image after the header. Each line that is not blank or a
// comment must hold exactly the header's item count, so a trailing line of text refuses the file.
ReadStatus ReadDataLines(std::string_view image, const NamedColumns& columns, ColumnValues& v) {
    LineCursor lines(image);
    std::string_view line;
    // Advances the cursor until the header line has been consumed.
    while (lines.LineNo() < columns.headerLine && lines.Next(line)) {
    }
    std::vector<std::string_view> items;
    const auto count = static_cast<std::size_t>(columns.count);
    while (lines.Next(line)) {
        if (IsBlank(line) || IsComment(line)) {
            continue;
        }
        SplitItems(line, items);
        const int lineNo = lines.LineNo();
        if (items.size() != count) {
            return ReadFailure(ReadCode::BadField, lineNo,
                               "a data line holds " + std::to_string(items.size()) +
                                   " items where the header names " + std::to_string(count));
        }
        ColumnAngle angle;
        angle.lineNo = lineNo;
        // twoTheta is not negative here: the caller refuses a header without a 2-theta column
        // before reading.
        const std::string_view x = items[static_cast<std::size_t>(columns.twoTheta)];
        if (!ItemValue(x, angle.twoTheta)) {
            return ReadFailure(ReadCode::BadField, lineNo, "the 2-theta item is no number");
        }
        if (std::abs(angle.twoTheta) > kMaxTwoTheta) {
            return ReadFailure(ReadCode::BadField, lineNo,
                               "2-theta " + std::string(x) +
                                   " lies beyond 180 degrees: the x column holds no angles");
        }
        // The rounding of the angle as written, which the grid fitting allows for.
        angle.halfUnit = static_cast<float>(HalfLastDecimal(x));
        if (!ReadItem(items, columns.observed, v.observed) ||
            !ReadItem(items, columns.calculated, v.calculated) ||
            !ReadItem(items, columns.difference, v.difference) ||
            !ReadItem(items, columns.background, v.background)) {
            return ReadFailure(ReadCode::BadField, lineNo, "an item of a curve is no number");
        }
        v.angles.push_back(angle);
    }
    // Reached also when the file has only the header candidate's first data line.
    if (v.angles.size() < 2) {
        return ReadFailure(ReadCode::TooShort, lines.LineNo(), "fewer than two data lines");
    }
    return {};
}

}  // namespace

// Columns come back only when the header names exactly as many items as its first data line holds;
// otherwise they are empty.
NamedColumns FindNamedColumns(std::string_view image, int linesLooked) {
    const HeaderCandidate candidate = FindHeaderCandidate(image, linesLooked);
    NamedColumns columns = NamesOf(candidate);
    if (columns.count != static_cast<int>(candidate.dataItems)) {
        return {};
    }
    return columns;
}

// Looks at the first kLinesRecognised lines only.
bool RecogniseNamedColumnFile(std::string_view image) {
    if (!FindNamedColumns(image, kLinesRecognised).NamesRefinement()) {
        return false;
    }
    // FullProf's own column layout has a header of names of the same kind above its points.
    const FullProfLayout fullProf = RecogniseFullProfFile(image);
    // A file that FullProf's column layouts also recognise is not claimed here.
    return fullProf != FullProfLayout::Columns && fullProf != FullProfLayout::TimeOfFlight;
}

ReadStatus ReadNamedColumnFile(const InputFile& file, PlotData& out, ReportLines& report) {
    // Searches the whole file (limit 0). A count mismatch is told as BadField with both counts
    // before anything else, where FindNamedColumns would simply give up.
    const HeaderCandidate candidate = FindHeaderCandidate(file.image, 0);
    const NamedColumns columns = NamesOf(candidate);
    if (columns.NamesRefinement() && columns.count != static_cast<int>(candidate.dataItems)) {
        return ReadFailure(ReadCode::BadField, candidate.dataLineNo,
                           "a data line holds " + std::to_string(candidate.dataItems) +
                               " items where the header names " + std::to_string(columns.count));
    }
    if (!columns.NamesRefinement()) {
        return ReadFailure(ReadCode::NotRecognised, columns.headerLine,
                           "no header line names an observed and a calculated column");
    }
    // When the x column has a name of another unit, the refusal names it.
    if (columns.twoTheta < 0) {
        return ReadFailure(ReadCode::BadField, columns.headerLine,
                           columns.otherAxis.empty()
                               ? "no column is named as 2-theta"
                               : "the x column is " + columns.otherAxis + ", not 2-theta");
    }
    ColumnValues values;
    if (ReadStatus status = ReadDataLines(file.image, columns, values); !status.IsOk()) {
        return status;
    }
    // The line of points read goes into the report before the grid is fitted, so it stands even
    // when the fit fails.
    const long pointsRead = static_cast<long>(values.angles.size());
    report.push_back(PointsReportLine(pointsRead));
    ColumnGrid grid;
    if (ReadStatus status = FitColumnGrid(values.angles, grid, report); !status.IsOk()) {
        return status;
    }
    // pointsInFile is set only when the grid is cut to the limit.
    const int count = KeptGridPoints(grid, file.settings.maxPoints);
    if (count < grid.points) {
        report.push_back(PointLimitReportLine(file.settings.maxPoints));
        out.pointsInFile = grid.points;
    }
    const std::vector<float> observed = ValuesOnGrid(grid, values.angles, values.observed, count);
    const std::vector<float> calculated =
        ValuesOnGrid(grid, values.angles, values.calculated, count);
    const bool hasDifference = columns.difference >= 0;
    const bool hasBackground = columns.background >= 0;
    const std::vector<float> difference =
        hasDifference ? ValuesOnGrid(grid, values.angles, values.difference, count)
                      : std::vector<float>();
    const std::vector<float> background =
        hasBackground ? ValuesOnGrid(grid, values.angles, values.background, count)
                      : std::vector<float>();
    out.ResizePoints(count);
    PatternArrays& pattern = out.pattern;
    for (int i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        pattern.yObs[k] = observed[k];
        pattern.yCalc[k] = calculated[k];
        // Without a difference column, obs − calc is formed in double and clamped within float
        // range, so the narrowing cast cannot overflow.
        pattern.yDiff[k] =
            hasDifference ? difference[k]
                          : static_cast<float>(std::clamp(
                                static_cast<double>(observed[k]) - calculated[k], -3.0e38, 3.0e38));
        // A missing background column gives zeros, and hasRefinedBackground then says None.
        pattern.yBack[k] = hasBackground ? background[k] : 0.0F;
    }
    SetRefinementGrid(static_cast<float>(grid.start), static_cast<float>(grid.step), count - 1,
                      out);
    // A column file carries no reflections, so every reflection count and flag is reset, whatever
    // out held before.
    out.ResizeReflections(0);
    out.reflectionCount = 0;
    out.reflections.phaseCount = 0;
    out.reflections.phaseRefCount.fill(0);
    out.hasHkl = 0;
    out.hasIntensities = 0;
    out.hasPhaseCurves = 0;
    out.hasRefinedBackground =
        hasBackground ? RefinedBackground::InPattern : RefinedBackground::None;
    return {};
}

// Needs at least two angles, strictly rising; the negated comparison also refuses NaN. Angles on
// one even run keep their own points: 10.00, 10.02, 10.04 give start 10.00, step 0.02, three
// points. Otherwise a step change inside long runs refuses the file, and anything else is
// interpolated.
ReadStatus FitColumnGrid(const std::vector<ColumnAngle>& angles,
                         ColumnGrid& grid,
                         ReportLines& report) {
    const std::size_t n = angles.size();
    if (n < 2) {
        return ReadFailure(ReadCode::TooShort, n == 0 ? 0 : angles.front().lineNo,
                           "fewer than two data points");
    }
    for (std::size_t i = 1; i < n; ++i) {
        if (!(angles[i].twoTheta > angles[i - 1].twoTheta)) {
            return ReadFailure(ReadCode::BadField, angles[i].lineNo,
                               "the 2-theta values do not rise");
        }
    }
    const std::vector<Run> runs = EvenRuns(angles);
    const double first = angles.front().twoTheta;
    if (runs.size() == 1) {
        grid.start = first;
        grid.step = (angles.back().twoTheta - first) / static_cast<double>(n - 1);
        grid.points = static_cast<long>(n);
        grid.isInterpolated = false;
    } else {
        double before = 0.0;
        double after = 0.0;
        if (const std::size_t p = FirstStepChange(angles, runs, before, after); p != 0) {
            const int lineNo = angles[p].lineNo;
            // The report line is pushed before the failure, so the line of the change shows even
            // though the status fails.
            report.push_back(" The 2-theta step changes at line " + std::to_string(lineNo));
            return ReadFailure(
                ReadCode::BadField, lineNo,
                "the 2-theta step changes from " + StepText(before) + " to " + StepText(after));
        }
        grid.start = first;
        const double span = angles.back().twoTheta - first;
        // The step is at least span / (kGridPointsPerPosition·n − 1), which keeps the grid to at
        // most kGridPointsPerPosition·n points, however fine the finest step is.
        grid.step = std::max(FinestStep(angles),
                             span / static_cast<double>(kGridPointsPerPosition * n - 1));
        grid.points =
            static_cast<long>(GridIndex((angles.back().twoTheta - first) / grid.step)) + 1;
        grid.isInterpolated = true;
    }
    // Both kinds of grid pass this check, and the interpolation line is reported only once it has
    // passed.
    if (!GridIsUsable(grid.start, grid.step, static_cast<int>(grid.points - 1))) {
        return ReadFailure(ReadCode::BadField, angles.back().lineNo,
                           "the 2-theta steps are too fine or too wide for a grid");
    }
    if (grid.isInterpolated) {
        report.push_back(" " + std::to_string(n) + " points interpolated onto a step of " +
                         StepText(grid.step));
    }
    return {};
}

// Interpolated grids resample the curve at the grid's points. An even grid copies the first count
// values, each clamped within float range; a column that is not named gives an empty curve.
std::vector<float> ValuesOnGrid(const ColumnGrid& grid,
                                const std::vector<ColumnAngle>& angles,
                                const std::vector<double>& values,
                                int count) {
    if (grid.isInterpolated) {
        std::vector<double> twoTheta;
        twoTheta.reserve(angles.size());
        for (const ColumnAngle& angle : angles) {
            twoTheta.push_back(angle.twoTheta);
        }
        return InterpolatedCurve(twoTheta, values, grid.start, grid.step, count);
    }
    std::vector<float> onGrid;
    const std::size_t kept = std::min(values.size(), static_cast<std::size_t>(std::max(count, 0)));
    onGrid.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i) {
        onGrid.push_back(static_cast<float>(std::clamp(values[i], -3.0e38, 3.0e38)));
    }
    return onGrid;
}

// Clamps to between 1 and maxPoints, with a maxPoints under 1 taken as 1: 12000 points under a
// limit of 9600 keep 9600.
int KeptGridPoints(const ColumnGrid& grid, int maxPoints) {
    return static_cast<int>(std::clamp<long>(grid.points, 1, std::max(maxPoints, 1)));
}

}  // namespace viewer
