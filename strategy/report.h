#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The text of MERIDOS.OUT, section by section, and of COMMAND.LIS, the program for a diffractometer
// with a PW1710 control unit. Each function returns whole lines, each ending in a line feed.

#include <string>

#include "strategy/intensity_model.h"
#include "strategy/run_parameters.h"

namespace strategy {

// "hh:mm  on  dd/mm/yyyy" as the report and the command file date a run.
std::string RunDateText(const RunClock& clock);

// The two lines that list the formula: " Atom type  " with the symbols and " # of atoms " with the
// counts (shown on the console after the formula questions and repeated in the report).
std::string FormulaLines(const RunParameters& params);

// Report lines 1 to 26: title, date, citation, the run parameters, formula, two empty lines.
std::string ReportHeader(const RunParameters& params);

// The block-average table: two heading lines, an empty line and one row per block.
std::string BlockAverageTable(const BlockTable& table);

// The step-time table and the closing total: an empty line first, the last line is the total.
std::string StepTimeTable(const BlockTable& table, float actualTotal);

// The variable-count-time program: a data set for the raw file ("*HED" and its four header lines,
// "*TOP", a "*NEW TIME" per block, "*END") with a scan per block.
std::string VariableCountTimeProgram(const RunParameters& params, const BlockTable& table);

// The fixed-time program over the same range, appended when asked for; its "*NEW TIME" marker
// gives the data set its step time in the raw file.
std::string FixedTimeProgram(const RunParameters& params);

}  // namespace strategy
