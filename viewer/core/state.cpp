#include "viewer/core/state.h"

#include <cmath>

namespace viewer {

void NormalizeRefIntensities(RefIntensities& intensities, int count) {
    const int n = count < 0 ? 0 : (count > kMaxReflections ? kMaxReflections : count);
    float largest = 0.0F;
    for (int i = 0; i < n; ++i) {
        largest = std::fmax(largest, intensities.raw[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < n; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (largest > 0.0F) {
            // Halves away from zero, as NINT rounds.
            intensities.normalized[index] =
                static_cast<std::int32_t>(std::lround(intensities.raw[index] / largest * 999.0F));
        } else {
            intensities.normalized[index] = 0;
        }
    }
}

}  // namespace viewer
