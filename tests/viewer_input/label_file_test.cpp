// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/label_file.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/golden.h"
#include "tests/support/temp_dir.h"
#include "viewer/core/labels.h"
#include "viewer/core/state.h"

namespace viewer {
namespace {

// LabelFileText writes each label's text after two characters, here overwritten with "xx"; the
// text still reads back, so the reader takes those two positions without checking them.
TEST(LabelFile, WrittenAndReadBackAnyTwoCharactersBeforeTheText) {
    auto labels = std::make_unique<LabelTable>();
    // The table is 1-based: labelCount is set first and labels 1 and 2 are then filled through At.
    labels->labelCount = 2;
    labels->At(1).text.Assign("Si (111)");
    labels->At(1).pixelX = 210;
    labels->At(1).pixelY = 118;
    labels->At(1).twoTheta = 28.44F;
    labels->At(1).intensity = 9876.0F;
    labels->At(2).text.Assign("upwards");
    labels->At(2).orientation = 1;
    labels->At(2).twoTheta = 47.3F;
    std::string text = LabelFileText(*labels);
    // find returns the first " !", which is on label 1's line, so only that line is altered.
    text.replace(text.find(" !"), 2, "xx");  // edited by hand
    auto back = std::make_unique<LabelTable>();
    ASSERT_TRUE(ReadLabelFile(text, *back).IsOk());
    ASSERT_EQ(back->labelCount, 2);
    EXPECT_EQ(back->At(1).text.Trimmed(), "Si (111)");
    EXPECT_EQ(back->At(1).pixelX, 210);
    EXPECT_FLOAT_EQ(back->At(1).twoTheta, 28.44F);
    EXPECT_FLOAT_EQ(back->At(1).intensity, 9876.0F);
    EXPECT_EQ(back->At(2).orientation, 1);
}

TEST(LabelFile, AnUnreadableLineEndsTheReadingAndAtMost64) {
    auto labels = std::make_unique<LabelTable>();
    EXPECT_EQ(ReadLabelFile(" 210 118  28.44   9876. 0 !ok\n 2x0 118  28.44   9876. 0 !bad\n"
                            " 210 118  28.44   9876. 0 !after\n",
                            *labels)
                  .line,
              2);
    EXPECT_EQ(labels->labelCount, 1);
    std::string many;
    // Seventy readable lines overflow the table; the reader keeps kMaxLabels of them and still
    // reports success.
    for (int k = 0; k < 70; ++k) {
        many += " 100 100  20.00    100. 0 !x\n";
    }
    EXPECT_TRUE(ReadLabelFile(many, *labels).IsOk());
    EXPECT_EQ(labels->labelCount, kMaxLabels);

    testsupport::TempDir dir("labels_");
    fixedio::ReadStatus status;
    // The table still holds kMaxLabels from the read above, which shows whether a failed open
    // touches it.
    EXPECT_FALSE(LoadLabelFile((dir / "none.lab").string(), *labels, status));
    EXPECT_EQ(labels->labelCount, kMaxLabels);  // a file that cannot be opened changes nothing
}

// A file far over a megabyte still gives its labels: 70 lines, the first with a note of two
// megabytes after its text, then two megabytes of notes that are never reached.
TEST(LabelFile, AFileOfAnySizeIsReadUpTo64Labels) {
    testsupport::TempDir dir("labels_");
    // 2U << 20 is 2,097,152 dots after "first", so the first line alone is far over a megabyte.
    std::string image = " 100 100  20.00    100. 0 !first" + std::string(2U << 20, '.') + "\n";
    for (int k = 2; k <= 70; ++k) {
        image += " 100 " + std::to_string(100 + k) + "  20.00    100. 1 !x\r\n";
    }
    // These megabytes follow the seventieth line and are never reached, because reading stops at
    // label 64.
    image += std::string(2U << 20, '#') + "\n";
    testsupport::WriteFileBytes(dir / "big.lab", image);
    auto labels = std::make_unique<LabelTable>();
    fixedio::ReadStatus status;
    ASSERT_TRUE(LoadLabelFile((dir / "big.lab").string(), *labels, status));
    EXPECT_TRUE(status.IsOk()) << status.detail;
    ASSERT_EQ(labels->labelCount, kMaxLabels);
    // Only the first 16 characters of the text are kept: "first" and eleven dots.
    EXPECT_EQ(labels->At(1).text.Trimmed(), "first...........");
    // Label 64 comes from k = 64, so its pixelY is 100 + 64 and its orientation is the 1 written
    // on every line after the first.
    EXPECT_EQ(labels->At(64).pixelY, 164);
    EXPECT_EQ(labels->At(64).orientation, 1);
}

}  // namespace
}  // namespace viewer
