#include "viewer/input/background_file.h"

#include <cmath>
#include <cstdint>

#include "fixedio/fixedio.h"
#include "viewer/core/state.h"

namespace viewer {

fixedio::ReadStatus ReadBackgroundPoints(std::string_view image, ViewerState& state) {
    using fixedio::F;
    state.main.backPointCount = 0;
    fixedio::LineCursor lines(image);
    std::string_view line;
    while (state.main.backPointCount < kMaxBackgroundPoints && lines.Next(line)) {
        fixedio::FieldCursor in(line, lines.LineNo());
        float twoTheta = 0.0F;
        float intensity = 0.0F;
        in.Read(F(8, 2), twoTheta);
        in.Read(F(8, 2), intensity);
        if (!in.IsOk() || !std::isfinite(twoTheta) || !std::isfinite(intensity)) {
            fixedio::ReadStatus status = in.Status();
            if (status.IsOk()) {
                status = fixedio::ReadFailure(fixedio::ReadCode::BadField, lines.LineNo(),
                                              "a value out of range");
            }
            return status;
        }
        if (twoTheta < state.full.fullStart || twoTheta > state.full.fullEnd) {
            continue;
        }
        (void)SetBackgroundPoint(state.background, state.main.backPointCount,
                                 SnapToGrid(state.scan, twoTheta), intensity);
    }
    return {};
}

bool LoadBackgroundPoints(const std::string& name, ViewerState& state, fixedio::ReadStatus& status) {
    // A points file holds at most 128 short lines; anything far larger is not one.
    constexpr std::uintmax_t kMaxBytes = 1U << 20;
    std::string image;
    int systemError = 0;
    if (fixedio::ReadWholeFile(name, image, systemError, kMaxBytes) != fixedio::FileReadCode::Ok) {
        return false;
    }
    status = ReadBackgroundPoints(image, state);
    return true;
}

}  // namespace viewer
