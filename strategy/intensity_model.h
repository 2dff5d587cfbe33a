#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Expected diffracted intensity along the scan: the scan cut into blocks, five factors (Lorentz-
// polarisation, temperature, scattering power, transmission, multiplicity) at every point, and
// their block averages, whose product is the expected intensity of a block.

#include <array>
#include <string>

#include "strategy/run_parameters.h"
#include "strategy/tables.h"

namespace strategy {

struct Block {
    float blockLow = 0.0F;  // 2-theta of the first point, degrees
    float blockHigh = 0.0F;
    int blockPoints = 0;
    float avgLp = 0.0F;
    float avgTemp = 0.0F;
    float avgScat = 0.0F;
    float avgTrans = 0.0F;
    float avgMult = 0.0F;
    float expectedIntensity = 0.0F;  // product of the five averages / 1000
    float blockTime = 0.0F;          // seconds for the whole block
    float stepTime = 0.0F;           // seconds per step, a multiple of 0.05
};

struct BlockTable {
    int blockCount = 0;
    std::array<Block, kMaxBlocks> blocks{};
};

// Block `blockNo` (1-based) of `table`.
Block& BlockAt(BlockTable& table, int blockNo);
const Block& BlockAt(const BlockTable& table, int blockNo);

// Point j (1-based) of every array lies at 2-theta = startAngle + (j - 1) stepWidth; element 0 is
// unused so that point numbers index directly.
struct PointFactors {
    std::array<float, kMaxPoints + 1> lpFactor{};
    std::array<float, kMaxPoints + 1> tempFactor{};
    std::array<float, kMaxPoints + 1> scatPower{};
    std::array<float, kMaxPoints + 1> transmission{};
    std::array<float, kMaxPoints + 1> multiplicity{};
};

// Number of blocks the scan of `params` is cut into, before any check against kMaxBlocks; at least
// one, so that a scan narrower than a tenth of a block still has its block.
int CountBlocks(const RunParameters& params);

// Block limits and point counts. A last block that would begin past the stop angle without a
// point is left out. Returns false, leaving `table` unusable, when the scan would need more than
// kMaxBlocks blocks or a block would get no point (a step wider than the block width).
bool DivideIntoBlocks(const RunParameters& params, BlockTable& table);

// The console lines that announce the division ("Block width = ...", the point total and the
// please-wait line), with their empty lines.
std::string BlockDivisionAnnouncement(const RunParameters& params, const BlockTable& table);
std::string PointTotalAnnouncement(const BlockTable& table);

// Factors of a single point (2-theta in degrees), as ComputeFactors fills them.
float LorentzPolarisation(float twoTheta, int monochromator);
float TemperatureFactor(float twoTheta, const RunParameters& params);
float ScatteringPower(float twoTheta, const RunParameters& params);
float Transmission(float twoTheta, float muR);
float Multiplicity(float twoTheta, CrystalSystem system);

// f(s) of one row of the element table, s = sin(theta) / lambda.
float ScatteringFactor(const ScatteringCoefficients& row, float sSquared);

// Fills points 1..pointCount, in the order temperature, Lorentz-polarisation, scattering power,
// transmission, multiplicity. Every atom symbol of `params` must be in the element table.
void ComputeFactors(const RunParameters& params, PointFactors& factors);

// Block averages and expected intensities of every block of `table`.
void AverageBlocks(const RunParameters& params, const PointFactors& factors, BlockTable& table);

}  // namespace strategy
