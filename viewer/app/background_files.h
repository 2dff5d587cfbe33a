#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Writing and reading the background files of the background-setting mode: the names asked
// for on the menu line, the curve and the points written, points read and the curve computed.

#include "viewer/core/next.h"

namespace platform {
class Pc;
}

namespace viewer {

struct ViewerState;

// Alt+W, "Write": the curve file (when a curve has been computed), then the points file. Each
// name is asked for with the last one offered; a file that cannot be written is skipped. The
// plot is not drawn again.
Next WriteBackgroundFiles(platform::Pc& pc, ViewerState& state);
// Alt+R, "Read": points from a file, then the curve through them.
Next ReadBackgroundFile(platform::Pc& pc, ViewerState& state);

}  // namespace viewer
