// SPDX-License-Identifier: GPL-3.0-or-later
// Any VCT file: read, and when it reads, converted to an ESD file and read back.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "vctesd/conversion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Nothing kept between inputs, so that a finding reproduces from its one input: both data
    // sets start as copies of a fresh one. (New data sets each time, some 270 KB each, cost the
    // sanitizer's allocator a mapping per input.)
    static const auto* const kFresh = new vctesd::DataSet();
    static auto* const set = new vctesd::DataSet();
    static auto* const back = new vctesd::DataSet();
    *set = *kFresh;
    *back = *kFresh;
    const std::string_view image(reinterpret_cast<const char*>(data), size);  // NOLINT
    if (!vctesd::ReadVctFile(image, *set).IsOk()) {
        return 0;
    }
    vctesd::ConversionReport report;
    const std::string esd = vctesd::WriteEsdFile(*set, report);
    (void)vctesd::ReadEsdFile(esd, *back, report);
    return 0;
}
