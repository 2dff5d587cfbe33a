// SPDX-License-Identifier: GPL-3.0-or-later
// The file work of vctesd: default extensions, names in any case, the command line.

#include "vctesd/file_conversion.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/golden.h"
#include "tests/support/temp_dir.h"
#include "tests/vctesd/quartz_fixture.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

using vctesdtest::kEsd;
using vctesdtest::kVct;
using vctesdtest::TempDir;

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// The views borrow from args, which lives until the call returns, so they stay valid for all of
// RunCommandLine; both streams collect what the run prints and are returned as strings with the
// exit status.
CliRun RunCli(std::vector<std::string> args) {
    std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream out;
    std::ostringstream err;
    const int status = vctesd::RunCommandLine(views, out, err);
    return {status, out.str(), err.str()};
}

// An extension counts only in the last path component: the dot in "runs.2024" does not stop ".ESD"
// being added, and a trailing dot as in "DATA." counts as an extension, so nothing is added there.
TEST(DefaultExtension, AddedOnlyToANameWithoutOne) {
    EXPECT_EQ(vctesd::WithDefaultExtension("DATA", ".VCT"), "DATA.VCT");
    EXPECT_EQ(vctesd::WithDefaultExtension("DATA.XY", ".VCT"), "DATA.XY");
    EXPECT_EQ(vctesd::WithDefaultExtension("runs.2024/DATA", ".ESD"), "runs.2024/DATA.ESD");
    EXPECT_EQ(vctesd::WithDefaultExtension("DATA.", ".ESD"), "DATA.");
}

TEST(CommandLine, ConvertsBothWaysWithDefaultNames) {
    TempDir dir;
    WriteFileBytes(dir / "DATA.VCT", kVct);
    // "DATA" has no extension, so the input DATA.VCT and the output DATA.ESD are both derived from
    // it.
    const CliRun toEsd = RunCli({"--to-esd", (dir / "DATA").string()});
    ASSERT_EQ(toEsd.status, 0) << toEsd.err;
    EXPECT_EQ(ReadFileBytes(dir / "DATA.ESD"), kEsd);
    // kVct holds 7 count pairs, five on its first data line and two on its second, which is the
    // number the summary reports.
    EXPECT_NE(toEsd.out.find("DATA.ESD: 7 points"), std::string::npos) << toEsd.out;

    // The ESD input is named with its extension and the output "BACK" without one, so the output
    // becomes BACK.VCT.
    const CliRun toVct = RunCli({"--to-vct", (dir / "DATA.ESD").string(), (dir / "BACK").string()});
    ASSERT_EQ(toVct.status, 0) << toVct.err;
    // The expected text shows the round trip does not restore kVct byte for byte: the header lines
    // h1 to h4 become the title and three empty lines, the numbers are reformatted, and there is
    // no final newline.
    EXPECT_EQ(ReadFileBytes(dir / "BACK.VCT"),
              "                                  Quartz, 2 blocks\n\n\n\n"
              "   10.00   0.020   10.12                                       Quartz, 2 blocks\n"
              "  2.00       400  2.00       100  2.00        81  2.00        64  2.00        49\n"
              "  3.00       900  3.00       300");
    // Exactly three files remain, so each conversion leaves no extra or temporary file beside its
    // output.
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"BACK.VCT", "DATA.ESD", "DATA.VCT"}));
}

TEST(CommandLine, FailuresGiveAnErrorNumberAndWriteNothing) {
    TempDir dir;
    WriteFileBytes(dir / "DATA.VCT", kVct);
    std::string damaged = kVct;
    damaged[damaged.size() - 5] = 'x';
    WriteFileBytes(dir / "BAD.VCT", damaged);
    // OLD.ESD is the output of the failing first case and must keep its contents.
    WriteFileBytes(dir / "OLD.ESD", "keep me");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    // Bad data, a missing input, an output equal to the input and an output in a missing directory
    // each give status 1 and an error on stderr; a missing name or an unknown option gives status
    // 2 with the usage text.
    const Case cases[] = {
        {{"--to-esd", (dir / "BAD").string(), (dir / "OLD").string()},
         1,
         "error 106: " + (dir / "BAD.VCT").string() + ": line 7, column 23: the count"},
        {{"--to-esd", (dir / "NONE").string()}, 1, "error 2: "},
        {{"--to-esd", (dir / "DATA.VCT").string(), (dir / "DATA.VCT").string()},
         1,
         "would replace the input file"},
        {{"--to-esd", (dir / "DATA").string(), (dir / "nodir" / "X").string()}, 1, "error 3: "},
        {{"--to-esd"}, 2, "Usage: vctesd"},
        {{"--sideways", "a"}, 2, "Usage: vctesd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.status, c.status);
        // Only a substring of stderr is checked, so the paths and the text after each message are
        // not compared.
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_EQ(ReadFileBytes(dir / "OLD.ESD"), "keep me");
    EXPECT_EQ(ReadFileBytes(dir / "DATA.VCT"), kVct);
    // After all six failures the directory holds only the three files written above.
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"BAD.VCT", "DATA.VCT", "OLD.ESD"}));
    EXPECT_EQ(RunCli({"--help"}).status, 0);
}

TEST(CommandLine, PointsWithoutRateAreReportedAfterTheConversion) {
    TempDir dir;
    WriteFileBytes(dir / "Z.VCT",
                   "1\n2\n3\n4\n   5.000   0.010   5.020     t\n"
                   "  0.00       100  1.00         4  1.00        -3\n");
    // Of the three points, the first has time 0.00 and the third has -3 counts; the run still
    // succeeds and reports both on stdout, naming the input by its full path.
    const CliRun run = RunCli({"--to-esd", (dir / "Z").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("2 point(s) of " + (dir / "Z.VCT").string() +
                           " (the first is point 1) have a counting time of 0 or negative "
                           "counts: written with rate 0.00 and ESD 0.00"),
              std::string::npos)
        << run.out;
    // The middle point, 4 counts in time 1.00, gives rate 4.00 and ESD 2.00, the square root of 4;
    // the two rejected points are written as 0.00.
    EXPECT_NE(ReadFileBytes(dir / "Z.ESD").find("    0.00    0.00    4.00    2.00    0.00    0.00"),
              std::string::npos);
}

// DOS names are case-blind: "scan1" finds scan1.vct, an output name that exists in another case
// is the file replaced, and a name two files match, none exactly, is refused with both named.
TEST(CommandLine, NamesAreFoundWithoutRegardToCase) {
    TempDir dir;
    WriteFileBytes(dir / "scan1.vct", kVct);
    WriteFileBytes(dir / "Scan1.Esd", "old");
    // "SCAN1" matches scan1.vct, and the existing Scan1.Esd is overwritten under its own spelling
    // instead of a new SCAN1.ESD being created.
    const CliRun run = RunCli({"--to-esd", (dir / "SCAN1").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(dir / "Scan1.Esd"), kEsd);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"Scan1.Esd", "scan1.vct"}));

    WriteFileBytes(dir / "SCAN1.VCT", kVct);
    // Once SCAN1.VCT exists, the typed name matches it exactly, and that file is used even though
    // scan1.vct also matches.
    const CliRun exact = RunCli({"--to-esd", (dir / "SCAN1").string(), (dir / "x").string()});
    EXPECT_EQ(exact.status, 0) << exact.err;
    const CliRun ambiguous = RunCli({"--to-esd", (dir / "Scan1").string(), (dir / "y").string()});
    EXPECT_EQ(ambiguous.status, 1);
    // The refused name is shown as typed with ".VCT" added, followed by the two files it matches.
    EXPECT_EQ(ambiguous.err, "vctesd: error 5: " + (dir / "Scan1.VCT").string() + " matches " +
                                 (dir / "SCAN1.VCT").string() + " and " +
                                 (dir / "scan1.vct").string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "y.ESD"));
}

}  // namespace
