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
    InputSettings& input = state.input;
    input.anodeSymbol.Assign("Cu");
    input.keyDelay = 7;
    input.cursorAccel = 5;
    input.accelFactor = 1.25F;
    input.cursorMaxSpeed = 25;
    input.mouseReverse = static_cast<std::int16_t>(input.mouseReverse % 2);
    state.display.sigmaHeight = 4;
    state.display.obsStyle = 3;
    state.display.lineSelection = 1;
    state.colors = ColorSettings{};
    for (int k = 1; k <= kMaxRawPlots; ++k) {
        state.plots.PlotType(k) = 1;
    }
    state.plots.plotColor = {12, 15, 9, 10};
    state.extensions.Entry(1).Assign("*");
    state.extensions.Entry(2).Assign("rit");
    state.extensions.Entry(3).Assign("neu");
    state.extensions.Entry(4).Assign("plt");
    SetReverseButtons(state.devices, input.mouseReverse);
}

void ReadConfiguration(platform::Pc& pc, ViewerState& state) {
    (void)pc;
    ApplyConfigurationDefaults(state);
}

void WriteConfiguration(platform::Pc& pc, const ViewerState& state) {
    (void)pc;
    (void)state;
}

}  // namespace viewer
