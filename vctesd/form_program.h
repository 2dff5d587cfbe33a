#pragma once
// The full-screen form of vctesd on the virtual PC: asks for the input file, the output file
// and the direction, then converts.

namespace platform {
class Pc;
}

namespace vctesd {

// The full-screen program. Ends the process.
[[noreturn]] void RunFormProgram(platform::Pc& pc);

}  // namespace vctesd
