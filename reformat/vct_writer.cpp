// SPDX-License-Identifier: GPL-3.0-or-later

#include "reformat/vct_writer.h"

#include <cstddef>
#include <string>

#include "fixedio/fixedio.h"
#include "reformat/raw_scanner.h"

namespace reformat {

// Each WriteReal that returns false and the ListWriter's own count add to one overflow total. That
// total goes to `overflowCount` only when a pointer is given; the text is returned either way.
std::string WriteVctFile(const DataSet& set, float step, int* overflowCount) {
    using fixedio::A;
    using fixedio::F;
    using fixedio::I;
    std::string out;
    // 50 + 16 per point; reserving once keeps a 17001-point file to one allocation.
    out.reserve(4 * 51 + 80 + static_cast<std::size_t>(set.pointCount) * 17 + 16);
    int overflows = 0;
    for (const std::string& header : set.header) {
        fixedio::WriteText(out, A(kHeaderWidth), header);
        out += '\n';
    }
    // With no points the last index is clamped to 0 rather than -1. For 17001 points it is 17000.
    const auto last = static_cast<std::size_t>(set.pointCount > 0 ? set.pointCount - 1 : 0);
    overflows += fixedio::WriteReal(out, F(8, 3), set.twoTheta[0]) ? 0 : 1;
    overflows += fixedio::WriteReal(out, F(8, 3), step) ? 0 : 1;
    overflows += fixedio::WriteReal(out, F(8, 3), set.twoTheta[last]) ? 0 : 1;
    // Three F(8,3) fields and these five blanks put the title's first character in column 30.
    out += "     ";
    // The title is kept blank-padded to its full width, so it always ends in column 79.
    std::string title = set.title.substr(0, kTitleWidth);
    title.resize(kTitleWidth, ' ');
    out += title;
    out += '\n';
    // Each line holds five pairs of a 6.2 counting time and a 10-digit count, which makes 80
    // columns, and "\n" ends each line.
    fixedio::ListWriter points(out, fixedio::Format{}.Repeat(5, {F(6, 2), I(10)}), "\n");
    for (std::size_t i = 0; i < static_cast<std::size_t>(set.pointCount); ++i) {
        points.WriteReal(set.countTime[i]);
        points.WriteInt(set.counts[i]);
    }
    // Finish is only called once a point has been written; it ends the last, possibly partial,
    // line.
    if (set.pointCount > 0) {
        points.Finish();
    }
    overflows += points.OverflowCount();
    if (overflowCount != nullptr) {
        *overflowCount = overflows;
    }
    return out;
}

}  // namespace reformat
