// SPDX-License-Identifier: GPL-3.0-or-later

#include "strategy/meridos.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/golden.h"
#include "tests/support/temp_dir.h"

namespace strategy {
namespace {

namespace fs = std::filesystem;

RunClock FixedClock() {
    return {14, 7, 2, 3, 2026};
}

// A run in a directory of its own, with the answers piped in.
class MeridosRun : public ::testing::Test {
protected:
    int Run(const std::string& answers) {
        std::istringstream in(answers);
        std::ostringstream out;
        std::ostringstream errors;
        Console console(in, out);
        auto state = std::make_unique<MeridosState>();
        const int status = RunMeridos(console, errors, dir_.Path(), FixedClock, *state);
        console_ = out.str();
        errors_ = errors.str();
        return status;
    }

    std::string File(const char* name) const { return testsupport::ReadFileBytes(dir_ / name); }
    bool Exists(const char* name) const { return fs::exists(dir_ / name); }

    testsupport::TempDir dir_{"meridos_test_"};
    std::string console_;
    std::string errors_;
};

// Every answer empty up to the formula, then yes to the command file and (empty) yes to the
// fixed-time program.
const std::string kAllDefaults = std::string(12, '\n') + "y\n\n";

TEST_F(MeridosRun, AllDefaultsMatchTheReviewedFiles) {
    ASSERT_EQ(Run(kAllDefaults), 0) << errors_;
    EXPECT_EQ(errors_, "");
    testsupport::ExpectMatchesGolden("strategy/golden/defaults_meridos.out", File("MERIDOS.OUT"));
    testsupport::ExpectMatchesGolden("strategy/golden/defaults_command.lis", File("COMMAND.LIS"));
    testsupport::ExpectMatchesGolden("strategy/golden/defaults_console.txt", console_);
    EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"COMMAND.LIS", "MERIDOS.OUT"}));
}

TEST_F(MeridosRun, FormulaCylinderAndCubicRunMatchesTheReviewedReport) {
    // 20..60 by 0.05 in blocks of 5, 3600 s, minimum 0.3 s, Mo tube without monochromator,
    // B 1.5, muR 1.25, cubic, formula Ba Ti O3; no fixed-time program.
    const std::string answers =
        "20\n60\n0.05\n5\n3600\n0.3\nMO\nn\n1.5\n1.25\n1\n"
        "y\nba\nti\no\n\n\n\n3\n"
        "Y\nn\n";
    ASSERT_EQ(Run(answers), 0) << errors_;
    testsupport::ExpectMatchesGolden("strategy/golden/batio3_meridos.out", File("MERIDOS.OUT"));
    testsupport::ExpectMatchesGolden("strategy/golden/batio3_command.lis", File("COMMAND.LIS"));
}

TEST_F(MeridosRun, NoCommandFileUnlessAskedForAndAnOldOneIsLeftAlone) {
    ASSERT_EQ(Run(std::string(12, '\n') + "\n"), 0);
    EXPECT_FALSE(Exists("COMMAND.LIS"));
    EXPECT_TRUE(console_.ends_with(
        "\n Do you wish to write these conditions to PW1710 compatible files Y/N [D:n> "));

    testsupport::WriteFileBytes(dir_ / "COMMAND.LIS", "old program\n");
    ASSERT_EQ(Run(std::string(12, '\n') + "n\n"), 0);
    EXPECT_EQ(File("COMMAND.LIS"), "old program\n");
    // Asked for, it replaces the old one.
    ASSERT_EQ(Run(std::string(12, '\n') + "Y\nN\n"), 0);
    EXPECT_TRUE(File("COMMAND.LIS").starts_with("ROF\nDOF\nSTP  0.020\n#*HED\n"));
    EXPECT_EQ(File("COMMAND.LIS").find("Fixed Count Time"), std::string::npos);
}

TEST_F(MeridosRun, AnOldReportIsReplaced) {
    testsupport::WriteFileBytes(dir_ / "MERIDOS.OUT", std::string(100000, 'x'));
    ASSERT_EQ(Run(std::string(13, '\n')), 0);
    EXPECT_TRUE(File("MERIDOS.OUT").starts_with("MERIDOS - calculation"));
    EXPECT_EQ(File("MERIDOS.OUT").find("xxxx"), std::string::npos);
}

TEST_F(MeridosRun, AnswerThatIsNoNumberEndsTheRunAndKeepsTheOldReport) {
    testsupport::WriteFileBytes(dir_ / "MERIDOS.OUT", "old report\n");
    EXPECT_EQ(Run("\n\nabc\n"), 1);
    EXPECT_EQ(errors_, "meridos: input conversion error - the answer \"abc\" is not a number\n");
    EXPECT_EQ(File("MERIDOS.OUT"), "old report\n");
    EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"MERIDOS.OUT"}));
}

// An interrupted run (the input ends, as with Ctrl+C or Ctrl+D at a question) leaves the old
// report as it was and no temporary file.
TEST_F(MeridosRun, EndOfInputEndsTheRunAndKeepsTheOldReport) {
    testsupport::WriteFileBytes(dir_ / "MERIDOS.OUT", "old report\n");
    EXPECT_EQ(Run(""), 1);
    EXPECT_EQ(File("MERIDOS.OUT"), "old report\n");
    EXPECT_EQ(Run("\n\n\n"), 1);
    EXPECT_NE(errors_.find("meridos: end of input"), std::string::npos);
    EXPECT_EQ(File("MERIDOS.OUT"), "old report\n");
    EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"MERIDOS.OUT"}));
    // Also at the command-file questions: the report is complete, no command file is written.
    testsupport::WriteFileBytes(dir_ / "COMMAND.LIS", "old program\n");
    EXPECT_EQ(Run(std::string(12, '\n') + "y\n"), 1);
    EXPECT_NE(errors_.find("meridos: end of input"), std::string::npos);
    EXPECT_NE(File("MERIDOS.OUT").find("Total time ="), std::string::npos);
    EXPECT_EQ(File("COMMAND.LIS"), "old program\n");
}

TEST_F(MeridosRun, ReportThatCannotBeCreatedEndsTheRunBeforeTheDialogue) {
    fs::create_directory(dir_ / "MERIDOS.OUT");  // a directory of that name cannot be replaced
    EXPECT_EQ(Run(kAllDefaults), 1);
    EXPECT_TRUE(errors_.starts_with("meridos: file error - cannot create ")) << errors_;
    EXPECT_NE(errors_.find("MERIDOS.OUT"), std::string::npos);
    EXPECT_EQ(console_, "");
}

TEST_F(MeridosRun, CommandFileThatCannotBeCreatedEndsTheRun) {
    fs::create_directory(dir_ / "COMMAND.LIS");
    EXPECT_EQ(Run(kAllDefaults), 1);
    EXPECT_TRUE(errors_.starts_with("meridos: file error - cannot create ")) << errors_;
    EXPECT_NE(File("MERIDOS.OUT").find("Total time ="), std::string::npos);
    EXPECT_TRUE(fs::is_empty(dir_ / "COMMAND.LIS"));
    EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"COMMAND.LIS", "MERIDOS.OUT"}));
}

TEST_F(MeridosRun, ZeroIntensityEndsTheRunAndKeepsTheOldReport) {
    testsupport::WriteFileBytes(dir_ / "MERIDOS.OUT", "old report\n");
    // A temperature factor this large leaves no intensity at all.
    EXPECT_EQ(Run(std::string(8, '\n') + "1e9\n" + std::string(3, '\n') + "y\n\n"), 1);
    EXPECT_NE(errors_.find("expected block intensities are zero or out of range"),
              std::string::npos);
    EXPECT_EQ(File("MERIDOS.OUT"), "old report\n");
    EXPECT_FALSE(Exists("COMMAND.LIS"));
}

// Names are case-blind: an old report under another case is the one replaced, and two such
// names, none exact, are refused with both named.
TEST_F(MeridosRun, FilesUnderAnotherCaseAreReplacedAndTwoAreRefused) {
    testsupport::WriteFileBytes(dir_ / "meridos.out", "old report\n");
    testsupport::WriteFileBytes(dir_ / "Command.Lis", "old program\n");
    ASSERT_EQ(Run(kAllDefaults), 0) << errors_;
    EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"Command.Lis", "meridos.out"}));
    EXPECT_TRUE(File("meridos.out").starts_with("MERIDOS - calculation"));
    EXPECT_TRUE(File("Command.Lis").starts_with("ROF\n"));

    testsupport::WriteFileBytes(dir_ / "Meridos.Out", "another\n");
    EXPECT_EQ(Run(kAllDefaults), 1);
    EXPECT_EQ(errors_, "meridos: file error - cannot create " + (dir_ / "MERIDOS.OUT").string() +
                           ": MERIDOS.OUT matches " + (dir_ / "Meridos.Out").string() + " and " +
                           (dir_ / "meridos.out").string() + "\n");
    EXPECT_EQ(console_, "");
}

// Step times are written in six columns: a plan whose longest step needs more is not written
// as a command file (the report, with its wider columns, is).
TEST_F(MeridosRun, StepTimeTooLongForTheCommandFileIsRefused) {
    testsupport::WriteFileBytes(dir_ / "COMMAND.LIS", "old program\n");
    // 10..12 by 0.5 in blocks of 1: 5 points, 4990 s, 998 s a step on average, but the weak
    // second block gets more.
    EXPECT_EQ(Run("10\n12\n0.5\n1\n4990\n" + std::string(7, '\n') + "y\n\n"), 1);
    EXPECT_NE(errors_.find("meridos: COMMAND.LIS not written - the step time of block "),
              std::string::npos)
        << errors_;
    EXPECT_NE(File("MERIDOS.OUT").find("Total time ="), std::string::npos);
    EXPECT_EQ(File("COMMAND.LIS"), "old program\n");
}

TEST(MeridosOptions, HelpIsPrintedAndUnknownOptionsAreRefusedWithoutTouchingAFile) {
    struct Case {
        std::vector<std::string_view> args;
        std::optional<int> status;
        bool isHelpOnOut;
        bool isHelpOnErrors;
    };
    const Case cases[] = {
        {{}, std::nullopt, false, false},  {{"--help"}, 0, true, false},
        {{"-h"}, 0, true, false},          {{"--sideways"}, 2, false, true},
        {{"--help", "x"}, 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "none" : c.args[0]);
        std::ostringstream out;
        std::ostringstream errors;
        EXPECT_EQ(HandleOptions(c.args, out, errors), c.status);
        EXPECT_EQ(out.str().find("MERIDOS.OUT") != std::string::npos, c.isHelpOnOut);
        EXPECT_EQ(errors.str().find("Usage: meridos") != std::string::npos, c.isHelpOnErrors);
    }
}

}  // namespace
}  // namespace strategy
