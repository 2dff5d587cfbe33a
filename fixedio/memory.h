#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Large buffers that are about to be written whole, made present in one step.

#include <cstddef>
#include <string>
#include <vector>

namespace fixedio {

// Asks the system to back the whole pages of [data, data + bytes) with memory now, in one call.
// A fresh page otherwise costs a trap at its first touch: on a virtual machine about 1.6 us a
// page, against 0.9 us for populating it and writing it whole. Small ranges, and systems
// without the call (Linux before 5.14, others), are left as they are: only the time differs.
void PopulateForWriting(void* data, std::size_t bytes);

// Below this a buffer is left to fault in: a call costs more than the few traps it saves.
inline constexpr std::size_t kPopulateFrom = 64 * 1024;

// resize(size) for a large vector or string that grows into fresh memory: the room is reserved
// and populated first, so that the zeroing that resize does writes present pages.
template <typename Container>
void ResizePopulated(Container& c, std::size_t size) {
    using Value = typename Container::value_type;
    if (size > c.capacity() && size * sizeof(Value) >= kPopulateFrom) {
        c.reserve(size);
        const std::size_t used = c.size() * sizeof(Value);
        PopulateForWriting(reinterpret_cast<char*>(c.data()) + used,  // NOLINT
                           c.capacity() * sizeof(Value) - used);
    }
    c.resize(size);
}

}  // namespace fixedio
