// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/window_module.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include <dlfcn.h>

#include "platform/backend.h"

namespace platform {
namespace {

// The one function the module exports: a new backend, or null with the reason.
using CreateWindowBackend = Backend* (*)(const BackendContext* context, std::string* error);
CreateWindowBackend gCreate = nullptr;

std::unique_ptr<Backend> MakeModuleBackend(const BackendContext& context, std::string& error) {
    return std::unique_ptr<Backend>(gCreate(&context, &error));
}

std::filesystem::path ProgramFile(const std::string& programPath) {
    std::error_code ec;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        program = std::filesystem::absolute(programPath, ec);
    }
    return program;
}

// The module to load, or an empty path with the reason in `error`.
std::filesystem::path ModulePath(const std::string& programPath, std::string& error) {
    const char* given = std::getenv("VPC_WINDOW_MODULE");
    if (given != nullptr && *given != '\0') {
        return given;
    }
    const std::vector<std::string> candidates =
        WindowModuleCandidates(ProgramFile(programPath).string());
    for (const std::string& candidate : candidates) {
        std::error_code ec;
        if (std::filesystem::exists(candidate, ec)) {
            return candidate;
        }
    }
    error = std::string(kWindowModuleName) + " is neither in " +
            std::filesystem::path(candidates.front()).parent_path().string() + " nor in " +
            std::filesystem::path(candidates.back()).parent_path().string();
    return {};
}

}  // namespace

std::vector<std::string> WindowModuleCandidates(const std::string& programFile) {
    const std::filesystem::path folder = std::filesystem::path(programFile).parent_path();
    return {(folder / kWindowModuleName).string(),
            (folder.parent_path() / "lib" / "torvik" / kWindowModuleName).string()};
}

bool LoadWindowBackend(const std::string& programPath, std::string& error) {
    if (FindBackend("sdl") != nullptr) {
        return true;
    }
    const std::filesystem::path path = ModulePath(programPath, error);
    if (path.empty()) {
        return false;
    }
    // The module's copy of the platform helpers stays its own: RTLD_LOCAL.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : ("cannot load " + path.string());
        return false;
    }
    void* entry = dlsym(module, "TorvikCreateWindowBackend");
    if (entry == nullptr) {
        error = path.string() + " is not a window backend module";
        dlclose(module);
        return false;
    }
    gCreate = reinterpret_cast<CreateWindowBackend>(entry);  // NOLINT: dlsym gives void*
    RegisterBackend("sdl", &MakeModuleBackend);
    // The module stays loaded for the run: its backend lives until the program ends.
    return true;
}

}  // namespace platform
