// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/core/state.h"

#include <algorithm>
#include <cmath>

#include "fixedio/memory.h"
#include "fixedio/rounding.h"

namespace viewer {

namespace {

template <typename T>
void GrowTo(std::vector<T>& values, int count, int least) {
    // The size is the larger of count and least, and a vector already of that size is left as it
    // is; e.g. count 12000 gives 12000, count 500 gives 9600, also for a curve that held 12000
    // before.
    const auto size = static_cast<std::size_t>(std::max(count, least));
    if (values.size() != size) {
        fixedio::ResizePopulated(values, size);
    }
}

}  // namespace

void PatternArrays::Resize(int points) {
    GrowTo(yObs, points, kMaxPatternPoints);
    GrowTo(yCalc, points, kMaxPatternPoints);
    GrowTo(yDiff, points, kMaxPatternPoints);
    GrowTo(yBack, points, kMaxPatternPoints);
}

void PatternArrays::ResizeObserved(int points) {
    GrowTo(yObs, points, kMaxPatternPoints);
}

void ReflectionList::Resize(int count) {
    GrowTo(refPos, count, kMaxReflections);
    GrowTo(refCode, count, kMaxReflections);
    GrowTo(refH, count, kMaxReflections);
    GrowTo(refK, count, kMaxReflections);
    GrowTo(refL, count, kMaxReflections);
}

void RefIntensities::Resize(int count) {
    GrowTo(raw, count, kMaxReflections);
    GrowTo(normalized, count, kMaxReflections);
}

void NormalizeRefIntensities(RefIntensities& intensities, int count) {
    // A negative count scales nothing; a count beyond the list stops at its end.
    const int n = std::clamp(count, 0, static_cast<int>(intensities.raw.size()));
    float largest = 0.0F;
    for (int i = 0; i < n; ++i) {
        // Example: raw 2.5 and 5.0 give largest 5.0 and normalized 500 (499.5 rounded away from
        // zero) and 999.
        largest = std::fmax(largest, intensities.raw[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < n; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (largest > 0.0F) {
            // Halves away from zero, as NINT rounds.
            intensities.normalized[index] =
                static_cast<std::int32_t>(std::lround(intensities.raw[index] / largest * 999.0F));
        } else {
            intensities.normalized[index] = 0;
        }
    }
}

float SnapToGrid(const ScanInfo& scan, float twoTheta) {
    // A zero, negative or NaN step width, or a non-finite 2-theta, returns the value unchanged.
    if (!(scan.stepWidth > 0.0F) || !std::isfinite(twoTheta)) {
        return twoTheta;
    }
    // Far outside any scan a count of steps means nothing; it is held where it can be rounded.
    const double steps = std::clamp(
        static_cast<double>((twoTheta - scan.twoThetaMin) / scan.stepWidth), -1.0e9, 1.0e9);
    // Example: twoThetaMin 10, step 0.02, 2-theta 10.031 gives 1.55 steps, rounded to 2, so 10.04.
    return scan.twoThetaMin +
           static_cast<float>(fixedio::Nint32(steps)) * scan.stepWidth;
}

SetPointResult SetBackgroundPoint(BackgroundPoints& points, std::int16_t& count, float t, float y) {
    for (int k = 1; k <= count; ++k) {
        // Matching is by exact equality, which is why t is expected on the grid; an existing point
        // can be changed even when the list is full.
        if (points.TwoTheta(k) == t) {
            points.Intensity(k) = y;
            return SetPointResult::Changed;
        }
    }
    if (count >= kMaxBackgroundPoints) {
        return SetPointResult::ListFull;
    }
    // The count is raised first because points are numbered from 1, so the new point is number
    // count.
    ++count;
    points.TwoTheta(count) = t;
    points.Intensity(count) = y;
    return SetPointResult::Appended;
}

}  // namespace viewer
