// SPDX-License-Identifier: GPL-3.0-or-later

#include "fixedio/byte_cursor.h"

#include <bit>
#include <string>

namespace fixedio {

// Take is the one bounds check behind the fixed-size reads. Because Remaining() is size minus
// pos_, comparing count with it cannot overflow, and on failure neither `out` nor pos_ changes.
bool ByteCursor::Take(std::size_t count, const unsigned char*& out) {
    if (count > Remaining()) {
        return false;
    }
    // The image holds chars; the decoders want them unsigned.
    out = reinterpret_cast<const unsigned char*>(bytes_.data()) + pos_;  // NOLINT
    pos_ += count;
    return true;
}

bool ByteCursor::ReadU8(std::uint8_t& value) {
    const unsigned char* p = nullptr;
    if (!Take(1, p)) {
        return false;
    }
    value = p[0];
    return true;
}

bool ByteCursor::ReadU16(std::uint16_t& value) {
    const unsigned char* p = nullptr;
    if (!Take(2, p)) {
        return false;
    }
    // The first byte is the low one: the bytes 0x34, 0x12 give 0x1234.
    value = static_cast<std::uint16_t>(p[0] | (p[1] << 8));  // NOLINT
    return true;
}

bool ByteCursor::ReadI16(std::int16_t& value) {
    std::uint16_t raw = 0;
    if (!ReadU16(raw)) {
        return false;
    }
    // The same 16 bits are taken as two's complement: 0xFFFF becomes -1.
    value = std::bit_cast<std::int16_t>(raw);
    return true;
}

bool ByteCursor::ReadU32(std::uint32_t& value) {
    const unsigned char* p = nullptr;
    if (!Take(4, p)) {
        return false;
    }
    value = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8U) |  // NOLINT
            (static_cast<std::uint32_t>(p[2]) << 16U) |                                   // NOLINT
            (static_cast<std::uint32_t>(p[3]) << 24U);                                    // NOLINT
    return true;
}

bool ByteCursor::ReadI32(std::int32_t& value) {
    std::uint32_t raw = 0;
    if (!ReadU32(raw)) {
        return false;
    }
    value = std::bit_cast<std::int32_t>(raw);
    return true;
}

bool ByteCursor::ReadF32(float& value) {
    std::uint32_t raw = 0;
    if (!ReadU32(raw)) {
        return false;
    }
    // The four little-endian bytes are taken as the bit pattern of an IEEE single.
    value = std::bit_cast<float>(raw);
    return true;
}

bool ByteCursor::ReadF64(double& value) {
    // All 8 bytes are checked first, so a 4- to 7-byte tail fails without the low word being
    // consumed. Both ReadU32 calls then cannot fail.
    if (Remaining() < 8) {
        return false;
    }
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    (void)ReadU32(low);
    (void)ReadU32(high);
    // The low word comes first, so the eight bytes are little-endian as a whole.
    value = std::bit_cast<double>((static_cast<std::uint64_t>(high) << 32U) | low);  // NOLINT
    return true;
}

bool ByteCursor::ReadBytes(std::size_t count, std::string_view& value) {
    if (count > Remaining()) {
        return false;
    }
    // The result is a view into the image, not a copy, and stays valid only while the image's
    // bytes do.
    value = bytes_.substr(pos_, count);
    pos_ += count;
    return true;
}

bool ByteCursor::Skip(std::size_t count) {
    if (count > Remaining()) {
        return false;
    }
    pos_ += count;
    return true;
}

bool ByteCursor::Seek(std::size_t offset) {
    // An offset equal to the size is allowed and leaves the cursor AtEnd.
    if (offset > bytes_.size()) {
        return false;
    }
    pos_ = offset;
    return true;
}

ReadStatus ByteCursor::PastEnd(std::string_view what) const {
    ReadStatus status;
    status.code = ReadCode::Truncated;
    // A failed read does not move the cursor, so the offset reported is where that read began.
    status.offset = static_cast<long>(pos_);
    status.detail = "file ends at byte " + std::to_string(pos_) + " in " + std::string(what);
    return status;
}

}  // namespace fixedio
