// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a label file: the reader returns a status and keeps at most 64 labels, each with
// a direction the text routine knows.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "viewer/core/state.h"
#include "viewer/input/label_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto labels = std::make_unique<viewer::LabelTable>();  // nothing kept between inputs
    const std::string_view image(reinterpret_cast<const char*>(data), size);
    (void)viewer::ReadLabelFile(image, *labels);
    if (labels->labelCount < 0 || labels->labelCount > viewer::kMaxLabels) {
        std::abort();
    }
    for (int k = 1; k <= labels->labelCount; ++k) {
        if (labels->At(k).orientation < 0 || labels->At(k).orientation > 2) {
            std::abort();
        }
    }
    return 0;
}
