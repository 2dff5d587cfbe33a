// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/companion_reader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "fixedio/byte_cursor.h"
#include "viewer/core/state.h"
#include "viewer/input/dbws_plot_reader.h"

namespace viewer {
namespace {

// The number of 4-byte values the curves take: points times curves, with a negative point count
// read as none and the curve count held to 0..1+kMaxPhases; 3000 points of 3 curves want 9000
// values, 36000 bytes.
std::size_t WantedValues(int pointCount, int curveCount) {
    // The product is taken in size_t, so large counts do not overflow int.
    return static_cast<std::size_t>(std::max(pointCount, 0)) *
           static_cast<std::size_t>(std::clamp(curveCount, 0, 1 + kMaxPhases));
}

}  // namespace

fixedio::ReadStatus ReadCompanionCurves(std::string_view image,
                                        int pointCount,
                                        int curveCount,
                                        CompanionCurves& out) {
    out.pointCount = std::max(pointCount, 0);
    out.values.clear();
    const std::size_t wanted = WantedValues(pointCount, curveCount);
    // The reservation is held to what the image can hold, so a damaged point count does not
    // reserve memory that no value will fill.
    out.values.reserve(std::min(wanted, image.size() / 4));
    fixedio::ByteCursor in(image);
    for (std::size_t n = 0; n < wanted; ++n) {
        float value = 0.0F;
        // When the image ends early, the values read before the end stay in `out`.
        if (!in.ReadF32(value)) {
            return in.PastEnd("the curves");
        }
        // A damaged value draws as zero rather than taking the curve off the screen.
        out.values.push_back(std::isfinite(value) ? value : 0.0F);
    }
    return {};
}

fixedio::ReadStatus LoadCompanionCurves(std::string_view plotFileName,
                                        int pointCount,
                                        int curveCount,
                                        CompanionCurves& out) {
    // The output is reset before the file is opened, so a missing file leaves no values from an
    // earlier call.
    out.pointCount = std::max(pointCount, 0);
    out.values.clear();
    const std::string name = DbwsCompanionName(plotFileName);
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        fixedio::ReadStatus status;
        status.code = fixedio::ReadCode::NotRecognised;
        status.detail = "no curve file " + name;
        return status;
    }
    // No more than the file holds: a long pattern's curve file may be cut short.
    in.seekg(0, std::ios::end);
    // A failed tellg gives -1, which is taken as an empty file.
    const auto size = static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0));
    in.seekg(0, std::ios::beg);
    std::string image(std::min(WantedValues(pointCount, curveCount) * 4, size), '\0');
    in.read(image.data(), static_cast<std::streamsize>(image.size()));
    // The buffer is cut to what was actually read, so a short read reaches ReadCompanionCurves as
    // a truncated image.
    image.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return ReadCompanionCurves(image, pointCount, curveCount, out);
}

}  // namespace viewer
