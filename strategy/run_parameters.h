#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The answers of one meridos run: scan, instrument and sample, as the dialogue leaves them for the
// intensity model, the time allocation, the report and the command file.

#include <array>
#include <string_view>

namespace strategy {

constexpr int kMaxPoints = 17001;
constexpr int kMaxBlocks = 170;
constexpr int kMaxAtomTypes = 15;

// Step counting times, seconds: no step is counted shorter than the first; the command file
// writes a step time in six columns with two decimals, which hold at most the second.
constexpr float kShortestStepTime = 0.05F;
constexpr float kLongestStepTime = 999.95F;
// The report and the command file write the total in nine and ten columns with decimals.
constexpr float kLongestTotalTime = 9999999.0F;

using Symbol = std::array<char, 4>;  // upper case, blank-padded, as in the element table

// Hour, minute, day, month and four-digit year at which the calculation ran.
struct RunClock {
    int hour = 0;
    int minute = 0;
    int day = 1;
    int month = 1;
    int year = 1994;
};

enum class CrystalSystem {
    Cubic = 1,
    Tetragonal = 2,
    Orthorhombic = 3,
    Hexagonal = 4,
    Monoclinic = 5,
    Triclinic = 6
};

struct RunParameters {
    float startAngle = 10.0F;  // 2-theta degrees
    float stopAngle = 160.0F;
    float stepWidth = 0.02F;
    int pointCount = 7501;
    float blockWidth = 1.0F;  // whole degrees, at least 1
    float totalTime = 14400.0F;
    float fixedStepTime = 1.9F;                // multiple of 0.05 s
    float minStepTime = 0.2F;                  // multiple of 0.05 s
    std::array<char, 2> tubeSymbol{'C', 'U'};  // as typed
    float wavelength = 1.54056F;
    int monochromator = 2;  // 1 none, 2 fitted
    float bFactor = 0.5F;   // square angstrom
    float muR = 0.0F;       // 0 (or less) for a flat plate
    CrystalSystem crystalSystem = CrystalSystem::Orthorhombic;
    int atomTypeCount = 1;
    std::array<Symbol, kMaxAtomTypes> atomSymbol{{{'F', 'E', ' ', ' '}}};
    std::array<float, kMaxAtomTypes> atomCount{{1.0F}};
    RunClock runClock;
};

// The crystal system's name at its full twelve characters, blank-padded.
std::string_view CrystalSystemName(CrystalSystem system);

}  // namespace strategy
