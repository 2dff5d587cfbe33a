// SPDX-License-Identifier: GPL-3.0-or-later

#include "strategy/intensity_model.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "strategy/allocation.h"

namespace strategy {
namespace {

// Builds scan parameters whose pointCount is the number of steps rounded to the nearest whole,
// plus one: (160 - 10) / 0.02 + 1.5 = 7501.5 is kept as 7501. All other fields keep their
// defaults.
RunParameters Scan(float start, float stop, float step, float blockWidth) {
    RunParameters p;
    p.startAngle = start;
    p.stopAngle = stop;
    p.stepWidth = step;
    p.pointCount = static_cast<int>((stop - start) / step + 1.5F);
    p.blockWidth = blockWidth;
    return p;
}

TEST(BlockDivision, DefaultScanHas150BlocksOf50PointsAndALastOf51) {
    const RunParameters p = Scan(10.0F, 160.0F, 0.02F, 1.0F);
    ASSERT_EQ(p.pointCount, 7501);
    BlockTable table;
    ASSERT_TRUE(DivideIntoBlocks(p, table));
    ASSERT_EQ(table.blockCount, 150);
    int total = 0;
    for (int i = 1; i <= 150; ++i) {
        SCOPED_TRACE(i);
        const Block& b = BlockAt(table, i);
        // Block i starts at 10 + (i - 1) degrees and ends one step below the next block's start.
        // The last block also takes the stop point 160, hence its 51 points.
        EXPECT_FLOAT_EQ(b.blockLow, 10.0F + static_cast<float>(i - 1));
        EXPECT_EQ(b.blockPoints, i < 150 ? 50 : 51);
        if (i < 150) {
            EXPECT_NEAR(b.blockHigh, 10.0F + static_cast<float>(i) - 0.02F, 1e-4F);
        }
        total += b.blockPoints;
    }
    EXPECT_EQ(BlockAt(table, 150).blockHigh, 160.0F);
    EXPECT_EQ(total, 7501);
    // The block announcement prints the width with one decimal and the count in three columns.
    EXPECT_EQ(BlockDivisionAnnouncement(p, table),
              "\n\n Block width =  1.0deg   Number of blocks = 150\n\n\n");
    EXPECT_EQ(PointTotalAnnouncement(table),
              " Total number of points in pattern =  7501\n\n\n"
              "***  Now performing calculation - PLEASE WAIT  ***\n\n");
}

TEST(BlockDivision, LastBlockOfAShortScanHoldsTheStopAngle) {
    // The points are 10, 10.5 and 11. Block 1 holds the first two and ends at 10.5, and block 2
    // begins at 11 and holds only the stop point.
    const RunParameters p = Scan(10.0F, 11.0F, 0.5F, 1.0F);
    ASSERT_EQ(p.pointCount, 3);
    BlockTable table;
    ASSERT_TRUE(DivideIntoBlocks(p, table));
    ASSERT_EQ(table.blockCount, 2);
    EXPECT_EQ(BlockAt(table, 1).blockLow, 10.0F);
    EXPECT_EQ(BlockAt(table, 1).blockHigh, 10.5F);
    EXPECT_EQ(BlockAt(table, 1).blockPoints, 2);
    EXPECT_EQ(BlockAt(table, 2).blockLow, 11.0F);
    EXPECT_EQ(BlockAt(table, 2).blockHigh, 11.0F);
    EXPECT_EQ(BlockAt(table, 2).blockPoints, 1);
}

TEST(BlockDivision, ScanNarrowerThanATenthOfABlockStillHasOneBlock) {
    // 4 points of 0.02 would make 0.08 / 1 + 0.9 blocks, truncated to none.
    const RunParameters p = Scan(10.0F, 10.06F, 0.02F, 1.0F);
    ASSERT_EQ(p.pointCount, 4);
    BlockTable table;
    // DivideIntoBlocks still makes one block, holding all four points from the start to the stop
    // angle.
    ASSERT_TRUE(DivideIntoBlocks(p, table));
    ASSERT_EQ(table.blockCount, 1);
    EXPECT_EQ(BlockAt(table, 1).blockLow, 10.0F);
    EXPECT_EQ(BlockAt(table, 1).blockHigh, 10.06F);
    EXPECT_EQ(BlockAt(table, 1).blockPoints, 4);
}

TEST(BlockDivision, BlockThatWouldBeginPastTheStopAngleIsLeftOut) {
    // 58 points by 0.995 make 58 blocks by the count, the last beginning at 58 > 57.5.
    const RunParameters p = Scan(1.0F, 57.5F, 0.995F, 1.0F);
    ASSERT_EQ(p.pointCount, 58);
    ASSERT_EQ(CountBlocks(p), 58);
    BlockTable table;
    ASSERT_TRUE(DivideIntoBlocks(p, table));
    // CountBlocks gives 58, since 58 × 0.995 + 0.9 = 58.6 is truncated to 58. Block 58 would start
    // at 58 > 57.5, so it is dropped, and block 57 ends at the stop angle.
    ASSERT_EQ(table.blockCount, 57);
    EXPECT_EQ(BlockAt(table, 57).blockLow, 57.0F);
    EXPECT_EQ(BlockAt(table, 57).blockHigh, 57.5F);
    EXPECT_EQ(BlockAt(table, 57).blockPoints, 2);
    // Only the first line is compared: the dropped block takes no points from the total of 58.
    EXPECT_EQ(PointTotalAnnouncement(table).substr(0, 42),
              " Total number of points in pattern =    58");
}

TEST(BlockDivision, StepWiderThanTheBlockCannotBeDivided) {
    BlockTable table;
    // 180 blocks, more than the table holds.
    const RunParameters tooMany = Scan(1.0F, 160.0F, 19.9F, 1.0F);
    EXPECT_GT(CountBlocks(tooMany), kMaxBlocks);
    // 9 points of 19.9 give 9 × 19.9 + 0.9 = 180 blocks, too many for the table. 10 to 20 by 2.5
    // has 5 points for 13 one-degree blocks, so blocks would be left empty. Both are refused.
    EXPECT_FALSE(DivideIntoBlocks(tooMany, table));
    // Blocks without a point.
    EXPECT_FALSE(DivideIntoBlocks(Scan(10.0F, 20.0F, 2.5F, 1.0F), table));
}

TEST(BlockDivision, EveryBlockHasPointsWhenTheStepFitsTheBlock) {
    BlockTable table;
    // Every step no wider than the block is tried, with starts from 1 in strides of 13.7 degrees
    // and stops in strides of 11.3 degrees up to 160. Scans over kMaxPoints are skipped.
    for (const float step : {0.005F, 0.02F, 0.035F, 0.1F, 0.25F, 0.5F, 0.995F, 1.0F, 2.0F, 3.0F}) {
        for (const float width : {1.0F, 2.0F, 3.0F, 7.0F}) {
            if (step > width) {
                continue;
            }
            for (int a = 0; a < 12; ++a) {
                const float start = 1.0F + 13.7F * static_cast<float>(a);
                for (int b = 0; start + 11.3F * static_cast<float>(b) <= 160.0F; ++b) {
                    const float stop = start + 11.3F * static_cast<float>(b);
                    RunParameters p = Scan(start, stop, step, width);
                    if (p.pointCount > kMaxPoints) {
                        continue;
                    }
                    SCOPED_TRACE(std::to_string(start) + " " + std::to_string(stop) + " " +
                                 std::to_string(step) + " " + std::to_string(width));
                    ASSERT_TRUE(DivideIntoBlocks(p, table));
                }
            }
        }
    }
}

TEST(IntensityModel, TransmissionOfFlatPlateIsOne) {
    // A uR of zero, below zero or 1e-6 counts as a flat plate: exactly 1 at every angle.
    for (const float muR : {0.0F, -2.0F, 1.0e-6F}) {
        for (const float twoTheta : {1.0F, 45.0F, 160.0F}) {
            EXPECT_EQ(Transmission(twoTheta, muR), 1.0F);
        }
    }
}

TEST(IntensityModel, TransmissionOfThinCylinderFollowsTheExponentialFit) {
    // Below uR 1 the fit uses theta, half of 2-theta, at 0.017453 radians a degree. At 2-theta 10
    // and uR 0.5 it gives about 0.435.
    EXPECT_NEAR(Transmission(10.0F, 0.5F), 0.435F, 0.0005F);
    const double sin2 = std::pow(std::sin(5.0 * 0.017453), 2.0);
    const double expected =
        std::exp(-(1.7133 - 0.0368 * sin2) * 0.5 + (0.0927 + 0.375 * sin2) * 0.25);
    EXPECT_NEAR(Transmission(10.0F, 0.5F), expected, 1e-6);
}

TEST(IntensityModel, TransmissionOfThickCylinderIsInterpolatedInAStar) {
    // muR 1.25 lies half way between the rows of 1.2 and 1.3; theta 10 is a column.
    EXPECT_FLOAT_EQ(Transmission(20.0F, 1.25F), 1.0F / (6.757F + 0.5F * (7.811F - 6.757F)));
    // Theta 12.5 between the columns of 10 and 15, muR 1.2 on a row.
    EXPECT_FLOAT_EQ(Transmission(25.0F, 1.2F), 1.0F / (6.757F + 0.5F * (6.583F - 6.757F)));
    // At muR 1 the table takes over from the fit; the two meet closely.
    EXPECT_NEAR(Transmission(60.0F, 1.0F), Transmission(60.0F, 0.999999F), 0.01F);
    // The last rows and columns of the table are reached without leaving it.
    EXPECT_GT(Transmission(160.0F, 9.89F), 0.0F);
}

// Triclinic is 2 at every angle. Orthorhombic is 1.35769 ln(2-theta) + 0.48112, about 6.73 at 100
// degrees. Cubic is negative at 1.9 degrees and positive at 2.
TEST(IntensityModel, MultiplicityFollowsTheCrystalSystem) {
    for (const float twoTheta : {1.0F, 30.0F, 160.0F}) {
        EXPECT_EQ(Multiplicity(twoTheta, CrystalSystem::Triclinic), 2.0F);
    }
    EXPECT_FLOAT_EQ(Multiplicity(100.0F, CrystalSystem::Orthorhombic),
                    1.35769F * std::log(100.0F) + 0.48112F);
    // Cubic goes negative below 2-theta 1.99 and nothing stops it.
    EXPECT_LT(Multiplicity(1.9F, CrystalSystem::Cubic), 0.0F);
    EXPECT_GT(Multiplicity(2.0F, CrystalSystem::Cubic), 0.0F);
}

TEST(IntensityModel, LorentzPolarisationWithAndWithoutMonochromator) {
    // 2-theta 60: (1 + C / 4) / (2 sin^2 30 cos 30)
    EXPECT_NEAR(LorentzPolarisation(60.0F, 2), 1.2 / (0.5 * std::cos(M_PI / 6.0)), 1e-4);
    EXPECT_NEAR(LorentzPolarisation(60.0F, 1), 1.25 / (0.5 * std::cos(M_PI / 6.0)), 1e-4);
    // At 2-theta 90 the polarisation term vanishes and the monochromator makes no difference.
    EXPECT_NEAR(LorentzPolarisation(90.0F, 2), LorentzPolarisation(90.0F, 1), 1e-5F);
}

TEST(IntensityModel, TemperatureFactorOfOverallB) {
    RunParameters p;
    p.bFactor = 0.5F;
    p.wavelength = 1.54056F;
    // s is sin(theta) / wavelength, so the factor is exp(-2 B s²). At 2-theta 90 with the Cu
    // wavelength that is about exp(-0.21).
    const double s = std::sin(45.0 * 0.017453) / 1.54056;
    EXPECT_NEAR(TemperatureFactor(90.0F, p), std::exp(-2.0 * 0.5 * s * s), 1e-6);
}

// Gives the iron form factor as four exponentials in s² plus a constant. At s = 0 it is the sum
// 11.7695 + 7.3573 + 3.5222 + 2.3045 + 1.0369 = 25.9904, the value checked for the FE table entry
// below.
double IronFactor(double s2) {
    return 11.7695 * std::exp(-4.7611 * s2) + 7.3573 * std::exp(-0.3072 * s2) +
           3.5222 * std::exp(-15.3535 * s2) + 2.3045 * std::exp(-76.8805 * s2) + 1.0369;
}

TEST(IntensityModel, ScatteringPowerIsTheSquareOfTheWeightedSum) {
    RunParameters p;  // no formula: one iron atom
    p.wavelength = 1.54056F;
    // At 2-theta 40 the power of one iron atom is the square of its form factor.
    const double s = std::sin(20.0 * 0.017453) / 1.54056;
    EXPECT_NEAR(ScatteringPower(40.0F, p), std::pow(IronFactor(s * s), 2.0), 1e-3);

    // atomSymbol[0] keeps its default iron, so the power is (2 f_Fe + 3 f_O-2)²: the square of the
    // count-weighted sum, not a sum of squares.
    p.atomTypeCount = 2;
    p.atomSymbol[1] = {'O', '-', '2', ' '};
    p.atomCount[0] = 2.0F;
    p.atomCount[1] = 3.0F;
    const double s2 = s * s;
    const double oxide = 3.7504 * std::exp(-16.5151 * s2) + 2.84294 * std::exp(-6.59203 * s2) +
                         1.54298 * std::exp(-0.319201 * s2) + 1.62091 * std::exp(-43.3486 * s2) +
                         0.24206;
    EXPECT_NEAR(ScatteringPower(40.0F, p), std::pow(2.0 * IronFactor(s2) + 3.0 * oxide, 2.0), 1e-2);
    // FindElement gives a position in kElementTable counted from 1, hence the - 1 before indexing.
    EXPECT_NEAR(ScatteringFactor(
                    kElementTable[static_cast<std::size_t>(FindElement({'F', 'E', ' ', ' '}) - 1)]
                        .coefficients,
                    0.0F),
                25.9904F, 1e-4F);
}

TEST(IntensityModel, BlockIntensityIsTheProductOfTheAverages) {
    RunParameters p = Scan(10.0F, 11.0F, 0.5F, 1.0F);  // blocks of 2 and 1 points
    BlockTable table;
    ASSERT_TRUE(DivideIntoBlocks(p, table));
    auto factors = std::make_unique<PointFactors>();
    // clang-format off
    const float lp[]   = {0.0F, 1.0F, 3.0F, 5.0F};
    const float scat[] = {0.0F, 2.0F, 4.0F, 10.0F};
    // clang-format on
    for (std::size_t j = 1; j <= 3; ++j) {
        // Index 0 is left unused, since points are numbered from 1 as in the blocks.
        factors->lpFactor[j] = lp[j];
        factors->scatPower[j] = scat[j];
        factors->tempFactor[j] = 1.0F;
        factors->transmission[j] = 0.5F;
        factors->multiplicity[j] = 2.0F;
    }
    AverageBlocks(p, *factors, table);
    const Block& b1 = BlockAt(table, 1);
    EXPECT_EQ(b1.avgLp, 2.0F);
    EXPECT_EQ(b1.avgScat, 3.0F);
    // The expected intensity multiplies the block averages with 0.001: 2 × 0.001 × 3 × 0.5 × 2 =
    // 0.006. Averaging the point products instead, (1 × 2 + 3 × 4) / 2 = 7, would give 0.007.
    EXPECT_FLOAT_EQ(b1.expectedIntensity, 2.0F * 0.001F * 3.0F * 0.5F * 2.0F);  // not 0.007
    EXPECT_FLOAT_EQ(BlockAt(table, 2).expectedIntensity, 5.0F * 0.001F * 10.0F * 0.5F * 2.0F);
}

TEST(IntensityModel, CubicBlockBelow2DegreesHasNegativeIntensityAndTheFloorTime) {
    // Block 1 covers 2-theta 1 to 1.98, where the cubic multiplicity is negative at every point,
    // so its average and its expected intensity are negative.
    RunParameters p = Scan(1.0F, 5.0F, 0.02F, 1.0F);
    p.crystalSystem = CrystalSystem::Cubic;
    p.totalTime = 2000.0F;
    p.minStepTime = 0.5F;
    BlockTable table;
    ASSERT_TRUE(DivideIntoBlocks(p, table));
    auto factors = std::make_unique<PointFactors>();
    ComputeFactors(p, *factors);
    AverageBlocks(p, *factors, table);
    EXPECT_LT(BlockAt(table, 1).avgMult, 0.0F);
    EXPECT_LT(BlockAt(table, 1).expectedIntensity, 0.0F);
    EXPECT_GT(BlockAt(table, 2).expectedIntensity, 0.0F);
    float actual = 0.0F;
    ASSERT_TRUE(AllocateTimes(p, table, actual));
    // The negative block gets the 0.05 s floor, while the positive one gets more than the 0.5 s
    // minimum.
    EXPECT_EQ(BlockAt(table, 1).stepTime, 0.05F);
    EXPECT_GT(BlockAt(table, 2).stepTime, 0.5F);
}

TEST(IntensityModel, FactorsOfTheDefaultScan) {
    RunParameters p;  // the defaults: 10..160 by 0.02, Cu, monochromator, B 0.5, flat, Fe
    auto factors = std::make_unique<PointFactors>();
    ComputeFactors(p, *factors);
    // Points 1, 2500 and 7501 are the first, one inside and the last. Each array entry must equal
    // the single-point function exactly, and the flat plate gives a transmission of 1.
    for (const int j : {1, 2500, 7501}) {
        SCOPED_TRACE(j);
        const float twoTheta = 10.0F + static_cast<float>(j - 1) * 0.02F;
        const auto index = static_cast<std::size_t>(j);
        EXPECT_EQ(factors->lpFactor[index], LorentzPolarisation(twoTheta, 2));
        EXPECT_EQ(factors->tempFactor[index], TemperatureFactor(twoTheta, p));
        EXPECT_EQ(factors->scatPower[index], ScatteringPower(twoTheta, p));
        EXPECT_EQ(factors->transmission[index], 1.0F);
        EXPECT_EQ(factors->multiplicity[index],
                  Multiplicity(twoTheta, CrystalSystem::Orthorhombic));
    }
}

// Holds one set of scan and sample parameters whose per-point factors are checked against
// single-point calls. The atoms are symbols, which SymbolOf pads to four characters.
struct FactorCase {
    const char* name;
    float start;
    float stop;
    float step;
    float wavelength;
    float bFactor;
    float muR;
    int monochromator;
    CrystalSystem system;
    std::vector<std::string_view> atoms;  // 1.5 of the first, 2.5 of the second, ...
};

// clang-format off
const FactorCase kFactorCases[] = {
    {"fifteen light atoms, thin cylinder", 75.0F, 160.0F, 0.05F,
     1.54056F, 0.5F, 0.8F, 2, CrystalSystem::Tetragonal,
     {"H", "C", "N", "O", "F", "NA", "MG", "AL", "SI", "P", "S", "CL", "K", "CA", "TI"}},
    // With silver radiation and these b the exponents run far below -88, where results turn
    // denormal and then zero: scattering terms and, with B 20, the temperature factor.
    {"silver tube, steep atoms, large B, thick cylinder", 1.0F, 160.0F, 0.1F,
     0.55941F, 20.0F, 2.5F, 1, CrystalSystem::Cubic, {"H-1", "K", "LI", "BE", "CA", "O-1"}},
    {"three points of a flat plate", 10.0F, 10.04F, 0.02F,
     1.54056F, 0.5F, 0.0F, 2, CrystalSystem::Orthorhombic, {"FE"}},
};
// clang-format on

Symbol SymbolOf(std::string_view text) {
    // Starts from four blanks and copies at most four characters, so short symbols are padded with
    // blanks and longer text is cut.
    Symbol symbol{' ', ' ', ' ', ' '};
    text.copy(symbol.data(), symbol.size());
    return symbol;
}

TEST(IntensityModel, FactorsOfEveryPointAreThoseOfThePointAlone) {
    for (const FactorCase& c : kFactorCases) {
        SCOPED_TRACE(c.name);
        RunParameters p = Scan(c.start, c.stop, c.step, 1.0F);
        p.wavelength = c.wavelength;
        p.bFactor = c.bFactor;
        p.muR = c.muR;
        p.monochromator = c.monochromator;
        p.crystalSystem = c.system;
        p.atomTypeCount = static_cast<int>(c.atoms.size());
        for (std::size_t k = 0; k < c.atoms.size(); ++k) {
            p.atomSymbol[k] = SymbolOf(c.atoms[k]);
            p.atomCount[k] = 1.5F + static_cast<float>(k);
        }
        auto factors = std::make_unique<PointFactors>();
        ComputeFactors(p, *factors);
        // Bit for bit: the report prints sums of these.
        int differences = 0;
        // Each point's five factors are recomputed alone at start + (j - 1) × step and compared by
        // their bits, so a NaN or the sign of a zero counts as well.
        for (int j = 1; j <= p.pointCount; ++j) {
            const float twoTheta = c.start + static_cast<float>(j - 1) * c.step;
            const auto index = static_cast<std::size_t>(j);
            const std::array<float, 5> alone = {
                LorentzPolarisation(twoTheta, c.monochromator), TemperatureFactor(twoTheta, p),
                ScatteringPower(twoTheta, p), Transmission(twoTheta, c.muR),
                Multiplicity(twoTheta, c.system)};
            const std::array<float, 5> computed = {
                factors->lpFactor[index], factors->tempFactor[index], factors->scatPower[index],
                factors->transmission[index], factors->multiplicity[index]};
            for (std::size_t f = 0; f < 5; ++f) {
                // The increment runs only on a mismatch, so every difference is counted but only
                // the first five are reported.
                if (std::bit_cast<std::uint32_t>(computed[f]) !=
                        std::bit_cast<std::uint32_t>(alone[f]) &&
                    ++differences <= 5) {
                    ADD_FAILURE() << "point " << j << ", factor " << f << ": " << computed[f]
                                  << ", alone " << alone[f];
                }
            }
        }
        EXPECT_EQ(differences, 0);
    }
}

}  // namespace
}  // namespace strategy
