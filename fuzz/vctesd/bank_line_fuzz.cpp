// SPDX-License-Identifier: GPL-3.0-or-later
// Any BANK line: read in free format, it ends with a status, and what it accepts is a grid that
// can be held (a point count within the capacity, a positive step, angles within bounds).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vctesd/conversion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);  // NOLINT
    vctesd::BankLine bank;
    if (vctesd::ReadBankLine(line, 2, bank).IsOk()) {
        const double last = bank.firstAngle + (bank.pointCount - 1) * bank.step;
        if (bank.pointCount < 1 || bank.pointCount > vctesd::kMaxPoints ||
            bank.recordCount < (bank.pointCount + 4) / 5 || !(bank.step > 0.0) ||
            !(std::fabs(bank.firstAngle) <= vctesd::kMaxAngle) ||
            !(std::fabs(last) <= vctesd::kMaxAngle)) {
            std::abort();
        }
    }
    return 0;
}
