// SPDX-License-Identifier: GPL-3.0-or-later
// Any ESD file: read, and when it reads, written as a VCT file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "vctesd/conversion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Nothing kept between inputs: every input starts from a copy of a fresh data set. (A new
    // data set each time, some 270 KB, costs the sanitizer's allocator a mapping per input.)
    static const auto* const kFresh = new vctesd::DataSet();
    static auto* const set = new vctesd::DataSet();
    *set = *kFresh;
    const std::string_view image(reinterpret_cast<const char*>(data), size);  // NOLINT
    vctesd::ConversionReport report;
    if (vctesd::ReadEsdFile(image, *set, report).IsOk()) {
        (void)vctesd::WriteVctFile(*set, report);
    }
    return 0;
}
