// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/display/zoom.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixedio/reading.h"
#include "tests/viewer_display/display_fixture.h"
#include "viewer/core/input_services.h"
#include "viewer/display/cursor.h"
#include "viewer/display/plot_drawing.h"
#include "viewer/display/plot_geometry.h"

namespace viewer {
namespace {

using testing::MakePc;
using testing::MakeState;

// The fixture: 10..110 degrees in steps of 0.1, counts 0..1000, frame x 32..636 (604 pixels),
// upper window rows 14..391 (377 rows).
struct ZoomFixture {
    std::unique_ptr<platform::Pc> pc;
    std::unique_ptr<ViewerState> state;

    explicit ZoomFixture(const std::string& script = "") : pc(MakePc(script)) {
        state = MakeState(*pc);
        state->scan.yMaxAll = 1000.0F;
        MouseReset(*pc, state->devices);
        SetButtonCodes(state->devices, key::kLeftButton, key::kRightButton);
    }
    PlotWindow& W() { return state->window; }
    Next Run(Next (*operation)(platform::Pc&, ViewerState&), KeyCode code) {
        state->main.commandCode = code;
        return operation(*pc, *state);
    }
};

TEST(ZoomToRect, BoxesAndTheirThinForms) {
    struct Case {
        const char* what;
        int xa, ya, xb, yb;
        float start, span, yMin, yMax;
    };
    // 151 pixels are a quarter of the frame; rows count up from 391 over 377 rows of 1000.
    // clang-format off
    const Case cases[] = {
        {"a box sets both ranges",         183, 100, 334, 300, 35.0F, 25.0F, 241.379F, 771.883F},
        {"corners in either order",        334, 300, 183, 100, 35.0F, 25.0F, 241.379F, 771.883F},
        {"6 pixels wide keeps 2-theta",    200, 100, 205, 300, 10.0F, 100.0F, 241.379F, 771.883F},
        {"12 pixels wide is a zoom",       200, 100, 212, 300, 37.8146F, 1.98675F, 241.379F, 771.883F},
        {"4 rows high reaches the bottom", 183, 100, 334, 104, 35.0F, 25.0F, 0.0F, 771.883F},
        {"5 rows high is a box",           183, 100, 334, 105, 35.0F, 25.0F, 758.621F, 771.883F},
        {"left of the frame is cut",       0,   100, 183, 300, 10.0F, 25.0F, 241.379F, 771.883F},
        {"a box in the lower part keeps the counts", 183, 395, 334, 420, 35.0F, 25.0F, 0.0F, 1000.0F},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZoomFixture f;
        ZoomToRect(*f.state, c.xa, c.ya, c.xb, c.yb);
        EXPECT_NEAR(f.W().winStart, c.start, 1e-3F);
        EXPECT_NEAR(f.W().winSpan, c.span, 1e-3F);
        EXPECT_NEAR(f.W().winYMin, c.yMin, 1e-2F);
        EXPECT_NEAR(f.W().winYMax, c.yMax, 1e-2F);
        EXPECT_EQ(f.W().sliderHeight, 32);
    }
}

TEST(ZoomToRect, NeverNarrowerThanTenSteps) {
    ZoomFixture f;
    f.W().winSpan = 5.0F;
    ZoomToRect(*f.state, 100, 100, 110, 300);  // 10 pixels of 5 degrees: 0.083
    EXPECT_FLOAT_EQ(f.W().winSpan, 1.0F);
    // Box after box into the same few rows keeps an intensity range to draw.
    for (int i = 0; i < 200; ++i) {
        ZoomToRect(*f.state, 100, 200, 110, 205);
        ASSERT_GT(f.W().winYMax, f.W().winYMin);
    }
}

TEST(ChangeRange, FactorsCentreOnTheCursorInsideTheData) {
    struct Case {
        const char* what;
        float start, span;  // window before
        float factor, t;
        float newStart, newSpan;
    };
    // clang-format off
    const Case cases[] = {
        {"Center in the middle",         40.0F, 20.0F,  1.0F,     70.0F,  60.0F, 20.0F},
        {"Center near the start",        40.0F, 20.0F,  1.0F,     12.0F,  10.0F, 20.0F},
        {"Center near the end",          40.0F, 20.0F,  1.0F,    109.0F,  90.0F, 20.0F},
        {"x2",                           40.0F, 20.0F,  2.0F,     50.0F,  30.0F, 40.0F},
        {"x16 of a window wider than 1/16 shows all", 40.0F, 20.0F, 16.0F, 50.0F, 10.0F, 100.0F},
        {"1/16 stops at ten steps",      40.0F, 10.0F,  1.0F / 16, 45.0F, 44.5F, 1.0F},
        {"1/2",                          40.0F, 20.0F,  0.5F,     50.0F,  45.0F, 10.0F},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZoomFixture f;
        f.W().winStart = c.start;
        f.W().winSpan = c.span;
        ApplyRangeFactor(*f.state, c.factor, c.t);
        EXPECT_NEAR(f.W().winStart, c.newStart, 1e-4F);
        EXPECT_NEAR(f.W().winSpan, c.newSpan, 1e-4F);
        // The whole range is on screen after x16, but the slider stays until the redraw.
        EXPECT_EQ(f.W().sliderHeight, 32);
        EXPECT_EQ(f.state->main.cursorX, 334);
    }
    ZoomFixture f;
    f.W().winSpan = 20.0F;
    ApplyRangeFactor(*f.state, 16.0F, 50.0F);
    RedrawPlot(*f.pc, *f.state);
    EXPECT_EQ(f.W().sliderHeight, 0);
}

TEST(ChangeRange, MenuPicksAFactorAndTogglesAutoY) {
    // Center first, then "y" (auto Y on, the menu again) and 1/2 with the fit.
    ZoomFixture f(
        "key c\nkey y\nkey Left\nkey Left\nkey Left\nkey Left\nkey Left\nkey Left\n"
        "key Left\nkey Left\nkey Left\nkey Left\nkey Left\nkey Left\nkey Right\n"
        "key Right\nkey Right\nkey Enter\nkey Esc\n");
    f.W().winStart = 40.0F;
    f.W().winSpan = 20.0F;
    f.state->main.cursorX = 32 + 151;  // a quarter into the window: 45 degrees
    EXPECT_EQ(f.Run(&ChangeRange, key::kHome), Next::Redraw);
    EXPECT_NEAR(f.W().winStart, 35.0F, 1e-4F);
    EXPECT_EQ(f.state->main.cursorX, 334);  // back to the middle: 45 degrees again
    EXPECT_EQ(f.Run(&ChangeRange, key::kHome), Next::Redraw);
    EXPECT_EQ(f.state->view.window.autoY, 1);
    EXPECT_NEAR(f.W().winStart, 40.0F, 1e-4F);
    EXPECT_NEAR(f.W().winSpan, 10.0F, 1e-4F);
    // No peak in 40..50: the calculated 100 counts times 1.15.
    EXPECT_NEAR(f.W().winYMax, 115.0F, 1e-3F);
    EXPECT_EQ(f.Run(&ChangeRange, key::kHome), Next::Wait);
}

TEST(ReplotYRange, LeftMarginDoublesUpToTheLimitElseTriplesToTheData) {
    ZoomFixture f;
    f.W().winYMin = 50.0F;
    f.W().winYMax = 1000.0F;
    float expected = 1000.0F;
    for (int i = 0; i < 20; ++i) {
        expected = std::min(2.0F * expected, 9999999.0F);
        ASSERT_TRUE(RaiseIntensityRange(*f.state, 32));
        EXPECT_FLOAT_EQ(f.W().winYMax, expected);
        EXPECT_EQ(f.W().winYMin, 0.0F);
    }
    EXPECT_FLOAT_EQ(f.W().winYMax, 9999999.0F);

    f.W().winYMax = 100.0F;
    ASSERT_TRUE(RaiseIntensityRange(*f.state, 300));
    EXPECT_FLOAT_EQ(f.W().winYMax, 300.0F);
    ASSERT_TRUE(RaiseIntensityRange(*f.state, 300));
    EXPECT_FLOAT_EQ(f.W().winYMax, 900.0F);
    ASSERT_TRUE(RaiseIntensityRange(*f.state, 300));
    EXPECT_FLOAT_EQ(f.W().winYMax, 1000.0F);
    EXPECT_EQ(f.Run(&ReplotYRange, key::kAltF9), Next::Wait);  // at the data maximum already
    f.W().winYMin = 200.0F;  // after a box: the bottom moves to 0, which must be shown
    EXPECT_EQ(f.Run(&ReplotYRange, key::kAltF9), Next::Redraw);
}

TEST(Subranges, PagingStopsAtTheEndsAndSubrangesCentreOnTheCursor) {
    ZoomFixture f;
    ApplySubrange(*f.state, 4, 12.0F);
    EXPECT_FLOAT_EQ(f.W().winStart, 10.0F);
    EXPECT_FLOAT_EQ(f.W().winSpan, 25.0F);
    EXPECT_TRUE(StepWindowForward(*f.state));
    EXPECT_FLOAT_EQ(f.W().winStart, 35.0F);
    f.W().winStart = 80.0F;
    EXPECT_TRUE(StepWindowForward(*f.state));
    EXPECT_FLOAT_EQ(f.W().winStart, 85.0F);
    EXPECT_EQ(f.Run(&NextSubrange, key::kPgUp), Next::Wait);  // PgUp at the end
    EXPECT_FLOAT_EQ(f.W().winStart, 85.0F);
    f.W().winStart = 10.0F;
    EXPECT_EQ(f.Run(&PreviousSubrange, key::kPgDn), Next::Wait);  // PgDn at the start
    EXPECT_FLOAT_EQ(f.W().winStart, 10.0F);

    f.W().winStart = 10.0F;
    f.W().winSpan = 100.0F;
    f.state->main.cursorX = 636;
    EXPECT_EQ(f.Run(&ShowSubrange, key::kAlt0), Next::Redraw);
    EXPECT_FLOAT_EQ(f.W().winSpan, 10.0F);
    EXPECT_FLOAT_EQ(f.W().winStart, 100.0F);
    EXPECT_EQ(f.Run(&ShowSubrange, '3'), Next::Redraw);
    EXPECT_NEAR(f.W().winSpan, 33.3333F, 1e-4F);
    EXPECT_EQ(f.Run(&ShowSubrange, key::kAlt1), Next::Redraw);
    EXPECT_FLOAT_EQ(f.W().winSpan, 100.0F);

    // The right-button form fits the intensity maximum to the calculated curve.
    f.W().winStart = 10.0F;
    f.W().winSpan = 30.0F;
    EXPECT_EQ(f.Run(&NextSubrange, cmd::kNextSubrangeFit), Next::Redraw);
    EXPECT_FLOAT_EQ(f.W().winStart, 40.0F);
    EXPECT_FLOAT_EQ(f.W().winYMax, 1000.0F);  // the peak of 880 counts: 1012 capped at 1000
    // After a box high up, the fitted top (115 counts) lies below the window's bottom: the fit
    // starts the window from 0 again rather than leave no intensity range.
    f.W().winYMin = 800.0F;
    EXPECT_EQ(f.Run(&NextSubrange, cmd::kNextSubrangeFit), Next::Redraw);
    EXPECT_FLOAT_EQ(f.W().winYMin, 0.0F);
    EXPECT_FLOAT_EQ(f.W().winYMax, 115.0F);
}

TEST(SetFromSlider, GivesTheRangeTheReadOutPreviews) {
    ZoomFixture f;
    f.W().winSpan = 20.0F;
    f.W().sliderHeight = 32;
    for (const int x : {0, 32, 200, 500, 636, 639}) {
        SCOPED_TRACE(x);
        float t = 0.0F;
        float intensity = 0.0F;
        const std::string preview =
            CursorReadoutText(*f.state, x, f.W().pixBottom + 10, t, intensity);
        f.state->main.cursorX = static_cast<std::int16_t>(x);
        EXPECT_EQ(f.Run(&SetFromSlider, cmd::kFromSlider), Next::Redraw);
        float t2 = 0.0F;
        const std::string after =
            CursorReadoutText(*f.state, x, f.W().pixBottom + 10, t2, intensity);
        EXPECT_EQ(preview, after);
        EXPECT_GE(f.W().winStart, 10.0F);
        EXPECT_LE(f.W().winStart, 90.0F);
    }
}

TEST(ZoomBox, F10PlacesBothCornersWithTheMouse) {
    // The headless pointer starts in the middle of the screen; so does the cursor here.
    ZoomFixture f("mouse 183 100\nclick left\nmouse 334 300\nclick left\n");
    f.state->main.cursorX = 320;
    f.state->main.cursorY = 240;
    EXPECT_EQ(f.Run(&ZoomBox, key::kF10), Next::Redraw);
    EXPECT_NEAR(f.W().winStart, 35.0F, 1e-3F);
    EXPECT_NEAR(f.W().winSpan, 25.0F, 1e-3F);
    EXPECT_NEAR(f.W().winYMin, 241.379F, 1e-2F);
    EXPECT_NEAR(f.W().winYMax, 771.883F, 1e-2F);
    EXPECT_EQ(f.state->main.cursorX, 334);
}

TEST(ZoomBox, ZAndTheMiddleButtonStartAtTheCursorAndEscCancels) {
    {
        ZoomFixture f("mouse 471 340\nclick middle\n");
        f.state->main.cursorX = 320;
        f.state->main.cursorY = 240;
        EXPECT_EQ(f.Run(&ZoomBox, key::kMiddleButton), Next::Redraw);
        EXPECT_NEAR(f.W().winStart, 57.6821F, 1e-3F);
        EXPECT_NEAR(f.W().winSpan, 25.0F, 1e-3F);
        EXPECT_NEAR(f.W().winYMin, 135.279F, 1e-2F);
        EXPECT_NEAR(f.W().winYMax, 400.531F, 1e-2F);
    }
    {
        // Keys only: the held Down accelerates the second corner past the upper window; it is
        // held at the window's bottom, so the box keeps the lower intensity limit.
        std::string script;
        for (int i = 0; i < 30; ++i) {
            script += "key Down\n";
        }
        script += "key Enter\n";
        ZoomFixture f(script);
        f.state->main.cursorY = 100;
        EXPECT_EQ(f.Run(&ZoomBox, 'z'), Next::Redraw);
        EXPECT_FLOAT_EQ(f.W().winSpan, 100.0F);  // no width: 2-theta kept
        EXPECT_NEAR(f.W().winYMin, 0.0F, 1e-3F);
        EXPECT_NEAR(f.W().winYMax, 771.883F, 1e-2F);
    }
    {
        ZoomFixture f("mouse 300 300\nkey Esc\n");
        const std::vector<std::uint8_t> before(f.pc->video.Pixels().begin(),
                                               f.pc->video.Pixels().end());
        EXPECT_EQ(f.Run(&ZoomBox, 'Z'), Next::Wait);
        EXPECT_FLOAT_EQ(f.W().winSpan, 100.0F);
        EXPECT_FLOAT_EQ(f.W().winYMax, 1000.0F);
        // The corner mark and the rubber box are gone; only the prompt and read-out remain.
        int changed = 0;
        const auto after = f.pc->video.Pixels();
        for (std::size_t i = 0; i < before.size(); ++i) {
            const auto y = static_cast<int>(i / 640);
            if (y < f.W().pixBottom && before[i] != after[i]) {
                ++changed;
            }
        }
        EXPECT_EQ(changed, 0);
    }
    {
        ZoomFixture f("click right\n");  // F10: the right button cancels the first corner
        EXPECT_EQ(f.Run(&ZoomBox, key::kF10), Next::Wait);
        EXPECT_FLOAT_EQ(f.W().winSpan, 100.0F);
    }
}

TEST(ReplotMenu, ItemsByHotLetter) {
    ZoomFixture f("key t\nkey w\nkey Esc\n");
    f.W().winStart = 50.0F;
    f.W().winSpan = 5.0F;
    f.W().winYMax = 50.0F;
    EXPECT_EQ(f.Run(&ReplotMenu, 'R'), Next::Redraw);
    EXPECT_FLOAT_EQ(f.W().winStart, 10.0F);
    EXPECT_FLOAT_EQ(f.W().winSpan, 100.0F);
    EXPECT_FLOAT_EQ(f.W().winYMax, 1000.0F);
    EXPECT_EQ(f.Run(&ReplotMenu, 'r'), Next::Redraw);
    EXPECT_EQ(f.Run(&ReplotMenu, cmd::kReplotMenu), Next::Wait);
}

TEST(NewPlotLimits, ItemsLeadToTheirEntriesAndEscToTheSetupLine) {
    ZoomFixture f("key a\nkey r\nkey Esc\n");
    EXPECT_EQ(f.Run(&NewPlotLimits, key::kCtrlF2), Next::Dispatch);
    EXPECT_EQ(f.state->main.commandCode, ']');
    EXPECT_EQ(f.Run(&NewPlotLimits, key::kCtrlF2), Next::Dispatch);
    EXPECT_EQ(f.state->main.commandCode, '^');
    EXPECT_EQ(f.Run(&NewPlotLimits, key::kCtrlF2), Next::Dispatch);
    EXPECT_EQ(f.state->main.commandCode, key::kAltF8);
}

// Every answer of each entry: a number in range is taken, one out of range or absurd is
// ignored, letters ask again (the script then gives the empty answer, which changes nothing).
TEST(NewPlotLimits, EntriesTakeOnlySensibleValues) {
    struct Case {
        KeyCode code;
        const char* typed;
        float start, end, yMax;  // the limits after the answer
    };
    // clang-format off
    const Case cases[] = {
        {'[', "20",      20.0F, 110.0F, 1000.0F},
        {'[', "-5",      -5.0F, 110.0F, 1000.0F},
        {'[', "109.5",   10.0F, 110.0F, 1000.0F},  // not below the end minus 1
        {'[', "",        10.0F, 110.0F, 1000.0F},
        {'[', "1e30",    10.0F, 110.0F, 1000.0F},
        {'[', "-1e30",   10.0F, 110.0F, 1000.0F},
        {'[', "abc",     10.0F, 110.0F, 1000.0F},
        {']', "90",      10.0F,  90.0F, 1000.0F},
        {']', "10.5",    10.0F, 110.0F, 1000.0F},  // not above the start plus 1
        {']', "-7",      10.0F, 110.0F, 1000.0F},
        {']', "9e9",     10.0F, 110.0F, 1000.0F},
        {']', "",        10.0F, 110.0F, 1000.0F},
        {']', "x1",      10.0F, 110.0F, 1000.0F},
        {'\\', "5000",   10.0F, 110.0F, 5000.0F},
        {'|', "250.5",   10.0F, 110.0F,  250.5F},
        {'\\', "0",      10.0F, 110.0F, 1000.0F},
        {'\\', "-3",     10.0F, 110.0F, 1000.0F},
        {'\\', "1e30",   10.0F, 110.0F, 1000.0F},
        {'\\', "",       10.0F, 110.0F, 1000.0F},  // nothing at the first use
        {'\\', "lots",   10.0F, 110.0F, 1000.0F},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.code)) + " " + c.typed);
        std::string script =
            (*c.typed != '\0' ? std::string("type ") + c.typed + "\n" : "") + "key Enter\n";
        float ignored = 0.0F;
        if (!fixedio::ReadTypedReal(c.typed, ignored).IsOk()) {
            script += "key Enter\n";  // asked again: the empty answer
        }
        ZoomFixture f(script);
        EXPECT_EQ(f.Run(&PlotLimitEntry, c.code), Next::Wait);
        EXPECT_FLOAT_EQ(f.state->full.fullStart, c.start);
        EXPECT_FLOAT_EQ(f.state->full.fullEnd, c.end);
        EXPECT_FLOAT_EQ(f.state->full.fullYMax, c.yMax);
        // Whatever was typed, the full-scale replot has a window to draw.
        EXPECT_EQ(f.Run(&ReplotFullScale, key::kF9), Next::Redraw);
        RedrawPlot(*f.pc, *f.state);
        EXPECT_TRUE(WindowIsDrawable(f.W()));
    }
}

TEST(NewPlotLimits, EmptyIntensityRepeatsThePreviousEntryAndResetRestoresTheData) {
    ZoomFixture f("type 5000\nkey Enter\nkey Enter\n");
    EXPECT_EQ(f.Run(&PlotLimitEntry, '\\'), Next::Wait);
    f.state->full.fullYMax = 1000.0F;
    EXPECT_EQ(f.Run(&PlotLimitEntry, '\\'), Next::Wait);
    EXPECT_FLOAT_EQ(f.state->full.fullYMax, 5000.0F);

    f.state->full = {30.0F, 60.0F, 77.0F};
    f.W().winStart = 40.0F;
    f.W().winSpan = 2.0F;
    f.W().winYMin = 20.0F;
    EXPECT_EQ(f.Run(&PlotLimitEntry, '^'), Next::Redraw);
    EXPECT_FLOAT_EQ(f.state->full.fullStart, 10.0F);
    EXPECT_FLOAT_EQ(f.state->full.fullEnd, 110.0F);
    EXPECT_FLOAT_EQ(f.state->full.fullYMax, 1000.0F);
    EXPECT_FLOAT_EQ(f.W().winStart, 10.0F);
    EXPECT_FLOAT_EQ(f.W().winSpan, 100.0F);
    EXPECT_EQ(f.W().winYMin, 0.0F);
    EXPECT_FLOAT_EQ(f.W().winYMax, 1000.0F);
}

// Any sequence of window commands at any cursor position leaves a window that can be drawn:
// at least ten steps wide, inside the data, with a positive intensity range.
TEST(WindowCommands, AnySequenceKeepsADrawableWindow) {
    ZoomFixture f;
    std::mt19937 random(12345);
    const auto pick = [&random](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    for (int step = 0; step < 20000; ++step) {
        ViewerState& state = *f.state;
        const int x = pick(0, 639);
        const int y = pick(0, 479);
        state.main.cursorX = static_cast<std::int16_t>(x);
        switch (pick(0, 8)) {
            case 0:
                ZoomToRect(state, x, y, pick(0, 639), pick(0, 479));
                break;
            case 1:
                ApplyRangeFactor(state, std::pow(2.0F, static_cast<float>(pick(-4, 4))),
                                 TwoThetaAtColumn(state.window, x));
                break;
            case 2:
                ApplySubrange(state, pick(1, 10), TwoThetaAtColumn(state.window, x));
                break;
            case 3:
                (void)StepWindowForward(state);
                break;
            case 4:
                (void)StepWindowBack(state);
                break;
            case 5:
                ApplySlider(state, x);
                break;
            case 6:
                (void)RaiseIntensityRange(state, x);
                break;
            case 7:
                FitIntensityMaximum(state);
                break;
            default:
                ApplyFullScale(state);
                break;
        }
        const PlotWindow& w = state.window;
        ASSERT_GE(w.winSpan, 1.0F - 1e-4F) << "step " << step;
        ASSERT_TRUE(WindowIsDrawable(w)) << "step " << step << ": " << w.winStart << " "
                                         << w.winSpan << " " << w.winYMin << " " << w.winYMax;
        ASSERT_GE(w.winStart, 10.0F - 1e-3F) << "step " << step;
        // A box at the right edge narrower than ten steps keeps its left side and is widened
        // to the right, past the end of the data by less than ten steps.
        ASSERT_LE(w.winStart + w.winSpan, 111.0F + 1e-3F) << "step " << step;
    }
}

}  // namespace
}  // namespace viewer
