// SPDX-License-Identifier: GPL-3.0-or-later

#include "strategy/intensity_model.h"

#include <cassert>
#include <cmath>
#include <string>

#include "fixedio/rounding.h"
#include "strategy/text_format.h"

namespace strategy {

namespace {

// Degrees to radians; the Lorentz-polarisation factor carries one more digit than the rest.
constexpr float kDegToRad = 0.017453F;
// The Lorentz-polarisation factor uses this constant; the other angle conversions in this file use
// kDegToRad.
constexpr float kDegToRadLp = 0.0174533F;

// Slope and offset of M(2-theta) = A ln(2-theta) + B, an average multiplicity per system.
struct MultiplicityLine {
    // Each entry gives M = slope * ln(2-theta) + offset, with 2-theta in degrees. For cubic at 100
    // degrees this is 8.01637 * 4.60517 - 5.52353, about 31.39; triclinic is the constant 2.
    float slope;
    float offset;
};
// clang-format off
constexpr std::array<MultiplicityLine, 6> kMultiplicity = {{
    {8.01637F, -5.52353F},  // cubic
    {2.93023F, -1.21295F},  // tetragonal
    {1.35769F,  0.48112F},  // orthorhombic
    {4.21472F, -1.97655F},  // hexagonal
    {0.42562F,  1.58523F},  // monoclinic
    {0.0F,      2.0F},      // triclinic
}};
// clang-format on

int PointNumber(float angle, const RunParameters& params) {
    // (angle - start) / step is the 0-based offset from the start; +1 makes it 1-based, and the
    // extra 0.5 rounds it to the nearest point. At start 10 and step 0.02, angle 10.04 gives 3.5,
    // which is point 3.
    return fixedio::Int32((angle - params.startAngle) / params.stepWidth + 1.5F);
}

// Inverse of PointNumber. Point 1 lies at startAngle, and every later point lies one stepWidth
// further on.
float TwoThetaOfPoint(int pointNo, const RunParameters& params) {
    return params.startAngle + static_cast<float>(pointNo - 1) * params.stepWidth;
}

// FindElement gives a 1-based row, so row - 1 indexes kElementTable. The assert is the only check
// here, and it is compiled out when NDEBUG is defined.
const ScatteringCoefficients& CoefficientsOf(const Symbol& symbol) {
    const int row = FindElement(symbol);
    assert(row >= 1 && "atom symbols are checked against the element table by the dialogue");
    return kElementTable[static_cast<std::size_t>(row - 1)].coefficients;
}

// The coefficient rows of the formula's atom types, looked up once per run.
void ResolveFormula(const RunParameters& params,
                    std::array<ScatteringCoefficients, kMaxAtomTypes>& rows) {
    // Only the first atomTypeCount entries of `rows` are written; entries past them keep whatever
    // the caller put there.
    for (int k = 0; k < params.atomTypeCount; ++k) {
        const auto index = static_cast<std::size_t>(k);
        rows[index] = CoefficientsOf(params.atomSymbol[index]);
    }
}

// The factors are summed with the atom counts as weights, and the sum is then squared. So a
// formula of two atoms of one type gives four times the power of one atom, not twice.
float ScatteringPowerOf(float twoTheta,
                        const RunParameters& params,
                        const std::array<ScatteringCoefficients, kMaxAtomTypes>& rows) {
    // s = sin(theta) / lambda, where theta is half the point's 2-theta. ScatteringFactor takes s
    // squared, so it is squared once here for every atom type.
    const float s = std::sin(twoTheta / 2.0F * kDegToRad) / params.wavelength;
    const float sSquared = s * s;
    float sum = 0.0F;
    for (int k = 0; k < params.atomTypeCount; ++k) {
        const auto index = static_cast<std::size_t>(k);
        sum += params.atomCount[index] * ScatteringFactor(rows[index], sSquared);
    }
    return sum * sum;
}

int PointsBetween(float low, float high, const RunParameters& params) {
    return fixedio::Int32((high - low) / params.stepWidth + 1.5F);
}

// The last block runs to the stop angle, however long that makes it.
void EndAtStopAngle(const RunParameters& params, Block& last) {
    // Whatever width the last block had from the regular division, its upper limit becomes
    // stopAngle and its point count is recomputed from that limit.
    last.blockHigh = params.stopAngle;
    last.blockPoints = PointsBetween(last.blockLow, last.blockHigh, params);
}

}  // namespace

Block& BlockAt(BlockTable& table, int blockNo) {
    assert(blockNo >= 1 && blockNo <= kMaxBlocks);
    return table.blocks[static_cast<std::size_t>(blockNo - 1)];
}

const Block& BlockAt(const BlockTable& table, int blockNo) {
    assert(blockNo >= 1 && blockNo <= kMaxBlocks);
    return table.blocks[static_cast<std::size_t>(blockNo - 1)];
}

// The scan length in degrees is divided by the block width, and 0.9 is added before conversion, so
// a block is added only for a remainder of at least a tenth of a block. With 2-degree blocks, 500
// points of 0.02 give 5.9, which is 5 blocks; 510 points give 6.0, which is 6 blocks.
int CountBlocks(const RunParameters& params) {
    const int count = fixedio::Int32(
        static_cast<float>(params.pointCount) * params.stepWidth / params.blockWidth + 0.9F);
    return count < 1 ? 1 : count;
}

bool DivideIntoBlocks(const RunParameters& params, BlockTable& table) {
    int count = CountBlocks(params);
    // blockCount is zeroed first, so every false return leaves a table that reports no blocks.
    table.blockCount = 0;
    if (count > kMaxBlocks) {
        return false;
    }
    for (int i = 1; i <= count; ++i) {
        Block& block = BlockAt(table, i);
        // Resetting the whole block clears the averages and times left over from an earlier
        // division.
        block = Block{};
        block.blockLow = params.startAngle + static_cast<float>(i - 1) * params.blockWidth;
        // Each block ends one step before the next block begins, so neighbouring blocks never
        // share a point. At start 10 with 2-degree blocks and a 0.02 step, block 1 runs from 10 to
        // 11.98.
        block.blockHigh =
            params.startAngle + static_cast<float>(i) * params.blockWidth - params.stepWidth;
        block.blockPoints = PointsBetween(block.blockLow, block.blockHigh, params);
    }
    EndAtStopAngle(params, BlockAt(table, count));
    // With a step just under the block width the count can run one block past the stop angle;
    // that block would get no point, and the one before it takes the scan to its end instead.
    if (count > 1 && BlockAt(table, count).blockPoints < 1) {
        --count;
        EndAtStopAngle(params, BlockAt(table, count));
    }
    // A step wider than the block width puts blockHigh below blockLow, which gives a point count
    // below 1; that case is caught here.
    for (int i = 1; i <= count; ++i) {
        if (BlockAt(table, i).blockPoints < 1) {
            return false;
        }
    }
    table.blockCount = count;
    return true;
}

std::string BlockDivisionAnnouncement(const RunParameters& params, const BlockTable& table) {
    return "\n\n Block width = " + F(params.blockWidth, 4, 1) +
           "deg   Number of blocks = " + I(table.blockCount, 3) + "\n\n\n";
}

std::string PointTotalAnnouncement(const BlockTable& table) {
    long total = 0;
    for (int i = 1; i <= table.blockCount; ++i) {
        total += BlockAt(table, i).blockPoints;
    }
    return " Total number of points in pattern =" + I(total, 6) +
           "\n\n\n***  Now performing calculation - PLEASE WAIT  ***\n\n";
}

// Sum of four Gaussians in s squared plus the constant c. At s = 0 it reduces to a1 + a2 + a3 + a4
// + c.
float ScatteringFactor(const ScatteringCoefficients& row, float sSquared) {
    return row.a1 * std::exp(-row.b1 * sSquared) + row.a2 * std::exp(-row.b2 * sSquared) +
           row.a3 * std::exp(-row.b3 * sSquared) + row.a4 * std::exp(-row.b4 * sSquared) + row.c;
}

float LorentzPolarisation(float twoTheta, int monochromator) {
    // A graphite monochromator's own polarisation is folded in as 0.8 whatever the tube.
    const float c = monochromator == 2 ? 0.8F : 1.0F;
    const float theta = twoTheta / 2.0F;
    const float cos2Theta = std::cos(twoTheta * kDegToRadLp);
    const float sinTheta = std::sin(theta * kDegToRadLp);
    const float cosTheta = std::cos(theta * kDegToRadLp);
    // (1 + c cos²2theta) / (2 sin²theta cos theta). At 2-theta 90 this is 1 / (2 * 0.5 * 0.7071),
    // about 1.414, for either value of c, because cos 2theta is 0 there.
    return (1.0F + c * (cos2Theta * cos2Theta)) / (2.0F * (sinTheta * sinTheta) * cosTheta);
}

float TemperatureFactor(float twoTheta, const RunParameters& params) {
    const float s = std::sin(twoTheta / 2.0F * kDegToRad) / params.wavelength;
    // exp(-2 B s²) with s = sin(theta) / lambda. For example, B = 1 and s = 0.5 give exp(-0.5),
    // about 0.607.
    return std::exp(-2.0F * params.bFactor * (s * s));
}

// Resolves the formula on every call. ComputeFactors instead resolves it once and calls
// ScatteringPowerOf for every point.
float ScatteringPower(float twoTheta, const RunParameters& params) {
    std::array<ScatteringCoefficients, kMaxAtomTypes> rows{};
    ResolveFormula(params, rows);
    return ScatteringPowerOf(twoTheta, params, rows);
}

float Transmission(float twoTheta, float muR) {
    // A mu-R of zero, or practically zero, stands for a flat plate, which is given no absorption
    // correction.
    if (muR <= 1.0e-6F) {
        return 1.0F;
    }
    const float thetaDeg = twoTheta / 2.0F;
    // Below mu-R 1 the transmission is this closed form in sin²theta. From mu-R 1 upwards it is
    // taken from the table.
    if (muR < 1.0F) {
        const float sinTheta = std::sin(thetaDeg * kDegToRad);
        const float sin2 = sinTheta * sinTheta;
        return std::exp(-(1.7133F - 0.0368F * sin2) * muR +
                        (0.0927F + 0.375F * sin2) * (muR * muR));
    }
    // Bilinear interpolation in A*. The dialogue keeps muR below 9.9, so row m + 2 exists; the
    // column is held inside the table for points past 2-theta 180, which only absurd steps reach.
    int m = fixedio::Int32(10.0F * muR);
    // Rows are tenths of mu-R, and columns are 5-degree steps of theta. For example, mu-R 2.34 at
    // theta 37 gives m = 23 with fm = 0.4, and t = 7 with ft = 0.4.
    if (m > kAbsorptionRows - 2) {
        m = kAbsorptionRows - 2;
    }
    int t = fixedio::Int32(thetaDeg / 5.0F);
    if (t > kAbsorptionColumns - 2) {
        t = kAbsorptionColumns - 2;
    }
    if (t < 0) {
        t = 0;
    }
    // ft and fm are the fractions past the lower column and the lower row. They interpolate along
    // theta first, in both rows, and then between the two rows.
    const float ft = (thetaDeg - 5.0F * static_cast<float>(t)) / 5.0F;
    const float fm = 10.0F * muR - static_cast<float>(m);
    const auto& row1 = kAbsorptionTable[static_cast<std::size_t>(m)];
    const auto& row2 = kAbsorptionTable[static_cast<std::size_t>(m) + 1];
    const auto c1 = static_cast<std::size_t>(t);
    const auto c2 = c1 + 1;
    const float e1 = row1[c1] + ft * (row1[c2] - row1[c1]);
    const float e2 = row2[c1] + ft * (row2[c2] - row2[c1]);
    const float e = e1 + fm * (e2 - e1);
    // The table holds A*, so the transmission is its reciprocal.
    return 1.0F / e;
}

float Multiplicity(float twoTheta, CrystalSystem system) {
    // The enum values are 1-based and follow the order of kMultiplicity (cubic is 1, triclinic is
    // 6), hence the - 1.
    const MultiplicityLine& line = kMultiplicity[static_cast<std::size_t>(system) - 1];
    return line.slope * std::log(twoTheta) + line.offset;
}

void ComputeFactors(const RunParameters& params, PointFactors& factors) {
    // The arrays have kMaxPoints + 1 elements, and index 0 is never written, so pointCount may
    // reach kMaxPoints but no more.
    assert(params.pointCount >= 1 && params.pointCount <= kMaxPoints);
    const auto count = static_cast<std::size_t>(params.pointCount);
    for (std::size_t j = 1; j <= count; ++j) {
        factors.tempFactor[j] =
            TemperatureFactor(TwoThetaOfPoint(static_cast<int>(j), params), params);
    }
    for (std::size_t j = 1; j <= count; ++j) {
        factors.lpFactor[j] =
            LorentzPolarisation(TwoThetaOfPoint(static_cast<int>(j), params), params.monochromator);
    }
    // The element-table lookups are made once here rather than once per point.
    std::array<ScatteringCoefficients, kMaxAtomTypes> rows{};
    ResolveFormula(params, rows);
    for (std::size_t j = 1; j <= count; ++j) {
        factors.scatPower[j] =
            ScatteringPowerOf(TwoThetaOfPoint(static_cast<int>(j), params), params, rows);
    }
    for (std::size_t j = 1; j <= count; ++j) {
        factors.transmission[j] =
            Transmission(TwoThetaOfPoint(static_cast<int>(j), params), params.muR);
    }
    for (std::size_t j = 1; j <= count; ++j) {
        factors.multiplicity[j] =
            Multiplicity(TwoThetaOfPoint(static_cast<int>(j), params), params.crystalSystem);
    }
}

// `table` must come from a successful DivideIntoBlocks; that guarantees every blockPoints is at
// least 1, so the divisions never divide by zero.
void AverageBlocks(const RunParameters& params, const PointFactors& factors, BlockTable& table) {
    for (int i = 1; i <= table.blockCount; ++i) {
        Block& block = BlockAt(table, i);
        // The point numbers come from the block limits; where rounding puts one outside the scan
        // it is held to the scan (such a block still divides by its own point count).
        int j1 = PointNumber(block.blockLow, params);
        int j2 = PointNumber(block.blockHigh, params);
        j1 = j1 < 1 ? 1 : j1;
        j2 = j2 > params.pointCount ? params.pointCount : j2;
        float lp = 0.0F;
        float temp = 0.0F;
        float scat = 0.0F;
        float trans = 0.0F;
        float mult = 0.0F;
        for (int j = j1; j <= j2; ++j) {
            const auto index = static_cast<std::size_t>(j);
            lp += factors.lpFactor[index];
            temp += factors.tempFactor[index];
            scat += factors.scatPower[index];
            trans += factors.transmission[index];
            mult += factors.multiplicity[index];
        }
        const auto points = static_cast<float>(block.blockPoints);
        block.avgLp = lp / points;
        block.avgTemp = temp / points;
        block.avgScat = scat / points;
        block.avgTrans = trans / points;
        block.avgMult = mult / points;
        // The 0.001 scales the product to the Int./1000 column of the report.
        block.expectedIntensity =
            block.avgLp * 0.001F * block.avgTemp * block.avgScat * block.avgTrans * block.avgMult;
    }
}

}  // namespace strategy
