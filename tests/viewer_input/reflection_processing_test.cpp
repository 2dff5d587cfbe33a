// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/reflection_processing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "tests/viewer_input/cu_state.h"
#include "viewer/core/state.h"

namespace viewer {
namespace {

// Divisor that turns a 2-theta value into the argument of sin in KAlpha2Of, and the factor that
// turns the asin result back.
constexpr double kRad = 114.59494;

using testing::CuState;

// The ratio of Wavelength(3) to Wavelength(2) scales the sine, so the result is the 2-theta at
// which the second wavelength meets the same spacing; rounding twoTheta to float first matches a
// position stored as a RefPos.
double KAlpha2Of(const ViewerState& state, double twoTheta) {
    const double ratio = static_cast<double>(state.scan.Wavelength(3)) /
                         static_cast<double>(state.scan.Wavelength(2));
    return kRad *
           std::asin(std::sin(static_cast<double>(static_cast<float>(twoTheta)) / kRad) * ratio);
}

// One phase of reflections at the given positions, in file order.
void SetPhase(ViewerState& state, std::initializer_list<double> positions) {
    // Only phase 1 and positions 1..n are written; codes and intensities keep their earlier
    // values.
    state.reflections.phaseCount = 1;
    state.reflections.PhaseRefCount(1) = static_cast<std::int16_t>(positions.size());
    int i = 1;
    for (const double pos : positions) {
        state.reflections.RefPos(i++) = static_cast<float>(pos);
    }
}

TEST(PairKAlphaLines, PartnerAtTheKAlpha2ShiftGetsCodeTwo) {
    auto state = CuState();
    // 40 and its partner get codes 1 and 2, while 60 has no partner and gets 0.
    const double shifted = KAlpha2Of(*state, 40.0);
    SetPhase(*state, {40.0, shifted, 60.0});
    PairKAlphaLines(state->reflections, state->scan.Wavelength(2), state->scan.Wavelength(3));
    EXPECT_EQ(state->reflections.RefCode(1), 1);
    EXPECT_EQ(state->reflections.RefCode(2), 2);
    EXPECT_EQ(state->reflections.RefCode(3), 0);
}

TEST(PairKAlphaLines, NoPartnerAtTheToleranceOrBeyond) {
    for (const double offset : {0.0111, 0.02, -0.0111}) {
        SCOPED_TRACE(offset);
        auto state = CuState();
        SetPhase(*state, {40.0, KAlpha2Of(*state, 40.0) + offset});
        PairKAlphaLines(state->reflections, state->scan.Wavelength(2), state->scan.Wavelength(3));
        EXPECT_EQ(state->reflections.RefCode(1), 0);
        EXPECT_EQ(state->reflections.RefCode(2), 0);
    }
    auto state = CuState();
    // A partner 0.0105 from the shifted position is still paired, while offsets of ±0.0111 and
    // 0.02 above are not.
    SetPhase(*state, {40.0, KAlpha2Of(*state, 40.0) + 0.0105});
    PairKAlphaLines(state->reflections, state->scan.Wavelength(2), state->scan.Wavelength(3));
    EXPECT_EQ(state->reflections.RefCode(2), 2);
}

TEST(PairKAlphaLines, TakesTheNearestCandidateAndStaysInsideItsPhase) {
    auto state = CuState();
    const double k2 = KAlpha2Of(*state, 50.0);
    // Phase 1: 50 and two candidates, the second closer. Phase 2 starts with what would be the
    // partner of phase 1's last reflection.
    state->reflections.phaseCount = 2;
    state->reflections.PhaseRefCount(1) = 4;
    state->reflections.PhaseRefCount(2) = 1;
    state->reflections.RefPos(1) = 50.0F;
    state->reflections.RefPos(2) = static_cast<float>(k2 - 0.008);
    // Both candidates lie near the shift, at −0.008 and +0.002; the closer one, entry 3, gets code
    // 2 and entry 2 stays 0.
    state->reflections.RefPos(3) = static_cast<float>(k2 + 0.002);
    state->reflections.RefPos(4) = 70.0F;
    state->reflections.RefPos(5) = static_cast<float>(KAlpha2Of(*state, 70.0));
    PairKAlphaLines(state->reflections, state->scan.Wavelength(2), state->scan.Wavelength(3));
    EXPECT_EQ(state->reflections.RefCode(1), 1);
    EXPECT_EQ(state->reflections.RefCode(2), 0);
    EXPECT_EQ(state->reflections.RefCode(3), 2);
    // Entry 5 belongs to phase 2, so it is not taken as the partner of 70, the last reflection of
    // phase 1.
    EXPECT_EQ(state->reflections.RefCode(4), 0);
    EXPECT_EQ(state->reflections.RefCode(5), 0);
}

TEST(PairKAlphaLines, NearOneEightyOrWithoutWavelengthsNothingIsPaired) {
    auto state = CuState();
    // At 179.9 no partner is found, so the code stays 0.
    SetPhase(*state, {179.9, 179.95});
    PairKAlphaLines(state->reflections, state->scan.Wavelength(2), state->scan.Wavelength(3));
    EXPECT_EQ(state->reflections.RefCode(1), 0);
    auto bare = std::make_unique<ViewerState>();
    SetPhase(*bare, {40.0, 40.1});
    // A default state is given a code of 5 that must be cleared to 0 even though no wavelengths
    // are set.
    bare->reflections.RefCode(1) = 5;
    PairKAlphaLines(bare->reflections, bare->scan.Wavelength(2), bare->scan.Wavelength(3));
    EXPECT_EQ(bare->reflections.RefCode(1), 0);
}

TEST(SortReflections, AddsPhaseNumbersAndSortsEntriesTogether) {
    auto state = CuState();
    ReflectionList& list = state->reflections;
    list.phaseCount = 2;
    list.PhaseRefCount(1) = 2;
    list.PhaseRefCount(2) = 2;
    const float pos[] = {30.0F, 50.0F, 40.0F, 30.0F};
    const std::int16_t code[] = {1, 2, 1, 0};
    for (int i = 1; i <= 4; ++i) {
        list.RefPos(i) = pos[i - 1];
        list.RefCode(i) = code[i - 1];
        list.RefH(i) = static_cast<std::int16_t>(i);
        state->refIntensity.Raw(i) = static_cast<float>(10 * i);
    }
    std::int32_t count = 0;
    SortReflections(state->reflections, state->refIntensity, count);
    EXPECT_EQ(count, 4);
    // Equal 2-theta: both kept.
    const float wantPos[] = {30.0F, 30.0F, 40.0F, 50.0F};
    // Phases 1 and 2 add 16 and 32: 30 (entry 1, 16 + 1), 30 (entry 4, 32 + 0), 40 (entry 3, 32 +
    // 1), 50 (entry 2, 16 + 2); the equal positions keep their entry order.
    const std::int16_t wantCode[] = {17, 32, 33, 18};
    const std::int16_t wantH[] = {1, 4, 3, 2};
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.RefPos(i), wantPos[i - 1]);
        EXPECT_EQ(list.RefCode(i), wantCode[i - 1]);
        EXPECT_EQ(list.RefH(i), wantH[i - 1]);
        EXPECT_EQ(state->refIntensity.Raw(i), static_cast<float>(10 * wantH[i - 1]));
    }
}

// The order of a stable sort by 2-theta (the model), for lists of a few sorted runs (phases
// one after the other), ties within and across runs, many runs, and NaN positions.
TEST(SortReflections, StableOrderForAnyRunsTiesAndNaN) {
    // A fixed seed makes all 300 rounds the same on each run.
    std::mt19937 random(1214);
    for (int round = 0; round < 300; ++round) {
        auto state = CuState();
        ReflectionList& list = state->reflections;
        const int phases = 1 + static_cast<int>(random() % 9);
        list.phaseCount = static_cast<std::int16_t>(phases);
        struct Ref {
            float pos;
            int index;
        };
        std::vector<Ref> model;
        int n = 0;
        for (int p = 1; p <= phases; ++p) {
            const int count = static_cast<int>(random() % 40);
            list.PhaseRefCount(p) = count;
            // Mostly in order within a phase; now and then out of order, or a NaN.
            float pos = 10.0F + static_cast<float>(random() % 20);
            for (int k = 0; k < count; ++k) {
                // Each step adds 0, 0.5 or 1, so equal positions appear within a phase; one in 25
                // is put 7 lower, out of order.
                pos += static_cast<float>(random() % 3) * 0.5F;  // steps of 0: ties
                float at = random() % 25 == 0 ? pos - 7.0F : pos;
                if (round % 10 == 0 && random() % 30 == 0) {
                    at = std::nanf("");
                }
                ++n;
                list.RefPos(n) = at;
                list.RefH(n) = static_cast<std::int16_t>(n);
                state->refIntensity.Raw(n) = static_cast<float>(n);
                model.push_back({at, n});
            }
        }
        // RefH carries each entry's original index, so comparing RefH with the model order checks
        // the whole permutation.
        std::stable_sort(model.begin(), model.end(),
                         [](const Ref& a, const Ref& b) { return a.pos < b.pos; });
        std::int32_t count = 0;
        SortReflections(state->reflections, state->refIntensity, count);
        ASSERT_EQ(count, n);
        for (int i = 1; i <= n; ++i) {
            ASSERT_EQ(list.RefH(i), model[static_cast<std::size_t>(i - 1)].index)
                << "round " << round << " position " << i;
            // Raw intensity was set to the original index, so it must move together with its
            // entry.
            ASSERT_EQ(state->refIntensity.Raw(i), static_cast<float>(list.RefH(i)));
        }
    }
}

TEST(NormalizeIntensities, ScalesToNineNineNineAndLeavesAllZeroAlone) {
    auto state = CuState();
    SetPhase(*state, {10.0, 20.0, 30.0});
    state->refIntensity.Raw(1) = 200.0F;
    state->refIntensity.Raw(2) = 100.0F;
    state->refIntensity.Raw(3) = 0.1F;
    NormalizeIntensities(state->reflections, state->refIntensity);
    EXPECT_EQ(state->refIntensity.Normalized(1), 999);
    // The largest raw value, 200, maps to 999; 100 gives 999 × 100/200 = 499.5 and 0.1 gives
    // 0.4995, rounded to 500 and 0.
    EXPECT_EQ(state->refIntensity.Normalized(2), 500);  // 499.5 rounds away from zero
    EXPECT_EQ(state->refIntensity.Normalized(3), 0);

    auto zero = CuState();
    SetPhase(*zero, {10.0, 20.0});
    // Here the raw intensities are left as the fresh state holds them, and the test expects 0 for
    // each normalized value.
    NormalizeIntensities(zero->reflections, zero->refIntensity);
    EXPECT_EQ(zero->refIntensity.Normalized(1), 0);
    EXPECT_EQ(zero->refIntensity.Normalized(2), 0);
}

}  // namespace
}  // namespace viewer
