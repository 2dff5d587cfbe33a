#include "viewer/input/fullprof_reader.h"

// The fixed layout (columns 1-based):
//
//          1         2         3         4
// 1234567890123456789012345678901234567890
//  PbSO4 D1A(ILL),Rietveld Round Robin        title, A70
// 3111   1.0000  -0.0880                      not read
//  155.450  10.000 0.05000       8       0    end, start, step: 3F8.0
//   1   2910   1.91200   1.91200  -0.08796    phases, points, lambda1, lambda2, zero: I3,I7,3F10.0
//   211    0                                  reflections per phase: 8I5 per line
//  220.00  214.00  219.00 ...                 observed, then calculated: 8(F7.0,1X) per line
//   16875905  16875649 ...                    coded reflections: 8I10 per line
//   10.123  12.456 ...                        positions: 10F8.0 per line
//        2                                    excluded regions: 4X,I4, then 2F8.0 per region
//
// The column layout: title; phases, points, lambda1, lambda2, zero, ... (free); reflections
// per phase; excluded regions (two numbers a line); the header "2Theta<TAB>Yobs<TAB>Ycal<TAB>
// Yobs-Ycal<TAB>Backg<TAB>Posr<TAB>(hkl)<TAB>K"; then one line per point, the first lines
// carrying a reflection each: position, "(  h  k  l)", line code and phase.

#include <algorithm>
#include <cmath>
#include <vector>

#include "fixedio/fixedio.h"
#include "viewer/core/state.h"

namespace viewer {

namespace {

using fixedio::A;
using fixedio::F;
using fixedio::FieldCursor;
using fixedio::I;
using fixedio::LineCursor;
using fixedio::ListReader;
using fixedio::ReadCode;
using fixedio::ReadStatus;
using fixedio::X;

// The column header stands after the counts and the excluded regions; files with more
// excluded regions than this are not written by anyone.
constexpr int kHeaderSearchLines = 200;

std::string ExcludedReportLine(int count) {
    return fixedio::FormatInt(I(6), count) + " exluded regions";
}

// Index of the column header line (1-based) and its items, or 0.
int FindColumnHeader(std::string_view image, std::vector<std::string_view>& items) {
    LineCursor lines(image);
    std::string_view line;
    while (lines.Next(line) && lines.LineNo() <= kHeaderSearchLines) {
        if (lines.LineNo() == 1) {
            continue;  // the title may say anything
        }
        SplitItems(line, items);
        if (items.size() >= 3 && items[1] == "Yobs" && items[2] == "Ycal") {
            return lines.LineNo();
        }
    }
    items.clear();
    return 0;
}

void SetWavelengths(ViewerState& state, float lambda1, float lambda2) {
    state.scan.Wavelength(2) = lambda1;
    state.scan.Wavelength(3) = lambda2;
    state.scan.Wavelength(1) = lambda1 * 2.0F / 3.0F + lambda2 / 3.0F;
    state.scan.Wavelength(4) = lambda1;
    state.input.anodeSymbol.Assign("  ");
}

// Excluded regions set the difference to 0 between their limits (held to the data).
void ClearExcluded(ViewerState& state, double low, double high) {
    const double start = state.scan.twoThetaMin;
    const double step = state.scan.stepWidth;
    const int i1 = GridIndex(std::max(0.0, (low - start) / step));
    const int i2 = GridIndex(std::min<double>(state.scan.lastPoint, (high - start) / step));
    for (int i = std::max(i1, 0); i <= i2; ++i) {
        state.pattern.yDiff[static_cast<std::size_t>(i)] = 0.0F;
    }
}

void ReportPhases(const ViewerState& state, ReportLines& report) {
    for (int p = 1; p <= state.reflections.phaseCount; ++p) {
        report.push_back(PhaseReportLine(p, state.reflections.PhaseRefCount(p)));
    }
}

// Keeps the reflections 1..count whose phase lies in 1..9, in order, and counts them per phase.
int KeepListedPhases(ViewerState& state, int count) {
    ReflectionList& list = state.reflections;
    RefIntensities& intensities = state.refIntensity;
    list.phaseRefCount.fill(0);
    int kept = 0;
    for (int r = 1; r <= count; ++r) {
        const int phase = list.RefCode(r) / 16;
        if (phase < 1 || phase > kMaxPhases) {
            continue;
        }
        ++kept;
        list.RefPos(kept) = list.RefPos(r);
        list.RefCode(kept) = list.RefCode(r);
        list.RefH(kept) = list.RefH(r);
        list.RefK(kept) = list.RefK(r);
        list.RefL(kept) = list.RefL(r);
        intensities.Raw(kept) = 0.0F;
        intensities.normalized[ReflectionList::RefIndex(kept)] = 0;
        ++list.PhaseRefCount(phase);
        list.phaseCount = static_cast<std::int16_t>(std::max<int>(list.phaseCount, phase));
    }
    return kept;
}

void SetFlags(ViewerState& state, int refinedBackground) {
    state.main.hasPhaseCurves = 0;
    state.main.hasRefinedBackground = static_cast<std::int16_t>(refinedBackground);
    state.main.hasHkl = 1;
    state.main.hasIntensities = 0;
    state.main.plotCount = 0;
}

// ---------------------------------------------------------------------------
// The fixed layout

ReadStatus ReadFixed(std::string_view image,
                     ViewerState& state,
                     std::int16_t& reflectionCount,
                     ReportLines& report) {
    LineCursor lines(image);
    std::string_view line;
    if (!lines.Next(line)) {
        return ReadFailure(ReadCode::TooShort, 1, "the file is empty");
    }
    fixedio::FixedText<70> title;
    {
        FieldCursor in(line, 1);
        in.Read(A(70), title);
    }
    float fullEnd = 0.0F;
    float fullStart = 0.0F;
    float step = 0.0F;
    if (!lines.Next(line) || !lines.Next(line)) {
        return ReadFailure(ReadCode::TooShort, lines.LineNo() + 1, "the file ends in its header");
    }
    {
        FieldCursor in(line, 3);
        in.Read(F(8, 0), fullEnd);
        in.Read(F(8, 0), fullStart);
        in.Read(F(8, 0), step);
        if (!in.IsOk()) {
            return in.Status();
        }
    }
    std::int32_t phases = 0;
    std::int32_t points = 0;
    float lambda1 = 0.0F;
    float lambda2 = 0.0F;
    float zero = 0.0F;
    if (!lines.Next(line)) {
        return ReadFailure(ReadCode::TooShort, 4, "the file ends in its header");
    }
    {
        FieldCursor in(line, 4);
        in.Read(I(3), phases);
        in.Read(I(7), points);
        in.Read(F(10, 0), lambda1);
        in.Read(F(10, 0), lambda2);
        in.Read(F(10, 0), zero);
        if (!in.IsOk()) {
            return in.Status();
        }
    }
    if (phases < 0 || points < 2 ||
        !GridIsUsable(fullStart, step, std::min(points - 1, kMaxPatternPoints - 1)) ||
        !std::isfinite(zero)) {
        return ReadFailure(ReadCode::BadField, 4, "the grid or the counts cannot be used");
    }
    state.scan.plotTitle = title;
    ReflectionList& list = state.reflections;
    list.phaseRefCount.fill(0);
    std::vector<std::int32_t> declared(static_cast<std::size_t>(phases), 0);
    {
        ListReader in(lines, fixedio::Format{}.Repeat(8, {I(5)}));
        for (std::int32_t& count : declared) {
            in.Read(count);
        }
        if (ReadStatus status = in.Finish(); !status.IsOk()) {
            return status;
        }
    }
    long total = 0;
    list.phaseCount = static_cast<std::int16_t>(std::min(phases, kMaxPhases));
    for (std::size_t p = 0; p < declared.size(); ++p) {
        declared[p] = std::max(declared[p], 0);
        total += declared[p];
        if (p < static_cast<std::size_t>(kMaxPhases)) {
            list.PhaseRefCount(static_cast<int>(p) + 1) =
                static_cast<std::int16_t>(std::min(declared[p], kMaxReflections));
        }
    }
    SetWavelengths(state, lambda1, lambda2);
    report.push_back(PointsReportLine(points));
    ReportPhases(state, report);
    int lastPoint = points - 1;
    if (lastPoint > kMaxPatternPoints - 1) {
        report.push_back(PointLimitReportLine());
        lastPoint = kMaxPatternPoints - 1;
    }
    state.scan.twoThetaMin = fullStart;
    state.scan.stepWidth = step;
    state.scan.lastPoint = static_cast<std::int16_t>(lastPoint);
    state.full.fullStart = fullStart;
    state.full.fullEnd = fullEnd;

    PatternArrays& pattern = state.pattern;
    const fixedio::Format intensities = fixedio::Format{}.Repeat(8, {F(7, 0), X(1)});
    for (auto* target : {&pattern.yObs, &pattern.yCalc}) {
        ListReader in(lines, intensities);
        for (std::int32_t i = 0; i < points && in.IsOk(); ++i) {
            float value = 0.0F;
            in.Read(value);
            if (i < kMaxPatternPoints) {
                (*target)[static_cast<std::size_t>(i)] = value;
            }
        }
        if (ReadStatus status = in.Finish(); !status.IsOk()) {
            return status;
        }
    }

    const int kept = static_cast<int>(std::min<long>(total, kMaxReflections));
    if (total > kMaxReflections) {
        report.push_back(ReflectionLimitReportLine());
    }
    {
        ListReader in(lines, fixedio::Format{}.Repeat(8, {I(10)}));
        for (long n = 1; n <= total && in.IsOk(); ++n) {
            std::int32_t c = 0;
            in.Read(c);
            if (!in.IsOk() || n > kept) {
                continue;
            }
            const int refNo = static_cast<int>(n);
            const std::uint32_t u = static_cast<std::uint32_t>(c);
            list.RefL(refNo) = static_cast<std::int16_t>(static_cast<int>(u % 256) - 128);
            list.RefK(refNo) = static_cast<std::int16_t>(static_cast<int>((u / 256) % 256) - 128);
            list.RefH(refNo) = static_cast<std::int16_t>(static_cast<int>((u / 65536) % 256) - 128);
            const int t = static_cast<int>((u / 16777216) % 256);
            list.RefCode(refNo) = static_cast<std::int16_t>(16 * (t / 8) + t % 8);
        }
        if (ReadStatus status = in.Finish(); !status.IsOk()) {
            return status;
        }
    }
    {
        // Positions beyond the list are passed over so that the excluded regions follow.
        ListReader in(lines, fixedio::Format{}.Repeat(10, {F(8, 0)}));
        for (long n = 1; n <= total && in.IsOk(); ++n) {
            float position = 0.0F;
            in.Read(position);
            if (in.IsOk() && n <= kept) {
                list.RefPos(static_cast<int>(n)) = position + zero;
            }
        }
        if (ReadStatus status = in.Finish(); !status.IsOk()) {
            return status;
        }
    }
    reflectionCount = static_cast<std::int16_t>(KeepListedPhases(state, kept));
    for (int i = 0; i <= lastPoint; ++i) {
        const auto index = static_cast<std::size_t>(i);
        pattern.yDiff[index] = pattern.yObs[index] - pattern.yCalc[index];
    }
    if (!lines.Next(line)) {
        return ReadFailure(ReadCode::TooShort, lines.LineNo() + 1,
                           "the file ends before the excluded regions");
    }
    std::int32_t excluded = 0;
    {
        FieldCursor in(line, lines.LineNo());
        in.Skip(X(4));
        in.Read(I(4), excluded);
        if (!in.IsOk()) {
            return in.Status();
        }
    }
    report.push_back(ExcludedReportLine(excluded));
    for (std::int32_t n = 0; n < excluded; ++n) {
        if (!lines.Next(line)) {
            return ReadFailure(ReadCode::TooShort, lines.LineNo() + 1,
                               "the file ends inside the excluded regions");
        }
        FieldCursor in(line, lines.LineNo());
        float low = 0.0F;
        float high = 0.0F;
        in.Read(F(8, 0), low);
        in.Read(F(8, 0), high);
        if (!in.IsOk()) {
            return in.Status();
        }
        ClearExcluded(state, low, high);
    }
    SetFlags(state, 0);
    return {};
}

// ---------------------------------------------------------------------------
// The column layout

// "(  1 -1  2)" spread over items: h, k, l without the parentheses.
bool ReadHkl(const std::vector<std::string_view>& items, std::size_t& pos, int (&hkl)[3]) {
    std::string joined;
    while (pos < items.size()) {
        joined += ' ';
        joined += items[pos];
        ++pos;
        if (items[pos - 1].find(')') != std::string_view::npos) {
            break;
        }
    }
    if (joined.find('(') == std::string::npos || joined.find(')') == std::string::npos) {
        return false;
    }
    for (char& c : joined) {
        if (c == '(' || c == ')') {
            c = ' ';
        }
    }
    std::vector<std::string_view> parts;
    SplitItems(joined, parts);
    if (parts.size() != 3) {
        return false;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        double v = 0.0;
        if (!ItemValue(parts[i], v) || std::abs(v) > 999.0) {
            return false;
        }
        hkl[i] = static_cast<int>(v);
    }
    return true;
}

ReadStatus ReadColumns(std::string_view image,
                       int headerLine,
                       const std::vector<std::string_view>& header,
                       ViewerState& state,
                       std::int16_t& reflectionCount,
                       ReportLines& report) {
    LineCursor lines(image);
    std::string_view line;
    std::vector<std::string_view> items;
    if (!lines.Next(line)) {
        return ReadFailure(ReadCode::TooShort, 1, "the file is empty");
    }
    fixedio::FixedText<70> title;
    {
        FieldCursor in(line, 1);
        in.Read(A(70), title);
    }
    // Line 2: phases, points, lambda1, lambda2, and more that is not needed.
    double values[4] = {};
    if (!lines.Next(line)) {
        return ReadFailure(ReadCode::TooShort, 2, "the file ends in its header");
    }
    SplitItems(line, items);
    for (std::size_t i = 0; i < 4; ++i) {
        if (i >= items.size() || !ItemValue(items[i], values[i])) {
            return ReadFailure(ReadCode::BadField, 2, "line 2 needs phases, points, wavelengths");
        }
    }
    const int phases = ClampedTrunc(values[0]);
    const int points = ClampedTrunc(values[1]);
    if (phases < 0 || points < 2) {
        return ReadFailure(ReadCode::BadField, 2, "the counts of line 2 cannot be used");
    }
    // Line 3: reflections per phase; the lines after it up to the header are excluded regions.
    if (!lines.Next(line)) {
        return ReadFailure(ReadCode::TooShort, 3, "the file ends in its header");
    }
    SplitItems(line, items);
    ReflectionList& list = state.reflections;
    list.phaseRefCount.fill(0);
    list.phaseCount = static_cast<std::int16_t>(std::min(phases, kMaxPhases));
    long total = 0;
    for (int p = 1; p <= phases; ++p) {
        double count = 0.0;
        if (static_cast<std::size_t>(p) > items.size() ||
            !ItemValue(items[static_cast<std::size_t>(p - 1)], count) || count < 0.0) {
            return ReadFailure(ReadCode::BadField, 3, "line 3 needs a count for every phase");
        }
        total += ClampedTrunc(count);
        if (p <= kMaxPhases) {
            list.PhaseRefCount(p) =
                static_cast<std::int16_t>(std::min(ClampedTrunc(count), kMaxReflections));
        }
    }
    std::vector<std::pair<double, double>> excluded;
    while (lines.Next(line) && lines.LineNo() < headerLine) {
        SplitItems(line, items);
        double low = 0.0;
        double high = 0.0;
        if (items.size() < 2 || !ItemValue(items[0], low) || !ItemValue(items[1], high)) {
            return ReadFailure(ReadCode::BadField, lines.LineNo(),
                               "an excluded region needs two "
                               "limits");
        }
        excluded.emplace_back(low, high);
    }
    const auto column = [&header](std::string_view name) {
        const auto it = std::find(header.begin(), header.end(), name);
        return it == header.end() ? std::size_t{0} : static_cast<std::size_t>(it - header.begin());
    };
    const std::size_t backColumn = column("Backg");
    const std::size_t posColumn = column("Posr");

    state.scan.plotTitle = title;
    SetWavelengths(state, static_cast<float>(values[2]), static_cast<float>(values[3]));
    report.push_back(PointsReportLine(points));
    ReportPhases(state, report);
    const int kept = static_cast<int>(std::min<long>(total, kMaxReflections));
    if (total > kMaxReflections) {
        report.push_back(ReflectionLimitReportLine());
    }

    PatternArrays& pattern = state.pattern;
    std::vector<double> twoTheta;
    twoTheta.reserve(static_cast<std::size_t>(std::min(points, kMaxPatternPoints)));
    int refNo = 0;
    int read = 0;
    while (read < points && lines.Next(line)) {
        SplitItems(line, items);
        if (items.empty()) {
            continue;
        }
        double x = 0.0;
        double obs = 0.0;
        double calc = 0.0;
        double back = 0.0;
        if (items.size() < 4 || !ItemValue(items[0], x) || !ItemValue(items[1], obs) ||
            !ItemValue(items[2], calc) ||
            (backColumn != 0 &&
             (backColumn >= items.size() || !ItemValue(items[backColumn], back)))) {
            return ReadFailure(ReadCode::BadField, lines.LineNo(), "a point line cannot be read");
        }
        if (read < kMaxPatternPoints) {
            const auto i = static_cast<std::size_t>(read);
            pattern.yObs[i] = static_cast<float>(std::clamp(obs, -3.0e38, 3.0e38));
            pattern.yCalc[i] = static_cast<float>(std::clamp(calc, -3.0e38, 3.0e38));
            pattern.yBack[i] = static_cast<float>(std::clamp(back, -3.0e38, 3.0e38));
            twoTheta.push_back(x);
        }
        ++read;
        // A reflection beside the point: position, "(h k l)", line code, phase.
        if (posColumn != 0 && items.size() > posColumn + 1 && refNo < kept) {
            double position = 0.0;
            std::size_t pos = posColumn + 1;
            int hkl[3] = {};
            double lineCode = 0.0;
            double phase = 0.0;
            if (!ItemValue(items[posColumn], position) || !ReadHkl(items, pos, hkl) ||
                pos + 1 >= items.size() || !ItemValue(items[pos], lineCode) ||
                !ItemValue(items[pos + 1], phase)) {
                return ReadFailure(ReadCode::BadField, lines.LineNo(),
                                   "the reflection beside the point cannot be read");
            }
            const int p = ClampedTrunc(phase);
            if (p >= 1 && p <= kMaxPhases) {
                ++refNo;
                list.RefPos(refNo) = static_cast<float>(position);
                list.RefH(refNo) = static_cast<std::int16_t>(hkl[0]);
                list.RefK(refNo) = static_cast<std::int16_t>(hkl[1]);
                list.RefL(refNo) = static_cast<std::int16_t>(hkl[2]);
                list.RefCode(refNo) =
                    static_cast<std::int16_t>(16 * p + (ClampedTrunc(lineCode) & 15));
                state.refIntensity.Raw(refNo) = 0.0F;
            }
        }
    }
    if (read < points) {
        return ReadFailure(ReadCode::TooShort, lines.LineNo() + 1,
                           "the file ends before point " + std::to_string(read + 1));
    }
    const int lastPoint = std::min(points, kMaxPatternPoints) - 1;
    if (points > kMaxPatternPoints) {
        report.push_back(PointLimitReportLine());
    }
    const double start = twoTheta.front();
    const double step = (twoTheta.back() - start) / lastPoint;
    if (!GridIsUsable(start, step, lastPoint)) {
        return ReadFailure(ReadCode::BadField, headerLine + 1, "the 2-theta values do not rise");
    }
    for (int i = 1; i <= lastPoint; ++i) {
        if (std::abs(twoTheta[static_cast<std::size_t>(i)] - (start + i * step)) > 0.01 * step) {
            report.push_back(" Uneven 2-theta steps: point " + std::to_string(i + 1) +
                             " lies off the mean step");
            return ReadFailure(ReadCode::BadField, headerLine + 1 + i, "uneven 2-theta steps");
        }
    }
    reflectionCount = static_cast<std::int16_t>(KeepListedPhases(state, refNo));
    state.scan.twoThetaMin = static_cast<float>(start);
    state.scan.stepWidth = static_cast<float>(step);
    state.scan.lastPoint = static_cast<std::int16_t>(lastPoint);
    state.full.fullStart = state.scan.twoThetaMin;
    state.full.fullEnd =
        state.scan.twoThetaMin + static_cast<float>(lastPoint) * state.scan.stepWidth;
    for (int i = 0; i <= lastPoint; ++i) {
        const auto index = static_cast<std::size_t>(i);
        pattern.yDiff[index] = pattern.yObs[index] - pattern.yCalc[index];
    }
    report.push_back(ExcludedReportLine(static_cast<int>(excluded.size())));
    for (const auto& [low, high] : excluded) {
        ClearExcluded(state, low, high);
    }
    SetFlags(state, backColumn != 0 ? 2 : 0);
    return {};
}

}  // namespace

FullProfLayout RecogniseFullProfFile(std::string_view image) {
    std::vector<std::string_view> header;
    if (FindColumnHeader(image, header) != 0) {
        if (header[0] == "2Theta") {
            return FullProfLayout::Columns;
        }
        return header[0] == "T.O.F." ? FullProfLayout::TimeOfFlight : FullProfLayout::Unknown;
    }
    LineCursor lines(image);
    std::string_view line;
    for (int n = 0; n < 4; ++n) {
        if (!lines.Next(line)) {
            return FullProfLayout::Unknown;
        }
    }
    FieldCursor in(line, 4);
    std::int32_t phases = 0;
    std::int32_t points = 0;
    in.Read(I(3), phases);
    in.Read(I(7), points);
    return in.IsOk() && phases >= 0 && phases <= 99 && points >= 2 ? FullProfLayout::Fixed
                                                                   : FullProfLayout::Unknown;
}

ReadStatus ReadFullProfFile(std::string_view image,
                            ViewerState& state,
                            std::int16_t& reflectionCount,
                            ReportLines& report) {
    report.push_back(" FullProf file: ");
    std::vector<std::string_view> header;
    const int headerLine = FindColumnHeader(image, header);
    const FullProfLayout layout = RecogniseFullProfFile(image);
    if (layout == FullProfLayout::TimeOfFlight) {
        report.push_back(" Time-of-flight data (T.O.F.) are not shown");
        return ReadFailure(ReadCode::NotRecognised, headerLine, "a time-of-flight file");
    }
    if (layout == FullProfLayout::Unknown) {
        return ReadFailure(ReadCode::NotRecognised, 4, "neither layout of a FullProf file");
    }
    ReadStatus status = layout == FullProfLayout::Columns
                            ? ReadColumns(image, headerLine, header, state, reflectionCount, report)
                            : ReadFixed(image, state, reflectionCount, report);
    if (!status.IsOk()) {
        DiscardPlotData(state, reflectionCount);
    }
    return status;
}

}  // namespace viewer
