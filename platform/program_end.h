#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// How a run ends from deep inside a program: the end of a headless script, a second close of
// the window, a start that failed, a usage text. Thrown up to the program's main, which alone
// ends the process, so that destructors (the terminal's restore among them) run on the way and
// a test that drives a program sees the status instead of losing its own process.

namespace platform {

// Deliberately not a std::exception: a handler of errors never takes the end of the run for one
// and carries on. Only a main (or a test) catches it.
struct ProgramEnd {
    int status = 0;  // the process exit status
    // The window was closed a second time while the first close was still being answered: the
    // program ends at once, but may still save what it keeps between runs.
    bool isWindowClosed = false;
};

}  // namespace platform
