// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/display/radiation.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "tests/support/headless_pc.h"
#include "tests/support/viewer_geometry.h"
#include "viewer/core/input_services.h"
#include "viewer/core/menu.h"
#include "viewer/core/text_services.h"

namespace viewer {
namespace {

// Each case passes a two-character symbol, in any letter case or unknown or blank, and checks two
// things: the symbol as rewritten in place, and wavelength[1]. Anything that is not a known anode
// comes back as "Cu" with the copper value.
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
    // The expected index 0 equals (2 × 1.54051 + 1.54433) / 3 = 1.541783. That value is not
    // exactly representable, which is why it uses a 5e-7 tolerance rather than a float equality.
    EXPECT_NEAR(wavelength[0], 1.541783F, 5e-7F);
    EXPECT_FLOAT_EQ(wavelength[1], 1.54051F);
    EXPECT_FLOAT_EQ(wavelength[2], 1.54433F);
    EXPECT_FLOAT_EQ(wavelength[3], 1.39217F);
}

// With a blank anode, the single value in Wavelength(1) is copied to all four lines and the symbol
// stays blank. Naming an anode afterwards replaces those lines with that anode's table.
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
    SettleWavelengths(*state);
    EXPECT_FLOAT_EQ(state->scan.Wavelength(2), 1.93597F);
}

// The factor is 0.0087264 per degree. sin(90 × 0.0087264) ≈ 0.707091 instead of 0.707107, so the
// result is 1.08933 rather than about 1.08930. The 1e-5 tolerance tells these two apart.
TEST(DSpacing, UsesTheFactorOfTheAxisLabels) {
    EXPECT_NEAR(DSpacing(1.54051F, 90.0F), 1.08933F, 1e-5F);
}

}  // namespace
}  // namespace viewer

namespace viewer {
namespace {

// Start builds a headless PC that plays the given key script, then switches to graphics and
// applies VGA geometry. It also resets the mouse, maps the buttons and settles the wavelengths so
// the default anode's lines are in place. Each call replaces h, but state is kept, so a test can
// run several scripts against the same viewer state.
class RadiationMenuTest : public ::testing::Test {
protected:
    void Start(const std::string& script) {
        h = std::make_unique<testsupport::HeadlessPc>(script);
        ASSERT_TRUE(h->pc->SetVideoMode(platform::VideoMode::Graphics));
        viewertest::SetVgaGeometry(*state);
        MouseReset(*h->pc, state->devices);
        SetButtonCodes(state->devices, key::kLeftButton, key::kRightButton);
        SettleWavelengths(*state);
    }
    platform::Pc& pc() { return *h->pc; }

    std::unique_ptr<testsupport::HeadlessPc> h;
    std::unique_ptr<ViewerState> state = std::make_unique<ViewerState>();
};

// The three menu calls consume "a", "L" and Esc from one script, in that order. Each call returns
// Dispatch with its own command code.
TEST_F(RadiationMenuTest, ItemsLeadToTubeLineAndSetup) {
    Start("key a\nkey L\nkey Esc\n");
    EXPECT_EQ(RadiationMenu(pc(), *state), Next::Dispatch);
    EXPECT_EQ(state->main.commandCode, -37);
    EXPECT_EQ(RadiationMenu(pc(), *state), Next::Dispatch);
    EXPECT_EQ(state->main.commandCode, 175);
    EXPECT_EQ(RadiationMenu(pc(), *state), Next::Dispatch);
    EXPECT_EQ(state->main.commandCode, -111);
}

// The seven typed characters are cut to six, "1.5405". That value goes to all four lines and
// blanks the anode symbol.
TEST_F(RadiationMenuTest, TypedWavelengthCountsSixCharactersForAllLines) {
    Start("key m\ntype 1.540562\nkey Enter\n");
    state->scan.lineIndex = 2;
    EXPECT_EQ(RadiationMenu(pc(), *state), Next::Dispatch);
    EXPECT_EQ(state->main.commandCode, 88);
    EXPECT_TRUE(state->input.anodeSymbol.IsBlank());
    for (int line = 1; line <= 4; ++line) {
        EXPECT_FLOAT_EQ(state->scan.Wavelength(line), 1.5405F);
    }
    EXPECT_EQ(RadiationText(state->scan, state->input).View(), "1.5405");
}

// "1.x" cannot be read, so the prompt repeats. The following "0" is taken as an answer but leaves
// the Cu anode and its lines as they were.
TEST_F(RadiationMenuTest, UnreadableWavelengthAsksAgainAndZeroChangesNothing) {
    Start("key m\ntype 1.x\nkey Enter\ntype 0\nkey Enter\n");
    EXPECT_EQ(RadiationMenu(pc(), *state), Next::Dispatch);
    EXPECT_EQ(state->input.anodeSymbol.View(), "Cu");
    EXPECT_FLOAT_EQ(state->scan.Wavelength(2), 1.54051F);
}

// Absurd answers are ignored or asked again; the anode's wavelengths stay.
// A wavelength of 100 angstrom or more does not fit the configuration file and is asked for
// again, as text that is no number is; 99.999 fits and is taken.
TEST_F(RadiationMenuTest, AbsurdWavelengthsChangeNothing) {
    // Every answer except "-1.5" reopens the prompt, so the script adds one more Enter to leave it
    // empty. Because state survives each Start, every iteration also shows that the earlier
    // answers changed nothing.
    for (const char* typed : {"999999", "1e30", "-1.5", "200", "100", "abc"}) {
        SCOPED_TRACE(typed);
        const bool asksAgain = std::string(typed) != "-1.5";
        Start(std::string("key m\ntype ") + typed + "\nkey Enter\n" +
              (asksAgain ? "key Enter\n" : ""));
        EXPECT_EQ(RadiationMenu(pc(), *state), Next::Dispatch);
        EXPECT_EQ(state->input.anodeSymbol.View(), "Cu");
        EXPECT_FLOAT_EQ(state->scan.Wavelength(2), 1.54051F);
    }
    // An empty first answer keeps the anode and returns Dispatch.
    Start("key m\nkey Enter\n");  // empty
    EXPECT_EQ(RadiationMenu(pc(), *state), Next::Dispatch);
    EXPECT_EQ(state->input.anodeSymbol.View(), "Cu");
    Start("key m\ntype 99.999\nkey Enter\n");
    EXPECT_EQ(RadiationMenu(pc(), *state), Next::Dispatch);
    EXPECT_FLOAT_EQ(state->scan.Wavelength(2), 99.999F);
}

// After a typed wavelength the Line menu names no anode: two blanks stand in its place.
TEST_F(RadiationMenuTest, LineMenuAfterATypedWavelengthShowsBlanksForTheAnode) {
    // The expected menu line is drawn on a separate headless PC. The two screens are then compared
    // pixel by pixel over the eight rows from pixMenuLine down.
    Start("key m\ntype 0.7093\nkey Enter\nkey Esc\n");
    EXPECT_EQ(RadiationMenu(pc(), *state), Next::Dispatch);
    EXPECT_EQ(LineMenu(pc(), *state), Next::Dispatch);
    auto expected = testsupport::MakeHeadlessPc("");
    ASSERT_TRUE(expected->SetVideoMode(platform::VideoMode::Graphics));
    WriteMenuLine(*expected, *state,
                  "Wavelenght    K\xE0-av.  K\xE0"
                  "1    K\xE0"
                  "2     K\xE1"
                  "1   ");
    for (int y = state->window.pixMenuLine; y < state->window.pixMenuLine + 8; ++y) {
        for (int x = 0; x < 640; ++x) {
            ASSERT_EQ(pc().video.GetPixel(x, y), expected->video.GetPixel(x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(RadiationText(state->scan, state->input).View(), "0.7093");
}

TEST_F(RadiationMenuTest, AnodeAfterATypedWavelengthRestoresTheTableAndKeepsTheLine) {
    // The anode starts blank and every line is 1.2. Choosing an anode reloads the whole table
    // while lineIndex 3 is kept; the remaining Esc is read by the second call.
    Start("key Right\nkey Right\nkey Right\nkey Enter\nkey Esc\n");
    state->input.anodeSymbol.Assign("");
    state->scan.wavelength.fill(1.2F);
    state->scan.lineIndex = 3;
    EXPECT_EQ(TubeMenu(pc(), *state), Next::Dispatch);  // Cr -> Fe -> Co -> Ni
    EXPECT_EQ(state->main.commandCode, 88);
    EXPECT_EQ(state->input.anodeSymbol.View(), "Ni");
    EXPECT_FLOAT_EQ(state->scan.Wavelength(2), 1.65784F);
    EXPECT_EQ(state->scan.lineIndex, 3);
    // Esc in the tube menu goes back to the plot and changes nothing.
    EXPECT_EQ(TubeMenu(pc(), *state), Next::Wait);
    EXPECT_EQ(state->input.anodeSymbol.View(), "Ni");
}

TEST_F(RadiationMenuTest, LineMenuSetsTheLineAndEscKeepsIt) {
    Start("key Right\nkey Enter\nkey Esc\n");
    EXPECT_EQ(LineMenu(pc(), *state), Next::Dispatch);
    EXPECT_EQ(state->scan.lineIndex, 1);  // K-alpha1
    EXPECT_EQ(state->main.commandCode, 88);
    EXPECT_EQ(LineMenu(pc(), *state), Next::Dispatch);
    EXPECT_EQ(state->scan.lineIndex, 1);
    EXPECT_FLOAT_EQ(state->scan.WavelengthInUse(), 1.54051F);
}

}  // namespace
}  // namespace viewer
