// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/dbws_plot_reader.h"

// The file, with the reflection section (columns 1-based):
//
//          1         2         3         4
// 1234567890123456789012345678901234567890123456
// Si + MgO (periclase), Cu Ka, simulated refinement      title, A70
//  NO. OF PHASESZ     2                              A16, 2X, I3
//  NUMBER OF REFLECTIONS IN EACH PHASE:  22  18     37X, 8I4 per line (not used)
//    28.442  1   1   1   1 5000.                     1X,F8.3,2X,I1,3I4,G10.4; a blank line ends
//  NPTSZ 4000                                        A6, I5
//  THMINZ  10.000                                    8X, F7.3, then 8X, F6.3 (step), one line
//      316.    325.                                  F9.0, F8.0 per point

#include <algorithm>
#include <string>

#include "fixedio/fixedio.h"
#include "platform/dos_files.h"
#include "viewer/input/plot_data.h"
#include "viewer/input/reader_support.h"
#include "viewer/input/reflection_processing.h"

namespace viewer {

namespace {

using fixedio::A;
using fixedio::F;
using fixedio::FieldCursor;
using fixedio::G;
using fixedio::I;
using fixedio::LineCursor;
using fixedio::ReadCode;
using fixedio::ReadFailure;
using fixedio::ReadStatus;
using fixedio::X;

constexpr std::string_view kPhasesKey = " NO. OF PHASESZ ";
constexpr std::string_view kNoReflectionsKey = " THMINZ";
constexpr std::string_view kPointsKey = " NPTSZ";

enum class Variant { Unknown, WithReflections, WithoutReflections };

struct Line2 {
    Variant variant = Variant::Unknown;
    std::int16_t phaseCount = 0;
};

// Reads columns 1-16 as the key and 19-21 as the phase count; a failed read returns Unknown even
// when the key matched. The phases key must fill all 16 columns exactly, while " THMINZ" need only
// match the first 7.
Line2 ReadLine2(std::string_view line, int lineNo) {
    FieldCursor in(line, lineNo);
    fixedio::FixedText<16> key;
    std::int16_t phases = 0;
    in.Read(A(16), key);
    in.Skip(X(2));
    in.Read(I(3), phases);
    Line2 out;
    if (!in.IsOk()) {
        return out;
    }
    if (key.View() == kPhasesKey) {
        out.variant = Variant::WithReflections;
    } else if (key.View().substr(0, kNoReflectionsKey.size()) == kNoReflectionsKey) {
        out.variant = Variant::WithoutReflections;
    }
    out.phaseCount = phases;
    return out;
}

// The reported line number is one past the last line read, which is the line the file lacks.
ReadStatus EndsEarly(const LineCursor& lines, std::string_view what) {
    return ReadFailure(ReadCode::TooShort, lines.LineNo() + 1,
                       "the file ends before " + std::string(what));
}

// The reflection section, from line 3 on. Fills the lists in file order and sets the counts.
ReadStatus ReadReflections(LineCursor& lines,
                           int declaredPhases,
                           const ReaderSettings& settings,
                           PlotData& out,
                           ReportLines& report) {
    ReflectionList& list = out.reflections;
    // One value per declared phase, 8 per line from column 38; at least one line.
    {
        fixedio::ListReader values(lines, fixedio::Format{X(37)}.Repeat(8, {I(4)}));
        for (int p = 0; p < declaredPhases; ++p) {
            std::int32_t unused = 0;
            values.Read(unused);
        }
        ReadStatus status = values.Finish();
        // The values are not used, so only a file that ends here is an error.
        if (status.code == ReadCode::TooShort) {
            return status;
        }
    }
    std::string_view line;
    // The two lines after the count lines are passed over unread; a file that ends among them
    // fails as TooShort.
    for (int skip = 0; skip < 2; ++skip) {
        if (!lines.Next(line)) {
            return EndsEarly(lines, "the reflection lists");
        }
    }
    // Phases past kMaxPhases are never read and their lines stay behind; ReadData copes because it
    // searches for " NPTSZ" instead of reading on from here.
    const int phases = std::min(declaredPhases, kMaxPhases);
    if (declaredPhases > kMaxPhases) {
        report.push_back(" Warning: only " + fixedio::FormatInt(I(5), kMaxPhases) +
                         " phases can be read in");
    }
    int total = 0;
    for (int p = 1; p <= phases; ++p) {
        if (!lines.Next(line)) {  // the phase name, not used
            return EndsEarly(lines, "the name of phase " + std::to_string(p));
        }
        int count = 0;
        for (;;) {
            // Once the limit is reached the phase closes with its count so far; each later phase
            // then reads its name line, adds the same limit line and records 0.
            if (total >= settings.maxReflections) {
                report.push_back(ReflectionLimitReportLine(settings.maxReflections));
                break;
            }
            if (!lines.Next(line)) {
                return EndsEarly(lines, "the end of the reflections of phase " + std::to_string(p));
            }
            FieldCursor in(line, lines.LineNo());
            float twoTheta = 0.0F;
            std::int16_t code = 0;
            std::int16_t h = 0;
            std::int16_t k = 0;
            std::int16_t l = 0;
            float intensity = 0.0F;
            in.Skip(X(1));
            in.Read(F(8, 3), twoTheta);
            in.Skip(X(2));
            in.Read(I(1), code);
            in.Read(I(4), h);
            in.Read(I(4), k);
            in.Read(I(4), l);
            in.Read(G(10, 4), intensity);
            // A field that fails to read, or a 2-theta of zero, closes the phase, so the blank end
            // line and any unreadable line both end it; neither is stored.
            if (!in.IsOk() || twoTheta == 0.0F) {
                break;  // the end line of the phase
            }
            // A reflection below the cut-off is dropped without counting toward the total or the
            // limit.
            if (intensity < settings.intensityCutOff) {
                continue;
            }
            // Indices are 1-based and run on across phases, so phase 2's first reflection follows
            // phase 1's last; RoomForReflection gets each new index before anything is written at
            // it.
            ++total;
            RoomForReflection(total, out);
            list.RefPos(total) = twoTheta;
            list.RefCode(total) = code;
            list.RefH(total) = h;
            list.RefK(total) = k;
            list.RefL(total) = l;
            out.refIntensity.Raw(total) = intensity;
            ++count;
        }
        list.PhaseRefCount(p) = count;
        report.push_back(PhaseReportLine(p, count));
    }
    list.phaseCount = static_cast<std::int16_t>(phases);
    return {};
}

ReadStatus ReadData(LineCursor& lines,
                    const InputFile& file,
                    PlotData& out,
                    ReportLines& report) {
    lines.Rewind();
    std::string_view line;
    for (;;) {
        if (!lines.Next(line)) {
            return ReadFailure(ReadCode::TooShort, lines.LineNo() + 1,
                           "the file has no \" NPTSZ\" line");
        }
        if (fixedio::Columns(line, 1, 6) == kPointsKey) {
            break;
        }
    }
    std::int32_t points = 0;
    {
        FieldCursor in(line, lines.LineNo());
        // The count stands right after the key word: five columns hold 10 000 points and more.
        in.Skip(X(6));
        in.Read(I(5), points);
        if (!in.IsOk()) {
            return in.Status();
        }
    }
    report.push_back(PointsReportLine(points));
    if (points < 2) {
        return ReadFailure(ReadCode::BadField, lines.LineNo(), "fewer than 2 data points");
    }
    // One point to a line.
    const int lastPoint = KeepPoints(points, static_cast<long>(file.image.size()) + 1, file, out) - 1;
    // A nonzero pointsInFile, left by KeepPoints, is what adds the point-limit line.
    if (out.pointsInFile > 0) {
        report.push_back(PointLimitReportLine(file.settings.maxPoints));
    }
    const std::string companion = DbwsCompanionName(file.name);
    const bool companionExists = file.companionExists;
    out.hasPhaseCurves = companionExists ? 1 : 0;
    out.hasRefinedBackground =
        companionExists ? RefinedBackground::InCompanionFile : RefinedBackground::None;
    if (!companionExists) {
        report.push_back(" " + companion + " not found");
    }

    float start = 0.0F;
    float step = 0.0F;
    // The start stands in columns 9-15 of the line after the count, so " THMINZ  10.000" gives
    // 10.000; the step is read from columns 9-14 of the following line.
    if (!lines.Next(line)) {
        return EndsEarly(lines, "the first 2-theta");
    }
    {
        FieldCursor in(line, lines.LineNo());
        in.Skip(X(8));
        in.Read(F(7, 3), start);
        if (!in.IsOk()) {
            return in.Status();
        }
    }
    if (!lines.Next(line)) {
        return EndsEarly(lines, "the step width");
    }
    {
        FieldCursor in(line, lines.LineNo());
        in.Skip(X(8));
        in.Read(F(6, 3), step);
        if (!in.IsOk()) {
            return in.Status();
        }
    }
    // Every drawing maps 2-theta through the step; a grid that does not advance cannot be shown.
    if (!(step > 0.0F)) {
        return ReadFailure(ReadCode::BadField, lines.LineNo(), "the step width is not positive");
    }
    // This line is passed over unread, so the first point stands four lines below the " NPTSZ"
    // line.
    if (!lines.Next(line)) {
        return EndsEarly(lines, "the data points");
    }
    PatternArrays& pattern = out.pattern;
    for (int i = 0; i <= lastPoint; ++i) {
        if (!lines.Next(line)) {
            return EndsEarly(
                lines, "data point " + std::to_string(i + 1) + " of " + std::to_string(points));
        }
        const auto index = static_cast<std::size_t>(i);
        FieldCursor in(line, lines.LineNo());
        // Columns 1-9 give the observed value and 10-17 the calculated one; 316 and 325 yield a
        // difference of -9 below.
        in.Read(F(9, 0), pattern.yObs[index]);
        in.Read(F(8, 0), pattern.yCalc[index]);
        if (!in.IsOk()) {
            return in.Status();
        }
    }
    for (int i = 0; i <= lastPoint; ++i) {
        const auto index = static_cast<std::size_t>(i);
        pattern.yDiff[index] = pattern.yObs[index] - pattern.yCalc[index];
    }
    SetRefinementGrid(start, step, lastPoint, out);
    report.push_back(".");
    return {};
}

}  // namespace

bool RecogniseDbwsPlotFile(std::string_view image) {
    LineCursor lines(image);
    std::string_view line;
    if (!lines.Next(line) || !lines.Next(line)) {
        return false;
    }
    return ReadLine2(line, 2).variant != Variant::Unknown;
}

// The '.' search starts at the name part, so dots in the directory are ignored: "si.run2.prf"
// gives "si.bin". A name with neither '.' nor blank is kept whole, because substr(0, npos) takes
// all of it.
std::string DbwsCompanionName(std::string_view dataFileName) {
    const std::size_t slash = dataFileName.find_last_of(platform::DosFiles::Separator());
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    std::size_t end = dataFileName.find('.', nameStart);
    if (end == std::string_view::npos) {
        end = dataFileName.find(' ', nameStart);
    }
    return std::string(dataFileName.substr(0, end)) + ".bin";
}

ReadStatus ReadDbwsPlotFile(const InputFile& file, PlotData& out, ReportLines& report) {
    LineCursor lines(file.image);
    std::string_view line;
    Line2 head;
    if (lines.Next(line)) {
        FieldCursor in(line, 1);
        in.Read(A(70), out.scan.plotTitle);
        out.hasTitle = true;
        if (lines.Next(line)) {
            head = ReadLine2(line, 2);
        }
    }
    if (head.variant == Variant::Unknown) {
        return ReadFailure(ReadCode::NotRecognised, 2, "line 2 holds no DBWS key word");
    }
    if (head.variant == Variant::WithReflections) {
        // A negative phase count is taken as zero: the count line is still consumed, but no phase
        // list is read.
        const int declared = std::max<int>(head.phaseCount, 0);
        if (ReadStatus status =
                ReadReflections(lines, declared, file.settings, out, report);
            !status.IsOk()) {
            return status;
        }
        ReflectionList& list = out.reflections;
        // The flags come from the first stored reflection alone; a zero code there sends the list
        // to K-alpha pairing with wavelengths 1 and 2 of the settings.
        if (list.TotalCount() > 0) {
            out.hasHkl = list.RefCode(1) != 0 ? 1 : 0;
            out.hasIntensities = out.refIntensity.Raw(1) != 0.0F ? 1 : 0;
            if (list.RefCode(1) == 0) {
                PairKAlphaLines(list, file.settings.wavelength[1], file.settings.wavelength[2]);
            }
        }
        // Sorting and normalising run even for an empty list; a " THMINZ" file skips this block
        // and only its data are read.
        SortReflections(list, out.refIntensity, out.reflectionCount);
        NormalizeIntensities(list, out.refIntensity);
    }
    return ReadData(lines, file, out, report);
}

}  // namespace viewer
