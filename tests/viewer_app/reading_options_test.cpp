// SPDX-License-Identifier: GPL-3.0-or-later
// The options that change how files are read: what each accepts and refuses, and what it sets.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "viewer/app/reading_options.h"
#include "viewer/core/state.h"

namespace viewer {
namespace {

// TakeReadingOptions removes the options it knows from args, in both the "--name value" and
// "--name=value" forms, and keeps everything else in its order: here -c, the file names, and
// --export with its value. The anode is stored with its case normalized, so "mo" comes back as
// "Mo".
TEST(ReadingOptions, TakesItsOwnOptionsAndLeavesTheRest) {
    std::vector<std::string> args = {"-c",      "a.xy",   "--max-points=20000", "--scan",
                                     "2",       "--bank", "3",                  "--anode",
                                     "mo",      "b.xy",   "--export",           "out.png"};
    ReadingOptions options;
    std::string error;
    // The error text is streamed into the failure message, so a refused list shows the reason it
    // was refused.
    ASSERT_TRUE(TakeReadingOptions(args, options, error)) << error;
    EXPECT_EQ(args, (std::vector<std::string>{"-c", "a.xy", "b.xy", "--export", "out.png"}));
    EXPECT_EQ(options.maxPoints, 20000);
    EXPECT_EQ(options.scan, 2);
    EXPECT_EQ(options.bank, 3);
    EXPECT_EQ(options.anode, "Mo");
}

// Each case is an argument list that must be refused, and the exact error text is checked. The
// cases cover bounds on both sides (1 and 10000001 against 2 to 10000000), trailing junk such as
// "12x", an option with no value, indexes of 0 or below, two options that exclude each other, and
// a repeated option.
TEST(ReadingOptions, RefusesWhatCannotBeUsed) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } kCases[] = {
        {{"--max-points", "1"}, "--max-points must be a whole number from 2 to 10000000, not \"1\""},
        {{"--max-points=10000001"},
         "--max-points must be a whole number from 2 to 10000000, not \"10000001\""},
        {{"--max-points", "12x"}, "--max-points must be a whole number from 2 to 10000000, not \"12x\""},
        {{"--max-points"}, "--max-points needs a value"},
        {{"--scan=0"}, "--scan must be a whole number from 1, not \"0\""},
        {{"--bank", "-1"}, "--bank must be a whole number from 1, not \"-1\""},
        // The settings file holds a wavelength in F8.5: 100 angstrom and more cannot be kept.
        {{"--wavelength", "100"},
         "--wavelength must be a wavelength in angstrom above 0 and below 100, not \"100\""},
        {{"--wavelength", "0"},
         "--wavelength must be a wavelength in angstrom above 0 and below 100, not \"0\""},
        {{"--anode", "W"}, "--anode must be Cr, Fe, Co, Ni, Cu, Mo or Ag, not \"W\""},
        {{"--anode", "Cu", "--wavelength", "1.5"}, "--wavelength and --anode cannot both be given"},
        {{"--scan", "1", "--scan", "2"}, "--scan is given twice"},
    };
    for (const auto& c : kCases) {
        // The list is copied for each case because TakeReadingOptions changes the vector it is
        // given.
        std::vector<std::string> args = c.args;
        ReadingOptions options;
        std::string error;
        EXPECT_FALSE(TakeReadingOptions(args, options, error));
        EXPECT_EQ(error, c.error);
    }
}

// The capacities: the classic ones at the screen, every point for a run without a user, what
// --max-points asks for either way. The radiation: the tube's lines (angstrom) or the one given.
TEST(ReadingOptions, SetCapacitiesAndRadiation) {
    // A row holds the options given, whether the run has a user, and the capacities, the four
    // wavelengths and the anode symbol that ApplyReadingOptions must leave in the state.
    const struct {
        const char* name;
        int optionMaxPoints;  // the options given; 0 and "" for none
        float optionWavelength;
        const char* optionAnode;
        bool unattended;
        int maxPoints;
        int maxReflections;
        float wavelengths[4];  // K-alpha average, K-alpha1, K-alpha2, K-beta1
        const char* anode;
    } kCases[] = {
        {"screen", 0, 0.0F, "", false, 9600, 4096, {1.541783F, 1.54051F, 1.54433F, 1.39217F}, "Cu"},
        {"export", 0, 0.0F, "", true, 10000000, 10000000, {1.541783F, 1.54051F, 1.54433F, 1.39217F}, "Cu"},
        {"screen, --max-points 50000", 50000, 0.0F, "", false, 50000, 50000,
         {1.541783F, 1.54051F, 1.54433F, 1.39217F}, "Cu"},
        {"export, --max-points 100", 100, 0.0F, "", true, 100, 4096,
         {1.541783F, 1.54051F, 1.54433F, 1.39217F}, "Cu"},
        {"--anode Mo", 0, 0.0F, "Mo", true, 10000000, 10000000,
         {0.710687F, 0.70926F, 0.71354F, 0.63225F}, "Mo"},
        {"--anode Ag", 0, 0.0F, "Ag", true, 10000000, 10000000,
         {0.5608710F, 0.5594075F, 0.563798F, 0.497069F}, "Ag"},
        {"--wavelength 1.2", 0, 1.2F, "", true, 10000000, 10000000, {1.2F, 1.2F, 1.2F, 1.2F}, "  "},
    };
    // Without --max-points, the screen keeps 9600 points and 4096 reflections, and an unattended
    // run gets 10000000 of both. --max-points 50000 on the screen raises both values to 50000.
    // Unattended, --max-points 100 gives 100 points but keeps 4096 reflections. --wavelength puts
    // its one value into all four lines and blanks the anode symbol.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto state = std::make_unique<ViewerState>();
        // The state starts as copper with its four lines, so a row that gives neither --anode nor
        // --wavelength must leave these values unchanged.
        state->scan.wavelength = {1.541783F, 1.54051F, 1.54433F, 1.39217F};
        state->input.anodeSymbol.Assign("Cu");
        ReadingOptions options;
        options.maxPoints = c.optionMaxPoints;
        options.wavelength = c.optionWavelength;
        options.anode = c.optionAnode;
        // The second argument selects the unattended capacities instead of the screen ones.
        ApplyReadingOptions(options, c.unattended, *state);
        EXPECT_EQ(state->reading.maxPoints, c.maxPoints);
        EXPECT_EQ(state->reading.maxReflections, c.maxReflections);
        // Wavelength(n) counts from 1, so line n is compared with row entry n - 1. The tolerance
        // of 2e-6 absorbs float rounding of the tabulated values.
        for (int n = 1; n <= 4; ++n) {
            EXPECT_NEAR(state->scan.Wavelength(n), c.wavelengths[n - 1], 2e-6) << n;
        }
        // View() is wrapped in std::string so that the symbol is compared by its characters. "  "
        // is the two-blank symbol that --wavelength leaves.
        EXPECT_EQ(std::string(state->input.anodeSymbol.View()), c.anode);
    }
}

}  // namespace
}  // namespace viewer
