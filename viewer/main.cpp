// torvik: interactive viewer of Rietveld refinement results and raw powder patterns.

#include <memory>
#include <string>

#include "platform/pc.h"
#include "viewer/app/main_loop.h"
#include "viewer/core/state.h"

int main(int argc, char** argv) {
    platform::PcOptions options;
    options.preferred = platform::DefaultBackend::Sdl;
    options.programPath = argc > 0 ? std::string(argv[0]) : std::string();
    options.title = "TORVIK";
    std::unique_ptr<platform::Pc> pc = platform::Pc::Start(options);
    // The state holds the whole data set (several hundred kilobytes): never on the stack.
    auto state = std::make_unique<viewer::ViewerState>();
    for (int i = 1; i < argc; ++i) {
        state->reading.args.emplace_back(argv[i]);
    }
    const int status = viewer::RunViewer(*pc, *state);
    pc->EchoTextScreen();
    pc->Exit(status);
}
