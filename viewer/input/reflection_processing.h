#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Post-processing of reflection lists shared by the plot-file readers: K-alpha line pairing,
// sorting by 2-theta and scaling the intensities to 0..999.

#include <cstdint>

namespace viewer {

struct ReflectionList;
struct RefIntensities;

// The K-alpha2 partner of a K-alpha1 reflection may lie this far (degrees 2-theta) from the
// computed position and still be taken as its partner.
constexpr double kLineCodeTolerance = 0.011;

// Gives line codes to reflections of a file that has none: in file order, phase block by phase
// block, a reflection whose K-alpha2 position (from the K-alpha2 / K-alpha1 wavelength ratio)
// has an uncoded reflection within kLineCodeTolerance later in its block becomes 1 and that
// partner 2. Every other code becomes 0. Reflections too close to 180 degrees for a K-alpha2
// line, and lists with no usable wavelengths, stay 0. `lambda1` and `lambda2` are the K-alpha1
// and K-alpha2 wavelengths.
void PairKAlphaLines(ReflectionList& list, double lambda1, double lambda2);

// Adds 16 x phase number to the line codes of each phase block (file order), then sorts the
// reflections 1..count by increasing 2-theta, keeping position, code, hkl and intensity of an
// entry together (entries of equal 2-theta keep their file order). `reflectionCount` becomes
// the sum of the phases' counts.
void SortReflections(ReflectionList& list,
                     RefIntensities& intensities,
                     std::int32_t& reflectionCount);

// Scales the raw intensities of reflections 1..count (sum of the phases' counts) to whole
// numbers 0..999 relative to the largest; with no positive intensity all stay 0.
void NormalizeIntensities(const ReflectionList& list, RefIntensities& intensities);

}  // namespace viewer
