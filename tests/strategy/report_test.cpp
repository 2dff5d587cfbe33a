// SPDX-License-Identifier: GPL-3.0-or-later

#include "strategy/report.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "strategy/allocation.h"

namespace strategy {
namespace {

// Splits at newlines with getline, which drops each '\n' and yields no empty last entry for a
// trailing newline, so "a\nb\n" gives two lines; the line counts and the negative indexes below
// depend on this.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

// from_chars does not skip leading spaces, so they are removed first; this lets right-aligned
// fields such as "  0.50" parse. If parsing fails, value stays -1, which no expected time equals,
// so a bad field shows up as a mismatch.
float ToFloat(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    float value = -1.0F;
    std::from_chars(text.data(), text.data() + text.size(), value);  // NOLINT
    return value;
}

// Builds 100 points at 0.02 from start to start + 1.98 (start + 99 × 0.02), with 100 s in all, a
// 0.2 s minimum and a 1.0 s fixed step; the clock gives the " 9:05  on  03/07/1994" seen in the
// expected headers.
RunParameters TwoBlockRun(float start) {
    RunParameters p;
    p.startAngle = start;
    p.stopAngle = start + 1.98F;
    p.stepWidth = 0.02F;
    p.pointCount = 100;
    p.blockWidth = 1.0F;
    p.totalTime = 100.0F;
    p.minStepTime = 0.2F;
    p.fixedStepTime = 1.0F;
    p.runClock = {9, 5, 3, 7, 1994};
    return p;
}

// Builds two one-degree blocks of 50 points each, from start and start + 1 to 0.98 beyond (49
// steps of 0.02), with intensities 4 and 1. The allocation then gives 0.5 s and 1.5 s a step, and
// 50 × 0.5 + 50 × 1.5 = 100 s, the run's total.
BlockTable TwoBlocks(const RunParameters& p) {
    BlockTable table;
    table.blockCount = 2;
    for (int i = 1; i <= 2; ++i) {
        // BlockAt is given indexes starting at 1, as the loop from 1 to 2 shows.
        Block& b = BlockAt(table, i);
        b.blockLow = p.startAngle + static_cast<float>(i - 1);
        b.blockHigh = b.blockLow + 0.98F;
        b.blockPoints = 50;
        b.expectedIntensity = i == 1 ? 4.0F : 1.0F;
    }
    float actual = 0.0F;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_TRUE(AllocateTimes(p, table, actual));
    return table;
}

// The hour is space-padded to two columns, while minute, day and month are zero-padded.
TEST(Report, DateTextPadsMinuteDayAndMonth) {
    EXPECT_EQ(RunDateText({9, 5, 3, 7, 1994}), " 9:05  on  03/07/1994");
    EXPECT_EQ(RunDateText({23, 59, 31, 12, 2026}), "23:59  on  31/12/2026");
}

TEST(Report, HeaderWithoutMonochromatorAndWithCylinder) {
    RunParameters p = TwoBlockRun(10.0F);
    // Set to 1, the header reports the monochromator correction as not included.
    p.monochromator = 1;
    p.muR = 1.25F;
    p.bFactor = 1.2F;
    p.crystalSystem = CrystalSystem::Cubic;
    // The symbol is echoed in the case given, as "mo" in the tube line.
    p.tubeSymbol = {'m', 'o'};
    p.wavelength = 0.70930F;
    // A width of 12 is printed as "12." with no decimals.
    p.blockWidth = 12.0F;
    const auto lines = Lines(ReportHeader(p));
    ASSERT_EQ(lines.size(), 26U);
    EXPECT_EQ(lines[1], "Calculation run at   9:05  on  03/07/1994");
    EXPECT_EQ(lines[5],
              " Start = 10.000    Step =  0.020    Stop =  11.980     Block width (deg)= 12.");
    EXPECT_EQ(lines[11], " mo target tube - wavelength = 0.70930");
    EXPECT_EQ(lines[13], " Monochromator correction NOT INCLUDED in LP");
    EXPECT_EQ(lines[15], " Average temperature factor of  1.20 assumed.");
    EXPECT_EQ(lines[17], " mu-R used for absorption correction = 1.250");
    EXPECT_EQ(lines[19], " Crystal system used for multiplicity effect is Cubic       ");
}

// The lines of COMMAND.LIS that begin with "#" come back, without it, in the raw file the
// controller writes; a reader of that file finds the data set by "*HED" plus four header lines,
// "*TOP", "*NEW TIME " with the time in the next six columns, and "*END".
TEST(CommandFile, MarkersAreThoseOfTheRawFile) {
    const RunParameters p = TwoBlockRun(10.0F);
    const BlockTable table = TwoBlocks(p);
    // Both programs are parsed as one stream, so each data set is found by its markers and not by
    // its position in a file.
    const auto lines = Lines(VariableCountTimeProgram(p, table) + FixedTimeProgram(p));
    std::vector<std::string> raw;
    for (const std::string& line : lines) {
        if (line.starts_with("#")) {
            raw.push_back(line.substr(1));
        }
    }
    struct DataSet {
        std::vector<std::string> header;
        std::vector<float> times;
        bool ended = false;
    };
    std::vector<DataSet> sets;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // A "*HED" opens a set and takes the next four lines as its header; skipping them with i
        // += 4 keeps header text from being read as markers.
        if (raw[i].starts_with("*HED")) {
            sets.emplace_back();
            for (std::size_t h = 1; h <= 4; ++h) {
                ASSERT_LT(i + h, raw.size());
                EXPECT_FALSE(raw[i + h].starts_with("*")) << raw[i + h];
                sets.back().header.push_back(raw[i + h]);
            }
            i += 4;
        } else if (raw[i].starts_with("*NEW TIME")) {
            ASSERT_FALSE(sets.empty());
            // 16 characters: the 10 of "*NEW TIME " plus the 6 columns of the time.
            ASSERT_EQ(raw[i].size(), 16U);
            EXPECT_EQ(raw[i].substr(0, 10), "*NEW TIME ");
            sets.back().times.push_back(ToFloat(raw[i].substr(10, 6)));
        } else if (raw[i].starts_with("*END")) {
            ASSERT_FALSE(sets.empty());
            EXPECT_EQ(raw[i], "*END");
            sets.back().ended = true;
        }
    }
    ASSERT_EQ(sets.size(), 2U);
    EXPECT_EQ(sets[0].header[0], "VARIABLE COUNT TIME DATA COLLECTION");
    EXPECT_EQ(sets[0].header[2], "MERIDOS calculation run at  9:05  on  03/07/1994");
    ASSERT_EQ(sets[0].times.size(), 2U);
    // 0.5 s and 1.5 s, the allocated times of the stronger and the weaker block.
    EXPECT_FLOAT_EQ(sets[0].times[0], 0.5F);
    EXPECT_FLOAT_EQ(sets[0].times[1], 1.5F);
    EXPECT_TRUE(sets[0].ended);
    EXPECT_EQ(sets[1].header[0], "Fixed Count Time Data Collection Time =   1.00");
    // The controller does not echo "INT": the fixed-time set carries its own time marker.
    ASSERT_EQ(sets[1].times.size(), 1U);
    EXPECT_FLOAT_EQ(sets[1].times[0], 1.0F);
    EXPECT_TRUE(sets[1].ended);
    // Each program writes one "*TOP".
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "#*TOP"), 2);
}

TEST(CommandFile, VariableAndFixedTimePrograms) {
    const RunParameters p = TwoBlockRun(10.0F);
    const BlockTable table = TwoBlocks(p);
    // Each block gives a SAN at its low edge, an INT with its step time, the matching "*NEW TIME"
    // marker and an SSC over the block's 0.98-degree span; afterwards the program returns to the
    // start angle.
    EXPECT_EQ(VariableCountTimeProgram(p, table),
              "ROF\n"
              "DOF\n"
              "STP  0.020\n"
              "#*HED\n"
              "#VARIABLE COUNT TIME DATA COLLECTION\n"
              "#Min step time =   0.20   Total Time =    100.00\n"
              "#MERIDOS calculation run at  9:05  on  03/07/1994\n"
              "# \n"
              "#*TOP\n"
              "SAN  10.000\n"
              "INT   0.50\n"
              "#*NEW TIME   0.50\n"
              "SSC   0.980\n"
              "SAN  11.000\n"
              "INT   1.50\n"
              "#*NEW TIME   1.50\n"
              "SSC   0.980\n"
              "#*END\n"
              "#  \n"
              "SAN 10.000\n"
              "# \n");
    EXPECT_EQ(FixedTimeProgram(p),
              "ROF\n"
              "DOF\n"
              "STP 0.020\n"
              "INT  1.00\n"
              "#*HED\n"
              "#Fixed Count Time Data Collection Time =   1.00\n"
              "#Total Time =     100.00\n"
              "#MERIDOS calculation run at  9:05  on  03/07/1994\n"
              "# \n"
              "SAN 10.000\n"
              "#*TOP\n"
              "#*NEW TIME   1.00\n"
              "SSC  1.980\n"
              "#*END\n"
              "# \n"
              "SAN 10.000\n");
}

TEST(CommandFile, StartAngleOf100OrMoreTakesSevenColumnsAfterTheEnd) {
    const RunParameters p = TwoBlockRun(123.5F);
    const auto lines = Lines(VariableCountTimeProgram(p, TwoBlocks(p)));
    ASSERT_GE(lines.size(), 2U);
    EXPECT_EQ(lines[lines.size() - 3], "#  ");
    EXPECT_EQ(lines[lines.size() - 2], "SAN 123.500");
    // Index 9 is the first SAN, after ROF, DOF, STP, the five header lines and "*TOP".
    EXPECT_EQ(lines[9], "SAN 123.500");
    const RunParameters low = TwoBlockRun(99.995F);
    // end()[-2] is the last SAN, which comes before the closing "# " line; 99.995 still fits in
    // six columns.
    EXPECT_EQ(Lines(VariableCountTimeProgram(low, TwoBlocks(low))).end()[-2], "SAN 99.995");
    const RunParameters rounded = TwoBlockRun(99.9999F);  // 100.000 in six columns would not fit
    EXPECT_EQ(Lines(VariableCountTimeProgram(rounded, TwoBlocks(rounded))).end()[-2],
              "SAN 100.000");
}

}  // namespace
}  // namespace strategy
