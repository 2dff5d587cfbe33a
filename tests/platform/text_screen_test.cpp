// SPDX-License-Identifier: GPL-3.0-or-later
// The text screen: cells, teletype, scroll windows, cursor shapes and adapter answers.

#include "platform/text_screen.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "tests/platform/pc_fixture.h"

namespace {

using platform::Adapter;
using platform::TextCell;
using platform::TextScreen;

// Cell takes the column first and then the row; characters are read one per cell as raw bytes.
std::string RowText(const TextScreen& screen, int row, int from, int count) {
    std::string out;
    for (int col = from; col < from + count; ++col) {
        out.push_back(static_cast<char>(screen.Cell(col, row).ch));
    }
    return out;
}

// From (78,24), "ab" fills the last two cells and "c" wraps, which scrolls the screen up. That
// leaves "ab" on row 23 and "c" at the start of row 24, with the new line in the cleared attribute
// 0x1F. "\r\n" then scrolls again, and "\b" steps back so that "z" overwrites "y".
TEST(TextScreen, TeletypeWrapsAndScrollsWithTheCursorAttribute) {
    TextScreen screen(Adapter::Vga);
    screen.Clear(0x1F);
    screen.SetCursor(78, 24);
    screen.TeletypeString("abc");
    EXPECT_EQ(RowText(screen, 23, 78, 2), "ab");
    EXPECT_EQ(RowText(screen, 24, 0, 1), "c");
    EXPECT_EQ(screen.CursorCol(), 1);
    EXPECT_EQ(screen.CursorRow(), 24);
    EXPECT_EQ(screen.Cell(5, 24).attr, 0x1F);
    screen.TeletypeString("\r\nxy\bz");
    EXPECT_EQ(RowText(screen, 24, 0, 2), "xz");
    EXPECT_EQ(RowText(screen, 23, 0, 1), "c");
}

TEST(TextScreen, ScrollWindowMovesOnlyItsRectangle) {
    TextScreen screen(Adapter::Vga);
    for (int row = 0; row < 5; ++row) {
        screen.WriteCells(0, row, std::string(10, static_cast<char>('0' + row)), 0x07);
    }
    // The arguments read as top, left, bottom, right, lines, attribute. Only rows 1 to 3 and
    // columns 2 to 5 move, and the vacated bottom row is filled with blanks in 0x30.
    screen.ScrollUp(1, 2, 3, 5, 1, 0x30);
    EXPECT_EQ(RowText(screen, 1, 0, 8), "11222211");
    EXPECT_EQ(RowText(screen, 3, 0, 8), "33    33");
    EXPECT_EQ(screen.Cell(2, 3).attr, 0x30);
    screen.ScrollDown(0, 0, 4, 9, 2, 0x07);
    EXPECT_EQ(RowText(screen, 2, 0, 3), "000");
    screen.ScrollUp(0, 0, 24, 79, 0, 0x07);  // 0 lines clears the window
    EXPECT_EQ(RowText(screen, 2, 0, 3), "   ");
}

TEST(TextScreen, CellWritesStopAtTheScreenEnd) {
    TextScreen screen(Adapter::Vga);
    // "z" would fall past the last cell, so it is dropped rather than wrapped to another row.
    screen.WriteCells(78, 24, "xyz", 0x4E);
    EXPECT_EQ(screen.Cell(79, 24), (TextCell{'y', 0x4E}));
    // Recolour changes only attributes, so the untouched cells keep their default blank and its
    // 0x07 beyond the range.
    screen.Recolour(0, 0, 3, 0x70);
    EXPECT_EQ(screen.Cell(2, 0), (TextCell{' ', 0x70}));
    EXPECT_EQ(screen.Cell(3, 0).attr, 0x07);
    screen.SetCell(80, 0, {'!', 0});  // off the screen: ignored
    EXPECT_EQ(screen.Cell(80, 0), TextCell{});
}

TEST(TextScreen, CursorShapesAndAdapterAnswers) {
    TextScreen vga(Adapter::Vga);
    // A start line of 0x20 hides the cursor. Hercules reports a display combination of -1 and a
    // mono equipment flag.
    EXPECT_EQ(vga.Shape(), (platform::CursorShape{6, 7}));
    vga.SetCursorShape({0x20, 0});
    EXPECT_FALSE(vga.IsCursorVisible());
    EXPECT_EQ(vga.AdapterInfo().displayCombination, 8);
    EXPECT_EQ(vga.AdapterInfo().charHeight, 16);
    TextScreen herc(Adapter::Hercules);
    EXPECT_EQ(herc.UnderlineShape(), (platform::CursorShape{12, 13}));
    EXPECT_EQ(herc.AdapterInfo().displayCombination, -1);
    EXPECT_TRUE(herc.AdapterInfo().equipmentMono);
    EXPECT_EQ(herc.AdapterInfo().herculesId, 0);
    EXPECT_EQ(TextScreen(Adapter::Ega).AdapterInfo().egaInfo, 0);
}

// Echo writes rows up to the last one that is not blank, trims trailing blanks but keeps leading
// ones, and prints the empty row 1 as a blank line. Byte C4 appears as the box-drawing character
// in UTF-8.
TEST(TextScreen, EchoAtExitWritesTheUsedRowsAsUtf8) {
    auto pc = platformtest::MakePc("");
    pc->text.WriteCells(0, 0, " Goodbye from TORVIK... ", 0x07);
    pc->text.WriteCells(3, 2, "\xC4\xC4 end", 0x07);
    ::testing::internal::CaptureStdout();
    pc->EchoTextScreen();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), " Goodbye from TORVIK...\n\n   ── end\n");
}

}  // namespace
