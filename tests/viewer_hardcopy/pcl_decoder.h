#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A small decoder of the PCL raster streams the screen dump writes, back into rows of pixel
// bits, so that a test can hold the printed picture against the screen.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hardcopytest {

struct PclPicture {
    std::vector<std::vector<std::vector<bool>>> planes;  // [plane][row][bit]; mono: one plane
    bool endsRaster = false;                             // ESC * r B seen at the end
    bool ok = true;
};

// Reads the rows of transfers "ESC * b n W" (mono) or the three "ESC * b n V" planes closed by
// "ESC * b 0 W" (colour); other escape sequences are skipped by their PCL syntax.
inline PclPicture DecodePcl(std::string_view bytes, int planeCount) {
    PclPicture picture;
    picture.planes.resize(static_cast<std::size_t>(planeCount));
    std::size_t at = 0;
    int plane = planeCount - 1;  // colour rows come as planes 2, 1, 0
    while (at < bytes.size()) {
        if (bytes[at] != '\x1B') {
            ++at;  // a form feed
            continue;
        }
        if (bytes.substr(at, 3) == "\x1B*b") {
            std::size_t end = at + 3;
            int count = 0;
            while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') {
                count = count * 10 + (bytes[end] - '0');
                ++end;
            }
            if (end >= bytes.size()) {
                picture.ok = false;
                return picture;
            }
            const char op = bytes[end];
            at = end + 1;
            if (op == 'W' && count == 0 && planeCount > 1) {
                plane = planeCount - 1;
                continue;
            }
            if (at + static_cast<std::size_t>(count) > bytes.size()) {
                picture.ok = false;
                return picture;
            }
            std::vector<bool> row;
            for (int b = 0; b < count; ++b) {
                const auto byte =
                    static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(b)]);
                for (int bit = 0; bit < 8; ++bit) {
                    row.push_back(((byte >> (7 - bit)) & 1U) != 0);
                }
            }
            at += static_cast<std::size_t>(count);
            const int target = planeCount == 1 ? 0 : plane;
            if (target < 0) {
                picture.ok = false;
                return picture;
            }
            picture.planes[static_cast<std::size_t>(target)].push_back(std::move(row));
            --plane;
            continue;
        }
        if (bytes.substr(at, 4) == "\x1B*rB") {
            picture.endsRaster = true;
        }
        // ESC E, or a parameterised sequence ending in an upper-case letter.
        ++at;
        if (at < bytes.size() && bytes[at] == 'E') {
            ++at;
            continue;
        }
        while (at < bytes.size() && !(bytes[at] >= 'A' && bytes[at] <= 'Z')) {
            ++at;
        }
        ++at;
    }
    return picture;
}

}  // namespace hardcopytest
