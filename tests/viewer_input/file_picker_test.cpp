// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/file_picker.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "tests/support/golden.h"
#include "tests/support/headless_pc.h"
#include "tests/support/temp_dir.h"
#include "viewer/core/input_services.h"
#include "viewer/core/state.h"

namespace viewer {
namespace {

// prefix + number + suffix, appended piece by piece: a chain of + on strings trips a false
// -Wrestrict of GCC 12 at -O3.
std::string Numbered(const char* prefix, int number, const char* suffix = "") {
    std::string name(prefix);
    name.append(std::to_string(number)).append(suffix);
    return name;
}

PickerList ListOf(std::vector<std::string> dirs, std::vector<std::string> files) {
    PickerList list;
    for (const std::string& d : dirs) {
        EXPECT_TRUE(list.names.TryAppend(d));
    }
    list.dirCount = list.Total();
    for (const std::string& f : files) {
        EXPECT_TRUE(list.names.TryAppend(f));
    }
    return list;
}

std::vector<std::string> Names(const PickerList& list) {
    return {list.names.begin(), list.names.end()};
}

TEST(SortNames, SortsEachRangeByCharacterCodes) {
    PickerList list = ListOf({"ZETA", "ALPHA", ".."}, {"b.dat", "a_long_name.dat", "B.DAT", "a"});
    SortNames(list, 0, list.dirCount - 1);
    SortNames(list, list.dirCount, list.Total() - 1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"..", "ALPHA", "ZETA", "B.DAT", "a",
                                                     "a_long_name.dat", "b.dat"}));
    // A larger list in reverse order, and ranges of one entry or none.
    PickerList many;
    for (int i = 499; i >= 0; --i) {
        ASSERT_TRUE(many.names.TryAppend(Numbered("n", 1000 + i)));
    }
    SortNames(many, 0, many.Total() - 1);
    for (int i = 0; i < 500; ++i) {
        EXPECT_EQ(many.Name(i), Numbered("n", 1000 + i));
    }
    SortNames(many, 3, 3);
    SortNames(many, 5, 2);
}

TEST(SpeedSearch, DirectoriesFirstThenFilesAndTabGoesOn) {
    const PickerList list = ListOf({"..", "DATA", "Docs"}, {"d1.dat", "data.rit", "x.dat"});
    // clang-format off
    const struct { int index; const char* text; KeyCode key; bool found; int newIndex;
                   const char* newText; } kCases[] = {
        {5, "",     'd',             true,  1, "d"},    // the first directory, not d1.dat
        {1, "d",    key::kTab,       true,  2, "d"},    // the next name with the same start
        {2, "d",    key::kTab,       true,  3, "d"},    // then the files
        {3, "d",    key::kTab,       true,  4, "d"},
        {4, "d",    key::kTab,       false, 4, "d"},    // nothing after the last
        {0, "d",    'a',             true,  1, "da"},
        {1, "da",   'q',             false, 1, "da"},   // a letter that starts no name
        {1, "da",   key::kBackspace, false, 1, "d"},
        {0, "",     key::kBackspace, false, 0, ""},
        {0, "datadatadata", 'x',     false, 0, "datadatadat"},  // the 12th is replaced, then
                                                               // taken off: no match
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.key));
        int index = c.index;
        std::string text = c.text;
        EXPECT_EQ(SpeedSearch(list, index, text, c.key), c.found);
        EXPECT_EQ(index, c.newIndex);
        EXPECT_EQ(text, c.newText);
    }
}

// The picker works in the current directory: each test makes a folder, enters it, and leaves it
// again afterwards.
class FilePickerTest : public ::testing::Test {
protected:
    testsupport::TempDir dir{"file_picker_"};
    std::filesystem::path previous = std::filesystem::current_path();
    std::unique_ptr<ViewerState> state = std::make_unique<ViewerState>();
    std::string specification = "*.*";
    int sorted = 0;
    int drive = 0;

    void SetUp() override { std::filesystem::current_path(dir.Path()); }
    void TearDown() override { std::filesystem::current_path(previous); }

    void Touch(const std::string& name) { std::ofstream(dir / name) << "x\n"; }
    void Folder(const std::string& name) { std::filesystem::create_directories(dir / name); }

    std::string Pick(const std::string& script) {
        testsupport::HeadlessPc headless(script);
        MouseReset(*headless.pc, state->devices);
        SetButtonCodes(state->devices, key::kLeftButton, key::kRightButton);
        const std::string name =
            FilePicker(*headless.pc, state->devices, specification, sorted, drive);
        screen = ScreenText(*headless.pc);
        return name;
    }
    std::string screen;

    static std::string ScreenText(const platform::Pc& pc) {
        std::string out;
        for (int row = 0; row < platform::kTextRows; ++row) {
            std::string line;
            for (int col = 0; col < platform::kTextCols; ++col) {
                line += static_cast<char>(pc.text.Cell(col, row).ch);
            }
            out += platform::Cp437ToUtf8(line) + "\n";
        }
        return out;
    }
};

TEST_F(FilePickerTest, SortedListingShowsAlphaBeforeZetaAndKeepsLongNamesWhole) {
    Folder("ZETA");
    Folder("ALPHA");
    Touch("a_very_long_measurement_name.dat");
    Touch("z_scan.plt");
    Touch(".hidden");
    // The files of each item of the specification follow those of the item before, so the
    // listing in its own order differs from the sorted one.
    specification = "*.plt,*.dat";
    const std::string unsortedRow =
        "..           ALPHA        ZETA         z_scan.plt   a_very_long_ ";
    const std::string sortedRow =
        "..           ALPHA        ZETA         a_very_long_ z_scan.plt   ";
    // "..", ALPHA, ZETA, then the first file: Right three times and Enter choose it.
    const std::string fourth = "key Right\nkey Right\nkey Right\nkey Enter\n";
    EXPECT_EQ(Pick(fourth), "z_scan.plt");
    EXPECT_NE(screen.find(unsortedRow), std::string::npos) << screen;
    EXPECT_NE(screen.find("Change_Drive Sort_by_Name  File_spec. "), std::string::npos) << screen;
    sorted = 1;
    EXPECT_EQ(Pick(fourth), "a_very_long_measurement_name.dat");
    EXPECT_NE(screen.find(sortedRow), std::string::npos) << screen;
    EXPECT_NE(screen.find("Change_Drive    UnSort     File_spec. "), std::string::npos) << screen;
    EXPECT_EQ(screen.find(".hidden"), std::string::npos);
    // Alt+S switches between the two orders and keeps the choice for the next call.
    EXPECT_EQ(Pick("key Alt+s\n" + fourth), "z_scan.plt");
    EXPECT_EQ(sorted, 0);
    EXPECT_EQ(Pick("key Alt+s\n" + fourth), "a_very_long_measurement_name.dat");
    EXPECT_EQ(sorted, 1);
}

TEST_F(FilePickerTest, DotDotReturnsOntoTheFolderLeft) {
    Folder("AAA");
    Folder("SUB");
    Touch("x1.dat");
    Touch("SUB/inner.dat");
    // SUB is entered, ".." leads back with the cursor on SUB, Right then picks x1.dat.
    EXPECT_EQ(Pick("key Right\nkey Right\nkey Enter\nkey Home\nkey Enter\nkey Right\nkey Enter\n"),
              "x1.dat");
    EXPECT_EQ(std::filesystem::current_path(), dir.Path());
}

TEST_F(FilePickerTest, EnteringAFolderChangesTheCurrentDirectory) {
    Folder("SUB");
    Touch("SUB/inner.dat");
    // The cursor keeps its place on the page: on inner.dat after ".." in the new listing.
    EXPECT_EQ(Pick("key Right\nkey Enter\nkey Enter\n"), "inner.dat");
    EXPECT_EQ(std::filesystem::current_path(), dir.Path() / "SUB");
}

TEST_F(FilePickerTest, ThreePagesOfThreeHundredNames) {
    for (int i = 0; i < 299; ++i) {
        Touch(Numbered("f", 1000 + i, ".dat"));  // with "..": 300 names
    }
    testsupport::HeadlessPc headless("");
    PickerList list;
    ListDirectory(*headless.pc, "*.*", 0, list);
    ASSERT_EQ(list.Total(), 300);
    EXPECT_EQ(LastCell(list, 0), kPickerMore);
    EXPECT_EQ(LastCell(list, 137), kPickerMore);
    EXPECT_EQ(LastCell(list, 274), 26);  // names 274..299 and the typed-name slot
    // PgUp goes to the next page, PgDn to the previous one.
    EXPECT_EQ(Pick("key PgUp\nkey Enter\n"), list.Name(137));
    EXPECT_NE(screen.find("previous... "), std::string::npos);
    EXPECT_EQ(Pick("key PgUp\nkey PgUp\nkey PgUp\nkey Enter\n"), list.Name(274));
    EXPECT_EQ(Pick("key PgUp\nkey PgUp\nkey PgDn\nkey Right\nkey Enter\n"), list.Name(138));
    // "more..." and "previous..." with Enter.
    EXPECT_EQ(Pick("key End\nkey Enter\nkey End\nkey Enter\nkey Home\nkey Enter\nkey Down\n"
                   "key Enter\n"),
              list.Name(137));
}

TEST_F(FilePickerTest, SpeedSearchWithTabMovesTheCursor) {
    Folder("DOCS");
    Touch("d1.dat");
    Touch("data.rit");
    Touch("x.dat");
    EXPECT_EQ(Pick("type d\nkey Tab\nkey Enter\n"), "d1.dat");
    EXPECT_NE(screen.find("Speed search: d "), std::string::npos) << screen;
    EXPECT_EQ(Pick("type da\nkey Enter\n"), "data.rit");
}

TEST_F(FilePickerTest, DownFromColumnFourReachesFileSpec) {
    for (const char* name : {"a.dat", "b.dat", "c.dat", "d.dat", "e.plt"}) {
        Touch(name);
    }
    // Names 0..5 on the first row, the typed-name slot below "..": Down from column 4 goes
    // past the last name onto "File_spec.", where Enter edits the specification.
    EXPECT_EQ(Pick("key Right\nkey Right\nkey Right\nkey Right\nkey Down\nkey Enter\n"
                   "type *.plt\nkey Enter\nkey Home\nkey Right\nkey Enter\n"),
              "e.plt");
    EXPECT_EQ(specification, "*.plt");
}

TEST_F(FilePickerTest, EscReturnsNothingAndTheTypedSlotTakesANewName) {
    Touch("a.dat");
    EXPECT_EQ(Pick("key Right\nkey Esc\n"), "");
    EXPECT_EQ(Pick("key End\ntype new_measurement_01.dat\nkey Enter\n"), "new_measurement_01.dat");
    // Enter on the typed-name slot with nothing typed returns its blank name: a cancel.
    EXPECT_EQ(Pick("key End\nkey Enter\n"), "");
    EXPECT_EQ(Pick("key Alt+s\nkey Right\nkey Enter\n"), "a.dat");
    EXPECT_EQ(sorted, 1);
    EXPECT_NE(screen.find("Change_Drive    UnSort     File_spec. "), std::string::npos);
}

// The mouse (text cells of 8 x 8 pixels) moves the cursor onto the cell under it; the left
// button on the cursor's cell chooses, elsewhere it does nothing; the right button cancels.
TEST_F(FilePickerTest, MouseChoosesTheNameUnderThePointer) {
    Touch("a.dat");
    Touch("b.dat");
    EXPECT_EQ(Pick("click left 210 8\n"), "b.dat");  // column 26: the third cell of row 1
    EXPECT_EQ(Pick("click right 210 8\n"), "");
}

TEST_F(FilePickerTest, DriveSurveyOffersTheRoot) {
    Folder("SUB");
    EXPECT_EQ(Pick("key Alt+d\nkey x\nkey Enter\nkey Esc\n"), "");
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path("/"));
}

TEST_F(FilePickerTest, MoreNamesThanTheListHoldsStopAtItsCapacityWithAMark) {
    for (int i = 0; i < 600; ++i) {
        Touch(Numbered("n", 1000 + i));
    }
    testsupport::HeadlessPc headless("");
    PickerList list;
    ListDirectory(*headless.pc, "*.*", 1, list);
    EXPECT_EQ(list.Total(), kPickerNames);
    EXPECT_TRUE(list.isCut);
    EXPECT_EQ(list.Name(kPickerNames), "");  // the typed-name slot after the last name
    EXPECT_EQ(Pick("key PgUp\nkey PgUp\nkey PgUp\nkey End\nkey Left\nkey Enter\n"), list.Name(510));
    EXPECT_NE(screen.find("*list full*"), std::string::npos);
}

TEST_F(FilePickerTest, ScreenMatchesGolden) {
    Folder("RAW");
    Folder("Refinements");
    for (const char* name : {"pbso4_d1a_2019.prf", "x.p01", "x.r01", "scan1.rit", "scan2.rit",
                             "corundum.plt", "corundum.dat", "PLOTINFO"}) {
        Touch(name);
    }
    sorted = 1;
    EXPECT_EQ(Pick("type s\nkey Tab\nkey Esc\n"), "");
    // The folder's own name differs from run to run: the golden starts at row 1.
    testsupport::ExpectMatchesGolden("viewer_input/golden/file_picker.txt",
                                     screen.substr(screen.find('\n') + 1));
}

}  // namespace
}  // namespace viewer
