#pragma once
// One run of meridos from the first question to the closed files: dialogue, report header,
// block division, intensity model, time allocation, report tables and the optional command file.

#include <filesystem>
#include <functional>
#include <iosfwd>

#include "strategy/console.h"
#include "strategy/intensity_model.h"
#include "strategy/run_parameters.h"

namespace strategy {

// Everything a run works on; about half a megabyte, so it is made once and never on the stack.
struct MeridosState {
    RunParameters params;
    BlockTable blocks;
    PointFactors factors;
};

// Runs one session: MERIDOS.OUT and COMMAND.LIS are written in `directory`; `clock` is read once,
// after the dialogue. Returns the exit status: 0 after a complete run, 1 after a fatal error (an
// answer that is not a number, the end of the input, a file that cannot be written, a scan whose
// times cannot be shared out), whose message goes to `errors`. The report written so far stays.
int RunMeridos(Console& console,
               std::ostream& errors,
               const std::filesystem::path& directory,
               const std::function<RunClock()>& clock,
               MeridosState& state);

}  // namespace strategy
