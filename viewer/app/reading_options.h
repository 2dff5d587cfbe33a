#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The options of the command line that change how files are read, taken out of the arguments
// before the viewer's own switches and names are read (a long option is never a DOS switch):
//
//     --max-points N     keep up to N points of a pattern (and N reflections) instead of the
//                        classic 9600 and 4096; 2 <= N <= 10 000 000
//     --wavelength L     the radiation for the d read-out of a file that names none (angstrom)
//     --anode A          the same as an X-ray tube: Cr, Fe, Co, Ni, Cu, Mo or Ag
//     --scan N           the scan (or range) of a multi-scan file to show, from 1
//     --bank N           the bank of a GSAS raw file to show, from 1
//
// Each may be written "--name VALUE" or "--name=VALUE".

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace viewer {

struct ViewerState;

struct ReadingOptions {
    int maxPoints = 0;         // 0: not given
    float wavelength = 0.0F;   // 0: not given
    std::string anode;         // "": not given
    int scan = 0;              // 0: not given (the first)
    int bank = 0;              // 0: not given (the first)
};

// Takes the reading options out of `args`; false with `error` (one line) when one cannot be
// used. Arguments that are no reading option stay, in order.
bool TakeReadingOptions(std::vector<std::string>& args,
                        ReadingOptions& options,
                        std::string& error);

// Sets the capacities, the scan and bank and, when given, the radiation. A run without a user
// reads every point up to the largest pattern unless --max-points limits it.
void ApplyReadingOptions(const ReadingOptions& options, bool unattended, ViewerState& state);

// True when `args` holds the option `name` ("--name" or "--name=VALUE").
bool HasOption(const std::vector<std::string>& args, std::string_view name);

// An option's value in lower case (ASCII letters only), for values given in any case.
std::string Lower(std::string_view text);

// The value of the option `name` at args[i] (after "=" when `eq` is no npos, else the next
// argument, which `i` then passes); false with `error` when there is none.
bool OptionValue(const std::vector<std::string>& args,
                 std::size_t& i,
                 std::size_t eq,
                 const std::string& name,
                 std::string& value,
                 std::string& error);

// Sets the radiation the options gave (kept in state.reading), if any: again after the
// preferences have been read, which would otherwise replace it.
void ApplyRadiationOption(ViewerState& state);

}  // namespace viewer
