#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the number parsing shares with the field cursor and the list readers: the message
// builders of a failed field. Not for use outside fixedio.

#include <initializer_list>
#include <string>
#include <string_view>

#include "fixedio/reading.h"

namespace fixedio::detail {

// Joins pieces of a message. (Chains of operator+ on std::string trip a false -Wrestrict of
// GCC 12 at -O3.)
std::string Cat(std::initializer_list<std::string_view> pieces);

// "bad character 'x' in column 12 (F8.3 field, columns 9-16)" and its like.
std::string DescribeFailure(FieldResult r, Field field, int fieldColumn, std::string_view text);

}  // namespace fixedio::detail
