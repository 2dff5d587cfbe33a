// SPDX-License-Identifier: GPL-3.0-or-later
// The form toolkit on a headless virtual PC driven by inline key scripts.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "vctesd/crt.h"
#include "vctesd/fields.h"
#include "vctesd/form_key.h"
#include "vctesd/input_form.h"
#include "vctesd/pick_list.h"
#include "vctesd/text_window.h"

namespace {

using platform::TextCell;
using vctesd::Crt;

std::unique_ptr<platform::Pc> MakePc(const std::string& script) {
    platform::PcOptions options;
    options.backend = "headless";
    options.video = "vga";
    options.scriptText = script;
    std::string error;
    int status = 0;
    auto pc = platform::Pc::Create(options, error, status);
    EXPECT_TRUE(pc) << error;
    return pc;
}

std::vector<TextCell> Snapshot(const platform::Pc& pc) {
    return {pc.text.Cells().begin(), pc.text.Cells().end()};
}

// Fills the screen with a pattern of characters and attributes, so that restoring shows.
void FillScreen(platform::Pc& pc) {
    for (int row = 0; row < 25; ++row) {
        for (int col = 0; col < 80; ++col) {
            pc.text.SetCell(col, row,
                            {static_cast<std::uint8_t>('A' + (row + col) % 26),
                             static_cast<std::uint8_t>(0x10 + (col % 7))});
        }
    }
}

TEST(ScreenDetection, AdapterCellHeightRowsAndSegment) {
    struct Case {
        const char* name;
        platform::AdapterReport report;
        const char* portable;
        int adapter;
        int cellHeight;
        int rows;
        int segment;
    };
    platform::AdapterReport vga;  // display combination 8, 16 scan lines
    vga.displayCombination = 8;
    vga.egaInfo = 0;
    platform::AdapterReport ega;
    ega.egaInfo = 0;
    ega.charHeight = 14;
    platform::AdapterReport hercules;
    hercules.equipmentMono = true;
    hercules.herculesId = 0;
    hercules.charHeight = 14;
    platform::AdapterReport mda;
    mda.equipmentMono = true;
    mda.charHeight = 14;
    platform::AdapterReport cga;
    platform::AdapterReport vga8 = vga;
    vga8.charHeight = 8;
    // clang-format off
    const Case cases[] = {
        {"VGA",             vga,      nullptr, 9,  16, 25, 0xB800},
        {"VGA portable",    vga,      "T",     10, 16, 25, 0xB000},
        {"lower-case t",    vga,      "t",     9,  16, 25, 0xB800},
        {"VGA 8-line font", vga8,     nullptr, 9,  8,  50, 0xB800},
        {"EGA",             ega,      nullptr, 2,  14, 25, 0xB800},
        {"EGA portable",    ega,      "T",     3,  14, 25, 0xB000},
        {"Hercules",        hercules, nullptr, 4,  14, 25, 0xB000},
        {"MDA",             mda,      nullptr, 8,  14, 25, 0xB000},
        {"CGA",             cga,      nullptr, 1,  8,  25, 0xB800},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vctesd::ScreenInfo info = vctesd::DetectScreen(c.report, c.portable);
        EXPECT_EQ(info.videoAdapter, c.adapter);
        EXPECT_EQ(info.cellHeight, c.cellHeight);
        EXPECT_EQ(info.rows, c.rows);
        EXPECT_EQ(info.videoSegment, c.segment);
        EXPECT_EQ(info.underline.start, c.cellHeight - 2);
        EXPECT_EQ(info.block.end, c.cellHeight - 1);
    }
}

TEST(FormKey, ExtendedKeysMapToOneByte) {
    // clang-format off
    const std::pair<int, int> cases[] = {
        {59, 128}, {60, 129}, {68, 137},  // F1, F2, F10
        {84, 138}, {113, 167},            // Shift-F1, Alt-F10
        {133, 168}, {140, 175},           // F11, Alt-F12
        {120, 176}, {129, 185},           // Alt-1, Alt-0
        {30, 186}, {48, 187}, {44, 211},  // Alt-A, Alt-B, Alt-Z
        {72, 212}, {80, 213}, {75, 214}, {77, 215},
        {71, 216}, {79, 217}, {73, 218}, {81, 219},
        {131, 220}, {130, 221},
        {115, 222}, {116, 223}, {119, 224}, {117, 225}, {132, 226}, {118, 227},
        {15, 228}, {82, 229}, {83, 230}, {114, 231},
        {1, 0}, {141, 0}, {57, 0},
    };
    // clang-format on
    for (const auto& [scan, formKey] : cases) {
        SCOPED_TRACE(scan);
        EXPECT_EQ(vctesd::MapScanCode(scan), formKey);
    }
}

TEST(TextWindow, MovedLeftAtColumn70AndCloseRestoresTheScreenExactly) {
    auto pc = MakePc("");
    Crt crt(*pc);
    FillScreen(*pc);
    const auto before = Snapshot(*pc);
    vctesd::WindowStyle style;
    vctesd::TextWindow window(crt, 34, 6, style);
    crt.GotoXY(70, 3);
    window.Show();
    EXPECT_EQ(window.Left(), 47);
    EXPECT_EQ(window.Right(), 80);
    EXPECT_EQ(window.Top(), 3);
    EXPECT_EQ(window.Bottom(), 8);
    // Touching the right edge: no shadow columns, but the row below is shaded up to the edge.
    EXPECT_EQ(pc->text.Cell(48, 8).attr, 0x07);  // column 49, row 9 (left + 2)
    EXPECT_EQ(pc->text.Cell(47, 8).attr, before[8 * 80 + 47].attr);
    EXPECT_EQ(pc->text.Cell(79, 8).attr, 0x07);
    EXPECT_EQ(pc->text.Cell(48, 8).ch, before[8 * 80 + 48].ch);  // characters stay
    // The interior is the output window, cleared in the text attribute.
    EXPECT_EQ(crt.WindowLeft(), 48);
    EXPECT_EQ(crt.WindowTop(), 4);
    EXPECT_EQ(pc->text.Cell(50, 5), (TextCell{' ', 0x79}));
    EXPECT_EQ(pc->text.Cell(46, 2).ch, 0xC9);
    EXPECT_EQ(pc->text.Cell(79, 7).ch, 0xBC);
    window.Close();
    EXPECT_EQ(Snapshot(*pc), before);
    EXPECT_EQ(window.Top(), 0);
    EXPECT_EQ(window.Bottom(), 6);
    EXPECT_EQ(window.Right(), 34);
    EXPECT_EQ(crt.WhereX(), 70);
    EXPECT_EQ(crt.WhereY(), 3);
}

TEST(TextWindow, ShadowIsCutAtTheBottomAndRightEdges) {
    auto pc = MakePc("");
    Crt crt(*pc);
    FillScreen(*pc);
    const auto before = Snapshot(*pc);
    vctesd::WindowStyle style;
    vctesd::TextWindow window(crt, 10, 4, style);
    crt.GotoXY(75, 24);  // moved to columns 71..80, rows 22..25
    window.Show();
    EXPECT_EQ(window.Left(), 71);
    EXPECT_EQ(window.Top(), 22);
    for (int col = 0; col < 70; ++col) {
        EXPECT_EQ(pc->text.Cell(col, 20), before[20 * 80 + col]) << col;  // row above untouched
    }
    EXPECT_EQ(pc->text.Cell(69, 22), before[22 * 80 + 69]);  // left of the window untouched
    window.Close();
    EXPECT_EQ(Snapshot(*pc), before);

    // A window in the middle: two shadow columns and one row, offset by one row and two
    // columns.
    window.Show();  // at the cursor again
    window.Close();
    crt.GotoXY(11, 6);
    window.Show();
    EXPECT_EQ(pc->text.Cell(20, 6).attr, 0x07);  // column 21 (right + 1), row 7
    EXPECT_EQ(pc->text.Cell(21, 9).attr, 0x07);  // column 22 (right + 2), row 10 (below)
    EXPECT_NE(pc->text.Cell(20, 5).attr, 0x07);  // the top row casts none
    EXPECT_EQ(pc->text.Cell(12, 9).attr, 0x07);  // row 10, column left + 2
    EXPECT_NE(pc->text.Cell(11, 9).attr, 0x07);  // column left + 1 is not shaded
    EXPECT_EQ(pc->text.Cell(21, 9 + 1), before[10 * 80 + 21]);  // nothing two rows below
    window.Close();
    EXPECT_EQ(Snapshot(*pc), before);
}

TEST(TextWindow, TitleIsCentredByTheIntegerFormula) {
    auto pc = MakePc("");
    Crt crt(*pc);
    vctesd::WindowStyle style;
    style.title = "ABCD";  // even length
    style.bottomText = "xy";
    style.bottomAlign = 2;
    vctesd::TextWindow window(crt, 11, 3, style);  // odd width: columns 1..11
    crt.GotoXY(1, 1);
    window.Show();
    // left + (right - length - left) div 2 + 1 = 1 + (11 - 4 - 1) / 2 + 1 = 5
    EXPECT_EQ(pc->text.Cell(4, 0), (TextCell{'A', 0x7F}));
    EXPECT_EQ(pc->text.Cell(7, 0).ch, 'D');
    EXPECT_EQ(pc->text.Cell(8, 2).ch, 'x');  // right-aligned: column right - length = 9
    EXPECT_EQ(pc->text.Cell(10, 2).ch, 0xBC);
}

struct PickCase {
    const char* keys;
    int result;
    int current;
};

TEST(PickList, HotKeysArrowsAndEsc) {
    // clang-format off
    const PickCase cases[] = {
        {"key e\n",                2, 2},
        {"key V\n",                1, 1},
        {"key Up\nkey Enter\n",    2, 2},  // Up on the first item wraps to the last
        {"key Down\nkey Down\nkey Enter\n", 1, 1},
        {"key End\nkey Esc\n",     0, 1},  // Esc puts back the item current at the start
        {"key x\nkey h\nkey Enter\n", 1, 1},  // no hot key; H is not an arrow here
    };
    // clang-format on
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.keys);
        auto pc = MakePc(c.keys);
        Crt crt(*pc);
        vctesd::WindowStyle style;
        style.title = " Input info ";
        vctesd::PickList list(crt, "VCT to ESD|ESD to VCT", style);
        EXPECT_EQ(list.HotKey(1), 'V');
        EXPECT_EQ(list.HotKey(2), 'E');
        EXPECT_EQ(list.Window().Width(), 14);
        list.Show();
        const auto start = pc->clock.NowMicros();
        EXPECT_EQ(list.Run(), c.result);
        EXPECT_EQ(list.Current(), c.current);
        if (std::string(c.keys) == "key e\n") {
            // The chosen item stays highlighted for a quarter of a second.
            EXPECT_GE(pc->clock.NowMicros() - start, 250000);
            EXPECT_EQ(pc->text.Cell(list.Window().Left(), list.Window().Top() + 1).attr, 0x0E);
        }
        list.Close();
    }
}

TEST(PickList, ItemsWithoutMarkTakeTheFirstFreeLetter) {
    auto pc = MakePc("");
    Crt crt(*pc);
    vctesd::PickList list(crt, "|Alpha|^Beta|Another|Bravo|aaa", vctesd::WindowStyle{});
    ASSERT_EQ(list.ItemCount(), 5);
    EXPECT_EQ(list.HotKey(1), 'A');
    EXPECT_EQ(list.HotKey(2), 'B');
    EXPECT_EQ(list.HotKey(3), 'n');
    EXPECT_EQ(list.HotKey(4), 'r');
    EXPECT_EQ(list.HotKey(5), 'a');  // every letter taken: the last one
    EXPECT_EQ(list.ItemText(2), "Beta");
}

TEST(LineEditor, KeysChangeTheTextAsTheyShould) {
    struct Case {
        const char* start;
        int width;
        const char* keys;
        const char* result;
        int leavingKey;
    };
    // clang-format off
    const Case cases[] = {
        {"OLD",  12, "type x\nkey Enter\n",                        "x",    13},   // first key replaces
        {"OLD",  12, "key Right\ntype x\nkey Enter\n",             "OxD",  13},   // then overwrite
        {"OLD",  12, "key Ins\nkey Right\ntype x\nkey Enter\n",    "OxLD", 13},   // insert mode
        {"ABC",  3,  "key Ins\nkey End\ntype x\nkey F2\n",         "ABC",  129},  // full field
        {"OLD",  12, "type new\nkey Esc\n",                        "OLD",  27},
        {"OLD",  12, "key End\nkey Backspace\nkey Down\n",         "OL",   213},
        {"OLD",  12, "type ab\nkey Ctrl+R\nkey Del\nkey Up\n",     "LD",   212},
        {"OLD",  12, "key Right\nkey Ctrl+Y\ntype q\nkey Enter\n", "q",    13},
        {"",     4,  "type abcdef\nkey Home\nkey Del\nkey Enter\n","bcd",  13},   // full: no more
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        auto pc = MakePc(c.keys);
        Crt crt(*pc);
        std::string text = c.start;
        EXPECT_EQ(vctesd::EditLine(crt, text, 10, 5, c.width, c.width), c.leavingKey);
        EXPECT_EQ(text, c.result);
    }
}

// A name longer than its field is kept whole; the field scrolls so that the cursor stays in it.
TEST(LineEditor, TextLongerThanTheFieldScrollsAndIsKeptWhole) {
    struct Case {
        const char* start;
        const char* keys;
        const char* result;
        const char* shown;  // the 12 columns of the field at the last key
    };
    // clang-format off
    const Case cases[] = {
        {"",   "type corundum_long_name\nkey Enter\n",     "corundum_long_name", "m_long_name "},
        {"corundum_long_name", "key End\nkey Backspace\nkey Home\nkey Enter\n",
                                                            "corundum_long_nam",  "corundum_lon"},
        {"corundum_long_name", "key End\nkey Left\nkey Left\nkey Home\nkey Right\nkey Enter\n",
                                                            "corundum_long_name", "corundum_lon"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        auto pc = MakePc(c.keys);
        Crt crt(*pc);
        std::string text = c.start;
        EXPECT_EQ(vctesd::EditLine(crt, text, 10, 5, 12, 255), vctesd::kKeyEnter);
        EXPECT_EQ(text, c.result);
        std::string shown;
        for (int col = 9; col < 21; ++col) {
            shown += static_cast<char>(pc->text.Cell(col, 4).ch);
        }
        EXPECT_EQ(shown, c.shown);
    }
    // The field shows the head of a long name, and its record holds the whole name.
    auto pc = MakePc("");
    Crt crt(*pc);
    vctesd::StringField field(2, 2, "In : ", 12, 255);
    EXPECT_EQ(field.DataSize(), 256);
    std::vector<std::uint8_t> data(256, 0);
    const std::string name = "a_name_of_forty_characters_for_the_form";
    data[0] = static_cast<std::uint8_t>(name.size());
    std::copy(name.begin(), name.end(), data.begin() + 1);
    field.SetData(data);
    EXPECT_EQ(field.Value(), name);
    std::vector<std::uint8_t> back(256, 0);
    field.GetData(back);
    EXPECT_EQ(back, data);
}

TEST(InputForm, EnterWalksTheRingAndDataComeBackInRecordOrder) {
    auto pc = MakePc(
        "type in.vct\nkey Enter\ntype out\nkey Down\nkey Enter\nkey e\nkey Up\nkey Up\n"
        "key End\ntype 2\nkey F2\n");
    Crt crt(*pc);
    vctesd::WindowStyle pickStyle;
    pickStyle.title = " Input info ";
    vctesd::PickList list(crt, "VCT to ESD|ESD to VCT", pickStyle);
    vctesd::WindowStyle style;
    style.highlightAttr = 0x74;
    vctesd::InputForm form(crt, 34, 6, style);
    form.Add(std::make_unique<vctesd::StringField>(2, 2, "Input  file : ", 12));
    form.Add(std::make_unique<vctesd::StringField>(2, 3, "Output file : ", 12));
    form.Add(std::make_unique<vctesd::ChoiceField>(2, 4, "Conversion  : ", list));
    ASSERT_EQ(form.DataSize(), 27);
    std::vector<std::uint8_t> record(27, 0);
    record[26] = 1;
    form.SetData(record);
    crt.GotoXY(6, 7);
    form.Show();
    EXPECT_EQ(form.Run(), vctesd::kKeyF2);
    form.GetData(record);
    EXPECT_EQ(record[0], 6);
    EXPECT_EQ(std::string(record.begin() + 1, record.begin() + 7), "in.vct");
    EXPECT_EQ(record[13], 4);  // "out" and the "2" typed after End on the second visit
    EXPECT_EQ(std::string(record.begin() + 14, record.begin() + 18), "out2");
    EXPECT_EQ(record[26], 2);
    form.Done();
}

}  // namespace
