// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/display/cursor.h"

#include <algorithm>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/viewer_display/display_fixture.h"
#include "viewer/core/input_services.h"
#include "viewer/display/plot_drawing.h"

namespace viewer {
namespace {

using testing::MakePc;
using testing::MakeState;

struct Box {
    int left, top, right, bottom, pixels;
    bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ") "
               << b.pixels << " pixels";
}

// The pixels that differ from the cleared screen: their bounding box and number.
Box Drawn(const platform::Pc& pc) {
    Box box{1 << 20, 1 << 20, -1, -1, 0};
    const int width = pc.video.Width();
    const std::span<const std::uint8_t> pixels = pc.video.Pixels();
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (pixels[i] != 0) {
            const int x = static_cast<int>(i) % width;
            const int y = static_cast<int>(i) / width;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                   std::max(box.bottom, y), box.pixels + 1};
        }
    }
    return box;
}

// Every region of the plot pointer and every dialogue mode, on the 640 x 480 layout (frame
// 32..636 x 14..433, upper window to 391, menu line at 471, a 10-pixel slider zone while half
// the data are shown): where the shape lies, how many pixels it flips, and that a second call
// takes it away again.
TEST(DrawPointer, EachRegionAndModeHasItsShape) {
    auto pc = MakePc();
    auto state = MakeState(*pc);
    state->window.winSpan = 50.0F;
    state->window.sliderHeight = 10;
    ASSERT_EQ(state->window.pixUpperBottom, 391);
    // clang-format off
    const struct { const char* name; int x, y; PointerMode mode; Box want; } cases[] = {
        {"above the frame: up arrow", 100, 5, PointerMode::Region, {97, 15, 103, 22, 28}},
        {"left margin: left arrow", 10, 200, PointerMode::Region, {34, 197, 41, 203, 28}},
        {"right margin: right arrow", 639, 200, PointerMode::Region, {627, 197, 634, 203, 28}},
        {"upper window: open cross", 300, 200, PointerMode::Region, {293, 195, 307, 205, 18}},
        {"menu line: item bar", 130, 475, PointerMode::Region, {112, 470, 167, 479, 560}},
        {"menu line: last cell", 639, 475, PointerMode::Region, {560, 470, 615, 479, 560}},
        {"slider zone: window ends", 300, 438, PointerMode::Region, {297, 425, 605, 432, 56}},
        {"slider zone: kept inside", 600, 438, PointerMode::Region, {331, 425, 639, 432, 56}},
        {"lower part: X", 300, 410, PointerMode::Region, {297, 407, 303, 413, 13}},
        {"block", 300, 200, PointerMode::Block, {297, 198, 303, 202, 35}},
        {"hollow square", 300, 200, PointerMode::Square, {297, 197, 304, 204, 28}},
        {"full cross", 300, 200, PointerMode::Cross, {293, 195, 307, 205, 25}},
        {"up arrow below the point", 300, 100, PointerMode::UpArrow, {297, 101, 303, 108, 28}},
        {"two bars", 300, 200, PointerMode::Bars, {293, 195, 307, 205, 150}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pc->video.ClearScreen();
        DrawPointer(*pc, *state, c.x, c.y, c.mode);
        EXPECT_EQ(Drawn(*pc), c.want);
        DrawPointer(*pc, *state, c.x, c.y, c.mode);
        EXPECT_EQ(Drawn(*pc).pixels, 0);
    }
}

TEST(CursorBallistics, HeldRightAcceleratesToTwentyEight) {
    auto pc = MakePc();
    auto state = MakeState(*pc);
    const std::vector<int> want = {1, 1, 1, 1, 2, 3, 3, 4, 5, 7, 9, 11, 14, 18, 22, 28, 28, 28};
    std::vector<int> got;
    for (std::size_t i = 0; i < want.size(); ++i) {
        got.push_back(BallisticStep(*state, key::kRight, 1000U + static_cast<std::uint32_t>(i)));
    }
    EXPECT_EQ(got, want);
}

TEST(CursorBallistics, OtherKeyOrPauseStartsAgain) {
    auto pc = MakePc();
    auto state = MakeState(*pc);
    for (std::uint32_t t = 0; t < 8; ++t) {
        (void)BallisticStep(*state, key::kRight, 100 + t);
    }
    EXPECT_EQ(BallisticStep(*state, key::kLeft, 108), 1);  // within the delay, other key
    EXPECT_EQ(BallisticStep(*state, key::kLeft, 115), 1);  // 7 ticks: still held
    EXPECT_GT(state->view.cursor.speed, 1.0F);
    EXPECT_EQ(BallisticStep(*state, key::kLeft, 123), 1);  // 8 ticks: a pause
    EXPECT_EQ(state->view.cursor.speed, 1.0F);
}

TEST(CursorDisplay, SameMenuCellKeepsTheHighlight) {
    auto pc = MakePc();
    auto state = MakeState(*pc);
    RedrawPlot(*pc, *state);
    const int y = state->window.pixMenuLine;
    ASSERT_EQ(CursorDisplay(*pc, *state, kCursorToggle, 120, y), 1);
    const std::vector<std::uint8_t> shown(pc->video.Pixels().begin(), pc->video.Pixels().end());
    CursorDisplay(*pc, *state, kCursorMoved, 130, y + 3);  // same 56-pixel cell
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), pc->video.Pixels().begin()));
    CursorDisplay(*pc, *state, kCursorMoved, 170, y);  // next cell
    EXPECT_FALSE(std::equal(shown.begin(), shown.end(), pc->video.Pixels().begin()));
    // Hiding restores the plot exactly.
    RedrawPlot(*pc, *state);
    const std::vector<std::uint8_t> plain(pc->video.Pixels().begin(), pc->video.Pixels().end());
    state->view.cursor.visible = 0;
    for (const int code : {kCursorLinesBoth, kCursorToggle}) {
        CursorDisplay(*pc, *state, code, 300, 200);
    }
    CursorDisplay(*pc, *state, kCursorMoved, 20, 100);
    CursorDisplay(*pc, *state, kCursorMoved, 400, 440);
    CursorDisplay(*pc, *state, 'H', 400, 440);
    CursorDisplay(*pc, *state, kCursorToggle, 400, 440);
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), pc->video.Pixels().begin()));
    EXPECT_EQ(CursorDisplay(*pc, *state, 'x', 0, 0), 0);
}

TEST(CursorReadout, TwoThetaDAndIntensityInThePlot) {
    auto pc = MakePc();
    auto state = MakeState(*pc);
    float twoTheta = 0.0F;
    float intensity = 0.0F;
    const PlotWindow& w = state->window;
    const std::string line =
        CursorReadoutText(*state, (w.pixLeft + w.pixRight) / 2, w.pixTop, twoTheta, intensity);
    EXPECT_EQ(line, "2\xE9= 60.000 d= 1.5418 I=   1000");
    EXPECT_EQ(twoTheta, 60.0F);
}

TEST(CursorReadout, DLeftBlankAtTinyAnglesAndLargeSpacings) {
    auto pc = MakePc();
    auto state = MakeState(*pc);
    PlotWindow& w = state->window;
    w.winStart = 0.0F;
    w.winSpan = 6.04F;  // 0.01 degree per pixel
    float t = 0.0F;
    float i = 0.0F;
    // clang-format off
    const struct { int column; const char* d; } cases[] = {
        {0, "          "},    // 2-theta 0
        {1, "          "},    // 0.01: not above 0.01
        {50, "          "},   // 0.5 degrees: d = 176.7
        {100, " d=88.3422"},  // 1 degree
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        const std::string line = CursorReadoutText(*state, w.pixLeft + c.column, 100, t, i);
        EXPECT_EQ(line.substr(10, 10), c.d);
    }
}

TEST(CursorReadout, LowerPartCountsFromTheZeroLineAndSliderAndMenu) {
    auto pc = MakePc();
    auto state = MakeState(*pc);
    PlotWindow& w = state->window;
    w.winYMax = 377.0F;  // one count per pixel of the upper window
    float t = 0.0F;
    float i = 0.0F;
    EXPECT_EQ(CursorReadoutText(*state, 100, w.pixZeroLine - 10, t, i).substr(20), " I=     10");
    EXPECT_EQ(CursorReadoutText(*state, 100, w.pixZeroLine + 5, t, i).substr(20), " I=     -5");
    w.winStart = 35.0F;
    w.winSpan = 50.0F;
    w.sliderHeight = 32;
    EXPECT_EQ(CursorReadoutText(*state, w.pixLeft + 151, w.pixBottom + 10, t, i),
              "Plot range:  35.000 - 85.000  ");
    EXPECT_EQ(CursorReadoutText(*state, w.pixRight, w.pixBottom + 10, t, i),
              "Plot range:  60.000 -110.000  ");
    EXPECT_EQ(CursorReadoutText(*state, 100, w.pixBottom + 40, t, i), std::string(30, ' '));
}

TEST(MoveCursor, KeysStepAndStopAtTheLimits) {
    auto pc = MakePc(
        "key Right\nkey Home\nkey Up\nkey Up\nkey Up\nkey PgUp\nkey a\nkey Down\nkey Down\n");
    auto state = MakeState(*pc);
    const PlotWindow& w = state->window;
    int x = 300;
    int y = 200;
    int shift = 0;
    EXPECT_EQ(MoveCursor(*pc, *state, x, y, kMovePlot, shift), key::kMouseMoved);
    EXPECT_EQ(x, 301);
    EXPECT_EQ(MoveCursor(*pc, *state, x, y, kMovePlot, shift), key::kMouseMoved);
    EXPECT_EQ(x, w.pixLeft);  // the window starts at the data: no margin to the left
    EXPECT_EQ(MoveCursor(*pc, *state, x, y, kMovePlot, shift), key::kMouseMoved);
    EXPECT_EQ(y, 199);
    x = 300;
    y = w.pixTop;
    EXPECT_EQ(MoveCursor(*pc, *state, x, y, kMovePlot, shift), key::kMouseMoved);
    EXPECT_EQ(y, w.pixTop);  // the whole intensity range is shown: not above the frame
    x = w.pixLeft;
    EXPECT_EQ(MoveCursor(*pc, *state, x, y, kMovePlot, shift), key::kMouseMoved);
    EXPECT_EQ(y, w.pixTop - 1);  // except at the left margin
    EXPECT_EQ(MoveCursor(*pc, *state, x, y, kMovePlot, shift), key::kPgUp);
    EXPECT_EQ(MoveCursor(*pc, *state, x, y, kMovePlot, shift), 'a');
    y = w.pixBottom + 1;
    EXPECT_EQ(MoveCursor(*pc, *state, x, y, kMovePlot, shift), key::kMouseMoved);
    EXPECT_EQ(y, w.pixBottom + w.sliderHeight + 1);  // to the menu line
    x = 100;
    EXPECT_EQ(MoveCursor(*pc, *state, x, y, kMovePlot, shift), key::kMouseMoved);
    EXPECT_EQ(y, w.pixBottom + w.sliderHeight + 1);
}

}  // namespace
}  // namespace viewer

namespace viewer {
namespace {

// PgUp, handed on as a command, is still the last cursor key: Right after it starts slow again.
TEST(MoveCursor, PgUpBetweenArrowsStartsTheSpeedAgain) {
    auto pc = MakePc(
        "key Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey PgUp\n"
        "key Right\n");
    auto state = MakeState(*pc);
    int x = 100;
    int y = 200;
    int shift = 0;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(MoveCursor(*pc, *state, x, y, kMovePlot, shift), key::kMouseMoved);
    }
    EXPECT_EQ(x, 100 + 1 + 1 + 1 + 1 + 2 + 3);
    EXPECT_EQ(MoveCursor(*pc, *state, x, y, kMovePlot, shift), key::kPgUp);
    EXPECT_EQ(MoveCursor(*pc, *state, x, y, kMovePlot, shift), key::kMouseMoved);
    EXPECT_EQ(x, 110);
}

TEST(MoveCursor, FollowsTheMousePixelForPixel) {
    auto pc = testing::MakePc("mouse 100 100\nmouse 110 130\nmouse 105 120\n");
    auto state = testing::MakeState(*pc);
    MouseReset(*pc, state->devices);
    int x = 300;
    int y = 200;
    int shift = 0;
    EXPECT_EQ(MoveCursor(*pc, *state, x, y, kMovePlot, shift), key::kMouseMoved);
    x = 300;
    y = 200;
    EXPECT_EQ(MoveCursor(*pc, *state, x, y, kMovePlot, shift), key::kMouseMoved);
    EXPECT_EQ(x, 310);
    EXPECT_EQ(y, 230);
    EXPECT_EQ(MoveCursor(*pc, *state, x, y, kMovePlot, shift), key::kMouseMoved);
    EXPECT_EQ(x, 305);
    EXPECT_EQ(y, 220);
}

// A scripted click at a position moves the pointer there first, with the button up, so the
// cursor follows pixel for pixel and the button acts where the cursor then is.
TEST(MoveCursor, ClickAtAPositionMovesThereBeforeTheButton) {
    auto pc = testing::MakePc("mouse 100 100\nclick left 180 140\n");
    auto state = testing::MakeState(*pc);
    MouseReset(*pc, state->devices);
    SetButtonCodes(state->devices, key::kLeftButton, key::kRightButton);
    int x = 100;
    int y = 100;
    int shift = 0;
    ASSERT_EQ(MoveCursor(*pc, *state, x, y, kMovePlot, shift), key::kMouseMoved);
    x = 100;
    y = 100;
    EXPECT_EQ(MoveCursor(*pc, *state, x, y, kMovePlot, shift), key::kMouseMoved);
    EXPECT_EQ(x, 180);
    EXPECT_EQ(y, 140);
    EXPECT_EQ(MoveCursor(*pc, *state, x, y, kMovePlot, shift), key::kLeftButton);
    EXPECT_EQ(x, 180);
}

// With a button held (left, right or both; the middle button alone is 4, not held by this
// test) the cursor moves an eighth of the pointer's way, keeping the rest in both directions;
// once released it follows pixel for pixel again.
TEST(MoveCursor, HeldButtonMovesAnEighthAndKeepsTheRest) {
    auto pc = MakePc();
    auto state = MakeState(*pc);
    int x = 300;
    int y = 200;
    MouseStep(*state, 5, -3, platform::kButtonLeftBit, x, y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 200);
    MouseStep(*state, 5, -6, platform::kButtonRightBit, x, y);  // 10 and -9 kept so far
    EXPECT_EQ(x, 301);
    EXPECT_EQ(y, 199);
    MouseStep(*state, 14, -15, platform::kButtonLeftBit | platform::kButtonRightBit, x, y);
    EXPECT_EQ(x, 303);  // 2 + 14 = 16
    EXPECT_EQ(y, 197);  // -1 - 15 = -16
    MouseStep(*state, -3, 7, platform::kButtonMiddleBit, x, y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 204);
}

}  // namespace
}  // namespace viewer

namespace viewer {
namespace {

TEST(MoveCursor, FreeModesMoveDiagonallyAndKeepToTheirLimits) {
    auto pc = testing::MakePc("key Home\nkey PgDn\nkey End\nkey Right\n");
    auto state = testing::MakeState(*pc);
    const PlotWindow& w = state->window;
    int shift = 0;
    int x = 300;
    int y = 200;
    EXPECT_EQ(MoveCursor(*pc, *state, x, y, kMoveFree, shift), key::kMouseMoved);
    EXPECT_EQ(x, 299);
    EXPECT_EQ(y, 199);
    EXPECT_EQ(MoveCursor(*pc, *state, x, y, kMoveFree, shift), key::kMouseMoved);  // not a command
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 200);
    x = 2;
    y = 478;
    EXPECT_EQ(MoveCursor(*pc, *state, x, y, kMoveScreen, shift), key::kMouseMoved);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 480 - 9);
    x = 700;
    EXPECT_EQ(MoveCursor(*pc, *state, x, y, kMoveFree, shift), key::kMouseMoved);
    EXPECT_EQ(x, w.pixRight);  // the window reaches the end of the data
}

}  // namespace
}  // namespace viewer
