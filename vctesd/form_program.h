#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The full-screen form of vctesd on the virtual PC: asks for the input file, the output file
// and the direction, then converts.

namespace platform {
class Pc;
}

namespace vctesd {

// The full-screen program; returns the exit status (0, or 1 after a failed conversion). The end
// of a headless script throws platform::ProgramEnd through it.
int RunFormProgram(platform::Pc& pc);

}  // namespace vctesd
