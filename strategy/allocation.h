#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Sharing the total counting time out over the blocks: every step gets the minimum step time and
// the rest goes to the blocks in inverse proportion to their expected intensity.

#include "strategy/intensity_model.h"
#include "strategy/run_parameters.h"

namespace strategy {

// Fills blockTime and stepTime of every block of `table` and sets `actualTotal` to the time the
// rounded step times add up to. Returns false, leaving the times unset, when a block's expected
// intensity is zero or not a number, or the weights add up to zero: no share can be formed then.
[[nodiscard]] bool AllocateTimes(const RunParameters& params,
                                 BlockTable& table,
                                 float& actualTotal);

// `seconds` rounded to a multiple of 0.05 s (halves up, truncating towards zero).
float RoundToTwentieth(float seconds);

}  // namespace strategy
