#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Turning the machine's screen into RGB pixels (for the window and PNG snapshots).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace platform {

// 8-bit RGB, 3 bytes per pixel, row by row.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// Graphics mode: the mode's pixel size with the palette (channels scaled by Channel8).
// Text mode: 640x400 with the 8x16 font; foreground = low nibble, background = bits 4-6, and
// bit 7 brightens the background when blinking is off; with blinking on the characters are
// drawn steady (not blinking). The text cursor is drawn when `withCursor` and it is visible;
// the mouse pointer is never drawn here.
void RenderScreen(const Screen& screen, RgbImage& out, bool withCursor);

// The 16 text-mode attribute colours as 8-bit RGB (EGA default palette).
void AttributeColor(int index, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b);

// The picture as PNG bytes: a palette image of 1 or 4 bits a pixel when it has at most 2 or 16
// colours (every screen of the virtual PC), else 8-bit RGB. The pixels are the same either way.
bool EncodePng(const RgbImage& image, std::string& bytes, std::string& error);
// Writes EncodePng's bytes to `path`, replacing it atomically (no half file is ever left; not
// flushed to the disk, see fixedio::Durability); false with `error` set on failure.
bool WritePng(const std::string& path, const RgbImage& image, std::string& error);
// The graphics screen straight to PNG bytes, each pixel made scale x scale, without an RGB
// picture between (the same pixels as RenderScreen and EncodePng; text screens go that way).
bool EncodeScreenPng(const Screen& screen, int scale, std::string& bytes, std::string& error);
// EncodeScreenPng written to `path` as WritePng writes.
bool WriteScreenPng(const std::string& path, const Screen& screen, int scale, std::string& error);
// Reads an 8-bit RGB or RGBA PNG (alpha dropped); for tests.
bool ReadPng(const std::string& path, RgbImage& image, std::string& error);

// The 80x25 text screen as 25 lines of UTF-8, each ending in '\n' (trailing blanks kept).
std::string TextSnapshot(const std::array<TextCell, kTextCols * kTextRows>& cells);

}  // namespace platform
