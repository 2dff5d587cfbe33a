#pragma once
// The window backend lives in a module of its own (torvik-sdl.so beside the program), loaded
// only when a window is wanted, so that headless, terminal and export runs never map SDL and
// its libraries.

#include <string>

namespace platform {

// File name of the module beside the program.
constexpr const char* kWindowModuleName = "torvik-sdl.so";

// Makes the backend "sdl" available: already when the program links it in, else by loading the
// module from VPC_WINDOW_MODULE when set, else from the program's folder. False with the
// reason in `error` when it cannot be had; nothing is left loaded then.
bool LoadWindowBackend(const std::string& programPath, std::string& error);

}  // namespace platform
