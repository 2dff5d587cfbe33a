// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration screens of the plot outputs driven by scripts: Start into numbered files,
// what every number field does with absurd input, and a folder that cannot take the file.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "tests/support/headless_pc.h"
#include "tests/support/temp_dir.h"
#include "tests/viewer_display/display_fixture.h"
#include "tests/viewer_hardcopy/interpreters.h"
#include "viewer/core/screen_mode.h"
#include "viewer/display/layout.h"
#include "viewer/hardcopy/hpgl.h"
#include "viewer/hardcopy/postscript.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;

// The dialogues write into the current folder; the run goes back to where it started.
struct DialogRun {
    fs::path home = fs::current_path();
    std::unique_ptr<testsupport::HeadlessPc> headless;
    std::unique_ptr<ViewerState> state;

    DialogRun() = default;
    DialogRun(DialogRun&&) = default;
    DialogRun& operator=(DialogRun&&) = delete;
    ~DialogRun() {
        std::error_code ignored;
        fs::current_path(home, ignored);
    }
};

// A plot laid out in graphics mode, then the text screen the dialogues run on.
DialogRun StartDialogRun(const std::string& script, const fs::path& folder) {
    DialogRun run;
    run.headless = std::make_unique<testsupport::HeadlessPc>(script);
    platform::Pc& pc = *run.headless->pc;
    pc.SetVideoMode(platform::VideoMode::Graphics);
    run.state = testing::MakeState(pc);
    EnterTextScreen(pc, *run.state);
    EXPECT_TRUE(pc.dos.ChangeDirectory(folder.string()));
    return run;
}

void ExpectPrintable(const std::string& bytes, const testsupport::TempDir& dir) {
    EXPECT_EQ(bytes.find('*'), std::string::npos);
    EXPECT_EQ(bytes.find("nan"), std::string::npos);
    const hardcopytest::Rendering r = hardcopytest::RenderEps(bytes, dir.Path());
    EXPECT_TRUE(r.ok) << r.messages;
}

TEST(PostScriptDialog, StartTwiceWritesTorvik00ThenTorvik01) {
    testsupport::TempDir dir("psdlg_");
    DialogRun run = StartDialogRun("key Enter\nkey Enter\n", dir.Path());
    testsupport::WriteFileBytes(dir.Path() / "other.ps", "not ours");
    PostScriptDialog(*run.headless->pc, *run.state);
    PostScriptDialog(*run.headless->pc, *run.state);
    ASSERT_TRUE(fs::exists(dir.Path() / "torvik00.ps"));
    ASSERT_TRUE(fs::exists(dir.Path() / "torvik01.ps"));
    EXPECT_FALSE(fs::exists(dir.Path() / "torvik02.ps"));
    const std::string page = testsupport::ReadFileBytes(dir.Path() / "torvik00.ps");
    EXPECT_EQ(page.rfind("%!PS-Adobe-3.0 EPSF-3.0\r\n", 0), 0U);
    ExpectPrintable(page, dir);
    EXPECT_EQ(run.headless->Beeps(), "");
}

TEST(PostScriptDialog, CancelAndEscWriteNothingAndOrientationSwitchesProfile) {
    testsupport::TempDir dir("psdlg_");
    // Down to Cancel; then Esc after turning the page upright.
    DialogRun run =
        StartDialogRun("key Down\nkey Enter\nkey Down\nkey Down\nkey Space\nkey Esc\n", dir.Path());
    PostScriptDialog(*run.headless->pc, *run.state);
    EXPECT_EQ(run.state->plotter.psProfile, 2);
    PostScriptDialog(*run.headless->pc, *run.state);
    EXPECT_EQ(run.state->plotter.psProfile, 3);
    EXPECT_EQ(run.state->plotter.orientation[3], 1);
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST(PostScriptDialog, AFolderThatRefusesTheFileLeavesNothingAndBeeps) {
    testsupport::TempDir dir("psdlg_");
    const fs::path gone = dir.Path() / "gone";
    fs::create_directories(gone);
    DialogRun run = StartDialogRun("key Enter\n", gone);
    fs::remove(gone);
    PostScriptDialog(*run.headless->pc, *run.state);
    EXPECT_TRUE(fs::is_empty(dir.Path()));
    EXPECT_NE(run.headless->Beeps().find("beep 3333 10"), std::string::npos);
}

// Each layout field and label distance of both screens takes a huge, a negative, an empty and
// a letter entry; an empty or unreadable entry is edited again and Esc keeps the old value.
// Start must then write a file its interpreter renders, with no asterisks.
TEST(PlotDialogs, EveryNumberFieldSurvivesAbsurdInput) {
    struct Input {
        const char* name;
        const char* keys;  // after the field is selected; the first key starts the edit
    };
    const Input inputs[] = {
        {"huge", "type 99999999\nkey Enter\n"},
        {"negative", "type -9.9\nkey Enter\n"},
        {"empty", "key .\nkey Backspace\nkey Enter\nkey Esc\n"},
        {"letter", "type 1a\nkey Enter\nkey Esc\n"},
        {"zero", "type 0\nkey Enter\n"},
    };
    struct Screen {
        const char* name;
        void (*dialog)(platform::Pc&, ViewerState&);
        int firstField;
        int lastField;
        const char* file;
    };
    const Screen screens[] = {
        {"PostScript", &PostScriptDialog, 4, 11, "torvik00.ps"},
        {"HP-GL", &HpglDialog, 5, 12, "torvik00.hgl"},
    };
    testsupport::TempDir dir("plotdlg_");
    for (const Screen& screen : screens) {
        for (int field = screen.firstField; field <= screen.lastField; ++field) {
            for (const Input& input : inputs) {
                SCOPED_TRACE(std::string(screen.name) + ": " + input.name + " in field " +
                             std::to_string(field));
                std::string script;
                for (int k = 0; k < field; ++k) {
                    script += "key Down\n";
                }
                script += input.keys;
                // A size, margin, pen or character height too large for the configuration
                // file is edited again; the first character stays, a Backspace takes it.
                if (std::string(input.name) == "huge" && field < screen.lastField - 1) {
                    script += "key Backspace\ntype 5\nkey Enter\n";
                }
                for (int k = 0; k < field; ++k) {
                    script += "key Up\n";
                }
                script += "key Enter\n";
                const fs::path folder =
                    dir.Path() / (std::string(screen.name) + std::to_string(field) + input.name);
                fs::create_directories(folder);
                DialogRun run = StartDialogRun(script, folder);
                screen.dialog(*run.headless->pc, *run.state);
                ASSERT_TRUE(fs::exists(folder / screen.file));
                const std::string bytes = testsupport::ReadFileBytes(folder / screen.file);
                EXPECT_EQ(bytes.find('*'), std::string::npos);
                EXPECT_EQ(bytes.find("nan"), std::string::npos);
                const hardcopytest::Rendering r = screen.dialog == &HpglDialog
                                                      ? hardcopytest::RenderHpgl(bytes, dir.Path())
                                                      : hardcopytest::RenderEps(bytes, dir.Path());
                EXPECT_TRUE(r.ok) << r.messages;
            }
        }
    }
}

std::string Cells(const platform::Pc& pc, int column, int row, int width) {
    std::string text;
    for (int k = 0; k < width; ++k) {
        text.push_back(static_cast<char>(pc.text.Cell(column + k, row).ch));
    }
    return text;
}

// An edited label distance stays in its cell as it was typed until the next redraw; the
// proposed ones are written F4.1 and F8.0.
TEST(PostScriptDialog, EditedLabelDistancesStayAsTyped) {
    testsupport::TempDir dir("psdlg_");
    std::string script;
    for (int k = 0; k < 10; ++k) {
        script += "key Down\n";
    }
    script += "type .001\nkey Enter\nkey Down\ntype 2.5E3\nkey Enter\nkey Esc\n";
    DialogRun run = StartDialogRun(script, dir.Path());
    PostScriptDialog(*run.headless->pc, *run.state);
    const platform::Pc& pc = *run.headless->pc;
    EXPECT_EQ(Cells(pc, 40, 21, 4), ".001");
    EXPECT_EQ(Cells(pc, 40, 22, 8), "2.5E3   ");

    // Esc in the middle of an entry keeps the value, and the cell shows it again: 100 degrees
    // and 1000 counts on 9 x 5.9 inches give 20 degrees and 200 counts.
    script.clear();
    for (int k = 0; k < 10; ++k) {
        script += "key Down\n";
    }
    script += "type 7\nkey Esc\nkey Down\ntype 9\nkey Esc\nkey Esc\n";
    DialogRun again = StartDialogRun(script, dir.Path());
    PostScriptDialog(*again.headless->pc, *again.state);
    EXPECT_EQ(Cells(*again.headless->pc, 40, 21, 4), "20.0");
    EXPECT_EQ(Cells(*again.headless->pc, 40, 22, 8), "    200.");
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST(HpglDialog, DownReachesTheLastFieldAndTheLaserJetWritesLjFiles) {
    testsupport::TempDir dir("hpgldlg_");
    // Thirteen Downs stop on the intensity label distance, which then takes 500; nine Ups lead
    // to Device, which a Space turns to LaserJet; three more to Start.
    std::string script;
    for (int k = 0; k < 13; ++k) {
        script += "key Down\n";
    }
    script += "type 500\nkey Enter\n";
    for (int k = 0; k < 9; ++k) {
        script += "key Up\n";
    }
    script += "key Space\nkey Up\nkey Up\nkey Up\nkey Enter\n";
    DialogRun run = StartDialogRun(script, dir.Path());
    HpglDialog(*run.headless->pc, *run.state);
    EXPECT_EQ(run.state->plotter.hpglDevice, 1);
    ASSERT_TRUE(fs::exists(dir.Path() / "torvik00.lj"));
    const std::string stream = testsupport::ReadFileBytes(dir.Path() / "torvik00.lj");
    EXPECT_EQ(stream.rfind("\x1B"
                           "E",
                           0),
              0U);
    // Labels every 500 counts: 0, 500, 1000.
    EXPECT_NE(stream.find("LB 500\x03;"), std::string::npos);
    EXPECT_EQ(stream.find("LB 200\x03;"), std::string::npos);
}

}  // namespace
}  // namespace viewer

namespace viewer {
namespace {

// The output cell stepped once to LPT1: a port whose sink is a file gets the page; one whose
// command fails beeps and nothing is left behind as if it had worked.
TEST(PostScriptDialog, PortsTakeThePageOrBeepWhenTheirSinkFails) {
    testsupport::TempDir dir("psport_");
    const std::string script =
        "key Down\nkey Down\nkey Space\nkey Up\nkey Up\nkey Enter\n"
        "key Enter\n";
    DialogRun run = StartDialogRun(script, dir.Path());
    platform::Pc& pc = *run.headless->pc;
    pc.ports.SetTarget(platform::Port::Lpt1, (dir.Path() / "lpt1.out").string());
    PostScriptDialog(pc, *run.state);
    EXPECT_EQ(run.state->plotter.psOutput, 1);
    const std::string page = testsupport::ReadFileBytes(dir.Path() / "lpt1.out");
    EXPECT_EQ(page.rfind("%!PS-Adobe-3.0 EPSF-3.0\r\n", 0), 0U);
    EXPECT_EQ(run.headless->Beeps(), "");

    pc.ports.SetTarget(platform::Port::Lpt1, "|exit 3");
    PostScriptDialog(pc, *run.state);
    EXPECT_NE(run.headless->Beeps().find("beep 3333 10"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.Path() / "torvik00.ps"));
}

}  // namespace
}  // namespace viewer
