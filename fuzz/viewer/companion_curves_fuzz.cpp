// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as the ".bin" companion of a DBWS plot file; the first three bytes choose the point
// count (up to 65535) and the curve count (-4 to 11, past both ends of what a plot has). The
// reader returns a status, keeps no more values than the curves want and the file holds,
// all of them finite, and calls the read whole only when every wanted value was there.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "viewer/core/state.h"
#include "viewer/core/view_state.h"
#include "viewer/input/companion_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    const int pointCount = data[0] | (data[1] << 8);
    const int curveCount = data[2] % 16 - 4;
    const std::string_view image(reinterpret_cast<const char*>(data) + 3, size - 3);
    viewer::CompanionCurves curves;
    const fixedio::ReadStatus status =
        viewer::ReadCompanionCurves(image, pointCount, curveCount, curves);
    const std::size_t wanted = static_cast<std::size_t>(pointCount) *
                               static_cast<std::size_t>(std::clamp(curveCount, 0, 1 + viewer::kMaxPhases));
    if (curves.pointCount != pointCount || curves.values.size() > wanted ||
        curves.values.size() > image.size() / 4 ||
        (status.IsOk() != (curves.values.size() == wanted))) {
        std::abort();
    }
    for (const float value : curves.values) {
        if (!std::isfinite(value)) {
            std::abort();
        }
    }
    return 0;
}
