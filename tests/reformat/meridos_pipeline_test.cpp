// SPDX-License-Identifier: GPL-3.0-or-later
// From the strategy calculator's command file, through a simulated controller run, to the VCT
// data files (every point carries the step time it was measured with) and on through the
// VCT/ESD converter to GSAS ESD files (every rate is counts / time).

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixedio/fixedio.h"
#include "tests/reformat/controller_simulator.h"
#include "tests/reformat/halvoren_test_support.h"
#include "tests/support/golden.h"

namespace {

using reformat_test::SimulatedPoint;
using reformat_test::TempDir;
using testsupport::ReadFileBytes;

// Checks a VCT data file point by point against what the controller measured.
void ExpectVctHolds(const std::string& vct, const std::vector<SimulatedPoint>& points) {
    fixedio::LineCursor lines(vct);
    std::string_view line;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(lines.Next(line));
    }
    float first = 0.0F;
    float step = 0.0F;
    float last = 0.0F;
    fixedio::FieldCursor grid(line, 5);
    grid.Read(fixedio::F(8, 3), first);
    grid.Read(fixedio::F(8, 3), step);
    grid.Read(fixedio::F(8, 3), last);
    ASSERT_TRUE(grid.IsOk());
    EXPECT_FLOAT_EQ(first, static_cast<float>(points.front().twoTheta));
    EXPECT_FLOAT_EQ(last, static_cast<float>(points.back().twoTheta));
    std::size_t index = 0;
    while (lines.Next(line)) {
        fixedio::FieldCursor in(line, lines.LineNo());
        while (!in.PastEnd()) {
            float countTime = 0.0F;
            std::int32_t counts = 0;
            in.Read(fixedio::F(6, 2), countTime);
            in.Read(fixedio::I(10), counts);
            ASSERT_TRUE(in.IsOk());
            ASSERT_LT(index, points.size());
            EXPECT_FLOAT_EQ(countTime, static_cast<float>(points[index].countTime)) << index;
            EXPECT_EQ(counts, points[index].counts) << index;
            ++index;
        }
    }
    EXPECT_EQ(index, points.size());
}

// Runs the converter's command line on `vct` in `dir`; returns the ESD file.
std::string ConvertToEsd(const std::filesystem::path& dir, const std::string& vct) {
    const std::string command = "cd '" + dir.string() + "' && '" + VCTESD_BINARY + "' --to-esd " +
                                vct + " " + vct + ".esd >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadFileBytes(dir / (vct + ".esd"));
}

// Checks an ESD file point by point: rate = counts / time and ESD = sqrt(counts) / time, to
// the two decimals written.
void ExpectEsdHolds(const std::string& esd, const std::vector<SimulatedPoint>& points) {
    fixedio::LineCursor lines(esd);
    std::string_view line;
    ASSERT_TRUE(lines.Next(line));
    ASSERT_TRUE(lines.Next(line));
    ASSERT_TRUE(line.starts_with("BANK    1 ")) << line;
    std::size_t index = 0;
    while (lines.Next(line) && index < points.size()) {
        fixedio::FieldCursor in(line, lines.LineNo());
        for (int k = 0; k < 5 && index < points.size(); ++k, ++index) {
            double rate = 0.0;
            double sigma = 0.0;
            in.Read(fixedio::F(8, 2), rate);
            in.Read(fixedio::F(8, 2), sigma);
            ASSERT_TRUE(in.IsOk()) << lines.LineNo();
            const SimulatedPoint& point = points[index];
            const auto counts = static_cast<double>(point.counts);
            EXPECT_NEAR(rate, counts / point.countTime, 0.005 + 1e-9) << index;
            EXPECT_NEAR(sigma, std::sqrt(counts) / point.countTime, 0.005 + 1e-9) << index;
        }
    }
    EXPECT_EQ(index, points.size());
}

void RunPipeline(const std::string& commandFile) {
    const auto run = reformat_test::SimulateController(commandFile);
    ASSERT_EQ(run.dataSets.size(), 2U) << "variable- and fixed-time programs";
    ASSERT_EQ(run.dataSets[0].size(), 7501U);
    TempDir dir;
    testsupport::WriteFileBytes(dir.Path() / "COMMAND.RES", run.raw);
    const auto result =
        reformat_test::RunHalvorenIn(dir.Path(), "\nvct.dat\nVariable time\nfixed.dat\nFixed\n");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.console.find("Error in calculating"), std::string::npos);
    ExpectVctHolds(ReadFileBytes(dir.Path() / "vct.dat"), run.dataSets[0]);

    // The block step times really vary: the first block is counted shorter than the last.
    EXPECT_LT(run.dataSets[0].front().countTime, run.dataSets[0].back().countTime);
    // The fixed-time set is counted with its own step time (1.90 s), not the last block's.
    EXPECT_DOUBLE_EQ(run.dataSets[1].front().countTime, 1.9);
    ExpectVctHolds(ReadFileBytes(dir.Path() / "fixed.dat"), run.dataSets[1]);

    ExpectEsdHolds(ConvertToEsd(dir.Path(), "vct.dat"), run.dataSets[0]);
    ExpectEsdHolds(ConvertToEsd(dir.Path(), "fixed.dat"), run.dataSets[1]);
}

// default_answers.lis is what an earlier meridos wrote for its default answers, with "Y" to the
// command file and the default "Y" to the fixed-time part: 150 blocks from 10 to 160 degrees.
// Its fixed-time program has no time marker; the set's header names the time.
TEST(MeridosPipeline, CommandFileOfDefaultAnswersGivesVctFileWithBlockStepTimes) {
    RunPipeline(ReadFileBytes(std::filesystem::path(HALVOREN_FIXTURE_DIR) / "default_answers.lis"));
}

TEST(MeridosPipeline, FreshCommandFileFromTheStrategyCalculator) {
    const std::filesystem::path meridos = MERIDOS_BINARY;
    ASSERT_TRUE(std::filesystem::exists(meridos)) << meridos;
    TempDir dir;
    // Twelve default answers, "Y" for the command file, the default "Y" for the fixed-time part.
    const std::string command = "cd '" + dir.Path().string() +
                                "' && printf '\\n\\n\\n\\n\\n\\n\\n\\n\\n\\n\\n\\nY\\n\\n' | '" +
                                meridos.string() + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    RunPipeline(ReadFileBytes(dir.Path() / "COMMAND.LIS"));
}

}  // namespace
