// SPDX-License-Identifier: GPL-3.0-or-later
// The full-screen form of vctesd, run headless from a key script (the real executable, as a
// user starts it).

#include "vctesd/form_program.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "tests/support/golden.h"
#include "tests/support/temp_dir.h"
#include "tests/vctesd/quartz_fixture.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

using vctesdtest::kEsd;
using vctesdtest::kVct;
using vctesdtest::TempDir;

// The executable, headless, with a key script.
struct ProgramRun {
    int status;
    std::string out;
    std::string err;
};

// The program runs from dir, so the script and the names typed in it resolve there; all three
// helper files are removed afterwards, so dir.Names() sees only the test's own files.
ProgramRun RunProgram(const TempDir& dir, const std::string& script) {
    WriteFileBytes(dir / "keys.script", script);
    const std::string command = "cd '" + dir.Path().string() +
                                "' && VPC_BACKEND=headless VPC_SCRIPT=keys.script '" +
                                VCTESD_BINARY + "' > stdout.txt 2> stderr.txt";
    const int raw = std::system(command.c_str());
    // If the program did not exit normally, for example because it was killed by a signal, the
    // status is -1.
    ProgramRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFileBytes(dir / "stdout.txt"),
                   ReadFileBytes(dir / "stderr.txt")};
    std::filesystem::remove(dir / "keys.script");
    std::filesystem::remove(dir / "stdout.txt");
    std::filesystem::remove(dir / "stderr.txt");
    return run;
}

TEST(FormProgram, F2ConvertsAndTheFormIsShownAsItShould) {
    TempDir dir;
    WriteFileBytes(dir / "DATA.VCT", kVct);
    // The second Enter in the conversion field opens the pick list; the screen is saved to
    // pick.txt while it is open, and to form.txt after Esc closes it, before F2 converts.
    const ProgramRun run =
        RunProgram(dir,
                   "type DATA\nkey Enter\ntype OUT\nkey Enter\nkey Enter\nwait 1\n"
                   "text pick.txt\nkey Esc\ntext form.txt\nkey F2\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(dir / "OUT.ESD"), kEsd);
    testsupport::ExpectMatchesGolden("vctesd/golden/pick_list.txt",
                                     ReadFileBytes(dir / "pick.txt"));
    testsupport::ExpectMatchesGolden("vctesd/golden/form.txt", ReadFileBytes(dir / "form.txt"));
    // What stays on the screen is also written out as the program ends.
    EXPECT_NE(run.out.find("Output file : OUT"), std::string::npos) << run.out;
}

TEST(FormProgram, EscWritesNothing) {
    TempDir dir;
    WriteFileBytes(dir / "DATA.VCT", kVct);
    // Esc leaves the form after OUT has been typed, so no output is written.
    const ProgramRun run = RunProgram(dir, "type DATA\nkey Enter\ntype OUT\nkey Esc\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"DATA.VCT"}));
    // The form is gone; the title window stays.
    EXPECT_EQ(run.out.find("Output file"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("VCT/ESD File Conversion Programme"), std::string::npos);
}

TEST(FormProgram, MissingOutputNameOrTheInputAsOutputKeepTheForm) {
    TempDir dir;
    WriteFileBytes(dir / "DATA.VCT", kVct);
    // F2 with the output field empty keeps the form open; Down moves to the output field, and
    // naming the input DATA.VCT there is refused before anything is written.
    const ProgramRun run =
        RunProgram(dir,
                   "type DATA\nkey F2\ntext empty.txt\nkey Down\ntype DATA.VCT\nkey F2\n"
                   "text same.txt\nkey Esc\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(ReadFileBytes(dir / "empty.txt").find("Please give the name of the output file."),
              std::string::npos);
    EXPECT_NE(ReadFileBytes(dir / "same.txt").find("The output file would replace the input"),
              std::string::npos);
    EXPECT_EQ(ReadFileBytes(dir / "DATA.VCT"), kVct);
}

TEST(FormProgram, NameWithExtensionIsUsedAsTypedAndAMissingFileKeepsTheForm) {
    TempDir dir;
    WriteFileBytes(dir / "DATA.XY", kVct);
    // DATA.VCT holds text that would not convert to kEsd, so the result at 253 proves DATA.XY was
    // read as typed.
    WriteFileBytes(dir / "DATA.VCT", "not this one");
    // A missing file keeps the user in the form, told so (the script runs out there: status 3).
    const ProgramRun missing =
        RunProgram(dir, "type NOSUCH\nkey Enter\ntype OUT\nkey F2\ntext note.txt\n");
    // The script ends while the form is still open, which gives status 3.
    EXPECT_EQ(missing.status, 3);
    EXPECT_NE(ReadFileBytes(dir / "note.txt").find("File NOSUCH.VCT not found."),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "OUT.ESD"));
    std::filesystem::remove(dir / "note.txt");

    const ProgramRun run = RunProgram(dir, "type DATA.XY\nkey Enter\ntype OUT\nkey F2\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(dir / "OUT.ESD"), kEsd);
}

TEST(FormProgram, PointsWithoutRateAreReportedAfterTheForm) {
    TempDir dir;
    WriteFileBytes(
        dir / "Z.VCT",
        "1\n2\n3\n4\n   5.000   0.010   5.010     t\n  0.00       100  1.00         4\n");
    // The output Z does not collide with the input because its extension becomes .ESD; the report
    // names the input as typed, without the directory that the command line shows.
    const ProgramRun run = RunProgram(dir, "type Z\nkey Enter\ntype Z\nkey F2\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("1 point(s) of Z.VCT (the first is point 1) have a counting time of 0"),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(std::filesystem::exists(dir / "Z.ESD"));
}

TEST(FormProgram, DamagedInputEndsWithTheErrorNumber) {
    TempDir dir;
    // 139 bytes are the four header lines (12 bytes), the title line (46) and the first data line
    // with its newline (81), so 5 of the 7 points remain.
    WriteFileBytes(dir / "DATA.VCT", std::string(kVct).substr(0, 139));
    const ProgramRun run = RunProgram(dir, "type DATA\nkey Enter\ntype OUT\nkey F2\n");
    EXPECT_EQ(run.status, 1);
    // Unlike the command line, this message starts with a capital "Error".
    EXPECT_NE(run.err.find("vctesd: Error 100: DATA.VCT: the file ends after 5 of 7 points"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "OUT.ESD"));
}

// Names are whole (the field shows 12 characters of them) and found in any case; a name two
// files match, none exactly, keeps the form with both named.
TEST(FormProgram, LongNamesInAnyCaseAreConverted) {
    TempDir dir;
    WriteFileBytes(dir / "corundum_long_name.vct", kVct);
    const ProgramRun run = RunProgram(
        dir, "type CORUNDUM_LONG_NAME\nkey Enter\ntype corundum_long_name_out\nkey F2\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(dir / "corundum_long_name_out.ESD"), kEsd);
    // The field shows only the first 12 characters of the typed name, followed by a space, while
    // the files use the whole name.
    EXPECT_NE(run.out.find("Input  file : CORUNDUM_LON "), std::string::npos) << run.out;

    WriteFileBytes(dir / "Data.vct", kVct);
    WriteFileBytes(dir / "data.vct", kVct);
    // "DATA" matches both Data.vct and data.vct and neither exactly; the form stays open with a
    // note, and Esc then ends with status 0.
    const ProgramRun ambiguous =
        RunProgram(dir, "type DATA\nkey Enter\ntype OUT\nkey F2\ntext note.txt\nkey Esc\n");
    EXPECT_EQ(ambiguous.status, 0) << ambiguous.err;
    EXPECT_NE(ReadFileBytes(dir / "note.txt").find("DATA.VCT matches Data.vct and data.vct"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "OUT.ESD"));
}

}  // namespace
