// SPDX-License-Identifier: GPL-3.0-or-later

#include "strategy/report.h"

#include "strategy/text_format.h"

namespace strategy {

// Gives "hour:minute  on  day/month/year". The hour and the year use I, while the minute, day and
// month use I2.
std::string RunDateText(const RunClock& clock) {
    return I(clock.hour, 2) + ":" + I2(clock.minute, 2) + "  on  " + I2(clock.day, 2) + "/" +
           I2(clock.month, 2) + "/" + I(clock.year, 4);
}

std::string FormulaLines(const RunParameters& params) {
    // Builds two lines that are read as columns: each atom adds two spaces and its symbol to the
    // first line, and its count in a 5.2 field plus one space to the second.
    std::string symbols = " Atom type  ";
    std::string counts = " # of atoms ";
    for (int k = 0; k < params.atomTypeCount; ++k) {
        const auto index = static_cast<std::size_t>(k);
        const Symbol& symbol = params.atomSymbol[index];
        symbols += "  ";
        // Appends all symbol.size() characters of the symbol, not just up to a terminator.
        symbols.append(symbol.data(), symbol.size());
        counts += F(params.atomCount[index], 5, 2) + " ";
    }
    return symbols + "\n" + counts + "\n";
}

// Needs runClock, which RunMeridos sets after the dialogue and before it calls this function.
std::string ReportHeader(const RunParameters& p) {
    std::string out;
    out += "MERIDOS - calculation of variable count time data collection conditions\n";
    out += "Calculation run at  " + RunDateText(p.runClock) + "\n";
    out += "All published use should refer to\n";
    out += " # (1994), J.Appl.Cryst., 27, 385-392 #\n";
    out += "\n";
    out += " Start =" + F(p.startAngle, 7, 3) + "    Step =" + F(p.stepWidth, 7, 3) +
           "    Stop =" + F(p.stopAngle, 8, 3) + "     Block width (deg)=" + F(p.blockWidth, 4, 0) +
           "\n";
    out += "\n";
    out += " Total count time =" + F(p.totalTime, 9, 1) + " sec" +
           "      Minimum step count time =" + F(p.minStepTime, 6, 2) + " sec\n";
    out += "\n";
    out += " Step count time for fixed time data collection =" + F(p.fixedStepTime, 6, 2) + "\n";
    out += "\n";
    out += " ";
    out.append(p.tubeSymbol.data(), p.tubeSymbol.size());
    out += " target tube - wavelength =" + F(p.wavelength, 8, 5) + "\n";
    out += "\n";
    // Only monochromator 1 prints NOT INCLUDED; any other value prints INCLUDED.
    out += p.monochromator == 1 ? " Monochromator correction NOT INCLUDED in LP\n"
                                : " Monochromator correction INCLUDED in LP\n";
    out += "\n";
    out += " Average temperature factor of" + F(p.bFactor, 6, 2) + " assumed.\n";
    out += "\n";
    out += " mu-R used for absorption correction =" + F(p.muR, 6, 3) + "\n";
    out += "\n";
    out += " Crystal system used for multiplicity effect is ";
    out += CrystalSystemName(p.crystalSystem);
    out += "\n";
    out += "\n";
    out += " Formula used to calculate scattering factor curves =\n";
    out += FormulaLines(p);
    out += "\n\n";
    return out;
}

// The column order is LP, Scatt, Temp, Trans, Mult, matching the two heading lines above it; the
// last column is expectedIntensity.
std::string BlockAverageTable(const BlockTable& table) {
    std::string out;
    out += " Block  Angle - Limits    Avg.     Avg.     Avg.   Avg.    Avg.    Average\n";
    out += "   #    Low      High      LP      Scatt    Temp   Trans   Mult.   Int./1000\n";
    out += "\n";
    for (int i = 1; i <= table.blockCount; ++i) {
        const Block& b = BlockAt(table, i);
        out += I(i, 4) + F(b.blockLow, 9, 3) + F(b.blockHigh, 9, 3) + F(b.avgLp, 9, 2) +
               F(b.avgScat, 9, 2) + F(b.avgTemp, 8, 3) + F(b.avgTrans, 8, 3) + F(b.avgMult, 8, 3) +
               F(b.expectedIntensity, 12, 2) + "\n";
    }
    return out;
}

// `actualTotal` is the total that AllocateTimes reports, printed under the table, which may differ
// from the requested totalTime.
std::string StepTimeTable(const BlockTable& table, float actualTotal) {
    std::string out;
    out += "\n";
    out += " Block  #      Angle - Limits    Average     Total    Step Time\n";
    out += "   #   pts     Low       High   Int./1000    Time     sec/step\n";
    out += "\n";
    for (int i = 1; i <= table.blockCount; ++i) {
        const Block& b = BlockAt(table, i);
        out += I(i, 4) + I(b.blockPoints, 6) + F(b.blockLow, 10, 3) + F(b.blockHigh, 10, 3) +
               F(b.expectedIntensity, 10, 2) + F(b.blockTime, 10, 2) + F(b.stepTime, 10, 2) + "\n";
    }
    out += "\n";
    // The 28 spaces move "Total time =" to the right of the block and point columns.
    out += std::string(28, ' ') + "Total time =" + F(actualTotal, 10, 2) + "\n";
    return out;
}

// Each block becomes four lines: SAN to move to its low limit, INT for its step time, a NEW TIME
// marker carrying the same time, and SSC for the span blockHigh - blockLow.
std::string VariableCountTimeProgram(const RunParameters& p, const BlockTable& table) {
    std::string out;
    out += "ROF\n";
    out += "DOF\n";
    out += "STP " + F(p.stepWidth, 6, 3) + "\n";
    out += "#*HED\n";
    out += "#VARIABLE COUNT TIME DATA COLLECTION\n";
    out += "#Min step time = " + F(p.minStepTime, 6, 2) +
           "   Total Time =" + F(p.totalTime, 10, 2) + "\n";
    out += "#MERIDOS calculation run at " + RunDateText(p.runClock) + "\n";
    out += "# \n";
    out += "#*TOP\n";
    for (int i = 1; i <= table.blockCount; ++i) {
        const Block& b = BlockAt(table, i);
        out += "SAN " + F(b.blockLow, 7, 3) + "\n";
        out += "INT " + F(b.stepTime, 6, 2) + "\n";
        out += "#*NEW TIME " + F(b.stepTime, 6, 2) + "\n";
        out += "SSC " + F(b.blockHigh - b.blockLow, 7, 3) + "\n";
    }
    out += "#*END\n";
    out += "#  \n";
    // Back to the start of the scan. Six columns hold angles below 100; an angle that does not
    // fit them takes seven like the other angle lines, rather than showing as asterisks.
    const float start = BlockAt(table, 1).blockLow;
    // According to the comment above, a value too wide for its field comes out starting with
    // asterisks, and that is what this test looks for.
    std::string angle = F(start, 6, 3);
    if (angle.front() == '*') {
        angle = F(start, 7, 3);
    }
    out += "SAN " + angle + "\n";
    out += "# \n";
    return out;
}

// One fixed-time scan of the whole range: a single SSC over stopAngle - startAngle at
// fixedStepTime, then a return to the start angle.
std::string FixedTimeProgram(const RunParameters& p) {
    std::string out;
    out += "ROF\n";
    out += "DOF\n";
    out += "STP" + F(p.stepWidth, 6, 3) + "\n";
    out += "INT" + F(p.fixedStepTime, 6, 2) + "\n";
    out += "#*HED\n";
    out += "#Fixed Count Time Data Collection Time = " + F(p.fixedStepTime, 6, 2) + "\n";
    out += "#Total Time = " + F(p.totalTime, 10, 2) + "\n";
    out += "#MERIDOS calculation run at " + RunDateText(p.runClock) + "\n";
    out += "# \n";
    out += "SAN" + F(p.startAngle, 7, 3) + "\n";
    out += "#*TOP\n";
    // The controller does not echo "INT" into the raw file; without this marker the reformatter
    // would carry the variable-time program's last block time into this data set.
    out += "#*NEW TIME " + F(p.fixedStepTime, 6, 2) + "\n";
    out += "SSC" + F(p.stopAngle - p.startAngle, 7, 3) + "\n";
    out += "#*END\n";
    out += "# \n";
    out += "SAN" + F(p.startAngle, 7, 3) + "\n";
    return out;
}

}  // namespace strategy
