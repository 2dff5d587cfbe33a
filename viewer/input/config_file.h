#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration file torvik.cfg that keeps the user's preferences between runs, and where
// torvik finds the files it keeps beside the program (user.ico).

#include <string>
#include <string_view>

#include "viewer/core/state.h"

namespace platform {
class Pc;
}

namespace viewer {

// Where a file that the program keeps beside itself (user.ico) lives: in the
// program's folder when that folder is writable, else in the folder "torvik" of the user's
// settings folder ($XDG_CONFIG_HOME, default ~/.config), which may not exist yet. Without
// either, the name alone (the current folder).
std::string ProgramFilePath(platform::Pc& pc, std::string_view name);
// The same choice on given facts: `programDirectory` ("" when unknown) and whether it is
// writable, and the user's settings folder ("" when unknown).
std::string ChooseProgramFilePath(std::string_view name,
                                  const std::string& programDirectory,
                                  bool isProgramDirectoryWritable,
                                  const std::string& userConfigDirectory);

// Where the configuration file lives: the path in TORVIK_CONFIG when set, else torvik.cfg in the
// folder "torvik" of the user's settings folder ($XDG_CONFIG_HOME when absolute, else
// ~/.config), else torvik.cfg in the current folder.
std::string ConfigurationPath(platform::Pc& pc);
// The same choice on given facts: `explicitPath` ("" when TORVIK_CONFIG is unset or empty) and
// the user's settings folder ("" when unknown).
std::string ChooseConfigurationPath(std::string_view explicitPath,
                                    const std::string& userConfigDirectory);

// Loads the preferences at start-up from ConfigurationPath; a missing or damaged file gives
// the defaults from its first line that cannot be read on.
void ReadConfiguration(platform::Pc& pc, ViewerState& state);
// The same from the file's text: ReadConfigurationLines, then every setting that chooses a table
// entry, a colour, a port or a direction held to the values the program can use.
void ReadConfigurationText(std::string_view image, ViewerState& state);
// The lines alone, as the file gives them.
void ReadConfigurationLines(std::string_view image, ViewerState& state);

// Saves the preferences at the end of a run, replacing the file whole (a crash never leaves
// half a file) and making its folder (owner only) when there is none. A read-only file is left
// as it is, and so is the old file when the new one cannot be written; either way one line on
// standard error names the file and the reason, and the result is false.
bool WriteConfiguration(platform::Pc& pc, const ViewerState& state);
// The 15 lines of the file, CR LF each.
std::string ConfigurationText(const ViewerState& state);

}  // namespace viewer
