#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the choice of input files keeps for the whole run: the command line, how much of it has
// been taken, the current data file name and the raw-plot slot the next raw file fills.

#include <cstdint>
#include <string>
#include <vector>

namespace viewer {

// The classic capacities: the points of a pattern and the reflections of all phases that a read
// keeps unless the command line asks for others.
constexpr int kMaxPatternPoints = 9600;  // indices 0..9599
constexpr int kMaxReflections = 4096;    // all phases together, numbered from 1

struct ReadingState {
    std::vector<std::string> args;     // the command-line arguments after the program name
    int argIndex = 0;                  // arguments already taken
    std::string dataFileName;          // empty until a name is known; the whole host name
    int currentPlot = 0;               // raw-plot slot 1..4 of the next raw file; 0 none
    std::int32_t reflectionCount = 0;  // reflections of all phases, as the readers counted
    int pickerSorted = 0;              // 1 while the file picker shows its names sorted
    int driveChoice = 0;               // the drive last chosen in the picker's drive survey
    // A run without a user (export): no title panel, reports wait for no key, and a file that
    // could not be read is remembered here instead.
    bool unattended = false;
    bool readFailed = false;
    bool nameMissing = false;  // the failure was a name that is no file (said on stderr)
    // What the reads of the last call said, for standard error: the readers' reports and each
    // failure as one whole line with the file's full path and the reason.
    std::vector<std::string> messages;
    // How many points of a pattern and reflections a read keeps: the classic capacities unless
    // "--max-points" asked for others (the export reads everything up to kLargestPattern).
    std::int32_t maxPoints = kMaxPatternPoints;
    std::int32_t maxReflections = kMaxReflections;
    bool maxPointsGiven = false;
    int scanNo = 0;  // the scan or range of a multi-scan file to show; 0 the first
    int bankNo = 0;  // the bank of a GSAS raw data file to show; 0 the first
    // The radiation the command line gave (--wavelength, --anode); 0 and "" for none. It
    // outweighs the preferences read at the start.
    float radiationWavelength = 0.0F;
    std::string radiationAnode;
};

// The most points any pattern may have: beyond, a file is refused rather than cut.
constexpr std::int32_t kLargestPattern = 10000000;

}  // namespace viewer
