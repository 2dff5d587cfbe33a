// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/user_logo_reader.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

#include "fixedio/byte_cursor.h"
#include "platform/dos_files.h"
#include "platform/pc.h"
#include "viewer/input/config_file.h"

namespace viewer {

// Each of the 32 icon rows becomes 16 bytes of logo.image, in four planes of four bytes, and bit n
// of a pixel's 4-bit colour goes into plane n. For example, pixel x = 9 takes the low nibble of
// the row's byte 4, and colour 5 (0101) sets bit 0x40 in bytes row*16+1 and row*16+9.
fixedio::ReadStatus ReadUserLogo(std::string_view bytes, UserLogo& logo) {
    constexpr std::size_t kHeader = 126;
    constexpr std::size_t kRows = 32;
    constexpr std::size_t kRowBytes = 16;
    fixedio::ByteCursor in(bytes);
    std::string_view rows;
    if (!in.Skip(kHeader) || !in.ReadBytes(kRows * kRowBytes, rows)) {
        return in.PastEnd("the icon");
    }
    // Cleared first because pixel bits are only OR-ed in below.
    logo.image.fill(0);
    for (std::size_t fileRow = 0; fileRow < kRows; ++fileRow) {
        const std::size_t row = kRows - 1 - fileRow;  // stored bottom row first
        for (std::size_t x = 0; x < 32; ++x) {
            const auto byte = static_cast<std::uint8_t>(rows[fileRow * kRowBytes + x / 2]);
            const int pixel = (x % 2 == 0) ? (byte >> 4) : (byte & 0x0F);
            for (std::size_t plane = 0; plane < 4; ++plane) {
                if (((pixel >> plane) & 1) != 0) {
                    logo.image[row * 16 + plane * 4 + x / 8] |=
                        static_cast<std::uint8_t>(0x80U >> (x % 8));
                }
            }
        }
    }
    return {};
}

void LoadUserLogo(platform::Pc& pc, UserLogo& logo) {
    logo.tried = true;
    const std::string dir = pc.dos.ProgramDirectory();
    std::string path =
        dir.empty() ? std::string("user.ico") : dir + platform::DosFiles::Separator() + "user.ico";
    if (!pc.dos.FileExists(path)) {
        // Beside the configuration file when the program's folder is not the place for it.
        path = ProgramFilePath(pc, "user.ico");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return;
    }
    // Reads at most the icon's size; a shorter file leaves fewer bytes after the resize,
    // ReadUserLogo then fails, and loaded stays false.
    std::string bytes(kUserLogoFileBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // gcount gives the bytes actually read after a short read; the max keeps the size from going
    // negative.
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    logo.loaded = ReadUserLogo(bytes, logo).IsOk();
}

}  // namespace viewer
