// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/core/entry_fields.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "tests/support/headless_pc.h"
#include "tests/support/viewer_geometry.h"
#include "viewer/core/input_services.h"

namespace viewer {
namespace {

using testsupport::HeadlessPc;

// One scripted edit of a text field: the starting text, the width and start arguments, the keys
// and clicks, and the text, result and beep log expected afterwards.
struct TextCase {
    const char* name;
    std::string initial;
    int width;
    int start;
    std::string script;
    std::string expected;
    bool accepted;
    std::string beeps;
};

// clang-format off
const TextCase kTextCases[] = {
    {"start 2 appends behind one digit", "5   ", 4, 2, "type 7\nkey Enter\n", "57  ", true, ""},
    {"start 0 blanks the field only", "abcdef", 4, 0, "type x\nkey Enter\n", "x   ef", true, ""},
    {"overwrite", "abcd", 4, 1, "type xy\nkey Enter\n", "xycd", true, ""},
    {"insert pushes the last character out", "abcd", 4, 1, "key Ins\ntype x\nkey Enter\n",
     "xabc", true, ""},
    {"End without blanks is the last cell", "abcd", 4, 1, "key End\ntype z\nkey Enter\n", "abcz",
     true, ""},
    {"End goes to the first blank", "ab  ", 4, 1, "key End\ntype z\nkey Enter\n", "abz ", true,
     ""},
    {"Right goes behind the field, a character there is refused", "abcd", 4, 1,
     "key End\nkey Right\nkey Right\ntype z\nkey Enter\n", "abcd", true, "beep 3000 5\n"},
    {"Del on the last cell does nothing", "abcd", 4, 1, "key End\nkey Del\nkey Enter\n", "abcd",
     true, ""},
    {"Backspace behind the field blanks the last cell", "abcd", 4, 1,
     "key End\nkey Right\nkey Backspace\nkey Enter\n", "abc ", true, ""},
    {"Backspace at the first cell deletes it", "abcd", 4, 1, "key Backspace\nkey Enter\n",
     "bcd ", true, ""},
    {"Backspace removes the character before the cursor", "abcd", 4, 3,
     "key Backspace\nkey Enter\n", "acd ", true, ""},
    {"Del closes the gap", "abcd", 4, 2, "key Del\nkey Enter\n", "acd ", true, ""},
    {"Home and Left", "abcd", 4, 4, "key Left\ntype x\nkey Home\ntype y\nkey Enter\n", "ybxd",
     true, ""},
    {"Tab blanks the text and keeps the cursor", "abcdef", 4, 3, "key Tab\ntype x\nkey Enter\n",
     "  x   ", true, ""},
    {"Esc gives a blank text", "abcdef", 4, 1, "type x\nkey Esc\n", "      ", false, ""},
    {"right button cancels", "abcd", 4, 1, "click right 0 0\n", "    ", false, ""},
    {"left button accepts", "abcd", 4, 2, "type q\nclick left 0 0\n", "aqcd", true, ""},
    {"unknown key beeps", "abcd", 4, 1, "key F3\nkey Enter\n", "abcd", true, "beep 3000 5\n"},
    {"width above the text length", "ab", 10, 1, "type xyz\nkey Enter\n", "xy", true,
     "beep 3000 5\n"},
};
// clang-format on

TEST(TextEntry, KeyRules) {
    // Refusals in this table log "beep 3000 5", which is frequency then duration, as the Beep test
    // below shows. Cases without a beep expect an empty log.
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(c.name);
        HeadlessPc h(c.script);
        InputDevices devices;
        MouseReset(*h.pc, devices);
        SetButtonCodes(devices, key::kLeftButton, key::kRightButton);
        // Cancelling blanks the whole text, not only the first width cells: Esc on the six
        // characters "abcdef" with width 4 leaves six blanks. Tab also blanks all six characters
        // but keeps the cursor where it was.
        std::string text = c.initial;
        int width = c.width;
        // start counts cells from 1. Start 4 on "abcd", then Left, x, Home, y, gives "ybxd". Start
        // 0 first blanks the width cells and keeps the text beyond them: "abcdef" with x typed
        // becomes "x   ef". 0x1F is the attribute an accepted field ends with, as the next test
        // checks.
        const bool accepted =
            TextEntry(*h.pc, devices, 10, 5, std::span<char>(text.data(), text.size()), width,
                      c.start, 0x70, 0x1F);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(accepted, c.accepted);
        // TextEntry lowers width to the text length when it is larger. Width 10 on "ab" comes back
        // as 2, and typing "xyz" keeps "xy" and beeps for the z.
        EXPECT_EQ(width, std::min<int>(c.width, static_cast<int>(c.initial.size())));
        EXPECT_EQ(h.Beeps(), c.beeps);
        // The cursor must be hidden after every outcome, accepted or cancelled.
        EXPECT_FALSE(h.pc->text.IsCursorVisible());
    }
}

// Insert mode, switched on by Ins, outlasts the call. The second field, started at cell 1 of
// "1ab", inserts 2 and pushes the last character out, which gives "21a".
TEST(TextEntry, AcceptedFieldGetsTheFinalAttributeAndInsertModeStays) {
    HeadlessPc h("key Ins\ntype 1\nkey Enter\ntype 2\nkey Enter\n");
    InputDevices devices;
    std::string text = "abc";
    int width = 3;
    ASSERT_TRUE(TextEntry(*h.pc, devices, 10, 5, std::span<char>(text.data(), text.size()), width,
                          1, 0x70, 0x1F));
    EXPECT_EQ(text, "1ab");
    // The first two arguments are column and row: the first cell is at column 10, and the third
    // one at column 12 carries the final attribute.
    EXPECT_EQ(h.pc->text.Cell(10, 5).ch, '1');
    EXPECT_EQ(h.pc->text.Cell(12, 5).attr, 0x1F);
    // The next field starts in insert mode too.
    ASSERT_TRUE(TextEntry(*h.pc, devices, 10, 6, std::span<char>(text.data(), text.size()), width,
                          1, 0x70, 0x1F));
    EXPECT_EQ(text, "21a");
}

// One scripted edit of the graphics-mode field: the script, and the text, result and beep log
// expected.
struct GraphCase {
    const char* name;
    std::string script;
    std::string expected;
    bool accepted;
    std::string beeps;
};

// clang-format off
const GraphCase kGraphCases[] = {
    {"typed text", "type 1.5\nkey Enter\n", "1.5     ", true, ""},
    {"a ninth character replaces the eighth", "type 123456789\nkey Enter\n", "12345679", true,
     ""},
    {"Backspace removes the last character", "type ab\nkey Backspace\ntype c\nkey Enter\n",
     "ac      ", true, ""},
    {"Backspace on an empty field", "key Backspace\ntype x\nkey Enter\n", "x       ", true, ""},
    {"Esc gives a blank text", "type abc\nkey Esc\n", "        ", false, ""},
    {"right button cancels", "type abc\nclick right 0 0\n", "        ", false, ""},
    {"left button accepts", "type abc\nclick left 0 0\n", "abc     ", true, ""},
    {"other keys beep", "key Left\ntype a\nkey Enter\n", "a       ", true, "beep 2666 1\n"},
};
// clang-format on

TEST(GraphEntry, KeyRules) {
    // Each case starts from the text "previous", which the tables show is discarded rather than
    // edited. An accepted text is padded with blanks to the eight cells, a cancelled one becomes
    // all blanks, and refused keys log "beep 2666 1".
    for (const GraphCase& c : kGraphCases) {
        SCOPED_TRACE(c.name);
        HeadlessPc h(c.script);
        // GraphEntry draws on the graphics screen, so the virtual PC is switched to graphics
        // first. ASSERT stops the case if the mode cannot be set.
        ASSERT_TRUE(h.pc->SetVideoMode(platform::VideoMode::Graphics));
        InputDevices devices;
        MouseReset(*h.pc, devices);
        SetButtonCodes(devices, key::kLeftButton, key::kRightButton);
        std::string text = "previous";
        const bool accepted =
            GraphEntry(*h.pc, devices, 228, 461, std::span<char>(text.data(), text.size()),
                       platform::PutAction::PSet, 9);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(h.Beeps(), c.beeps);
    }
}

// Counts the bytes of the frame buffer that are not 0, which on the blank starting screen are the
// pixels something drew.
int CountSetPixels(const platform::Video& video) {
    int count = 0;
    for (const std::uint8_t pixel : video.Pixels()) {
        count += pixel != 0 ? 1 : 0;
    }
    return count;
}

// With Xor, an accepted entry must leave the same pixels as "Wx " drawn once with Xor on a blank
// screen at the same place. A cancelled entry must return the screen to all zeros.
TEST(GraphEntry, ExclusiveOrLeavesTheAcceptedTextAndRemovesACancelledOne) {
    {
        HeadlessPc h("type Wx\nkey Enter\n");
        ASSERT_TRUE(h.pc->SetVideoMode(platform::VideoMode::Graphics));
        InputDevices devices;
        std::string text(8, ' ');
        ASSERT_TRUE(GraphEntry(*h.pc, devices, 100, 100, std::span<char>(text.data(), 8),
                               platform::PutAction::Xor, 14));
        HeadlessPc reference("");
        ASSERT_TRUE(reference.pc->SetVideoMode(platform::VideoMode::Graphics));
        // The reference PC draws the expected text directly, and the test then compares the two
        // whole frame buffers byte by byte.
        GraphText(*reference.pc, 100, 100, "Wx ", platform::PutAction::Xor, 14);
        const auto pixels = h.pc->video.Pixels();
        const auto expected = reference.pc->video.Pixels();
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), expected.begin(), expected.end()));
        // This check makes sure the equal buffers are not simply two blank screens.
        EXPECT_GT(CountSetPixels(h.pc->video), 0);
    }
    {
        HeadlessPc h("type Wx\nkey Esc\n");
        ASSERT_TRUE(h.pc->SetVideoMode(platform::VideoMode::Graphics));
        InputDevices devices;
        std::string text(8, ' ');
        EXPECT_FALSE(GraphEntry(*h.pc, devices, 100, 100, std::span<char>(text.data(), 8),
                                platform::PutAction::Xor, 14));
        // No pixel may remain after Esc, so everything the entry drew with Xor has been drawn over
        // again.
        EXPECT_EQ(CountSetPixels(h.pc->video), 0);
    }
}

}  // namespace
}  // namespace viewer
