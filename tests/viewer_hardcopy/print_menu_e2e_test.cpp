// torvik run headless on the bundled example: the Print menu's plot outputs write their files
// into the current folder, the real interpreters render them, and the files match the reviewed
// goldens of the example plot.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/golden.h"
#include "tests/viewer_hardcopy/interpreters.h"

namespace {

namespace fs = std::filesystem;

fs::path RunTorvik(const std::string& name, const std::string& script, int& status) {
    const fs::path dir = fs::path(TEST_BINARY_DIR) / "viewer_hardcopy_e2e" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(fs::path(EXAMPLES_DIR) / "plotinfo", dir / "plotinfo");
    fs::copy_file(fs::path(EXAMPLES_DIR) / "plotinfo.bin", dir / "plotinfo.bin");
    testsupport::WriteFileBytes(dir / "script", script);
    const std::string command = "cd '" + dir.string() +
                                "' && VPC_BACKEND=headless VPC_SCRIPT=script VPC_LOG=beeps.log "
                                "VPC_TIME=2024-01-01T12:00:00 '" TORVIK_BIN
                                "' plotinfo >stdout.txt 2>stderr.txt";
    const int raw = std::system(command.c_str());
    status = raw >= 0 ? (raw >> 8) & 0xFF : -1;
    return dir;
}

TEST(PrintMenu, PScriptWritesTheExamplePlotAsEps) {
    int status = -1;
    // "p" opens the Print menu, "p" again chooses PScript, Enter on Start writes the page.
    const fs::path dir = RunTorvik("pscript", "wait 60\nkey p\nkey p\nkey Enter\nwait 2\nkey Esc\nkey y\n", status);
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
