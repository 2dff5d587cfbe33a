// SPDX-License-Identifier: GPL-3.0-or-later
// torvik run headless on the bundled example: the Print menu's plot outputs write their files
// into the current folder, the real interpreters render them, and the files match the reviewed
// goldens of the example plot.

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/render.h"
#include "tests/support/golden.h"
#include "tests/support/run_configuration.h"
#include "tests/viewer_hardcopy/interpreters.h"
#include "tests/viewer_hardcopy/pcl_decoder.h"

namespace {

namespace fs = std::filesystem;

// `env` holds extra VAR=value words for the run, such as the files behind the printer ports.
fs::path RunTorvik(const std::string& name,
                   const std::string& script,
                   int& status,
                   const std::string& env = "") {
    const fs::path dir = fs::path(TEST_BINARY_DIR) / "viewer_hardcopy_e2e" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(fs::path(EXAMPLES_DIR) / "plotinfo", dir / "plotinfo");
    fs::copy_file(fs::path(EXAMPLES_DIR) / "plotinfo.bin", dir / "plotinfo.bin");
    testsupport::WriteFileBytes(dir / "script", script);
    const std::string command = "cd '" + dir.string() + "' && TORVIK_CONFIG='" +
                                testsupport::RunConfigurationPath(name) + "' " + env +
                                " VPC_BACKEND=headless VPC_SCRIPT=script VPC_LOG=beeps.log "
                                "VPC_TIME=2024-01-01T12:00:00 '" TORVIK_BIN
                                "' plotinfo >stdout.txt 2>stderr.txt";
    const int raw = std::system(command.c_str());
    status = raw >= 0 ? (raw >> 8) & 0xFF : -1;
    return dir;
}

TEST(PrintMenu, PScriptWritesTheExamplePlotAsEps) {
    int status = -1;
    // "p" opens the Print menu, "p" again chooses PScript, Enter on Start writes the page.
    const fs::path dir =
        RunTorvik("pscript", "wait 60\nkey p\nkey p\nkey Enter\nwait 2\nkey Esc\nkey y\n", status);
    ASSERT_EQ(status, 0) << testsupport::ReadFileBytes(dir / "stderr.txt");
    ASSERT_TRUE(fs::exists(dir / "torvik00.ps"));
    const std::string page = testsupport::ReadFileBytes(dir / "torvik00.ps");
    const hardcopytest::Rendering r = hardcopytest::RenderEps(page, dir, 100);
    EXPECT_TRUE(r.ok) << r.messages;
    testsupport::ExpectMatchesGolden("viewer_hardcopy/golden/plotinfo.eps", page);
}

}  // namespace

namespace {

TEST(PrintMenu, HpglWritesTheExamplePlotForAPlotter) {
    int status = -1;
    const fs::path dir =
        RunTorvik("hpgl", "wait 60\nkey p\nkey h\nkey Enter\nwait 2\nkey Esc\nkey y\n", status);
    ASSERT_EQ(status, 0) << testsupport::ReadFileBytes(dir / "stderr.txt");
    ASSERT_TRUE(fs::exists(dir / "torvik00.hgl"));
    const std::string plot = testsupport::ReadFileBytes(dir / "torvik00.hgl");
    const hardcopytest::Rendering r = hardcopytest::RenderHpgl(plot, dir);
    EXPECT_TRUE(r.ok) << r.messages;
    testsupport::ExpectMatchesGolden("viewer_hardcopy/golden/plotinfo.hgl", plot);
}

}  // namespace

namespace {

TEST(PrintMenu, ProfileASetUpAsPclDumpsTheScreenIntoAFile) {
    int status = -1;
    // Config: PCL mono as the type, the output stepped from LPT1 to FILE; Esc brings the Print
    // menu back with printA chosen; "a" dumps.
    std::string script = "wait 60\nkey p\nkey c\n";
    for (int k = 0; k < 6; ++k) {
        script += "key Down\n";
    }
    // The highlight keeps its row across: up from row 6 to "Output file :".
    script += "key Enter\nkey Right\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\n";
    script += "key Enter\nkey Enter\nkey Enter\nkey Esc\n";
    // The snap shows the screen as the Print menu waits, the picture the dump reads.
    script += "snap dump.png\nkey a\nkey Esc\nkey y\n";
    const fs::path dir = RunTorvik("dump", script, status);
    ASSERT_EQ(status, 0) << testsupport::ReadFileBytes(dir / "stderr.txt");
    ASSERT_TRUE(fs::exists(dir / "torvik00.prn"));
    const hardcopytest::PclPicture picture =
        hardcopytest::DecodePcl(testsupport::ReadFileBytes(dir / "torvik00.prn"), 1);
    ASSERT_TRUE(picture.ok);
    platform::RgbImage screen;
    std::string error;
    ASSERT_TRUE(platform::ReadPng((dir / "dump.png").string(), screen, error)) << error;
    // The background is the screen's commonest colour.
    std::map<std::uint32_t, int> counts;
    const auto rgbAt = [&screen](int x, int y) {
        const auto i = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(screen.width) +
                            static_cast<std::size_t>(x));
        return (std::uint32_t{screen.rgb[i]} << 16) | (std::uint32_t{screen.rgb[i + 1]} << 8) |
               screen.rgb[i + 2];
    };
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            ++counts[rgbAt(x, y)];
        }
    }
    std::uint32_t background = 0;
    int most = 0;
    for (const auto& [rgb, n] : counts) {
        if (n > most) {
            most = n;
            background = rgb;
        }
    }
    const auto& rows = picture.planes[0];
    ASSERT_EQ(static_cast<int>(rows.size()), 480 - 19 - 1);  // above the status line
    int mismatches = 0;
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (int x = 0; x < screen.width; ++x) {
            const bool printed = rows[y][static_cast<std::size_t>(x)];
            mismatches += printed != (rgbAt(x, static_cast<int>(y)) != background) ? 1 : 0;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace

namespace {

// Config from the Print menu, the other profile shown, Esc: the menu is back with that
// profile's item chosen, so a bare Enter dumps with it. Profile A prints Portrait on LPT1,
// profile B (shown as LPT2) Landscape; the dot-matrix header's column count tells the two
// pictures apart: 640 screen columns across in Portrait, 460 rows across in Landscape.
TEST(PrintMenu, EnterAfterTheSetUpPrintsWithTheProfileShownLast) {
    int status = -1;
    std::string script = "wait 60\n";
    // To B and out with Esc, Enter; then Config again (it opens on B) back to A, Esc, Enter.
    script += "key p\nkey c\nkey Right\nkey Enter\nkey Esc\nkey Enter\n";
    script += "key p\nkey c\nkey Enter\nkey Esc\nkey Enter\n";
    script += "key Esc\nkey y\n";
    const fs::path dir =
        RunTorvik("profiles", script, status, "VPC_LPT1=lpt1.prn VPC_LPT2=lpt2.prn");
    ASSERT_EQ(status, 0) << testsupport::ReadFileBytes(dir / "stderr.txt");
    const std::string reset = "\x1B@\x11";
    const std::string portrait = "\x1B*\x04\x80\x02";
    const std::string landscape = "\x1B*\x04\xCC\x01";
    const std::string a = testsupport::ReadFileBytes(dir / "lpt1.prn");
    const std::string b = testsupport::ReadFileBytes(dir / "lpt2.prn");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(a.rfind(reset, 0), 0U);
    EXPECT_EQ(b.rfind(reset, 0), 0U);
    EXPECT_EQ(a.find(reset, 1), std::string::npos) << "one dump on LPT1";
    EXPECT_EQ(b.find(reset, 1), std::string::npos) << "one dump on LPT2";
    EXPECT_NE(a.find(portrait), std::string::npos);
    EXPECT_EQ(a.find(landscape), std::string::npos);
    EXPECT_NE(b.find(landscape), std::string::npos);
    EXPECT_EQ(b.find(portrait), std::string::npos);
}

}  // namespace
