#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A window destroyed from outside (a tool or a crashed window manager destroying it) leaves the
// window library asking X about a window that is no longer there, and X's default answer is to
// print the error and end the process. The window's errors are noted instead, so that the
// program can end through its own way out.

struct SDL_Window;

namespace platform {

// Takes over X's error handler for `window` when it is an X window; elsewhere nothing.
void WatchX11Window(SDL_Window* window);
// True once X has reported the watched window gone.
bool IsWindowGone();

}  // namespace platform
