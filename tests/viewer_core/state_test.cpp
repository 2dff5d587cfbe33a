// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/core/state.h"

#include <array>
#include <memory>

#include <gtest/gtest.h>

namespace viewer {
namespace {

// The raw readers fill these arrays and the screen, HP-GL and PostScript outputs draw from them;
// plot 4 shares yBack with the background curve, which is why the order matters.
TEST(PatternArrays, RawPlotsOneToFourAreObsCalcDiffBack) {
    auto pattern = std::make_unique<PatternArrays>();
    const PatternArrays& readOnly = *pattern;
    const struct {
        int plotNo;
        const Curve* array;
    } cases[] = {
        {1, &pattern->yObs}, {2, &pattern->yCalc}, {3, &pattern->yDiff}, {4, &pattern->yBack}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plotNo);
        EXPECT_EQ(&pattern->RawPlot(c.plotNo), c.array);
        EXPECT_EQ(&readOnly.RawPlot(c.plotNo), c.array);
    }
}

}  // namespace
}  // namespace viewer
