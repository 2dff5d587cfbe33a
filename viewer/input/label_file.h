#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The label file ("torvik.lab"): one line a label, read as (2I4,F7.2,F8.0,I2,2X,A16), so the
// two characters before the text may be anything.
//
//   ----+---1----+---2----+---3----+---4
//    210 118  28.44   9876. 0 !Si (111)
//    402 300  47.30   2500. 1 !MgO (200)

#include <string>
#include <string_view>

#include "fixedio/types.h"

namespace viewer {

struct LabelTable;

// Reads labels until the end of the image, a line that cannot be read, or 64 labels;
// labelCount becomes the number read. Ok, or BadField naming the line that ended the reading
// (the labels before it are kept).
fixedio::ReadStatus ReadLabelFile(std::string_view image, LabelTable& labels);

// The same from the file `name`, read only as far as the labels go, whatever its size; false,
// the labels as they were, when it cannot be opened. A read error part way ends the reading
// like an unreadable line (Truncated, the labels before it kept).
bool LoadLabelFile(const std::string& name, LabelTable& labels, fixedio::ReadStatus& status);

}  // namespace viewer
