#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A bounded cursor over the bytes of a binary file: little-endian integers and IEEE singles and
// doubles, decoded byte by byte so the result is the same on every host. A read past the end fails,
// leaves the cursor where it was and reports the offset it needed.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fixedio/types.h"

namespace fixedio {

class ByteCursor {
public:
    explicit ByteCursor(std::string_view bytes) : bytes_(bytes) {}

    // Each read returns false at the end (fewer bytes left than the value needs); `value` is
    // then unchanged and the cursor stays where it was.
    [[nodiscard]] bool ReadU8(std::uint8_t& value);
    [[nodiscard]] bool ReadU16(std::uint16_t& value);
    [[nodiscard]] bool ReadI16(std::int16_t& value);
    [[nodiscard]] bool ReadU32(std::uint32_t& value);
    [[nodiscard]] bool ReadI32(std::int32_t& value);
    [[nodiscard]] bool ReadF32(float& value);
    [[nodiscard]] bool ReadF64(double& value);
    // `count` raw bytes as a view into the image.
    [[nodiscard]] bool ReadBytes(std::size_t count, std::string_view& value);
    [[nodiscard]] bool Skip(std::size_t count);
    // Moves to an absolute offset; false (and no move) beyond the end.
    [[nodiscard]] bool Seek(std::size_t offset);

    std::size_t Offset() const { return pos_; }
    std::size_t Remaining() const { return bytes_.size() - pos_; }
    bool AtEnd() const { return pos_ == bytes_.size(); }

    // The status of a read that ran out: Truncated at the current offset.
    ReadStatus PastEnd(std::string_view what) const;

private:
    bool Take(std::size_t count, const unsigned char*& out);

    std::string_view bytes_;
    std::size_t pos_ = 0;
};

}  // namespace fixedio
