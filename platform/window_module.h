#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The window backend lives in a module of its own (torvik-sdl.so), loaded only when a window is
// wanted, so that headless, terminal and export runs never map SDL and its libraries.

#include <string>
#include <vector>

namespace platform {

// File name of the module.
constexpr const char* kWindowModuleName = "torvik-sdl.so";

// Where the module is looked for when VPC_WINDOW_MODULE names none, for the program at
// `programFile` (its resolved path): beside it, as in the build tree, then in ../lib/torvik/, as
// installed (/usr/bin/torvik, /usr/lib/torvik/torvik-sdl.so). The first that exists is loaded.
std::vector<std::string> WindowModuleCandidates(const std::string& programFile);

// The same for any module of the program named `moduleName`.
std::vector<std::string> ModuleCandidates(const std::string& programFile,
                                          const std::string& moduleName);

// Loads the module `moduleName` (from the path in the environment variable `variable` when that
// is set, else from the first of its candidates that exists) and returns its function `entry`;
// nullptr with the reason in `error` when it cannot be had, and nothing is left loaded then.
// A module loaded stays loaded for the run.
void* LoadModuleEntry(const std::string& programPath,
                      const std::string& moduleName,
                      const char* variable,
                      const char* entry,
                      std::string& error);

// Makes the backend "sdl" available: already when the program links it in, else by loading the
// module from VPC_WINDOW_MODULE when set, else from the first of the candidates that exists.
// False with the reason in `error` when it cannot be had; nothing is left loaded then.
bool LoadWindowBackend(const std::string& programPath, std::string& error);

}  // namespace platform
