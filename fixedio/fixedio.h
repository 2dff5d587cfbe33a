#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Fixed-column text I/O of all programs: field descriptors, readers for
// columns, typed answers and free-format lines, Fortran-exact writers, the
// line cursor, whole-file reading, NINT/INT, and the small shared types (FixedText, FixedList,
// ReadStatus).

#include "fixedio/byte_cursor.h"  // IWYU pragma: export
#include "fixedio/fields.h"    // IWYU pragma: export
#include "fixedio/files.h"     // IWYU pragma: export
#include "fixedio/lines.h"     // IWYU pragma: export
#include "fixedio/reading.h"   // IWYU pragma: export
#include "fixedio/rounding.h"  // IWYU pragma: export
#include "fixedio/types.h"     // IWYU pragma: export
#include "fixedio/writing.h"   // IWYU pragma: export
