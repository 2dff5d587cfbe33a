#pragma once
// The configuration file torvik.cfg that keeps the user's preferences between runs.

#include <string>

#include "viewer/core/state.h"

namespace platform {
class Pc;
}

namespace viewer {

// Where the configuration file lives: TORVIK_CONFIG when set, else torvik.cfg beside the
// program (torvik.cfg in the current folder when the program's folder is unknown).
std::string ConfigurationPath(platform::Pc& pc);

// Sets every preference the file keeps to the values a run without a configuration file
// starts with: anode "Cu", cursor and mouse settings, colours, raw-plot types and colours,
// extensions "rit", "neu", "plt". The mouse button order is applied to the input devices.
void ApplyConfigurationDefaults(ViewerState& state);

// Loads the preferences at start-up; what is missing or cannot be read gets its default.
void ReadConfiguration(platform::Pc& pc, ViewerState& state);

// Saves the preferences when the program ends. Nothing is written while the file layout of the
// printer and plotter profiles is not kept by the viewer, so an existing file is left as it is.
void WriteConfiguration(platform::Pc& pc, const ViewerState& state);

}  // namespace viewer
