#include "viewer/input/label_file.h"

#include <cmath>
#include <cstdint>

#include "fixedio/fixedio.h"
#include "viewer/core/state.h"

namespace viewer {

fixedio::ReadStatus ReadLabelFile(std::string_view image, LabelTable& labels) {
    using fixedio::A;
    using fixedio::F;
    using fixedio::I;
    using fixedio::X;
    labels.labelCount = 0;
    fixedio::LineCursor lines(image);
    std::string_view line;
    while (labels.labelCount < kMaxLabels && lines.Next(line)) {
        fixedio::FieldCursor in(line, lines.LineNo());
        Label label;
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
            return fixedio::ReadFailure(fixedio::ReadCode::BadField, lines.LineNo(),
                                        "a value out of range");
        }
        ++labels.labelCount;
        labels.At(labels.labelCount) = label;
    }
    return {};
}

bool LoadLabelFile(const std::string& name, LabelTable& labels, fixedio::ReadStatus& status) {
    // 64 lines of 43 characters; anything far larger is not a label file.
    constexpr std::uintmax_t kMaxBytes = 1U << 20;
    std::string image;
    int systemError = 0;
    if (fixedio::ReadWholeFile(name, image, systemError, kMaxBytes) != fixedio::FileReadCode::Ok) {
        return false;
    }
    status = ReadLabelFile(image, labels);
    return true;
}

}  // namespace viewer
