// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/display/setup_screens.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "fixedio/rounding.h"
#include "platform/pc.h"
#include "viewer/core/input_services.h"
#include "viewer/core/key_codes.h"
#include "viewer/core/marker_layout.h"
#include "viewer/core/menu.h"
#include "viewer/core/state.h"
#include "viewer/core/text_services.h"
#include "viewer/display/cursor.h"
#include "viewer/display/layout.h"
#include "viewer/display/plot_drawing.h"
#include "viewer/display/select_item.h"

namespace viewer {
namespace {

// Shows a setup screen and lets the user choose one of items lowest..highest; -1 for Esc.
int Choose(platform::Pc& pc,
           ViewerState& state,
           std::string_view title,
           std::string_view items,
           int lowest,
           int highest,
           int& choice,
           std::string_view hot) {
    // The title goes on the status line and the item labels on the menu line before selection
    // starts. `choice` receives the pick, or -1 after Esc.
    WriteStatusLine(pc, state, title);
    WriteMenuLine(pc, state, items);
    return SelectItem(pc, state, lowest, highest, choice, hot);
}

// No strip is reserved when markers are on top. Otherwise there is one kPhaseRowHeight row per
// phase; for example, 3 phases take 3 × kPhaseRowHeight pixels.
int MarkerStripHeight(const ViewerState& state) {
    return state.display.markerPosition == kMarkersTop
               ? 0
               : kPhaseRowHeight * state.reflections.phaseCount;
}

// All three conditions are needed: a nonzero difference fraction, the difference window switched
// on, and a lower window of positive height.
bool LowerPartShown(const ViewerState& state) {
    return state.display.diffFraction != 0.0F && state.main.diffWindowOn != 0 &&
           state.window.pixUpperBottom < state.window.pixBottom;
}

// Moves the cursor up and down with the up arrow and the horizontal line under it until Enter
// or the left button (true) or Esc or Ctrl+Z (false); y stays within lo..hi.
bool SelectLevel(platform::Pc& pc, ViewerState& state, std::string_view question, int& y, int lo,
                 int hi) {
    WriteStatusLine(pc, state, question);
    int x = state.main.cursorX;
    y = std::clamp(y, lo, hi);
    for (;;) {
        // The drawn position is saved so that the second pair of calls, after MoveCursor, uses the
        // same coordinates as the first pair even though x and y have moved.
        const int drawnX = x;
        const int drawnY = y;
        DrawPointer(pc, state, drawnX, drawnY, PointerMode::UpArrow);
        CursorDisplay(pc, state, 'H', drawnX, drawnY);
        int shiftState = 0;
        const KeyCode code = MoveCursor(pc, state, x, y, kMoveFree, shiftState);
        // y is clamped after every move, so the horizontal line never leaves lo..hi whatever the
        // mouse or keys did.
        y = std::clamp(y, lo, hi);
        DrawPointer(pc, state, drawnX, drawnY, PointerMode::UpArrow);
        CursorDisplay(pc, state, 'H', drawnX, drawnY);
        if (code == key::kEnter || code == key::kLeftButton) {
            // On accept the stored cursor row is set 20 pixels below pixBottom.
            state.main.cursorY = static_cast<std::int16_t>(state.window.pixBottom + 20);
            return true;
        }
        // Any other key simply loops; only these two cancel.
        if (code == key::kEsc || code == key::kCtrlZ) {
            return false;
        }
    }
}

// The frame, both axes and the title (cut to 61 characters) are redrawn in their current colours.
void RedrawFurniture(platform::Pc& pc, ViewerState& state) {
    DrawFrame(pc, state);
    DrawIntensityAxis(pc, state);
    DrawAngleAxis(pc, state, state.view.axisKind);
    GraphText(pc, state.window.pixLeft + 10, state.window.pixTop - 9,
              state.scan.plotTitle.View().substr(0, 61), platform::PutAction::PSet,
              state.colors[ColorItem::Title]);
}

// Back to the "SETUP:" line, as a screen left with Esc or an unchanged value goes.
Next BackToSetupLine(ViewerState& state) {
    // Alt+F8 is the command of the "SETUP:" line; RadiationMenu uses it too after Esc.
    state.main.commandCode = key::kAltF8;
    return Next::Dispatch;
}

// Keeps a stored setting within the eleven cells 0..10 of the slider line.
int ScalePosition(int value) {
    return std::clamp(value, 0, 10);
}

}  // namespace

// Position 0 gives a delay of 1. CursorSetup inverts this as keyDelay - 1.
int KeyDelayOfPosition(int p) {
    return p + 1;
}

int MaxSpeedOfPosition(int p) {
    // Position 1 gives 4 × 2.4 = 9.6 before Int32; position 10 gives 31.2.
    return fixedio::Int32(static_cast<double>(static_cast<float>(p + 3) * 2.4F));
}

int AccelerationOfPosition(int p) {
    // Position 0 gives 1.3 and position 10 gives 14.3 before Int32.
    return fixedio::Int32(static_cast<double>(static_cast<float>(p + 1) * 1.3F));
}

Next SetupLine(platform::Pc& pc, ViewerState& state) {
    // The commands of the items, in the order of the line.
    static constexpr KeyCode kItems[] = {key::kCtrlF1, key::kCtrlF3, 'O',        'Y',
                                         key::kCtrlF2, key::kCtrlF7, 'X',        key::kCtrlF8,
                                         key::kCtrlF9};
    // A reference, so the last item chosen, or -1 after Esc, is kept in the view state for the
    // next opening.
    int& choice = state.view.setupChoice;
    const int item = Choose(pc, state, "SETUP:",
                            "Marker  H k l ObsDat Yscale Limits Colors Radiat cUrsor mouSe", 0, 8,
                            choice, "mhoylcrus");
    if (item < 0) {
        WriteStatusLine(pc, state, "");
        return Next::Wait;
    }
    // Cell i dispatches kItems[i], so the table must stay in the order of the labels and of the
    // hot letters "mhoylcrus".
    state.main.commandCode = kItems[item];
    return Next::Dispatch;
}

Next SetupColors(platform::Pc& pc, ViewerState& state) {
    // Clamped to at least 1 so that the modulo below never divides by zero.
    const int colors = std::max(pc.video.NumColors(), 1);
    int samples = 0;
    const int sampleX = (state.window.pixLeft + state.window.pixRight) / 2;
    int choice = 0;
    for (;;) {
        const int item = Choose(pc, state, "SETUP/COLORS:",
                                "Screen Calcul Observ Differ cUrsor  Menu  Border Title  sLider",
                                0, 8, choice, "scodumbtl");
        if (item < 0) {
            break;
        }
        // Colour items are numbered from 1, hence item + 1. The colour then advances by one and
        // wraps; with 16 colours, 15 becomes 0.
        std::int16_t& color = state.colors.Item(item + 1);
        color = static_cast<std::int16_t>((color + 1) % colors);
        switch (static_cast<ColorItem>(item + 1)) {
            case ColorItem::Screen:
                // The screen colour's low four bits index the default EGA palette for the
                // background.
                pc.video.SetBkColor(platform::kEgaDefaultPalette[static_cast<std::size_t>(
                    state.colors[ColorItem::Screen] & 15)]);
                break;
            case ColorItem::Calcul:
                // Each curve item redraws only its own curve in the new colour. The difference
                // curve is redrawn only when the lower window is shown.
                DrawPattern(pc, state, CurveType::Poly, color, state.pattern.yCalc);
                break;
            case ColorItem::Observ:
                DrawPattern(pc, state, static_cast<CurveType>(state.display.obsStyle), color,
                            state.pattern.yObs);
                break;
            case ColorItem::Differ:
                if (LowerPartShown(state)) {
                    DrawDifference(pc, state, color);
                }
                break;
            case ColorItem::Cursor:
                // The cursor images are rebuilt, and a sample cursor is toggled at mid-plot, row
                // 150. `samples` counts these toggles.
                PrepareCursorImages(pc, state);
                CursorDisplay(pc, state, kCursorToggle, sampleX, 150);
                ++samples;
                break;
            default:
                break;
        }
        // Every item except the cursor also redraws the frame, axes and title.
        if (static_cast<ColorItem>(item + 1) != ColorItem::Cursor) {
            RedrawFurniture(pc, state);
        }
    }
    // An odd count means the sample was toggled once too often, so one more toggle makes the total
    // even before leaving.
    if (samples % 2 == 1) {
        CursorDisplay(pc, state, kCursorToggle, sampleX, 150);
    }
    return BackToSetupLine(state);
}

Next ObsStyleMenu(platform::Pc& pc, ViewerState& state) {
    // Clamped only for the pre-selection; the stored style is not changed unless a different item
    // is chosen.
    int choice = std::clamp<int>(state.display.obsStyle, 0, 3);
    const int item = Choose(pc, state, "Obseved pattern:", " Dots   Line  Square ErrBar", 0, 3,
                            choice, "dlse");
    if (item < 0 || item == state.display.obsStyle) {
        return BackToSetupLine(state);
    }
    state.display.obsStyle = static_cast<std::int16_t>(item);
    const auto style = static_cast<CurveType>(item);  // the items are the styles in order
    if (style == CurveType::Dots) {
        return Next::Redraw;  // dots go on top of the calculated curve
    }
    DrawPattern(pc, state, style, state.colors[ColorItem::Observ], state.pattern.yObs);
    // The other styles are drawn over the current plot without a full redraw.
    return Next::Wait;
}

Next IntensityScaleMenu(platform::Pc& pc, ViewerState& state) {
    int choice = state.window.rootScale != 0 ? 1 : 0;
    const int item = Choose(pc, state, "Intensity scale:", "Linear  Root", 0, 1, choice, "lr");
    // The items are 0 for linear and 1 for root, so an unchanged choice compares equal to
    // rootScale.
    if (item < 0 || item == state.window.rootScale) {
        return BackToSetupLine(state);
    }
    state.window.rootScale = static_cast<std::int16_t>(item);
    return Next::Redraw;
}

Next CursorSetup(platform::Pc& pc, ViewerState& state) {
    InputSettings& in = state.input;
    for (;;) {
        // The menu restarts at the first cell each time the line is shown again after a slider
        // change.
        int choice = 0;
        const int item = Choose(pc, state, "Cursor lines and ballistics",
                                " None  Horizo Vertic  Both         Delay  Speed  Accel.", 0, 7,
                                choice, "nhvb dsa");
        // Cell 4 is the blank gap between the two groups (a space in the hot letters), so it is
        // treated like Esc.
        if (item < 0 || item == 4) {
            return BackToSetupLine(state);
        }
        if (item <= 3) {
            // Cells 0..3 choose none, horizontal, vertical or both lines, as offsets from
            // kCursorLinesNone.
            CursorDisplay(pc, state, kCursorLinesNone + item, state.main.cursorX, state.main.cursorY);
            return Next::Wait;
        }
        static constexpr std::string_view kTitles[] = {"Delay between keystrokes",
                                                       "Maximum cursor speed", "Cursor acceleration"};
        int position = 0;
        switch (item) {
            case 5:
                // Each branch turns the stored setting back into a slider position. For example,
                // speed 9 gives 9 / 2.4 - 2.01 = 1.74 before Int32.
                position = in.keyDelay - 1;
                break;
            case 6:
                position = fixedio::Int32(static_cast<double>(
                    static_cast<float>(in.cursorMaxSpeed) / 2.4F - 2.01F));
                break;
            default:
                position = fixedio::Int32(static_cast<double>(
                    static_cast<float>(in.cursorAccel) / 1.3F - 0.01F));
                break;
        }
        position = ScalePosition(position);
        const int p = Choose(pc, state, kTitles[item - 5],
                             "   0      1      2      3      4      5      6      7      8      9     10",
                             0, 10, position, " 1234567890");
        // Esc on the slider leaves for the plot and does not go back to the cursor line.
        if (p < 0) {
            return Next::Wait;
        }
        switch (item) {
            case 5:
                in.keyDelay = static_cast<std::int16_t>(KeyDelayOfPosition(p));
                break;
            case 6:
                in.cursorMaxSpeed = static_cast<std::int16_t>(MaxSpeedOfPosition(p));
                break;
            default:
                in.cursorAccel = static_cast<std::int16_t>(AccelerationOfPosition(p));
                // The factor grows with the square of the acceleration. For example, 13 gives 169
                // / 100 + 1 = 2.69.
                in.accelFactor =
                    static_cast<float>(in.cursorAccel * in.cursorAccel) / 100.0F + 1.0F;
                break;
        }
    }
}

Next MouseSetup(platform::Pc& pc, ViewerState& state) {
    WriteStatusLine(pc, state, "");
    // Cells 2 and 3 are Normal and Reverse, so item - 2 stores 0 or 1. SetReverseButtons then
    // applies the setting to the devices.
    int choice = state.input.mouseReverse != 0 ? 3 : 2;
    WriteMenuLine(pc, state, "Mouse button: Normal Reverse");
    const int item = SelectItem(pc, state, 2, 3, choice, "nr");
    if (item >= 0) {
        state.input.mouseReverse = static_cast<std::int16_t>(item - 2);
        SetReverseButtons(state.devices, state.input.mouseReverse);
    }
    return BackToSetupLine(state);
}

Next DifferenceSetup(platform::Pc& pc, ViewerState& state) {
    DisplayOptions& d = state.display;
    // With no difference fraction there is no lower window to set up.
    if (d.diffFraction == 0.0F) {
        return Next::Wait;
    }
    int choice = state.main.diffWindowOn != 0 ? 1 : 0;
    const int item = Choose(pc, state, "Differential pattern:",
                            "  oFF    On   Height 0level Normal Weight Scale", 0, 6, choice,
                            "foh0nws");
    PlotWindow& w = state.window;
    switch (item) {
        case 0:
        case 1:
            if (item == state.main.diffWindowOn) {
                return BackToSetupLine(state);
            }
            state.main.diffWindowOn = static_cast<std::int16_t>(item);
            // Switching the window on or off changes the window sizes, so the layout is
            // recomputed, not just redrawn.
            return Next::Layout;
        case 2:
            return SelectBorder(pc, state);
        case 3:
            return SelectZeroLevel(pc, state);
        case 4:
        case 5:
            // Cells 4 and 5 give weightedDiff 0 and 1.
            if (item - 4 == d.weightedDiff) {
                return BackToSetupLine(state);
            }
            d.weightedDiff = static_cast<std::int16_t>(item - 4);
            if (d.weightedDiff != 0) {
                // Switching to weighted puts the zero line halfway down the lower window. For
                // example, pixBottom 400 and pixUpperBottom 300 give 400 - 50 = 350.
                d.diffZeroFraction = 0.5F;
                w.pixZeroLine = static_cast<std::int16_t>(
                    w.pixBottom - fixedio::Nint32((w.pixBottom - w.pixUpperBottom) * 0.5));
            }
            return Next::Redraw;
        case 6:
            return SelectSigmaLevel(pc, state);
        // Esc (-1) also ends here.
        default:
            return BackToSetupLine(state);
    }
}

Next SelectBorder(platform::Pc& pc, ViewerState& state) {
    if (state.display.diffFraction == 0.0F) {
        return Next::Wait;
    }
    PlotWindow& w = state.window;
    const int s = MarkerStripHeight(state);
    int y = w.pixUpperBottom;
    // The border may go from 50 pixels below the top down to the marker strip. The max keeps hi at
    // least lo.
    if (!SelectLevel(pc, state, "Select border-line between windows", y, w.pixTop + 50,
                     std::max(w.pixTop + 50, w.pixBottom - s))) {
        return BackToSetupLine(state);
    }
    // A border above the strip switches the difference window on, but at least 25 pixels above
    // pixBottom. A border at the strip switches it off.
    if (y < w.pixBottom - s) {
        y = std::min(y, w.pixBottom - 25);
        state.main.diffWindowOn = 1;
    } else {
        state.main.diffWindowOn = 0;
    }
    w.pixUpperBottom = static_cast<std::int16_t>(y);
    // The zero line keeps its fraction of the new lower window minus the strip. For example,
    // bottom 400, border 300, strip 0 and fraction 0.5 give 350.
    int zero = w.pixBottom - fixedio::Nint32(static_cast<double>(w.pixBottom - w.pixUpperBottom - s) *
                                             static_cast<double>(state.display.diffZeroFraction));
    if (state.display.markerPosition == kMarkersBottom) {
        zero -= s;
    }
    w.pixZeroLine = static_cast<std::int16_t>(zero);
    return Next::Redraw;
}

Next SelectZeroLevel(platform::Pc& pc, ViewerState& state) {
    if (!LowerPartShown(state)) {
        return Next::Wait;
    }
    PlotWindow& w = state.window;
    const int s = MarkerStripHeight(state);
    // The marker strip is excluded: middle markers sit under the border and bottom markers above
    // pixBottom. The max keeps hi - lo at least 1 for the division below.
    const int lo = w.pixUpperBottom + (state.display.markerPosition == kMarkersMiddle ? s : 0);
    const int hi =
        std::max(lo + 1, w.pixBottom - (state.display.markerPosition == kMarkersBottom ? s : 0));
    int y = w.pixZeroLine;
    if (!SelectLevel(pc, state, "Select 0 level of differential plot", y, lo, hi)) {
        return BackToSetupLine(state);
    }
    // The fraction is measured from hi. For example, lo 300, hi 400 and y 350 give 0.5; y at hi
    // gives 0.
    state.display.diffZeroFraction = static_cast<float>(hi - y) / static_cast<float>(hi - lo);
    w.pixZeroLine = static_cast<std::int16_t>(y);
    return Next::Redraw;
}

Next SelectSigmaLevel(platform::Pc& pc, ViewerState& state) {
    if (!LowerPartShown(state) || state.display.weightedDiff == 0) {
        return Next::Wait;
    }
    PlotWindow& w = state.window;
    const int lower = w.pixBottom - w.pixUpperBottom;
    // The 1 level starts lower / (sigmaHeight + 2) above the zero line. For example, lower 100 and
    // sigmaHeight 8 give 10 pixels.
    int y = w.pixZeroLine - lower / (state.display.sigmaHeight + 2);
    const int lo = w.pixZeroLine - lower / 2;
    // The level can be placed from half the lower window above the zero line down to 3 pixels
    // above it.
    const int hi = std::max(lo, w.pixZeroLine - 3);
    if (!SelectLevel(pc, state, "Select 1 level of differential plot", y, lo, hi)) {
        return BackToSetupLine(state);
    }
    // At most 99, what the two columns of the configuration file hold: a level a few pixels
    // above the zero line of a tall difference window would otherwise be saved as asterisks.
    state.display.sigmaHeight = static_cast<std::int16_t>(
        std::clamp(lower / std::max(1, w.pixZeroLine - y) - 2, 0, 99));
    return Next::Redraw;
}

}  // namespace viewer
