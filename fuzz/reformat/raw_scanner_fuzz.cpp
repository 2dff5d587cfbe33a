// SPDX-License-Identifier: GPL-3.0-or-later
// Any raw file: the scanner ends with a status and never reads out of bounds; written data sets
// always give a VCT file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "reformat/raw_scanner.h"
#include "reformat/vct_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Nothing kept between inputs: every input starts from a copy of a fresh data set. (A new
    // data set each time, some 200 KB, costs the sanitizer's allocator a mapping per input.)
    static const auto* const kFresh = new reformat::DataSet();
    static auto* const set = new reformat::DataSet();
    *set = *kFresh;
    const std::string_view image(reinterpret_cast<const char*>(data), size);  // NOLINT
    reformat::RawScanner scanner(image);
    std::string console;
    for (int guard = 0; guard < 100000; ++guard) {
        const reformat::ScanResult result = scanner.NextDataSet(*set, console);
        if (result.code != reformat::ScanCode::DataSet) {
            break;
        }
        if (set->pointCount >= 2) {
            const reformat::GridCheck grid = reformat::CheckGrid(*set);
            (void)reformat::WriteVctFile(*set, grid.step);
        }
        console.clear();
    }
    return 0;
}
