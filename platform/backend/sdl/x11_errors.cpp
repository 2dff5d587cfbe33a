// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/backend/sdl/x11_errors.h"

#include <atomic>

#include <SDL.h>
#include <SDL_syswm.h>

#include <dlfcn.h>

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#define TORVIK_X11_ERRORS 1
#endif

namespace platform {
namespace {

std::atomic<bool> gWindowGone{false};
#ifdef TORVIK_X11_ERRORS
using XErrorHandlerFunction = int (*)(Display*, XErrorEvent*);
XErrorHandlerFunction gPreviousXHandler = nullptr;
std::atomic<unsigned long> gWatchedWindow{0};

int OnXError(Display* display, XErrorEvent* error) {
    if (gWindowGone.load() ||
        (error->error_code == BadWindow && error->resourceid == gWatchedWindow.load())) {
        gWindowGone = true;
        return 0;
    }
    return gPreviousXHandler != nullptr ? gPreviousXHandler(display, error) : 0;
}

// Takes over X's error handler for `window`. X is loaded already (by the window library), so
// its handler is looked up there rather than linked.
void WatchWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (x11 == nullptr) {
        return;
    }
    using SetHandler = XErrorHandlerFunction (*)(XErrorHandlerFunction);
    void* symbol = dlsym(x11, "XSetErrorHandler");
    if (symbol != nullptr) {
        gWatchedWindow = info.info.x11.window;
        const auto set = reinterpret_cast<SetHandler>(symbol);  // NOLINT: dlsym gives void*
        const XErrorHandlerFunction previous = set(&OnXError);
        if (previous != &OnXError) {
            gPreviousXHandler = previous;
        }
    }
    dlclose(x11);  // only drops the count taken above: X stays loaded
}
#endif

}  // namespace

#ifdef TORVIK_X11_ERRORS
void WatchX11Window(SDL_Window* window) {
    WatchWindow(window);
}
#else
void WatchX11Window(SDL_Window* /*window*/) {}
#endif

bool IsWindowGone() {
    return gWindowGone.load();
}

}  // namespace platform
