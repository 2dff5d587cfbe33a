// SPDX-License-Identifier: GPL-3.0-or-later
// torvik: interactive viewer of Rietveld refinement results and raw powder patterns.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc.h"
#include "platform/program_end.h"
#include "viewer/app/export.h"
#include "viewer/app/figure.h"
#include "viewer/app/main_loop.h"
#include "viewer/app/reading_options.h"
#include "viewer/core/state.h"

namespace {

// The usage text needs no input, so it is shown without a display or a script too.
bool AsksForHelp(std::string_view arg) {
    return arg == "-h" || arg == "-?" || arg == "/h" || arg == "/?" || arg == "--help";
}

int RunTorvik(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (viewer::HasOption(args, "--figure")) {
        return viewer::RunFigure(args, argc > 0 ? argv[0] : "");
    }
    if (viewer::HasOption(args, "--export")) {
        return viewer::RunExport(args, argc > 0 ? argv[0] : "");
    }
    viewer::ReadingOptions reading;
    std::string error;
    if (!(!args.empty() && AsksForHelp(args.front())) &&
        !viewer::TakeReadingOptions(args, reading, error)) {
        platform::Pc::FatalMessage("torvik: " + error);
        return 2;
    }
    platform::PcOptions options;
    options.readsInput = !(argc > 1 && AsksForHelp(argv[1]));
    options.preferred = platform::DefaultBackend::Sdl;
    options.programPath = argc > 0 ? std::string(argv[0]) : std::string();
    options.title = "torvik";
    options.endsOnInterrupt = true;
    std::unique_ptr<platform::Pc> pc = platform::Pc::Start(options);
    // The state holds the whole data set (several hundred kilobytes): never on the stack.
    auto state = std::make_unique<viewer::ViewerState>();
    viewer::ApplyReadingOptions(reading, false, *state);
    // "--help" reaches the reading of the command line as it is: it adds the formats and
    // options beyond the classic usage text.
    state->reading.args = args;
    int status = 0;
    try {
        status = viewer::RunViewer(*pc, *state);
    } catch (const platform::ProgramEnd& end) {
        // Before the start is through, the preferences read are not yet all in the state.
        if (!end.isWindowClosed || !state->main.hasStarted) {
            throw;
        }
        // Closed again while the first close was being answered: it ends at once, with the
        // preferences saved and the farewell said as an answered exit question would.
        viewer::EndViewer(*pc, *state);
        status = end.status;
    }
    pc->EchoTextScreen();
    // Ctrl+C during the last steps (the preferences being saved) let them finish whole.
    return platform::Pc::WasInterrupted() ? platform::kExitInterrupted : status;
}

}  // namespace

int main(int argc, char** argv) {
    // The usage text, the end of a headless script and a second close of the window end the
    // run from deep inside; the machine is shut down on the way out.
    try {
        return RunTorvik(argc, argv);
    } catch (const platform::ProgramEnd& end) {
        return end.status;
    }
}
