// SPDX-License-Identifier: GPL-3.0-or-later

#include "strategy/tables.h"

namespace strategy {

// Scans the table in order and returns the first matching row counted from one, so zero can mean
// absent.
int FindElement(const std::array<char, 4>& symbol) {
    for (int row = 1; row <= kElementCount; ++row) {
        if (kElementTable[static_cast<std::size_t>(row - 1)].symbol == symbol) {
            return row;
        }
    }
    return 0;
}

}  // namespace strategy
