// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/reflection_processing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "viewer/core/state.h"

namespace viewer {

namespace {

// Degrees 2-theta per radian of theta as the refinement programs' plot files use it; slightly
// off 360/pi (114.59156), and kept so that line pairs match those files.
constexpr double kTwoThetaPerRadian = 114.59494;

int ClampedPhaseCount(const ReflectionList& list) {
    return std::clamp<int>(list.phaseCount, 0, kMaxPhases);
}

}  // namespace

void PairKAlphaLines(ReflectionList& list, double lambda1, double lambda2) {
    std::fill(list.refCode.begin(), list.refCode.end(), std::int16_t{0});
    if (!(lambda1 > 0.0) || !(lambda2 > 0.0)) {
        return;
    }
    const double ratio = lambda2 / lambda1;
    int blockStart = 1;
    for (int p = 1; p <= ClampedPhaseCount(list); ++p) {
        const int blockEnd = std::min(blockStart + list.PhaseRefCount(p), list.Capacity() + 1);
        for (int i = blockStart; i < blockEnd; ++i) {
            if (list.RefCode(i) != 0) {
                continue;
            }
            const double s = std::sin(list.RefPos(i) / kTwoThetaPerRadian) * ratio;
            if (!(std::fabs(s) <= 1.0)) {
                continue;  // no K-alpha2 line below 180 degrees
            }
            const double target = kTwoThetaPerRadian * std::asin(s);
            double best = kLineCodeTolerance;
            int partner = 0;
            for (int j = i + 1; j < blockEnd; ++j) {
                if (list.RefCode(j) != 0) {
                    continue;
                }
                const double d = list.RefPos(j) - target;
                if (std::fabs(d) < best) {
                    best = std::fabs(d);
                    partner = j;
                }
                if (d > 0.0) {
                    break;
                }
            }
            if (partner != 0) {
                list.RefCode(i) = 1;
                list.RefCode(partner) = 2;
            }
        }
        blockStart = blockEnd;
    }
}

void SortReflections(ReflectionList& list,
                     RefIntensities& intensities,
                     std::int32_t& reflectionCount) {
    int count = 0;
    for (int p = 1; p <= ClampedPhaseCount(list); ++p) {
        const int blockEnd = std::min(count + list.PhaseRefCount(p), list.Capacity());
        for (int i = count + 1; i <= blockEnd; ++i) {
            list.RefCode(i) = static_cast<std::int16_t>(list.RefCode(i) + 16 * p);
        }
        count = blockEnd;
    }
    reflectionCount = count;
    if (count <= 1) {
        return;
    }
    struct Entry {
        float pos;
        std::int16_t code, h, k, l;
        float raw;
        std::int32_t normalized;
    };
    const auto n = static_cast<std::size_t>(count);
    std::vector<Entry> entries(n);
    for (std::size_t i = 0; i < n; ++i) {
        entries[i] = {list.refPos[i],
                      list.refCode[i],
                      list.refH[i],
                      list.refK[i],
                      list.refL[i],
                      intensities.raw[i],
                      intensities.normalized[i]};
    }
    const auto byPosition = [](const Entry& a, const Entry& b) { return a.pos < b.pos; };
    // Files give each phase's reflections in order, one phase after the other: a few sorted
    // runs, which merging in turn puts in the order the stable sort gives (a merge keeps the
    // earlier run's entries first among equals). A NaN position orders with nothing: such a
    // list, and one of many runs, is sorted.
    std::vector<std::size_t> runEnds;
    bool hasNan = false;
    for (std::size_t i = 0; i < n && !hasNan && runEnds.size() <= kMaxPhases; ++i) {
        hasNan = std::isnan(entries[i].pos);
        if (i > 0 && byPosition(entries[i], entries[i - 1])) {
            runEnds.push_back(i);
        }
    }
    runEnds.push_back(n);
    if (hasNan || runEnds.size() > kMaxPhases) {
        std::stable_sort(entries.begin(), entries.end(), byPosition);
    } else {
        for (std::size_t k = 1; k < runEnds.size(); ++k) {
            std::inplace_merge(
                entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(runEnds[k - 1]),
                entries.begin() + static_cast<std::ptrdiff_t>(runEnds[k]), byPosition);
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Entry& e = entries[i];
        list.refPos[i] = e.pos;
        list.refCode[i] = e.code;
        list.refH[i] = e.h;
        list.refK[i] = e.k;
        list.refL[i] = e.l;
        intensities.raw[i] = e.raw;
        intensities.normalized[i] = e.normalized;
    }
}

void NormalizeIntensities(const ReflectionList& list, RefIntensities& intensities) {
    NormalizeRefIntensities(intensities, list.TotalCount());
}

}  // namespace viewer
