// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/riet7_plot_reader.h"

// The file (columns 1-based):
//
//          1         2         3         4         5
// 12345678901234567890123456789012345678901234567890123
// Corundum, Cu Ka                                          title, A70
//   10.000   0.020  90.000     0.000   1    10    4001     3F8.3,F10.3,I4,I6,I8
//   1 25.578  1 35.152  1 37.776 ...                       8(I3,F7.3) per line
//    316.    325.          ...                             3(F8.0,F8.0,10X) per line

#include <algorithm>
#include <cmath>

#include "fixedio/fixedio.h"
#include "viewer/input/plot_data.h"
#include "viewer/input/reader_support.h"

namespace viewer {

namespace {

using fixedio::A;
using fixedio::F;
using fixedio::FieldCursor;
using fixedio::I;
using fixedio::LineCursor;
using fixedio::ReadCode;
using fixedio::ReadStatus;
using fixedio::X;

struct Head {
    float start = 0.0F;
    float step = 0.0F;
    std::int32_t phases = 0;
    std::int32_t reflections = 0;
    std::int32_t points = 0;
};

ReadStatus ReadHead(std::string_view line, Head& out) {
    // The 2 is the line number its failures name, as in the ReadFailure calls below.
    FieldCursor in(line, 2);
    float unused = 0.0F;
    in.Read(F(8, 3), out.start);
    in.Read(F(8, 3), out.step);
    in.Read(F(8, 3), unused);
    in.Read(F(10, 3), unused);
    in.Read(I(4), out.phases);
    in.Read(I(6), out.reflections);
    in.Read(I(8), out.points);
    if (!in.IsOk()) {
        return in.Status();
    }
    // The grid is checked before the point count. max(..., 0) keeps lastPoint from going negative
    // when the count is 0 or less, and such a count is refused next.
    if (!GridIsUsable(out.start, out.step, std::max(out.points - 1, 0))) {
        return ReadFailure(ReadCode::BadField, 2, "the step is not positive");
    }
    // A grid needs at least two points.
    if (out.points < 2 || out.reflections < 0 || out.phases < 0) {
        return ReadFailure(ReadCode::BadField, 2, "the counts of line 2 cannot be used");
    }
    return {};
}

ReadStatus Read(const InputFile& file, PlotData& out, ReportLines& report) {
    const std::string_view image = file.image;
    const int capacity = file.settings.maxReflections;
    LineCursor lines(image);
    std::string_view line;
    if (ReadStatus status = ReadTitleLine(lines, "file", out, line); !status.IsOk()) {
        return status;
    }
    Head head;
    if (ReadStatus status = ReadHead(line, head); !status.IsOk()) {
        return status;
    }

    // Reflection lines: eight (phase, 2-theta) pairs each. Lines past the capacity are still
    // passed over so that the data lines are read from the right place.
    ReflectionList& list = out.reflections;
    list.phaseRefCount.fill(0);
    int kept = 0;
    int highestPhase = 0;
    // Eight pairs to a line, rounded up: 20 reflections take 3 lines, the last holding 4 pairs.
    const int reflectionLines = (head.reflections + 7) / 8;
    for (int n = 0; n < reflectionLines; ++n) {
        if (!lines.Next(line)) {
            return ReadFailure(ReadCode::TooShort, lines.LineNo() + 1,
                               "the file ends inside the reflection lines");
        }
        FieldCursor in(line, lines.LineNo());
        for (int pair = 0; pair < 8; ++pair) {
            std::int32_t phase = 0;
            float twoTheta = 0.0F;
            in.Read(I(3), phase);
            in.Read(F(7, 3), twoTheta);
            const int refNo = n * 8 + pair + 1;
            if (!in.IsOk()) {
                return in.Status();
            }
            // Pairs past the header's count (the rest of the last line), phases outside
            // 1..kMaxPhases and pairs past the capacity are dropped. They are still read, so an
            // unreadable one still fails.
            if (refNo > head.reflections || phase < 1 || phase > kMaxPhases ||
                kept >= capacity) {
                continue;
            }
            ++kept;
            RoomForReflection(kept, out);
            list.RefPos(kept) = twoTheta;
            // The phase goes into the line code as 16 x phase, with a line code part of 0.
            list.RefCode(kept) = static_cast<std::int16_t>(16 * phase);
            ++list.PhaseRefCount(phase);
            highestPhase = std::max(highestPhase, phase);
        }
    }
    // The larger of the header's phase count and the highest phase met, so a phase the header
    // leaves out is still reported.
    list.phaseCount =
        static_cast<std::int16_t>(std::clamp(std::max(head.phases, highestPhase), 0, kMaxPhases));
    out.reflectionCount = kept;
    if (head.reflections > capacity) {
        out.reflectionsInFile = head.reflections;
        report.push_back(ReflectionLimitReportLine(capacity));
    }
    for (int p = 1; p <= list.phaseCount; ++p) {
        report.push_back(PhaseReportLine(p, list.PhaseRefCount(p)));
    }
    if (list.phaseCount > 1) {
        report.push_back(TotalReportLine(kept));
    }

    // The header's count, before any cut to the capacity.
    report.push_back(PointsReportLine(head.points));
    // Three points to a line.
    const int lastPoint =
        KeepPoints(head.points, 3 * (static_cast<long>(image.size()) + 1), file, out) - 1;
    if (out.pointsInFile > 0) {
        report.push_back(PointLimitReportLine(file.settings.maxPoints));
    }

    PatternArrays& pattern = out.pattern;
    // 4001 points give lastPoint 4000 and 1334 lines, the last of them holding two points.
    const int dataLines = lastPoint / 3 + 1;
    for (int n = 0; n < dataLines; ++n) {
        if (!lines.Next(line)) {
            return ReadFailure(ReadCode::TooShort, lines.LineNo() + 1,
                               "the file ends before point " + std::to_string(n * 3 + 1));
        }
        FieldCursor in(line, lines.LineNo());
        for (int group = 0; group < 3; ++group) {
            float obs = 0.0F;
            float calc = 0.0F;
            in.Read(F(8, 0), obs);
            in.Read(F(8, 0), calc);
            in.Skip(X(10));
            const auto i = static_cast<std::size_t>(n * 3 + group);
            // The guard keeps writes within the arrays when the last line's extra groups run past
            // them.
            if (i < pattern.yObs.size()) {
                pattern.yObs[i] = obs;
                pattern.yCalc[i] = calc;
            }
        }
        // The status is checked once per line, after its three groups, so a bad field ends the
        // read with that field's status.
        if (!in.IsOk()) {
            return in.Status();
        }
    }
    for (int i = 0; i <= lastPoint; ++i) {
        const auto index = static_cast<std::size_t>(i);
        pattern.yDiff[index] = pattern.yObs[index] - pattern.yCalc[index];
    }
    SetRefinementGrid(head.start, head.step, lastPoint, out);
    return {};
}

}  // namespace

bool RecogniseRiet7PlotFile(std::string_view image) {
    LineCursor lines(image);
    std::string_view line;
    if (!lines.Next(line) || !lines.Next(line)) {
        return false;
    }
    Head head;
    return ReadHead(line, head).IsOk() && head.phases <= 99 &&
           FieldsAreRightAligned(line, {8, 8, 8, 10, 4, 6, 8});
}

ReadStatus ReadRiet7PlotFile(const InputFile& file, PlotData& out, ReportLines& report) {
    // The file type line is reported first, so it appears even when the read then fails.
    report.push_back(" Plot File (RIET7/LHPM)");
    return Read(file, out, report);
}

}  // namespace viewer
