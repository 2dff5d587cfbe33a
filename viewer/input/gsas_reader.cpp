// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/gsas_reader.h"

// The plot-data file: blocks of 512 bytes, each 14 point records of 36 bytes and 8 filler
// bytes. A point record, 4-byte little-endian fields:
//   flags (int, bit value 2: excluded), 2-theta x 100, observed, calculated, unused,
//   background, 3 unused (reals).
// The reflection file: records of 72 bytes:
//   h, k, l, multiplicity, code (phase x 1000 + line digit x 100 + ...) (ints), 6 unused,
//   2-theta x 100 (real), 5 unused, intensity (real).

#include <algorithm>
#include <cmath>

#include "fixedio/byte_cursor.h"
#include "viewer/input/plot_data.h"

namespace viewer {

namespace {

using fixedio::ByteCursor;
using fixedio::ReadCode;
using fixedio::ReadStatus;

constexpr std::size_t kPointRecordBytes = 36;
constexpr int kRecordsPerBlock = 14;
constexpr std::size_t kFillerBytes = 8;
constexpr std::size_t kReflectionRecordBytes = 72;
// Degrees to radians as the reflection intensities have always been corrected with.
constexpr double kDegreesToRadians = 0.017452778;

struct PointRecord {
    std::int32_t flags = 0;
    float twoTheta100 = 0.0F;
    float obs = 0.0F;
    float calc = 0.0F;
    float back = 0.0F;
};

// Reads the fields in record order and skips the three trailing unused reals (12 bytes), so a
// successful call consumes exactly 36 bytes; it returns false as soon as any read or skip fails.
bool ReadPoint(ByteCursor& in, PointRecord& out) {
    float unused = 0.0F;
    return in.ReadI32(out.flags) && in.ReadF32(out.twoTheta100) && in.ReadF32(out.obs) &&
           in.ReadF32(out.calc) && in.ReadF32(unused) && in.ReadF32(out.back) && in.Skip(12);
}

// Every record is read and counted, but only the first `capacity` are stored, so `count` can
// report how many points the file held. The grid is built from the first two angles alone.
ReadStatus ReadPattern(const InputFile& file, PlotData& out, ReportLines& report) {
    ByteCursor in(file.image);
    const int capacity = file.settings.maxPoints;
    PatternArrays& pattern = out.pattern;
    long count = 0;
    float first = 0.0F;
    float second = 0.0F;
    while (!in.AtEnd()) {
        // A tail shorter than one record is a truncation, named by its 1-based record number
        // (count + 1).
        if (in.Remaining() < kPointRecordBytes) {
            return in.PastEnd("point record " + std::to_string(count + 1));
        }
        PointRecord record;
        if (!ReadPoint(in, record)) {
            return in.PastEnd("point record " + std::to_string(count + 1));
        }
        // Only the first two angles are kept; point i is placed at first + i × step.
        if (count == 0) {
            first = record.twoTheta100 / 100.0F;
        } else if (count == 1) {
            second = record.twoTheta100 / 100.0F;
        }
        if (count < capacity) {
            RoomForPoint(static_cast<int>(count), out);
            const auto i = static_cast<std::size_t>(count);
            pattern.yObs[i] = FiniteOrZero(record.obs);
            pattern.yCalc[i] = FiniteOrZero(record.calc);
            pattern.yBack[i] = FiniteOrZero(record.back);
            // Points flagged as excluded (bit value 2) get a difference of 0.
            pattern.yDiff[i] = (record.flags & 2) != 0 ? 0.0F : pattern.yObs[i] - pattern.yCalc[i];
        }
        // After records 14, 28, 42 and so on, 8 filler bytes follow. With fewer than 8 left, the
        // rest is skipped so that a partial block is never read as a record.
        ++count;
        // A block that ends after its 14th record may also be the end of the file.
        if (count % kRecordsPerBlock == 0 && in.Remaining() >= kFillerBytes) {
            (void)in.Skip(kFillerBytes);
        } else if (count % kRecordsPerBlock == 0) {
            (void)in.Skip(in.Remaining());
        }
    }
    report.push_back(PointsReportLine(count));
    if (count < 2) {
        return ReadFailure(ReadCode::BadField, 0, "fewer than two points");
    }
    const float step = second - first;
    // The index of the last stored point: 12000 points with a capacity of 9600 give 9599.
    const int lastPoint = static_cast<int>(std::min<long>(count, capacity)) - 1;
    if (!GridIsUsable(first, step, lastPoint)) {
        return ReadFailure(ReadCode::BadField, 0, "the 2-theta values do not rise");
    }
    // pointsInFile is set only when points were dropped, which is what CheckCut looks for.
    if (count > capacity) {
        out.pointsInFile = count;
        report.push_back(PointLimitReportLine(capacity));
    }
    SetRefinementGrid(first, step, lastPoint, out);
    return {};
}

// The range test uses out.full, so this must run after ReadPattern has set the grid, as
// ReadGsasFiles ensures. The kept reflections are stored from index 1 upward.
ReadStatus ReadReflections(std::string_view image,
                           int capacity,
                           PlotData& out,
                           ReportLines& report) {
    ByteCursor in(image);
    ReflectionList& list = out.reflections;
    list.phaseRefCount.fill(0);
    list.phaseCount = 0;
    int kept = 0;
    long recordNo = 0;
    while (!in.AtEnd()) {
        // Counts every record, including skipped ones, so a truncation names its place in the
        // file.
        ++recordNo;
        std::int32_t h = 0;
        std::int32_t k = 0;
        std::int32_t l = 0;
        std::int32_t multiplicity = 0;
        std::int32_t code = 0;
        float twoTheta100 = 0.0F;
        float intensity = 0.0F;
        if (in.Remaining() < kReflectionRecordBytes) {
            return in.PastEnd("reflection record " + std::to_string(recordNo));
        }
        const bool whole = in.ReadI32(h) && in.ReadI32(k) && in.ReadI32(l) &&
                           in.ReadI32(multiplicity) && in.ReadI32(code) && in.Skip(24) &&
                           in.ReadF32(twoTheta100) && in.Skip(20) && in.ReadF32(intensity);
        if (!whole) {
            return in.PastEnd("reflection record " + std::to_string(recordNo));
        }
        const float twoTheta = twoTheta100 / 100.0F;
        const int phase = code / 1000;
        // The negated comparisons also drop NaN angles. Once `capacity` is reached, the remaining
        // records are still read, so a truncated file still fails, but they are not kept.
        if (kept >= capacity || !(twoTheta >= out.full.fullStart) ||
            !(twoTheta <= out.full.fullEnd) || phase < 1 || phase > kMaxPhases) {
            continue;
        }
        const double angle = static_cast<double>(twoTheta) * kDegreesToRadians;
        const double sine = std::sin(angle);
        const double cosine = std::cos(angle);
        // The angle used is 2-theta itself. At 30 degrees, sin = 0.5 and cos² = 0.75, so corrected
        // = I × 1.75 × m / 0.5 = 3.5 × I × m.
        double corrected = static_cast<double>(FiniteOrZero(intensity)) * (1.0 + cosine * cosine) *
                           multiplicity / sine;
        if (!(std::abs(sine) > 1.0e-6) || !std::isfinite(corrected)) {
            corrected = 0.0;  // a reflection at 0 or 180 degrees has no measurable intensity
        }
        ++kept;
        RoomForReflection(kept, out);
        list.RefPos(kept) = twoTheta;
        out.refIntensity.Raw(kept) = static_cast<float>(std::clamp(corrected, -3.0e38, 3.0e38));
        // Only the low 16 bits are kept and are read back as signed: 65535 becomes -1.
        list.RefH(kept) = static_cast<std::int16_t>(static_cast<std::uint16_t>(h & 0xFFFF));
        list.RefK(kept) = static_cast<std::int16_t>(static_cast<std::uint16_t>(k & 0xFFFF));
        list.RefL(kept) = static_cast<std::int16_t>(static_cast<std::uint16_t>(l & 0xFFFF));
        // Packs the phase in steps of 16 plus the line digit plus 1: code 2305 gives 16 × 2 + 3 +
        // 1 = 36.
        list.RefCode(kept) = static_cast<std::int16_t>(16 * phase + (code / 100) % 10 + 1);
        ++list.PhaseRefCount(phase);
        // phaseCount is the highest phase seen, so the report below lists every phase up to it,
        // including any with no kept reflections.
        list.phaseCount = static_cast<std::int16_t>(std::max<int>(list.phaseCount, phase));
    }
    out.reflectionCount = kept;
    for (int p = 1; p <= list.phaseCount; ++p) {
        report.push_back(PhaseReportLine(p, list.PhaseRefCount(p)));
    }
    // Scaling runs after all records are in, over the kept reflections only.
    NormalizeRefIntensities(out.refIntensity, kept);
    out.hasHkl = 1;
    out.hasIntensities = 1;
    return {};
}

}  // namespace

// Needs at least 72 bytes. Infinite or NaN angles are refused, and so are equal angles.
bool RecogniseGsasPlotFile(std::string_view image) {
    ByteCursor in(image);
    PointRecord a;
    PointRecord b;
    return ReadPoint(in, a) && ReadPoint(in, b) && std::isfinite(a.twoTheta100) &&
           std::isfinite(b.twoTheta100) && b.twoTheta100 > a.twoTheta100;
}

// The reflection file is read only when the pattern read succeeded. A failure there keeps the
// pattern already in `out` and prefixes the detail so the message names the reflection file.
ReadStatus ReadGsasFiles(const InputFile& file, PlotData& out, ReportLines& report) {
    report.push_back(" GSAS Files: ");
    ReadStatus status = ReadPattern(file, out, report);
    if (status.IsOk() && file.companion.has_value()) {
        status = ReadReflections(*file.companion, file.settings.maxReflections, out, report);
        if (!status.IsOk()) {
            status.detail = "reflection file: " + status.detail;
        }
    }
    return status;
}

}  // namespace viewer
