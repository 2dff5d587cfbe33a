#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The screen dump: the plot on screen as a raster image for a printer, through the profile
// "printA" or "printB", to a parallel port, a serial port or a numbered torvikNN.prn file; and
// the raster drivers that turn the screen into printer commands.

#include <cstdint>
#include <string>

#include "viewer/core/next.h"
#include "viewer/core/state.h"

namespace platform {
class Pc;
}

namespace viewer {

// The settings a dump works on: a copy of the profile that a driver may correct.
struct PrintJob {
    std::int16_t printerType = 0;
    std::int16_t dpiIndex = 0;
    std::int16_t printOrientation = 0;
    std::int16_t printLeft = 0;
    std::int16_t printTop = 0;
    std::int16_t colorRibbon = 0;
    std::int16_t ejectPage = 0;
};

PrintJob JobOfProfile(const PrinterProfiles& profiles, int profile);

// Maps any resolution index onto one offered for the printer type (-1 for an unknown type);
// an index already offered stays, so adding 1 and normalising cycles through the offered ones.
int NormalizeDpiIndex(int printerType, int dpiIndex);

// The PCL drivers: the screen rows 0..rowLimit-1 as PCL raster graphics, monochrome (any
// colour but the background prints black) or in three colour planes. Esc between two print
// lines ends the picture early; the closing sequence is always sent. A job whose dpiIndex is
// not 9..12 gives no bytes at all.
std::string DumpPclMono(platform::Pc& pc, InputDevices& devices, const PrintJob& job, int rowLimit);
std::string DumpPclColor(platform::Pc& pc,
                         InputDevices& devices,
                         const PrintJob& job,
                         int rowLimit);

// The dot-matrix driver of the EPSON and IBM Proprinter 9- and 24-pin types (0..3): bands of 8
// (or, at the 24-pin resolutions 4 and 5, 12) pixel rows, one pass or three colour passes,
// margins of blanks and line feeds. Esc between two bands ends the picture early.
std::string DumpDotMatrix(platform::Pc& pc,
                          InputDevices& devices,
                          const PrintJob& job,
                          int rowLimit);

// The HP Paint Jet (rows 0..rowLimit, up to three planes, a left margin of at most 10 bytes)
// and the IBM Color Jetprinter (rows 0..rowLimit, three planes, no margins); Portrait only.
std::string DumpPaintJet(platform::Pc& pc,
                         InputDevices& devices,
                         const PrintJob& job,
                         int rowLimit);
std::string DumpColorJet(platform::Pc& pc,
                         InputDevices& devices,
                         const PrintJob& job,
                         int rowLimit);

// Dumps the screen above rowLimit + 1 with profile 0 or 1, writing the status text in `color`.
void ScreenDump(platform::Pc& pc, ViewerState& state, int rowLimit, int profile, int color);

// The Print menu's "printA" and "printB".
Next PrintProfileA(platform::Pc& pc, ViewerState& state);
Next PrintProfileB(platform::Pc& pc, ViewerState& state);

}  // namespace viewer
