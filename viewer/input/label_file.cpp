// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/label_file.h"

#include <cmath>

#include "fixedio/fixedio.h"
#include "viewer/core/state.h"

namespace viewer {

namespace {

// A label line is read in its first 43 columns; the rest may be anything.
constexpr std::size_t kLineBytesRead = 256;

// One line of the file into `label`: Ok, or BadField naming the line.
fixedio::ReadStatus ReadLabelLine(std::string_view line, int lineNo, Label& label) {
    using fixedio::A;
    using fixedio::F;
    using fixedio::I;
    using fixedio::X;
    fixedio::FieldCursor in(line, lineNo);
    in.Read(I(4), label.pixelX);
    in.Read(I(4), label.pixelY);
    in.Read(F(7, 2), label.twoTheta);
    in.Read(F(8, 0), label.intensity);
    in.Read(I(2), label.orientation);
    in.Skip(X(2));
    in.Read(A(16), label.text.Span());
    if (!in.IsOk()) {
        return in.Status();
    }
    if (!std::isfinite(label.twoTheta) || !std::isfinite(label.intensity) ||
        label.orientation < 0 || label.orientation > 2) {
        return fixedio::ReadFailure(fixedio::ReadCode::BadField, lineNo, "a value out of range");
    }
    return {};
}

// Reads labels from `lines` (LineCursor or FileLines) until its end, a line that cannot be
// read, or 64 labels.
template <typename Lines>
fixedio::ReadStatus ReadLabels(Lines& lines, LabelTable& labels) {
    labels.labelCount = 0;
    std::string_view line;
    while (labels.labelCount < kMaxLabels && lines.Next(line)) {
        Label label;
        const fixedio::ReadStatus status = ReadLabelLine(line, lines.LineNo(), label);
        if (!status.IsOk()) {
            return status;
        }
        ++labels.labelCount;
        labels.At(labels.labelCount) = label;
    }
    return {};
}

}  // namespace

fixedio::ReadStatus ReadLabelFile(std::string_view image, LabelTable& labels) {
    fixedio::LineCursor lines(image);
    return ReadLabels(lines, labels);
}

bool LoadLabelFile(const std::string& name, LabelTable& labels, fixedio::ReadStatus& status) {
    // The file is read a piece at a time and only as far as the 64 labels go, so that a label
    // file of any size (one with a long tail of notes, say) gives its labels.
    fixedio::FileLines lines(kLineBytesRead);
    int systemError = 0;
    if (lines.Open(name, systemError) != fixedio::FileReadCode::Ok) {
        return false;
    }
    status = ReadLabels(lines, labels);
    if (status.IsOk() && lines.Failed()) {
        status = fixedio::ReadFailure(fixedio::ReadCode::Truncated, lines.LineNo() + 1,
                                      "the file could not be read on");
    }
    return true;
}

}  // namespace viewer
