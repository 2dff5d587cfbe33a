#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Code page 437 <-> Unicode.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Unicode code point shown for a CP437 byte. Bytes 0x01-0x1F are shown as their glyphs
// (smileys, arrows, ...), 0x00 as a blank and 0x7F as the house.
char32_t Cp437ToUnicode(std::uint8_t ch);
// CP437 byte for a code point; `fallback` when CP437 has no such character. ASCII maps to itself.
std::uint8_t UnicodeToCp437(char32_t cp, std::uint8_t fallback = '?');
// Appends the UTF-8 encoding of a code point.
void AppendUtf8(std::string& out, char32_t cp);
// A CP437 string as UTF-8.
std::string Cp437ToUtf8(std::string_view cp437);
// UTF-8 as CP437 (characters without a CP437 form become '?'; bad UTF-8 bytes too).
std::string Utf8ToCp437(std::string_view utf8);

}  // namespace platform
