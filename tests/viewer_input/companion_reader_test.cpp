// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/companion_reader.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/golden.h"
#include "tests/support/temp_dir.h"
#include "tools/plotfile/plotfile_gen.h"

namespace viewer {
namespace {

// Stores a background curve of 1001 values of 200 followed by a phase curve of 300 to 1300 in
// run.bin. It then asks for the curves of run.dat, so the companion is found as the .bin file
// beside the plot. Curve index 0 is the first block, and a curve past the count asked is absent.
TEST(CompanionReader, CurvesOneAfterTheOtherFromTheFileBesideThePlot) {
    testsupport::TempDir dir("companion_");
    std::string bin;
    for (int i = 0; i <= 1000; ++i) {
        plotfile::AppendFloatLe(bin, 200.0F);  // refined background
    }
    for (int i = 0; i <= 1000; ++i) {
        plotfile::AppendFloatLe(bin, 300.0F + static_cast<float>(i));  // phase 1
    }
    testsupport::WriteFileBytes(dir / "run.bin", bin);
    CompanionCurves curves;
    ASSERT_TRUE(LoadCompanionCurves((dir / "run.dat").string(), 1001, 2, curves).IsOk());
    EXPECT_EQ(curves.Value(0, 1000), 200.0F);
    EXPECT_EQ(curves.Value(1, 0), 300.0F);
    EXPECT_EQ(curves.Value(1, 1000), 1300.0F);
    EXPECT_FALSE(curves.Has(2, 0));

    // Only what the curves need is read: one curve asked, one curve kept.
    ASSERT_TRUE(LoadCompanionCurves((dir / "run.dat").string(), 1001, 1, curves).IsOk());
    // Asking for one curve keeps just the first block of 1001 values, not the whole file.
    EXPECT_EQ(curves.values.size(), 1001U);

    // A missing companion gives NotRecognised and also empties curves left by the earlier load.
    EXPECT_EQ(LoadCompanionCurves((dir / "missing.dat").string(), 1001, 2, curves).code,
              fixedio::ReadCode::NotRecognised);
    EXPECT_TRUE(curves.values.empty());
}

// 300 good values, a NaN and two stray bytes stop reading as Truncated at offset 1204, the start
// of the half value. The NaN still counts as point 300 and reads back as 0.
TEST(CompanionReader, ShortOrDamagedFileKeepsWhatIsThere) {
    std::string image;
    for (int i = 0; i < 300; ++i) {
        image.append("\x00\x00\x48\x43", 4);  // 200.0 as a little-endian real
    }
    image.append("\x00\x00\xC0\x7F", 4);  // a NaN
    image.append("\x01\x02", 2);          // half a value
    CompanionCurves curves;
    const fixedio::ReadStatus status = ReadCompanionCurves(image, 1001, 1, curves);
    EXPECT_EQ(status.code, fixedio::ReadCode::Truncated);
    EXPECT_EQ(status.offset, 301 * 4);
    ASSERT_EQ(curves.values.size(), 301U);
    EXPECT_TRUE(curves.Has(0, 300));
    EXPECT_FALSE(curves.Has(0, 301));
    EXPECT_EQ(curves.Value(0, 299), 200.0F);
    EXPECT_EQ(curves.Value(0, 300), 0.0F);
    // Absurd counts are bounded by the capacities, never by the file.
    EXPECT_EQ(ReadCompanionCurves(image, 1 << 30, 1000, curves).code,
              fixedio::ReadCode::Truncated);
    // A negative point count reads nothing, succeeds, and leaves no values.
    EXPECT_TRUE(ReadCompanionCurves(image, -5, 3, curves).IsOk());
    EXPECT_TRUE(curves.values.empty());
}

}  // namespace
}  // namespace viewer
