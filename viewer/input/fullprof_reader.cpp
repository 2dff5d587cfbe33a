// SPDX-License-Identifier: GPL-3.0-or-later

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
#include <span>
#include <vector>

#include "fixedio/fixedio.h"
#include "viewer/input/plot_data.h"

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

void SetWavelengths(PlotData& out, float lambda1, float lambda2) {
    out.scan.Wavelength(2) = lambda1;
    out.scan.Wavelength(3) = lambda2;
    out.scan.Wavelength(1) = lambda1 * 2.0F / 3.0F + lambda2 / 3.0F;
    out.scan.Wavelength(4) = lambda1;
    out.hasWavelengths = true;
}

// Excluded regions set the difference to 0 between their limits (held to the data).
void ClearExcluded(PlotData& out, double low, double high) {
    const double start = out.scan.twoThetaMin;
    const double step = out.scan.stepWidth;
    const int i1 = GridIndex(std::max(0.0, (low - start) / step));
    const int i2 = GridIndex(std::min<double>(out.scan.lastPoint, (high - start) / step));
    for (int i = std::max(i1, 0); i <= i2; ++i) {
        out.pattern.yDiff[static_cast<std::size_t>(i)] = 0.0F;
    }
}

// The reflections of each phase as the file declares them, kept or not.
void ReportPhases(const std::vector<long>& declared, ReportLines& report) {
    for (std::size_t p = 0; p < declared.size() && p < static_cast<std::size_t>(kMaxPhases); ++p) {
        report.push_back(PhaseReportLine(static_cast<int>(p) + 1, static_cast<int>(declared[p])));
    }
}

void SetDifference(PlotData& out) {
    PatternArrays& pattern = out.pattern;
    for (int i = 0; i <= out.scan.lastPoint; ++i) {
        const auto index = static_cast<std::size_t>(i);
        pattern.yDiff[index] = pattern.yObs[index] - pattern.yCalc[index];
    }
}

// Keeps the reflections 1..count whose phase lies in 1..9, in order, and counts them per phase.
int KeepListedPhases(PlotData& out, int count) {
    ReflectionList& list = out.reflections;
    RefIntensities& intensities = out.refIntensity;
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
        intensities.normalized[static_cast<std::size_t>(kept - 1)] = 0;
        ++list.PhaseRefCount(phase);
        list.phaseCount = static_cast<std::int16_t>(std::max<int>(list.phaseCount, phase));
    }
    return kept;
}

void SetFlags(PlotData& out, RefinedBackground refinedBackground) {
    out.hasPhaseCurves = 0;
    out.hasRefinedBackground = refinedBackground;
    out.hasHkl = 1;
    out.hasIntensities = 0;
    out.kind = DataKind::RefinementPlot;
}

// ---------------------------------------------------------------------------
// The fixed layout

// Lines 1-4: title, range and step, counts, wavelengths and zero shift.
struct FixedHead {
    float fullEnd = 0.0F;
    float fullStart = 0.0F;
    float step = 0.0F;
    std::int32_t phases = 0;
    std::int32_t points = 0;
    float lambda1 = 0.0F;
    float lambda2 = 0.0F;
    float zero = 0.0F;
};

ReadStatus ReadFixedHead(LineCursor& lines, PlotData& out, FixedHead& head) {
    std::string_view line;
    if (!lines.Next(line)) {
        return ReadFailure(ReadCode::TooShort, 1, "the file is empty");
    }
    {
        FieldCursor in(line, 1);
        in.Read(A(70), out.scan.plotTitle);
        out.hasTitle = true;
    }
    if (!lines.Next(line) || !lines.Next(line)) {
        return ReadFailure(ReadCode::TooShort, lines.LineNo() + 1, "the file ends in its header");
    }
    {
        FieldCursor in(line, 3);
        in.Read(F(8, 0), head.fullEnd);
        in.Read(F(8, 0), head.fullStart);
        in.Read(F(8, 0), head.step);
        if (!in.IsOk()) {
            return in.Status();
        }
    }
    if (!lines.Next(line)) {
        return ReadFailure(ReadCode::TooShort, 4, "the file ends in its header");
    }
    FieldCursor in(line, 4);
    in.Read(I(3), head.phases);
    in.Read(I(7), head.points);
    in.Read(F(10, 0), head.lambda1);
    in.Read(F(10, 0), head.lambda2);
    in.Read(F(10, 0), head.zero);
    if (!in.IsOk()) {
        return in.Status();
    }
    if (head.phases < 0 || head.points < 2 ||
        !GridIsUsable(head.fullStart, head.step,
                      head.points - 1) ||
        !std::isfinite(head.zero)) {
        return ReadFailure(ReadCode::BadField, 4, "the grid or the counts cannot be used");
    }
    return {};
}

// The observed, then the calculated intensities, eight to a line; points past the capacity are
// read and dropped.
ReadStatus ReadIntensityBlocks(LineCursor& lines, std::int32_t points, PatternArrays& pattern) {
    const fixedio::Format intensities = fixedio::Format{}.Repeat(8, {F(7, 0), X(1)});
    for (auto* target : {&pattern.yObs, &pattern.yCalc}) {
        ListReader in(lines, intensities);
        const std::size_t count = points > 0 ? static_cast<std::size_t>(points) : 0;
        in.ReadMany(std::span<float>(*target).first(std::min(count, target->size())), count);
        if (ReadStatus status = in.Finish(); !status.IsOk()) {
            return status;
        }
    }
    return {};
}

// The `total` coded reflections, eight to a line; the first `kept` go into the list.
ReadStatus ReadCodedReflections(LineCursor& lines, long total, int kept, ReflectionList& list) {
    ListReader in(lines, fixedio::Format{}.Repeat(8, {I(10)}));
    const std::size_t count = total > 0 ? static_cast<std::size_t>(total) : 0;
    std::vector<std::int32_t> codes(std::min(count, static_cast<std::size_t>(std::max(kept, 0))));
    in.ReadMany(codes, count);
    if (ReadStatus status = in.Finish(); !status.IsOk()) {
        return status;
    }
    for (std::size_t n = 0; n < codes.size(); ++n) {
        const int refNo = static_cast<int>(n) + 1;
        const std::uint32_t u = static_cast<std::uint32_t>(codes[n]);
        list.RefL(refNo) = static_cast<std::int16_t>(static_cast<int>(u % 256) - 128);
        list.RefK(refNo) = static_cast<std::int16_t>(static_cast<int>((u / 256) % 256) - 128);
        list.RefH(refNo) = static_cast<std::int16_t>(static_cast<int>((u / 65536) % 256) - 128);
        const int t = static_cast<int>((u / 16777216) % 256);
        list.RefCode(refNo) = static_cast<std::int16_t>(16 * (t / 8) + t % 8);
    }
    return {};
}

// The positions of the `total` reflections, ten to a line, shifted by the zero; positions
// beyond the list are passed over so that the excluded regions follow.
ReadStatus ReadPositions(
    LineCursor& lines, long total, int kept, float zero, ReflectionList& list) {
    ListReader in(lines, fixedio::Format{}.Repeat(10, {F(8, 0)}));
    const std::size_t count = total > 0 ? static_cast<std::size_t>(total) : 0;
    std::vector<float> positions(std::min(count, static_cast<std::size_t>(std::max(kept, 0))));
    in.ReadMany(positions, count);
    for (std::size_t n = 0; n < positions.size(); ++n) {
        list.RefPos(static_cast<int>(n) + 1) = positions[n] + zero;
    }
    return in.Finish();
}

// The count of excluded regions, then one line of limits each.
ReadStatus ReadExcludedRegions(LineCursor& lines, PlotData& out, ReportLines& report) {
    std::string_view line;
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
        ClearExcluded(out, low, high);
    }
    return {};
}

ReadStatus ReadFixed(const InputFile& file, PlotData& out, ReportLines& report) {
    LineCursor lines(file.image);
    FixedHead head;
    if (ReadStatus status = ReadFixedHead(lines, out, head); !status.IsOk()) {
        return status;
    }
    ReflectionList& list = out.reflections;
    std::vector<long> declared(static_cast<std::size_t>(head.phases), 0);
    {
        ListReader in(lines, fixedio::Format{}.Repeat(8, {I(5)}));
        for (long& count : declared) {
            std::int32_t value = 0;
            in.Read(value);
            count = std::max(value, 0);
        }
        if (ReadStatus status = in.Finish(); !status.IsOk()) {
            return status;
        }
    }
    long total = 0;
    for (const long count : declared) {
        total += count;
    }
    list.phaseCount = static_cast<std::int16_t>(std::min(head.phases, kMaxPhases));
    SetWavelengths(out, head.lambda1, head.lambda2);
    report.push_back(PointsReportLine(head.points));
    ReportPhases(declared, report);
    // Eight values to a line.
    const long bound = 8 * (static_cast<long>(file.image.size()) + 1);
    const int lastPoint = KeepPoints(head.points, bound, file, out) - 1;
    if (out.pointsInFile > 0) {
        report.push_back(PointLimitReportLine(file.settings.maxPoints));
    }
    out.scan.twoThetaMin = head.fullStart;
    out.scan.stepWidth = head.step;
    out.full.fullStart = head.fullStart;
    out.full.fullEnd = head.fullEnd;
    if (ReadStatus status = ReadIntensityBlocks(lines, head.points, out.pattern); !status.IsOk()) {
        return status;
    }
    // Only now: the arrays were sized by what the file can hold, and a file that ends before
    // its declared points must not leave a last point past them.
    out.scan.lastPoint = lastPoint;
    // The list keeps the first reflections up to the capacity, without a word: the phase lines
    // above say how many the file holds. The room is made before the list's size is asked (one
    // std::min of both could ask first).
    const int wanted = KeepReflections(total, bound, file, out);
    const int kept = std::min(wanted, list.Capacity());
    if (ReadStatus status = ReadCodedReflections(lines, total, kept, list); !status.IsOk()) {
        return status;
    }
    if (ReadStatus status = ReadPositions(lines, total, kept, head.zero, list); !status.IsOk()) {
        return status;
    }
    out.reflectionCount = KeepListedPhases(out, kept);
    SetDifference(out);
    if (ReadStatus status = ReadExcludedRegions(lines, out, report); !status.IsOk()) {
        return status;
    }
    SetFlags(out, RefinedBackground::None);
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

// The lines above the column header: title; phases, points, lambda1, lambda2 and more (free);
// the reflections of each phase; then one excluded region a line.
struct ColumnHead {
    int points = 0;
    double lambda1 = 0.0;
    double lambda2 = 0.0;
    std::vector<long> declared;
    std::vector<std::pair<double, double>> excluded;
};

ReadStatus ReadColumnHead(LineCursor& lines, int headerLine, PlotData& out, ColumnHead& head) {
    std::string_view line;
    std::vector<std::string_view> items;
    if (!lines.Next(line)) {
        return ReadFailure(ReadCode::TooShort, 1, "the file is empty");
    }
    {
        FieldCursor in(line, 1);
        in.Read(A(70), out.scan.plotTitle);
        out.hasTitle = true;
    }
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
    head.points = ClampedTrunc(values[1]);
    head.lambda1 = values[2];
    head.lambda2 = values[3];
    if (phases < 0 || head.points < 2) {
        return ReadFailure(ReadCode::BadField, 2, "the counts of line 2 cannot be used");
    }
    if (!lines.Next(line)) {
        return ReadFailure(ReadCode::TooShort, 3, "the file ends in its header");
    }
    SplitItems(line, items);
    for (int p = 1; p <= phases; ++p) {
        double count = 0.0;
        if (static_cast<std::size_t>(p) > items.size() ||
            !ItemValue(items[static_cast<std::size_t>(p - 1)], count) || count < 0.0) {
            return ReadFailure(ReadCode::BadField, 3, "line 3 needs a count for every phase");
        }
        head.declared.push_back(ClampedTrunc(count));
    }
    while (lines.Next(line) && lines.LineNo() < headerLine) {
        SplitItems(line, items);
        double low = 0.0;
        double high = 0.0;
        if (items.size() < 2 || !ItemValue(items[0], low) || !ItemValue(items[1], high)) {
            return ReadFailure(ReadCode::BadField, lines.LineNo(),
                               "an excluded region needs two limits");
        }
        head.excluded.emplace_back(low, high);
    }
    return {};
}

// The reflection that stands beside a point: position, "(h k l)", line code and phase.
// Appended when its phase is one of the nine; false when it cannot be read.
bool ReadSideReflection(const std::vector<std::string_view>& items,
                        std::size_t posColumn,
                        int& refNo,
                        PlotData& out) {
    double position = 0.0;
    std::size_t pos = posColumn + 1;
    int hkl[3] = {};
    double lineCode = 0.0;
    double phase = 0.0;
    if (!ItemValue(items[posColumn], position) || !ReadHkl(items, pos, hkl) ||
        pos + 1 >= items.size() || !ItemValue(items[pos], lineCode) ||
        !ItemValue(items[pos + 1], phase)) {
        return false;
    }
    const int p = ClampedTrunc(phase);
    if (p >= 1 && p <= kMaxPhases) {
        ++refNo;
        ReflectionList& list = out.reflections;
        list.RefPos(refNo) = static_cast<float>(position);
        list.RefH(refNo) = static_cast<std::int16_t>(hkl[0]);
        list.RefK(refNo) = static_cast<std::int16_t>(hkl[1]);
        list.RefL(refNo) = static_cast<std::int16_t>(hkl[2]);
        list.RefCode(refNo) = static_cast<std::int16_t>(16 * p + (ClampedTrunc(lineCode) & 15));
        out.refIntensity.Raw(refNo) = 0.0F;
    }
    return true;
}

// The point lines under the header; the 2-theta of each kept point goes to `twoTheta`.
ReadStatus ReadPointLines(LineCursor& lines,
                          const std::vector<std::string_view>& header,
                          int points,
                          int keptPoints,
                          int kept,
                          PlotData& out,
                          std::vector<double>& twoTheta) {
    const auto column = [&header](std::string_view name) {
        const auto it = std::find(header.begin(), header.end(), name);
        return it == header.end() ? std::size_t{0} : static_cast<std::size_t>(it - header.begin());
    };
    const std::size_t backColumn = column("Backg");
    const std::size_t posColumn = column("Posr");
    PatternArrays& pattern = out.pattern;
    std::string_view line;
    std::vector<std::string_view> items;
    const int room = std::min(keptPoints, static_cast<int>(pattern.yObs.size()));
    twoTheta.reserve(static_cast<std::size_t>(room));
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
        if (read < room) {
            const auto i = static_cast<std::size_t>(read);
            pattern.yObs[i] = static_cast<float>(std::clamp(obs, -3.0e38, 3.0e38));
            pattern.yCalc[i] = static_cast<float>(std::clamp(calc, -3.0e38, 3.0e38));
            pattern.yBack[i] = static_cast<float>(std::clamp(back, -3.0e38, 3.0e38));
            twoTheta.push_back(x);
        }
        ++read;
        if (posColumn != 0 && items.size() > posColumn + 1 && refNo < kept &&
            !ReadSideReflection(items, posColumn, refNo, out)) {
            return ReadFailure(ReadCode::BadField, lines.LineNo(),
                               "the reflection beside the point cannot be read");
        }
    }
    if (read < points) {
        return ReadFailure(ReadCode::TooShort, lines.LineNo() + 1,
                           "the file ends before point " + std::to_string(read + 1));
    }
    out.reflectionCount = refNo;
    out.hasRefinedBackground =
        backColumn != 0 ? RefinedBackground::InPattern : RefinedBackground::None;
    return {};
}

// The points must lie on one grid: the mean step from the first to the last.
ReadStatus CheckEvenSteps(const std::vector<double>& twoTheta,
                          int headerLine,
                          PlotData& out,
                          ReportLines& report) {
    const int lastPoint = static_cast<int>(twoTheta.size()) - 1;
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
    out.scan.twoThetaMin = static_cast<float>(start);
    out.scan.stepWidth = static_cast<float>(step);
    out.scan.lastPoint = lastPoint;
    out.full.fullStart = out.scan.twoThetaMin;
    out.full.fullEnd = out.scan.twoThetaMin + static_cast<float>(lastPoint) * out.scan.stepWidth;
    return {};
}

ReadStatus ReadColumns(const InputFile& file,
                       int headerLine,
                       const std::vector<std::string_view>& header,
                       PlotData& out,
                       ReportLines& report) {
    LineCursor lines(file.image);
    ColumnHead head;
    if (ReadStatus status = ReadColumnHead(lines, headerLine, out, head); !status.IsOk()) {
        return status;
    }
    ReflectionList& list = out.reflections;
    list.phaseCount =
        static_cast<std::int16_t>(std::min(static_cast<int>(head.declared.size()), kMaxPhases));
    long total = 0;
    for (const long count : head.declared) {
        total += count;
    }
    SetWavelengths(out, static_cast<float>(head.lambda1), static_cast<float>(head.lambda2));
    report.push_back(PointsReportLine(head.points));
    ReportPhases(head.declared, report);
    // One point, and at most one reflection, to a line.
    const long bound = static_cast<long>(file.image.size()) + 1;
    const int wanted = KeepReflections(total, bound, file, out);
    const int kept = std::min(wanted, list.Capacity());  // the room is made first
    const int keptPoints = KeepPoints(head.points, bound, file, out);
    std::vector<double> twoTheta;
    if (ReadStatus status =
            ReadPointLines(lines, header, head.points, keptPoints, kept, out, twoTheta);
        !status.IsOk()) {
        return status;
    }
    if (out.pointsInFile > 0) {
        report.push_back(PointLimitReportLine(file.settings.maxPoints));
    }
    if (ReadStatus status = CheckEvenSteps(twoTheta, headerLine, out, report); !status.IsOk()) {
        return status;
    }
    out.reflectionCount = KeepListedPhases(out, out.reflectionCount);
    SetDifference(out);
    report.push_back(ExcludedReportLine(static_cast<int>(head.excluded.size())));
    for (const auto& [low, high] : head.excluded) {
        ClearExcluded(out, low, high);
    }
    SetFlags(out, out.hasRefinedBackground);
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
    // The fixed layout: line 3 the range (end above start) and a positive step, line 4 the
    // counts, each number right-aligned in its columns.
    LineCursor lines(image);
    std::string_view line;
    for (int n = 0; n < 3; ++n) {
        if (!lines.Next(line)) {
            return FullProfLayout::Unknown;
        }
    }
    float fullEnd = 0.0F;
    float fullStart = 0.0F;
    float step = 0.0F;
    {
        FieldCursor in(line, 3);
        in.Read(F(8, 0), fullEnd);
        in.Read(F(8, 0), fullStart);
        in.Read(F(8, 0), step);
        if (!in.IsOk() || !(step > 0.0F) || !(fullEnd > fullStart) ||
            !FieldsAreRightAligned(line, {8, 8, 8})) {
            return FullProfLayout::Unknown;
        }
    }
    if (!lines.Next(line)) {
        return FullProfLayout::Unknown;
    }
    FieldCursor in(line, 4);
    std::int32_t phases = 0;
    std::int32_t points = 0;
    in.Read(I(3), phases);
    in.Read(I(7), points);
    return in.IsOk() && phases >= 0 && phases <= 99 && points >= 2 &&
                   FieldsAreRightAligned(line, {3, 7})
               ? FullProfLayout::Fixed
               : FullProfLayout::Unknown;
}

ReadStatus ReadFullProfFile(const InputFile& file, PlotData& out, ReportLines& report) {
    report.push_back(" FullProf file: ");
    std::vector<std::string_view> header;
    const int headerLine = FindColumnHeader(file.image, header);
    const FullProfLayout layout = RecogniseFullProfFile(file.image);
    if (layout == FullProfLayout::TimeOfFlight) {
        report.push_back(" Time-of-flight data (T.O.F.) are not shown");
        return ReadFailure(ReadCode::NotRecognised, headerLine, "a time-of-flight file");
    }
    if (layout == FullProfLayout::Columns) {
        return ReadColumns(file, headerLine, header, out, report);
    }
    // Anything else is read as the fixed layout, so that a damaged header is reported as the
    // line it is.
    return ReadFixed(file, out, report);
}

}  // namespace viewer
