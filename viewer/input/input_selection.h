#pragma once
// From the command line, or a name chosen in the File menu, to the right reader: switches and
// extensions select the format, reports go on the text screen.

#include <string_view>

#include "viewer/core/next.h"

namespace platform {
class Pc;
}

namespace viewer {

struct ViewerState;

// Format code of a file name's extension after the tests of the extension table ("x", "n",
// "r", "f", "v", "s", "g", "p", and "c" for "xy" and "xye"), or `current` when no test matches. The
// extension is the three characters after the first "." of the name's last path component, in lower
// case.
char FormatOfExtension(const ViewerState& state, std::string_view fileName, char current);

// Reads the next data file: the command line from state.reading.argIndex on (no arguments:
// "plotinfo"), or state.reading.dataFileName when it is set. Prints "Reading...  " and the
// readers' reports on the text screen; an unknown format or a damaged file is reported and
// waits for a key. "-h", "/?" or "--help" prints the usage text and ends the program. Raw-data
// files (switches "x", "n", "c") fill the raw-plot slots one after the other; a name from the
// command line that is not a file is also said on standard error.
void ReadDataFile(platform::Pc& pc, ViewerState& state);

// File menu "reaD": asks for a file name on the text screen and reloads with it; a cancelled
// or empty answer changes nothing (back to the plot).
Next ReadFromFileMenu(platform::Pc& pc, ViewerState& state);

// File menu "reRead": the same data file again, its format chosen anew from its extension.
Next RereadFile(platform::Pc& pc, ViewerState& state);

}  // namespace viewer
