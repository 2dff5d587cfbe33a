/*
 * Checks how an anode symbol is normalised and turned into the wavelength table. Any letter case
 * of a known symbol becomes its capitalised form, and unknown or blank symbols become Cu with the
 * copper lines. SettleWavelengths copies a typed single wavelength to all four lines when no anode
 * is set, and DSpacing turns a wavelength and a 2-theta into a spacing.
 */
#include "viewer/display/radiation.h"

#include <memory>

#include <gtest/gtest.h>

namespace viewer {
namespace {

TEST(SetAnodeWavelengths, NormalisesTheSymbolAndFallsBackToCopper) {
    struct Case {
        const char* given;
        const char* symbol;
        float kAlpha1;
    };
    const Case cases[] = {{"cu", "Cu", 1.54051F}, {"CU", "Cu", 1.54051F}, {"cU", "Cu", 1.54051F},
                          {"mo", "Mo", 0.70926F}, {"Xx", "Cu", 1.54051F}, {"  ", "Cu", 1.54051F},
                          {"cr", "Cr", 2.28962F}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        FixedText<2> symbol{c.given};
        std::array<float, kWavelengthCount> wavelength{};
        SetAnodeWavelengths(symbol, wavelength);
        EXPECT_EQ(symbol.View(), c.symbol);
        EXPECT_FLOAT_EQ(wavelength[1], c.kAlpha1);
    }
}

TEST(SetAnodeWavelengths, UnknownAnodeGivesTheCopperLines) {
    FixedText<2> symbol{"Xx"};
    std::array<float, kWavelengthCount> wavelength{};
    SetAnodeWavelengths(symbol, wavelength);
    EXPECT_NEAR(wavelength[0], 1.541783F, 5e-7F);
    EXPECT_FLOAT_EQ(wavelength[1], 1.54051F);
    EXPECT_FLOAT_EQ(wavelength[2], 1.54433F);
    EXPECT_FLOAT_EQ(wavelength[3], 1.39217F);
}

TEST(SettleWavelengths, KeepsASingleWavelengthOrUsesTheAnode) {
    auto state = std::make_unique<ViewerState>();
    state->input.anodeSymbol.Assign("");
    state->scan.Wavelength(1) = 1.54056F;
    SettleWavelengths(*state);
    EXPECT_TRUE(state->input.anodeSymbol.IsBlank());
    for (int line = 1; line <= 4; ++line) {
        EXPECT_FLOAT_EQ(state->scan.Wavelength(line), 1.54056F);
    }
    state->input.anodeSymbol.Assign("Fe");
    // Setting an anode afterwards replaces the typed wavelength with that anode's lines.
    SettleWavelengths(*state);
    EXPECT_FLOAT_EQ(state->scan.Wavelength(2), 1.93597F);
}

TEST(DSpacing, UsesTheFactorOfTheAxisLabels) {
    EXPECT_NEAR(DSpacing(1.54051F, 90.0F), 1.08933F, 1e-5F);
}

}  // namespace
}  // namespace viewer
