#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The few fixed-width fields meridos writes and reads, spelled as its layouts spell them.

#include <string>
#include <string_view>

namespace strategy {

// Real right-aligned in `width` columns with `decimals` decimals (Fw.d); asterisks when too wide.
std::string F(float value, int width, int decimals);
// Integer right-aligned in `width` columns (Iw); asterisks when too wide.
std::string I(long value, int width);
// Integer right-aligned in `width` columns with at least two digits, leading zeros (Iw.2).
std::string I2(long value, int width);

// A typed number: the first 10 characters of the answer as a real, blanks ignored, an empty
// answer read as 0. False when the characters are not a number (or not a finite one).
bool ReadTypedReal(std::string_view answer, float& value);
// A typed code: the first 5 characters as an integer, blanks ignored, empty read as 0.
bool ReadTypedInteger(std::string_view answer, int& value);

}  // namespace strategy
