// SPDX-License-Identifier: GPL-3.0-or-later
// The background dialogues of the menu line: Write offers the two file names and leaves the
// plot as it is; Read replaces the points, and a file that is missing or holds no point of the
// data range is said with a beep and "File BACK.INT not found".

#include "viewer/app/background_files.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "tests/support/golden.h"
#include "tests/support/headless_pc.h"
#include "tests/support/temp_dir.h"
#include "tests/support/viewer_geometry.h"
#include "tests/viewer_display/display_fixture.h"
#include "viewer/core/input_services.h"
#include "viewer/core/state.h"
#include "viewer/display/background.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;

// Ten data points 10..19 degrees, two background points and a curve 100, 101, ... 109.
class BackgroundFilesTest : public ::testing::Test {
protected:
    void SetUp() override { fs::current_path(dir.Path()); }
    void TearDown() override { fs::current_path(home); }

    void Start(const std::string& script) {
        h = std::make_unique<testsupport::HeadlessPc>(script);
        ASSERT_TRUE(h->pc->SetVideoMode(platform::VideoMode::Graphics));
        viewertest::SetVgaGeometry(*state);
        MouseReset(*h->pc, state->devices);
        SetButtonCodes(state->devices, key::kLeftButton, key::kRightButton);
        state->scan.twoThetaMin = 10.0F;
        state->scan.stepWidth = 1.0F;
        state->scan.lastPoint = 9;
        state->full.fullStart = 10.0F;
        state->full.fullEnd = 19.0F;
        for (int k = 0; k < 10; ++k) {
            state->pattern.yBack[static_cast<std::size_t>(k)] = 100.0F + static_cast<float>(k);
        }
        (void)SetBackgroundPoint(state->background, state->main.backPointCount, 12.0F, 100.0F);
        (void)SetBackgroundPoint(state->background, state->main.backPointCount, 15.0F, 130.5F);
        state->view.backCurveReady = 1;
    }
    std::string StatusLine(int chars) const {
        return testing::ReadGraphText(*h->pc, 4, state->main.statusLineY, chars,
                                      state->colors[ColorItem::Menu]);
    }
    std::string MenuLine(int chars) const {
        return testing::ReadGraphText(*h->pc, 4, state->window.pixMenuLine, chars,
                                      state->colors[ColorItem::Menu]);
    }

    testsupport::TempDir dir{"background_files_"};
    const fs::path home = fs::current_path();
    std::unique_ptr<testsupport::HeadlessPc> h;
    std::unique_ptr<ViewerState> state = std::make_unique<ViewerState>();
};

// The curve as F7.2 and a blank, eight to a line; the points as 2F8.2.
const char* const kPattern =
    " 100.00  101.00  102.00  103.00  104.00  105.00  106.00  107.00 \n"
    " 108.00  109.00 \n";
const char* const kPoints = "   12.00  100.00\n   15.00  130.50\n";

TEST_F(BackgroundFilesTest, WriteOffersTheNamesAndDoesNotRedraw) {
    Start("key Enter\nkey Enter\n");
    std::vector<int> plot;
    for (int y = 0; y < state->window.pixMenuLine; ++y) {
        for (int x = 0; x < 640; ++x) {
            plot.push_back(h->pc->video.GetPixel(x, y));
        }
    }
    h->pc->video.SetColor(5);
    h->pc->video.SetPixel(300, 200);  // a mark that a redraw would clear
    plot[200 * 640 + 300] = 5;
    EXPECT_EQ(WriteBackgroundFiles(*h->pc, *state), Next::Wait);
    EXPECT_EQ(testsupport::ReadFileBytes(dir.Path() / "backgrnd.dat"), kPattern);
    EXPECT_EQ(testsupport::ReadFileBytes(dir.Path() / "backgrnd.xy"), kPoints);
    EXPECT_EQ(MenuLine(17 + 11), "Writing file...  backgrnd.xy");
    std::vector<int> after;
    for (int y = 0; y < state->window.pixMenuLine; ++y) {
        for (int x = 0; x < 640; ++x) {
            after.push_back(h->pc->video.GetPixel(x, y));
        }
    }
    EXPECT_TRUE(after == plot) << "the plot was drawn anew";
}

TEST_F(BackgroundFilesTest, TypedNamesReplaceTheOfferedOnesForTheRun) {
    Start("type mine.dat\nkey Enter\ntype mine.xy\nkey Enter\nkey Enter\n");
    EXPECT_EQ(WriteBackgroundFiles(*h->pc, *state), Next::Wait);
    EXPECT_EQ(testsupport::ReadFileBytes(dir.Path() / "mine.dat"), kPattern);
    EXPECT_EQ(testsupport::ReadFileBytes(dir.Path() / "mine.xy"), kPoints);
    EXPECT_FALSE(fs::exists(dir.Path() / "backgrnd.dat"));
    // Without a curve only the points are asked for, offering the name typed before.
    state->view.backCurveReady = 0;
    fs::remove(dir.Path() / "mine.xy");
    EXPECT_EQ(WriteBackgroundFiles(*h->pc, *state), Next::Wait);
    EXPECT_EQ(testsupport::ReadFileBytes(dir.Path() / "mine.xy"), kPoints);
}

TEST_F(BackgroundFilesTest, ReadReplacesThePointsOrSaysTheFileIsNotFound) {
    testsupport::WriteFileBytes(dir.Path() / "inside.xy", "   11.00  150.00\n   18.00  150.00\n");
    testsupport::WriteFileBytes(dir.Path() / "outside.xy", "    9.00  150.00\n   20.00  150.00\n");
    // clang-format off
    const struct { const char* name; Next next; int points; int ready; const char* beeps; }
        kCases[] = {
        {"inside.xy",  Next::Redraw, 2, 1, ""},
        {"none.xy",    Next::Wait,   2, 1, "beep 3300 10\n"},  // the old points stay
        {"outside.xy", Next::Wait,   0, 0, "beep 3300 10\n"},  // the old points are gone
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        state = std::make_unique<ViewerState>();
        Start(std::string("type ") + c.name + "\nkey Enter\n");
        EXPECT_EQ(ReadBackgroundFile(*h->pc, *state), c.next);
        EXPECT_EQ(state->main.backPointCount, c.points);
        EXPECT_EQ(state->view.backCurveReady, c.ready);
        EXPECT_EQ(h->Beeps(), c.beeps);
        if (c.next == Next::Wait) {
            EXPECT_EQ(StatusLine(29), "File BACK.INT not found      ");
        } else {
            EXPECT_FLOAT_EQ(state->background.TwoTheta(1), 11.0F);
            EXPECT_FLOAT_EQ(state->pattern.yBack[0], 150.0F);  // a flat curve through both
            EXPECT_FLOAT_EQ(state->pattern.yBack[5], 150.0F);
        }
    }
}

}  // namespace
}  // namespace viewer
