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
// Set only by LoadWindowBackend, before "sdl" is registered; MakeModuleBackend calls it without a
// check, so the factory must not be registered while this is still null.
CreateWindowBackend gCreate = nullptr;

// The module hands over a fresh backend that the caller now owns through the unique_ptr; a null
// pointer comes back empty with the module's reason left in `error`.
std::unique_ptr<Backend> MakeModuleBackend(const BackendContext& context, std::string& error) {
    return std::unique_ptr<Backend>(gCreate(&context, &error));
}

// Reading /proc/self/exe gives the real program file even when the program was started through a
// symlink or found on PATH; only when that fails is the path the program was given made absolute.
std::filesystem::path ProgramFile(const std::string& programPath) {
    std::error_code ec;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        program = std::filesystem::absolute(programPath, ec);
    }
    return program;
}

// The module to load, or an empty path with the reason in `error`.
std::filesystem::path ModulePath(const std::string& programPath,
                                 const std::string& moduleName,
                                 const char* variable,
                                 std::string& error) {
    // A non-empty variable wins outright and is returned without checking that the file exists;
    // dlopen then reports a wrong path.
    const char* given = std::getenv(variable);
    if (given != nullptr && *given != '\0') {
        return given;
    }
    // For the program /usr/bin/torvik this tries /usr/bin/torvik-sdl.so, then
    // /usr/lib/torvik/torvik-sdl.so; an existence check that fails with an error counts as not
    // found.
    const std::vector<std::string> candidates =
        ModuleCandidates(ProgramFile(programPath).string(), moduleName);
    for (const std::string& candidate : candidates) {
        std::error_code ec;
        if (std::filesystem::exists(candidate, ec)) {
            return candidate;
        }
    }
    // ModuleCandidates always yields two entries, so front() and back() name the two folders
    // searched.
    error = moduleName + " is neither in " +
            std::filesystem::path(candidates.front()).parent_path().string() + " nor in " +
            std::filesystem::path(candidates.back()).parent_path().string();
    return {};
}

}  // namespace

std::vector<std::string> ModuleCandidates(const std::string& programFile,
                                          const std::string& moduleName) {
    // A file beside the program first, then ../lib/torvik/ from the program's folder, in that
    // order.
    const std::filesystem::path folder = std::filesystem::path(programFile).parent_path();
    return {(folder / moduleName).string(),
            (folder.parent_path() / "lib" / "torvik" / moduleName).string()};
}

std::vector<std::string> WindowModuleCandidates(const std::string& programFile) {
    return ModuleCandidates(programFile, kWindowModuleName);
}

void* LoadModuleEntry(const std::string& programPath,
                      const std::string& moduleName,
                      const char* variable,
                      const char* entry,
                      std::string& error) {
    const std::filesystem::path path = ModulePath(programPath, moduleName, variable, error);
    if (path.empty()) {
        return nullptr;
    }
    // The module's copy of the helpers it links stays its own: RTLD_LOCAL.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : ("cannot load " + path.string());
        return nullptr;
    }
    // A library without the entry point is closed again, so a failed call leaves nothing loaded.
    void* function = dlsym(module, entry);
    if (function == nullptr) {
        error = path.string() + " is not the module " + moduleName;
        dlclose(module);
        return nullptr;
    }
    // The handle is dropped on purpose: the module is never closed, and the returned function
    // stays valid for the run.
    return function;
}

bool LoadWindowBackend(const std::string& programPath, std::string& error) {
    // When "sdl" is already registered, no module is looked for and the variable is ignored.
    if (FindBackend("sdl") != nullptr) {
        return true;
    }
    void* entry = LoadModuleEntry(programPath, kWindowModuleName, "VPC_WINDOW_MODULE",
                                  "TorvikCreateWindowBackend", error);
    if (entry == nullptr) {
        return false;
    }
    gCreate = reinterpret_cast<CreateWindowBackend>(entry);  // NOLINT: dlsym gives void*
    // The function pointer is stored first, because this factory calls it on every backend it
    // makes.
    RegisterBackend("sdl", &MakeModuleBackend);
    // The module stays loaded for the run: its backend lives until the program ends.
    return true;
}

}  // namespace platform
