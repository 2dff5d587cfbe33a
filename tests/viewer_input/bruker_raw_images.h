#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Small Bruker RAW images of versions 1 to 3 built field by field from their layouts, for the
// reader tests and the damaged-file table.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace viewer::testing {

// A little-endian image whose fields are put at their offsets.
class RawImage {
public:
    explicit RawImage(std::size_t size = 0) : bytes_(size, '\0') {}

    RawImage& Text(std::size_t at, std::string_view text) {
        Grow(at + text.size());
        bytes_.replace(at, text.size(), text);
        return *this;
    }
    RawImage& U16(std::size_t at, std::uint16_t v) { return Le(at, v, 2); }
    RawImage& U32(std::size_t at, std::uint32_t v) { return Le(at, v, 4); }
    RawImage& F32(std::size_t at, float v) { return Le(at, std::bit_cast<std::uint32_t>(v), 4); }
    RawImage& F64(std::size_t at, double v) { return Le(at, std::bit_cast<std::uint64_t>(v), 8); }
    RawImage& Counts(std::size_t at, const std::vector<float>& counts) {
        for (std::size_t i = 0; i < counts.size(); ++i) {
            F32(at + 4 * i, counts[i]);
        }
        return *this;
    }
    std::size_t Size() const { return bytes_.size(); }
    const std::string& Bytes() const { return bytes_; }

private:
    void Grow(std::size_t size) {
        if (bytes_.size() < size) {
            bytes_.resize(size, '\0');
        }
    }
    RawImage& Le(std::size_t at, std::uint64_t v, int bytes) {
        Grow(at + static_cast<std::size_t>(bytes));
        for (int i = 0; i < bytes; ++i) {
            bytes_[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFFU);
        }
        return *this;
    }
    std::string bytes_;
};

struct RawRange {
    float start;
    float step;
    std::vector<float> counts;
};

// Version 1: ranges from offset 4, each a 152-byte header and its counts; Cu K-alpha in the
// first. `repeatMark`: later ranges begin with "RAW " again, as some early files have it.
inline std::string RawV1(const std::vector<RawRange>& ranges,
                         float alpha1 = 1.5406F,
                         float alpha2 = 1.54439F,
                         bool repeatMark = false) {
    RawImage image;
    image.Text(0, "RAW ");
    std::size_t at = 4;
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        if (r > 0 && repeatMark) {
            image.Text(at, "RAW ");
            at += 4;
        }
        const RawRange& range = ranges[r];
        image.U32(at, static_cast<std::uint32_t>(range.counts.size()))
            .F32(at + 4, 1.0F)
            .F32(at + 8, range.step)
            .F32(at + 20, range.start)
            .F32(at + 24, -1.0e6F)
            .Text(at + 36, "sample")
            .F32(at + 68, alpha1)
            .F32(at + 72, alpha2)
            .U32(at + 148, r + 1 < ranges.size() ? 1 : 0)
            .Counts(at + 152, range.counts);
        at += 152 + 4 * range.counts.size();
    }
    return image.Bytes();
}

// Version 2: a 256-byte file header, then ranges of a `headerLength`-byte header and counts.
inline std::string RawV2(const std::vector<RawRange>& ranges, std::uint16_t headerLength = 48) {
    RawImage image(256);
    image.Text(0, "RAW2")
        .U16(4, static_cast<std::uint16_t>(ranges.size()))
        .Text(188, "Co")
        .F32(190, 1.78897F)
        .F32(194, 1.79285F)
        .F32(198, 0.5F);
    std::size_t at = 256;
    for (const RawRange& range : ranges) {
        image.U16(at, headerLength)
            .U16(at + 2, static_cast<std::uint16_t>(range.counts.size()))
            .F32(at + 8, 2.0F)
            .F32(at + 12, range.step)
            .F32(at + 16, range.start)
            .U16(at + 46, 293)
            .Counts(at + headerLength, range.counts);
        at += headerLength + 4 * range.counts.size();
    }
    return image.Bytes();
}

// Version 3: the 712-byte header (Cu, status done), then ranges of a 304-byte header, a
// supplementary header of `supplementary` bytes and the counts.
inline std::string RawV3(const std::vector<RawRange>& ranges, std::uint32_t supplementary = 0) {
    RawImage image(712);
    image.Text(0, "RAW1.01")
        .U32(8, 1)
        .U32(12, static_cast<std::uint32_t>(ranges.size()))
        .Text(608, "Cu")
        .F64(616, 1.54184)
        .F64(624, 1.5406)
        .F64(632, 1.54439)
        .F64(640, 1.39222)
        .F64(648, 0.5);
    std::size_t at = 712;
    for (const RawRange& range : ranges) {
        image.U32(at, 304)
            .U32(at + 4, static_cast<std::uint32_t>(range.counts.size()))
            .F64(at + 8, range.start / 2.0)
            .F64(at + 16, range.start)
            .F64(at + 176, range.step)
            .F32(at + 192, 1.0F)
            .F64(at + 240, 1.5406)
            .U32(at + 256, supplementary)
            .Counts(at + 304 + supplementary, range.counts);
        at += 304 + supplementary + 4 * range.counts.size();
    }
    return image.Bytes();
}

}  // namespace viewer::testing
