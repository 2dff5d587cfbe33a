// SPDX-License-Identifier: GPL-3.0-or-later
// torvik run headless on the bundled example, driven by scripts: the plot in every video mode,
// the angle axis switched to d-spacing, the cursor lines, the exit question; and the same plot
// in a real SDL window under Xvfb.

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render.h"
#include "tests/e2e_plot/snapshot_support.h"
#include "tests/support/golden.h"
#include "tests/support/run_configuration.h"

namespace {

namespace fs = std::filesystem;

using e2eplot::TorvikRun;

fs::path MakeWorkDir(const std::string& name) {
    return e2eplot::MakeExampleDir(name);
}

TorvikRun RunTorvik(const std::string& name,
                    const std::string& script,
                    const std::string& video = "vga") {
    return e2eplot::RunTorvikOnExample(name, script, video);
}

// The title panel's timed wait takes the first `wait`; the plot is up at the first snap.
constexpr const char* kStart = "wait 60\n";
constexpr const char* kEnd = "key Esc\nkey y\n";

void ExpectSnap(const TorvikRun& run, const std::string& snap, const std::string& golden) {
    e2eplot::ExpectSnapMatches(run, snap, golden);
}

TEST(PlotSnapshots, ExamplePlot) {
    const TorvikRun run = RunTorvik("full", std::string(kStart) + "snap full.png\n" + kEnd);
    ExpectSnap(run, "full.png", "example_vga.png");
    EXPECT_NE(run.out.find(" Goodbye from TORVIK..."), std::string::npos);
}

TEST(PlotSnapshots, CtrlGSwitchesTheAngleAxisToDSpacing) {
    const TorvikRun run =
        RunTorvik("ctrlg", std::string(kStart) +
                               "key Ctrl+G\nsnap d.png\nkey Ctrl+G\nsnap back.png\n" + kEnd);
    ExpectSnap(run, "d.png", "example_d_spacing.png");
    // Twice back to 2-theta labels, in place: the same screen as the first plot.
    ExpectSnap(run, "back.png", "example_vga.png");
}

TEST(PlotSnapshots, CursorLines) {
    const TorvikRun run =
        RunTorvik("lines", std::string(kStart) +
                               "key H\nkey V\nkey Left\nkey Left\nkey Up\nsnap lines.png\n" + kEnd);
    ExpectSnap(run, "lines.png", "example_cursor_lines.png");
}

// Dragging with a button held moves the cursor an eighth of the pointer's way: a drag of 80
// pixels ends where a plain move of 10 pixels does, after the same click.
TEST(PlotSnapshots, DragWithAButtonHeldMovesAnEighth) {
    const TorvikRun drag =
        RunTorvik("drag", std::string(kStart) +
                              "mouse 300 200\npress left 300 200\nmouse 380 200\nsnap end.png\n"
                              "up left\n" +
                              kEnd);
    const TorvikRun move = RunTorvik(
        "move", std::string(kStart) +
                    "mouse 300 200\nclick left 300 200\nmouse 310 200\nsnap end.png\n" + kEnd);
    ASSERT_EQ(drag.status, 0) << testsupport::ReadFileBytes(drag.dir / "stderr.txt");
    ASSERT_EQ(move.status, 0) << testsupport::ReadFileBytes(move.dir / "stderr.txt");
    platform::RgbImage dragged;
    platform::RgbImage moved;
    std::string error;
    ASSERT_TRUE(platform::ReadPng((drag.dir / "end.png").string(), dragged, error)) << error;
    ASSERT_TRUE(platform::ReadPng((move.dir / "end.png").string(), moved, error)) << error;
    EXPECT_TRUE(dragged.rgb == moved.rgb);
    // And the drag did move the cursor: the read-out differs from the plot at the start.
    const TorvikRun still = RunTorvik(
        "still", std::string(kStart) + "mouse 300 200\nclick left 300 200\nsnap end.png\n" + kEnd);
    platform::RgbImage start;
    ASSERT_TRUE(platform::ReadPng((still.dir / "end.png").string(), start, error)) << error;
    EXPECT_FALSE(start.rgb == dragged.rgb);
}

TEST(PlotSnapshots, HerculesAndEga) {
    const TorvikRun herc =
        RunTorvik("herc", std::string(kStart) + "snap herc.png\n" + kEnd, "herc");
    ExpectSnap(herc, "herc.png", "example_herc.png");
    const TorvikRun ega = RunTorvik("ega", std::string(kStart) + "snap ega.png\n" + kEnd, "ega");
    ExpectSnap(ega, "ega.png", "example_ega.png");
}

// "No" is remembered, a cancelled question pre-selects "Yes" again; a snap after each answer
// shows the program was still running then.
TEST(PlotSnapshots, ExitQuestionRemembersNoAndForgetsItOnCancel) {
    const TorvikRun run = RunTorvik("exit", std::string(kStart) +
                                                "key Esc\nkey n\nsnap 1.png\n"
                                                "key Esc\nkey Enter\nsnap 2.png\n"
                                                "key Esc\nkey Esc\nsnap 3.png\n"
                                                "key Esc\nkey Enter\n");
    EXPECT_EQ(run.status, 0);
    for (const char* snap : {"1.png", "2.png", "3.png"}) {
        EXPECT_TRUE(fs::exists(run.dir / snap)) << snap;
    }
    EXPECT_NE(run.out.find(" Goodbye from TORVIK..."), std::string::npos);
}

// A file the viewer cannot use is reported on the text screen under "Reading...", the report
// waits for a key, and the viewer then opens the File menu with no data.
TEST(InputReports, UnknownAndDamagedFilesAreReportedAndWaitForAKey) {
    // clang-format off
    const struct { const char* name; const char* content; const char* report; } cases[] = {
        {"unknown", "title\nnot a plot file\n", " Unknown file format"},
        {"damaged", "title\n NO. OF PHASESZ     0\n\n\n\n NPTSZ  100\n", " File reading error: plotinfo"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = MakeWorkDir(std::string("report_") + c.name);
        fs::remove(dir / "plotinfo.bin");
        testsupport::WriteFileBytes(dir / "plotinfo", c.content);
        testsupport::WriteFileBytes(dir / "script",
                                    "text report.txt\nkey Space\nwait 60\nsnap menu.png\nkey e\n");
        const std::string command = "cd '" + dir.string() + "' && TORVIK_CONFIG='" +
                                    testsupport::RunConfigurationPath(dir.filename().string()) +
                                    "' VPC_BACKEND=headless VPC_SCRIPT=script '" TORVIK_BIN
                                    "' >stdout.txt 2>stderr.txt";
        const int raw = std::system(command.c_str());
        EXPECT_EQ((raw >> 8) & 0xFF, 0) << testsupport::ReadFileBytes(dir / "stderr.txt");
        const std::string screen = testsupport::ReadFileBytes(dir / "report.txt");
        EXPECT_NE(screen.find("Reading...  plotinfo"), std::string::npos) << screen;
        EXPECT_NE(screen.find(c.report), std::string::npos) << screen;
        EXPECT_TRUE(fs::exists(dir / "menu.png"));
    }
}

TEST(InputReports, UsageTextForTheHelpSwitch) {
    const fs::path dir = MakeWorkDir("usage");
    const std::string command = "cd '" + dir.string() +
                                "' && VPC_BACKEND=headless VPC_SCRIPT=/dev/null '" TORVIK_BIN
                                "' -h >stdout.txt 2>stderr.txt";
    const int raw = std::system(command.c_str());
    EXPECT_EQ((raw >> 8) & 0xFF, 0);
    const std::string out = testsupport::ReadFileBytes(dir / "stdout.txt");
    EXPECT_NE(out.find("Usage: torvik [plotinfo]"), std::string::npos) << out;
    EXPECT_NE(out.find("                -p - FullProf file: *.prf"), std::string::npos);
}

// torvik on `args` in a fresh folder holding `files` (name, bytes), driven by `script`.
TorvikRun RunTorvikOn(const std::string& name,
                      const std::vector<std::pair<std::string, std::string>>& files,
                      const std::string& args,
                      const std::string& script) {
    TorvikRun run;
    run.dir = fs::path(TEST_BINARY_DIR) / "e2e_plot" / name;
    fs::remove_all(run.dir);
    fs::create_directories(run.dir);
    for (const auto& [file, bytes] : files) {
        testsupport::WriteFileBytes(run.dir / file, bytes);
    }
    testsupport::WriteFileBytes(run.dir / "script", script);
    const std::string command = "cd '" + run.dir.string() + "' && TORVIK_CONFIG='" +
                                testsupport::RunConfigurationPath(name) +
                                "' VPC_BACKEND=headless VPC_SCRIPT=script "
                                "VPC_TIME=2024-01-01T12:00:00 '" TORVIK_BIN "' " +
                                args + " >stdout.txt 2>stderr.txt";
    const int raw = std::system(command.c_str());
    run.status = raw >= 0 ? (raw >> 8) & 0xFF : -1;
    run.out = testsupport::ReadFileBytes(run.dir / "stdout.txt");
    return run;
}

// An X-ray raw file (".rit" is the raw extension by default): 10..49.9 degrees in steps of
// 0.1, a background of 100 k counts and two peaks that move with k.
std::string RawPattern(int k) {
    std::string text = "   10.00    0.10   49.90\n";
    for (int i = 0; i < 400; ++i) {
        const double t = 10.0 + 0.1 * i;
        const double a = t - (20.0 + 3.0 * k);
        const double b = t - (35.0 + 2.0 * k);
        const int counts =
            static_cast<int>(100 * k + 800 * std::exp(-a * a / 0.5) + 500 * std::exp(-b * b / 0.3));
        std::string field = std::to_string(counts);
        text += std::string(8 - field.size(), ' ') + field;
        text += i % 10 == 9 ? "\n" : "";
    }
    return text;
}

// Four raw patterns with their legend; plot 1 then shown as squares at half scale raised by
// 20 (the counts are read with one implied decimal), plot 2 two colours on (from white over
// the background colour to blue), after a redraw from the extension screen.
TEST(PlotSnapshots, FourRawPatternsWithTheirLegendAndSettings) {
    std::vector<std::pair<std::string, std::string>> files;
    for (int k = 1; k <= 4; ++k) {
        files.emplace_back("scan" + std::to_string(k) + ".rit", RawPattern(k));
    }
    const TorvikRun run = RunTorvikOn("raw4", files, "scan1.rit scan2.rit scan3.rit scan4.rit",
                                      std::string(kStart) +
                                          "snap raw4.png\n"
                                          "click left 134 474\nkey s\ntype 0.5\nkey Enter\n"
                                          "click left 134 474\nkey y\ntype 20\nkey Enter\n"
                                          "click left 134 474\nkey t\nkey s\n"
                                          "click left 190 474\nkey c\nkey c\nkey Esc\n"
                                          "key f\nkey c\nkey Esc\nsnap raw4_settings.png\n" +
                                          kEnd);
    ExpectSnap(run, "raw4.png", "raw_four_patterns.png");
    ExpectSnap(run, "raw4_settings.png", "raw_four_patterns_settings.png");
}

TEST(PlotSnapshots, FullProfFile) {
    const std::string prf = testsupport::ReadFileBytes(fs::path(READER_FIXTURES_DIR) / "real" /
                                                       "FullProf620_pbso4_D1A_2019-10-22.prf");
    const TorvikRun run = RunTorvikOn("fullprof", {{"pbso4.prf", prf}}, "pbso4.prf",
                                      std::string(kStart) + "snap prf.png\n" + kEnd);
    ExpectSnap(run, "prf.png", "fullprof_pbso4.png");
}

TEST(PlotSnapshots, GsasPair) {
    const fs::path generated = fs::path(READER_FIXTURES_DIR) / "generated";
    const TorvikRun run = RunTorvikOn("gsas",
                                      {{"x.p01", testsupport::ReadFileBytes(generated / "x.p01")},
                                       {"x.r01", testsupport::ReadFileBytes(generated / "x.r01")}},
                                      "x.p01", std::string(kStart) + "snap gsas.png\n" + kEnd);
    ExpectSnap(run, "gsas.png", "gsas_pair.png");
}

bool HaveTool(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// True when `root` holds `picture` scaled by `scale` somewhere: every pixel of the picture
// equals the top-left pixel of its scale x scale block.
bool ShowsScaled(const platform::RgbImage& root, const platform::RgbImage& picture, int scale) {
    const auto same = [&](int ox, int oy, int x, int y) {
        const auto p = static_cast<std::size_t>((y * picture.width + x) * 3);
        const auto r =
            static_cast<std::size_t>(((oy + y * scale) * root.width + ox + x * scale) * 3);
        return picture.rgb[p] == root.rgb[r] && picture.rgb[p + 1] == root.rgb[r + 1] &&
               picture.rgb[p + 2] == root.rgb[r + 2];
    };
    for (int oy = 0; oy + picture.height * scale <= root.height; ++oy) {
        for (int ox = 0; ox + picture.width * scale <= root.width; ++ox) {
            bool all = true;
            for (int y = 0; y < picture.height && all; ++y) {
                for (int x = 0; x < picture.width && all; ++x) {
                    all = same(ox, oy, x, y);
                }
            }
            if (all) {
                return true;
            }
        }
    }
    return false;
}

// The plot in a real window: the screenshot, scaled back down by the window's whole factor,
// equals the headless snapshot.
TEST(PlotWindow, SdlWindowShowsTheHeadlessPicture) {
    if (!HaveTool("Xvfb") || !HaveTool("xdotool") || !HaveTool("import")) {
        GTEST_SKIP() << "Xvfb, xdotool or imagemagick missing";
    }
    const fs::path dir = MakeWorkDir("sdl");
    // Xvfb picks a free display itself and writes its number to the file.
    const fs::path displayFile = dir / "display.txt";
    const std::string xvfb = "Xvfb -displayfd 3 -screen 0 1400x1000x24 -nolisten tcp 3>'" +
                             displayFile.string() + "' >/dev/null 2>&1 & echo $! > '" +
                             (dir / "xvfb.pid").string() + "'";
    ASSERT_EQ(std::system(xvfb.c_str()), 0);
    std::string number;
    for (int wait = 0; wait < 50 && number.empty(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        number = testsupport::ReadFileBytes(displayFile);
        while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) {
            number.pop_back();
        }
    }
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    const std::string disp = ":" + number;
    // Only the program runs in the background, so $! is its own id, written beside its output.
    const std::string start = "cd '" + dir.string() + "' && { DISPLAY=" + disp +
                              " VPC_BACKEND=sdl VPC_SCALE=2 '" TORVIK_BIN
                              "' plotinfo >stdout.txt 2>stderr.txt & echo $! > torvik.pid; }";
    ASSERT_EQ(std::system(start.c_str()), 0);
    const std::string env = "DISPLAY=" + disp + " ";
    const bool found =
        std::system((env + "timeout 15 xdotool search --sync --classname torvik >/dev/null").c_str()) ==
        0;
    platform::RgbImage golden;
    std::string error;
    ASSERT_TRUE(platform::ReadPng(std::string(TEST_SOURCE_DIR) + "/e2e_plot/golden/example_vga.png",
                                  golden, error))
        << error;
    // The title panel stays about 2.7 seconds; then the plot appears. Look for it for a while.
    bool matched = false;
    for (int attempt = 0; found && attempt < 12 && !matched; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        const fs::path shot = dir / "root.png";
        if (std::system((env + "import -window root '" + shot.string() + "'").c_str()) != 0) {
            continue;
        }
        platform::RgbImage root;
        if (platform::ReadPng(shot.string(), root, error)) {
            matched = ShowsScaled(root, golden, 2);
        }
    }
    std::system(("kill $(cat '" + (dir / "torvik.pid").string() + "') 2>/dev/null").c_str());
    std::system(("kill $(cat '" + (dir / "xvfb.pid").string() + "') 2>/dev/null").c_str());
    ASSERT_TRUE(found) << testsupport::ReadFileBytes(dir / "stderr.txt");
    EXPECT_TRUE(matched) << "the window does not show the headless picture at scale 2";
}

}  // namespace
