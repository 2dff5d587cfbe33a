#pragma once
// The window backend (SDL2).

#include <memory>
#include <string>

#include "platform/backend.h"

namespace platform {

std::unique_ptr<Backend> MakeSdlBackend(const BackendContext& context, std::string& error);

}  // namespace platform
