#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the diffractometer controller: runs a command file and writes the raw file it
// would record. "#" lines are copied without their "#" (the marker and header lines); "SSC w"
// measures the points from the current angle up to angle + w with synthetic counts; STP, SAN
// and INT set step, angle and counting time. Other codes (ROF, DOF) do nothing.

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "fixedio/fixedio.h"

namespace reformat_test {

struct SimulatedPoint {
    double twoTheta = 0.0;
    long counts = 0;
    double countTime = 0.0;  // the INT in force when the point was measured
};

struct SimulatedRun {
    std::string raw;
    std::vector<std::vector<SimulatedPoint>> dataSets;  // one per "*HED"
};

inline SimulatedRun SimulateController(std::string_view commandFile) {
    SimulatedRun run;
    fixedio::LineCursor lines(commandFile);
    std::string_view line;
    double step = 0.0;
    double angle = 0.0;
    double countTime = 0.0;
    while (lines.Next(line)) {
        if (!line.empty() && line[0] == '#') {
            run.raw += line.substr(1);
            run.raw += '\n';
            if (line.substr(1, 4) == "*HED") {
                run.dataSets.emplace_back();
            }
            continue;
        }
        const std::string_view code = line.substr(0, 3);
        double value = 0.0;
        if (line.size() > 3) {
            (void)fixedio::ReadTypedReal(line.substr(3), value);
        }
        if (code == "STP") {
            step = value;
        } else if (code == "SAN") {
            angle = value;
        } else if (code == "INT") {
            countTime = value;
        } else if (code == "SSC" && step > 0.0) {
            const long n = std::lround(value / step) + 1;
            for (long k = 0; k < n; ++k) {
                SimulatedPoint point;
                point.twoTheta = angle + static_cast<double>(k) * step;
                // Counts that fall with angle and grow with time, as a real pattern would.
                point.counts = std::lround(countTime * (2000.0 - 10.0 * point.twoTheta)) + k % 7;
                point.countTime = countTime;
                char buffer[40];
                std::snprintf(buffer, sizeof buffer, "%7.3f %8ld\n", point.twoTheta, point.counts);
                run.raw += buffer;
                if (!run.dataSets.empty()) {
                    run.dataSets.back().push_back(point);
                }
            }
            angle += value;
        }
    }
    return run;
}

}  // namespace reformat_test
