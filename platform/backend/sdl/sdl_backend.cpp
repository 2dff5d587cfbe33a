#include "platform/backend/sdl/sdl_backend.h"

namespace platform {

std::unique_ptr<Backend> MakeSdlBackend(const BackendContext&, std::string& error) {
    error = "the window backend is not available yet";
    return nullptr;
}

}  // namespace platform
