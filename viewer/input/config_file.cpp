#include "viewer/input/config_file.h"

#include <cstdlib>

#include "platform/pc.h"
#include "viewer/core/input_services.h"

namespace viewer {

std::string ChooseProgramFilePath(std::string_view name,
                                  const std::string& programDirectory,
                                  bool isProgramDirectoryWritable,
                                  const std::string& userConfigDirectory) {
    const char separator = platform::DosFiles::Separator();
    if (!programDirectory.empty() && isProgramDirectoryWritable) {
        return programDirectory + separator + std::string(name);
    }
    if (!userConfigDirectory.empty()) {
        return userConfigDirectory + separator + "torvik" + separator + std::string(name);
    }
    return std::string(name);
}

std::string ProgramFilePath(platform::Pc& pc, std::string_view name) {
    const std::string programDirectory = pc.dos.ProgramDirectory();
    return ChooseProgramFilePath(
        name, programDirectory,
        !programDirectory.empty() && pc.dos.IsDirectoryWritable(programDirectory),
        pc.dos.UserConfigDirectory());
}

std::string ConfigurationPath(platform::Pc& pc) {
    const char* explicitPath = std::getenv("TORVIK_CONFIG");
    if (explicitPath != nullptr && *explicitPath != '\0') {
        return explicitPath;
    }
    return ProgramFilePath(pc, "torvik.cfg");
}

void ApplyConfigurationDefaults(ViewerState& state) {
    // The records' own initial values are the defaults, so that they are written down once.
    const auto mouseReverse = static_cast<std::int16_t>(state.input.mouseReverse % 2);
    state.input = InputSettings{};
    state.input.mouseReverse = mouseReverse;
    const DisplayOptions display;
    state.display.sigmaHeight = display.sigmaHeight;
    state.display.obsStyle = display.obsStyle;
    state.display.lineSelection = display.lineSelection;
    state.colors = ColorSettings{};
    const PlotSettings plots;
    state.plots.plotType = plots.plotType;
    state.plots.plotColor = plots.plotColor;
    const ExtensionTable extensions;
    for (int k = 1; k <= 4; ++k) {
        state.extensions.Entry(k) = extensions.Entry(k);
    }
    SetReverseButtons(state.devices, mouseReverse);
}

}  // namespace viewer
