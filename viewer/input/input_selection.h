#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// From the command line, or a name chosen in the File menu, to the right reader: switches and
// extensions select the format, reports go on the text screen.

#include <cstdint>
#include <string_view>

#include "viewer/core/next.h"

namespace platform {
class Pc;
}

namespace viewer {

struct ViewerState;
struct ExtensionTable;

// Reads the next data file: the command line from state.reading.argIndex on (no arguments:
// "plotinfo"), or state.reading.dataFileName when it is set, with the format its switch or
// extension chooses from the table of formats; a file they leave unrecognised is read by the
// one format whose recogniser claims it. Prints "Reading...  " and the readers' reports on the
// text screen; an unknown format or a damaged file is reported and waits for a key, and
// changes nothing of what was loaded. state.reading.messages gets the reports and failures as
// whole lines for standard error. "-h" or "/?" prints the usage text, "--help" the usage text
// with every format, and ends the program. Raw-data files fill the raw-plot slots one after the
// other; a name from the command line that is not a file is also said on standard error.
void ReadDataFile(platform::Pc& pc, ViewerState& state);

// File menu "reaD", after the caller chose the raw-plot slot: the file picker on the text
// screen, then the load sequence with the chosen name. A cancel gives the plot count its
// remembered value back; then the load sequence reads the next argument of the command line
// not read yet, and when there is none the plot comes back unchanged.
Next ReadFromFileMenu(platform::Pc& pc, ViewerState& state, std::int16_t rememberedPlotCount);

// File menu "Config": the "Filename extension configuration" screen, where digits 1..3 edit
// an extension, 4..7 give that format the extension "plt", and 0 edits the intensity cut-off;
// any key below "0" leaves it and the plot is drawn anew.
Next ExtensionConfiguration(platform::Pc& pc, ViewerState& state);
// The screen as it is first drawn (also for snapshots).
void DrawExtensionConfiguration(platform::Pc& pc, const ExtensionTable& table);

// File menu "reRead": the same data file again, its format chosen anew from its extension.
Next RereadFile(platform::Pc& pc, ViewerState& state);

}  // namespace viewer
