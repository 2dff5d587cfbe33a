#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The window backend (SDL2).

#include <memory>
#include <string>

#include "platform/backend.h"

namespace platform {

std::unique_ptr<Backend> MakeSdlBackend(const BackendContext& context, std::string& error);

}  // namespace platform

// The entry point of the module torvik-sdl.so: a new window backend, or null with the reason in
// `error`. The program finds it with dlsym (see platform/window_module.h).
extern "C" platform::Backend* TorvikCreateWindowBackend(const platform::BackendContext* context,
                                                       std::string* error);
