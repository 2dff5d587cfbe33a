// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/background_file.h"

#include <cmath>

#include "fixedio/fixedio.h"
#include "viewer/core/state.h"

namespace viewer {

namespace {

// A points line is read in its first 16 columns; the rest may be anything.
constexpr std::size_t kLineBytesRead = 256;

// Reads points from `lines` (LineCursor or FileLines) until its end, a line that cannot be
// read, or 128 accepted points.
template <typename Lines>
fixedio::ReadStatus ReadPoints(Lines& lines, ViewerState& state) {
    using fixedio::F;
    state.main.backPointCount = 0;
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

}  // namespace

fixedio::ReadStatus ReadBackgroundPoints(std::string_view image, ViewerState& state) {
    fixedio::LineCursor lines(image);
    return ReadPoints(lines, state);
}

bool LoadBackgroundPoints(const std::string& name,
                          ViewerState& state,
                          fixedio::ReadStatus& status) {
    // The file is read a piece at a time and only until 128 points are in, so that a file of
    // any size gives its points: a whole pattern in two columns, most of it outside the data.
    fixedio::FileLines lines(kLineBytesRead);
    int systemError = 0;
    if (lines.Open(name, systemError) != fixedio::FileReadCode::Ok) {
        return false;
    }
    status = ReadPoints(lines, state);
    if (status.IsOk() && lines.Failed()) {
        status = fixedio::ReadFailure(fixedio::ReadCode::Truncated, lines.LineNo() + 1,
                                      "the file could not be read on");
    }
    return true;
}

}  // namespace viewer
