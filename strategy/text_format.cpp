// SPDX-License-Identifier: GPL-3.0-or-later

#include "strategy/text_format.h"

#include <cmath>
#include <cstdint>

#include "fixedio/fixedio.h"

namespace strategy {

// Thin wrappers over fixedio that write Fw.d and Iw fields and read typed answers; the readers
// leave the output untouched when a read fails.
std::string F(float value, int width, int decimals) {
    return fixedio::FormatReal(fixedio::F(width, decimals), value);
}

std::string I(long value, int width) {
    return fixedio::FormatInt(fixedio::I(width), value);
}

std::string I2(long value, int width) {
    return fixedio::FormatInt(fixedio::I(width, 2), value);
}

// Characters past the tenth are never read, and on failure `value` keeps what it held.
bool ReadTypedReal(std::string_view answer, float& value) {
    float read = 0.0F;
    const fixedio::FieldResult result =
        fixedio::ReadReal(answer.substr(0, 10), fixedio::F(10, 0), fixedio::Blanks::Ignore, read);
    // A read that succeeds but yields infinity or NaN is refused as well.
    if (!result.IsOk() || !std::isfinite(read)) {
        return false;
    }
    value = read;
    return true;
}

bool ReadTypedInteger(std::string_view answer, int& value) {
    std::int32_t read = 0;
    // Same scheme as the real reader, but with five columns.
    const fixedio::FieldResult result =
        fixedio::ReadInt(answer.substr(0, 5), fixedio::I(5), fixedio::Blanks::Ignore, read);
    if (!result.IsOk()) {
        return false;
    }
    value = read;
    return true;
}

}  // namespace strategy
