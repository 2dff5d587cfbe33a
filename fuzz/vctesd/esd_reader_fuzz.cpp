// SPDX-License-Identifier: GPL-3.0-or-later
// Any ESD file: read, and when it reads, written as a VCT file.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "vctesd/conversion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto set = std::make_unique<vctesd::DataSet>();  // nothing kept between inputs
    const std::string_view image(reinterpret_cast<const char*>(data), size);  // NOLINT
    vctesd::ConversionReport report;
    if (vctesd::ReadEsdFile(image, *set, report).IsOk()) {
        (void)vctesd::WriteVctFile(*set, report);
    }
    return 0;
}
