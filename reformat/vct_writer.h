#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The VCT data file of one data set: four header lines, the grid line with the title, then
// every point as its counting time and counts, five points per line.

#include <string>

namespace reformat {

struct DataSet;

// The whole file, LF line ends, the last data line ended too. `step` is the averaged step of
// the grid check. Values too wide for their fields show as asterisks; `overflowCount` (when
// given) receives how many did.
std::string WriteVctFile(const DataSet& set, float step, int* overflowCount = nullptr);

}  // namespace reformat
