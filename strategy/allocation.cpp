// SPDX-License-Identifier: GPL-3.0-or-later

#include "strategy/allocation.h"

#include <cmath>

namespace strategy {

float RoundToTwentieth(float seconds) {
    return std::trunc(seconds * 20.0F + 0.5F) / 20.0F;
}

bool AllocateTimes(const RunParameters& params, BlockTable& table, float& actualTotal) {
    const float reserve =
        params.totalTime - static_cast<float>(params.pointCount) * params.minStepTime;
    float weight = 0.0F;
    for (int i = 1; i <= table.blockCount; ++i) {
        const Block& block = BlockAt(table, i);
        if (block.expectedIntensity == 0.0F || std::isnan(block.expectedIntensity)) {
            return false;
        }
        weight += static_cast<float>(block.blockPoints) / block.expectedIntensity;
    }
    if (weight == 0.0F || !std::isfinite(weight)) {
        return false;
    }
    const float k = reserve / weight;
    actualTotal = 0.0F;
    for (int i = 1; i <= table.blockCount; ++i) {
        Block& block = BlockAt(table, i);
        const auto points = static_cast<float>(block.blockPoints);
        block.blockTime = points * params.minStepTime + k * points / block.expectedIntensity;
        block.stepTime = RoundToTwentieth(block.blockTime / points);
        // A total below the sum of the minimum times (or a negative expected intensity) gives
        // shares below the minimum; a step is never counted for less than 0.05 s.
        if (block.stepTime < kShortestStepTime) {
            block.stepTime = kShortestStepTime;
        }
        actualTotal += points * block.stepTime;
    }
    return true;
}

}  // namespace strategy
