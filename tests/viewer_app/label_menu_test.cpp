// SPDX-License-Identifier: GPL-3.0-or-later
// The label menu (L): Add with its three questions, the 64th label replaced by an accepted Add
// and kept by a cancelled one, the file name of Read and Write, DelOne, DelAll and Bind.

#include "viewer/app/label_menu.h"

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "tests/support/golden.h"
#include "tests/support/temp_dir.h"
#include "tests/viewer_display/display_fixture.h"
#include "viewer/core/input_services.h"
#include "viewer/core/key_codes.h"
#include "viewer/core/state.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;

class LabelMenuTest : public ::testing::Test {
protected:
    void SetUp() override { fs::current_path(dir.Path()); }
    void TearDown() override { fs::current_path(home); }

    // The menu run with `script` on the fixture's plot, `count` labels "L1".."Ln" set before.
    Next Run(const std::string& script, int count) {
        pc = testing::MakePc(script);
        state = testing::MakeState(*pc);
        MouseReset(*pc, state->devices);
        SetButtonCodes(state->devices, key::kLeftButton, key::kRightButton);
        state->main.cursorX = 300;
        state->main.cursorY = 200;
        for (int n = 1; n <= count; ++n) {
            state->labels.At(n).text.Assign("L" + std::to_string(n));
            state->labels.At(n).pixelX = static_cast<std::int16_t>(n);
        }
        state->labels.labelCount = static_cast<std::int16_t>(count);
        return LabelMenu(*pc, *state);
    }
    std::string Text(int labelNo) const {
        return std::string(state->labels.At(labelNo).text.Trimmed());
    }

    testsupport::TempDir dir{"label_menu_"};
    const fs::path home = fs::current_path();
    std::unique_ptr<platform::Pc> pc;
    std::unique_ptr<ViewerState> state;
};

// Add: Right, at the cursor, the text typed in place; with 64 labels the 64th is replaced.
TEST_F(LabelMenuTest, AddPlacesTheTextAndReplacesThe64th) {
    const std::string add = "key Enter\nkey Enter\nkey Enter\ntype NEW\nkey Enter\nkey Esc\n";
    // clang-format off
    const struct { int before; int after; } kCases[] = {{0, 1}, {63, 64}, {64, 64}};
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.before);
        EXPECT_EQ(Run(add, c.before), Next::Wait);
        EXPECT_EQ(state->labels.labelCount, c.after);
        EXPECT_EQ(Text(c.after), "NEW");
        EXPECT_EQ(state->labels.At(c.after).pixelX, 300);
        EXPECT_EQ(state->labels.At(c.after).pixelY, 200);
        EXPECT_EQ(state->labels.At(c.after).orientation, 0);
        // The read-out at (300, 200): 10 + (300 - 32) / 604 * 100 degrees.
        EXPECT_NEAR(state->labels.At(c.after).twoTheta, 54.37F, 0.01F);
        if (c.after > 1) {
            EXPECT_EQ(Text(c.after - 1), "L" + std::to_string(c.after - 1));
        }
    }
}

// Esc at the orientation or at the position leaves the table as it was, even when full.
TEST_F(LabelMenuTest, ACancelledAddKeepsEveryLabel) {
    for (const char* cancel : {"key Enter\nkey Esc\nkey Esc\n",
                               "key Enter\nkey Enter\nkey Esc\nkey Esc\n",
                               "key Enter\nkey Enter\nkey Ctrl+z\nkey Esc\n"}) {
        for (const int count : {3, 64}) {
            SCOPED_TRACE(::testing::Message() << cancel << count);
            EXPECT_EQ(Run(cancel, count), Next::Wait);
            EXPECT_EQ(state->labels.labelCount, count);
            EXPECT_EQ(Text(count), "L" + std::to_string(count));
        }
    }
}

// Write and Read ask for the file on the line above the menu line; a blank answer is
// "torvik.lab", and the name typed last is offered next.
TEST_F(LabelMenuTest, BlankFileNameIsTorvikLabAndReadBringsTheLabelsBack) {
    // Write (third item) with a blank name, then Esc.
    EXPECT_EQ(Run("key Right\nkey Right\nkey Enter\nkey Enter\nkey Esc\n", 2), Next::Wait);
    ASSERT_TRUE(fs::exists(dir.Path() / "torvik.lab"));
    // (2I4,F7.2,F8.0,I2,' !',A16): pixel x and y, 2-theta, intensity, orientation, text.
    EXPECT_EQ(testsupport::ReadFileBytes(dir.Path() / "torvik.lab").substr(0, 29),
              "   1   0   0.00      0. 0 !L1");
    EXPECT_EQ(state->labels.labelFileName.Trimmed(), "torvik.lab");
    // Read (second item) of a typed name: the labels of that file replace the table.
    testsupport::WriteFileBytes(dir.Path() / "two.lab",
                                " 100 150  30.00    500. 1 !first\n 200 250  40.00    600. 2xxsecond\n");
    EXPECT_EQ(Run("key Right\nkey Enter\ntype two.lab\nkey Enter\nkey Esc\n", 5), Next::Wait);
    EXPECT_EQ(state->labels.labelCount, 2);
    EXPECT_EQ(Text(1), "first");
    EXPECT_EQ(Text(2), "second");
    EXPECT_EQ(state->labels.At(2).orientation, 2);
    EXPECT_EQ(state->labels.labelFileName.Trimmed(), "two.lab");
    // A file that cannot be opened changes nothing.
    EXPECT_EQ(Run("key Right\nkey Enter\ntype none.lab\nkey Enter\nkey Esc\n", 5), Next::Wait);
    EXPECT_EQ(state->labels.labelCount, 5);
}

// DelOne and DelAll ask for a redraw once labels were removed; Bind sets the binding.
TEST_F(LabelMenuTest, DeleteAndBind) {
    // clang-format off
    const struct { const char* script; int before; Next next; int after; int binding; } kCases[] = {
        {"key Right\nkey Right\nkey Right\nkey Enter\nkey Esc\n",            3, Next::Redraw, 2, 0},
        {"key Right\nkey Right\nkey Right\nkey Enter\nkey Esc\n",            0, Next::Wait,   0, 0},
        {"key Right\nkey Right\nkey Right\nkey Right\nkey Enter\nkey Esc\n", 3, Next::Redraw, 0, 0},
        // Bind: "2thInt" is the item right of the preselected "2theta".
        {"key End\nkey Enter\nkey Right\nkey Enter\nkey Esc\n",              3, Next::Wait,   3, 1},
        {"key End\nkey Enter\nkey Esc\nkey Esc\n",                           3, Next::Wait,   3, 0},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Run(c.script, c.before), c.next);
        EXPECT_EQ(state->labels.labelCount, c.after);
        EXPECT_EQ(state->labels.labelBinding, c.binding);
    }
}

}  // namespace
}  // namespace viewer
