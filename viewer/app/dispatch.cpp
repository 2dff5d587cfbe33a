// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/app/dispatch.h"

#include <array>

#include "platform/pc.h"
#include "viewer/app/background_files.h"
#include "viewer/app/command_menus.h"
#include "viewer/app/help_screen.h"
#include "viewer/app/label_menu.h"
#include "viewer/app/refined_background.h"
#include "viewer/core/input_services.h"
#include "viewer/core/menu.h"
#include "viewer/display/background.h"
#include "viewer/display/cursor.h"
#include "viewer/display/markers.h"
#include "viewer/display/plot_drawing.h"
#include "viewer/display/radiation.h"
#include "viewer/display/raw_plot_settings.h"
#include "viewer/display/setup_screens.h"
#include "viewer/display/zoom.h"
#include "viewer/input/input_selection.h"

namespace viewer {
namespace {

constexpr KeyCode kZoomCode = key::kF10;

Next Nothing(platform::Pc& /*pc*/, ViewerState& /*state*/) {
    return Next::Wait;
}

Next ToggleVerticalLine(platform::Pc& pc, ViewerState& state) {
    CursorDisplay(pc, state, 'V', state.main.cursorX, state.main.cursorY);
    return Next::Wait;
}

Next CursorLines(platform::Pc& pc, ViewerState& state) {
    CursorDisplay(pc, state, state.main.commandCode, state.main.cursorX, state.main.cursorY);
    return Next::Wait;
}

Next TabCommand(platform::Pc& /*pc*/, ViewerState& state) {
    state.main.cursorY = static_cast<std::int16_t>(TabCursorY(state.window, state.main.cursorY));
    return Next::Wait;
}

Next LeftButton(platform::Pc& /*pc*/, ViewerState& state) {
    state.main.commandCode =
        LeftButtonCommand(state.window, state.main.menuMode, state.main.cursorX, state.main.cursorY,
                          state.main.shiftState);
    return Next::Dispatch;
}

Next EnterCommand(platform::Pc& /*pc*/, ViewerState& state) {
    state.main.commandCode =
        CommandAtCursor(state.window, state.main.menuMode, state.main.cursorX, state.main.cursorY);
    return Next::Dispatch;
}

Next RightButton(platform::Pc& /*pc*/, ViewerState& state) {
    state.main.commandCode = RightButtonCommand(state.window, state.main.menuMode,
                                                state.main.cursorX, state.main.cursorY);
    return Next::Dispatch;
}

Next BothButtons(platform::Pc& pc, ViewerState& state) {
    CursorDisplay(pc, state, 'V', state.main.cursorX, state.main.cursorY);
    state.main.commandCode = kZoomCode;
    return Next::Dispatch;
}

Next AxisLabels(platform::Pc& pc, ViewerState& state) {
    return SwitchAxisLabels(pc, state);
}

struct DispatchEntry {
    KeyCode code;
    Operation operation;
};

// Every command code of the viewer. Codes not in the table beep.
// clang-format off
constexpr auto kDispatchTable = std::to_array<DispatchEntry>({
    {cmd::kNothing, &Nothing},                    // items without a function, Shift+left button
    {cmd::kToggleVerticalLine, &ToggleVerticalLine},  // Enter or left button inside the frame
    {key::kCtrlG, &AxisLabels},                   // 2-theta or d-spacing labels
    {key::kTab, &TabCommand},
    {key::kLeftButton, &LeftButton},              // with the shift keys held
    {key::kEnter, &EnterCommand},                 // the command at the cursor
    {key::kRightButton, &RightButton},
    {key::kEsc, &EscapeCommand},                  // also the "Return" item
    {key::kBothButtons, &BothButtons},            // vertical line, then zoom
    {'F', &FileMenu}, {'f', &FileMenu},
    {key::kF1, &HelpScreen},
    {'P', &PrintMenu}, {'p', &PrintMenu},
    {'H', &CursorLines}, {'V', &CursorLines}, {'h', &CursorLines}, {'v', &CursorLines},
    {key::kMouseMoved, &CursorLines},             // a movement handed on as a command
    // ZoomBox
    {key::kMiddleButton, &ZoomBox}, {'Z', &ZoomBox}, {'z', &ZoomBox}, {key::kF10, &ZoomBox},
    // DifferenceSetup
    {key::kF2, &DifferenceSetup}, {'D', &DifferenceSetup}, {'d', &DifferenceSetup},
    // ShowMillerIndices, ShowIntensities
    {key::kF3, &ShowMillerIndices}, {'K', &ShowMillerIndices}, {'k', &ShowMillerIndices},
    {key::kF4, &ShowIntensities}, {'I', &ShowIntensities}, {'i', &ShowIntensities},
    // RefinedBackgroundMenu, single-phase curves
    {key::kF5, &RefinedBackgroundMenu}, {key::kF6, &DrawPhaseCurves},
    // background setting: enter the mode, set and delete points, its menu
    {key::kF7, &EnterBackgroundMode}, {key::kAltB, &EnterBackgroundMode},
    {cmd::kSetBackPoint, &SetBackgroundPointAtCursor}, {key::kDel, &DeleteBackgroundPointAtCursor},
    {key::kAltC, &CalculateBackground}, {key::kAltW, &WriteBackgroundFiles},
    {key::kAltR, &ReadBackgroundFile}, {key::kAltL, &ClearBackgroundPoints},
    // settings of raw plots 1..4
    {cmd::kRawPlot1, &RawPlotSettings}, {cmd::kRawPlot2, &RawPlotSettings},
    {cmd::kRawPlot3, &RawPlotSettings}, {cmd::kRawPlot4, &RawPlotSettings},
    // LabelMenu
    {'L', &LabelMenu}, {'l', &LabelMenu},
    // "Replot:" menu, ReplotWindow, ReplotFullScale, ReplotYRange, ChangeRange
    {cmd::kReplotMenu, &ReplotMenu}, {'R', &ReplotMenu}, {'r', &ReplotMenu},
    {key::kF8, &ReplotWindow}, {key::kF9, &ReplotFullScale}, {cmd::kFitIntensity, &ReplotYRange},
    {key::kHome, &ChangeRange},
    // ShowSubrange with n = 1..10 (Alt+1..Alt+0) and 1..9 (digits)
    {key::kAlt1, &ShowSubrange}, {key::kAlt2, &ShowSubrange}, {key::kAlt3, &ShowSubrange},
    {key::kAlt4, &ShowSubrange}, {key::kAlt5, &ShowSubrange},
    {key::kAlt6, &ShowSubrange}, {key::kAlt7, &ShowSubrange},
    {key::kAlt8, &ShowSubrange}, {key::kAlt9, &ShowSubrange}, {key::kAlt0, &ShowSubrange},
    {'1', &ShowSubrange}, {'2', &ShowSubrange}, {'3', &ShowSubrange}, {'4', &ShowSubrange},
    {'5', &ShowSubrange}, {'6', &ShowSubrange}, {'7', &ShowSubrange}, {'8', &ShowSubrange},
    {'9', &ShowSubrange},
    // NextSubrange, PreviousSubrange (the right-button codes fit the intensity range too),
    // SetFromSlider
    {key::kPgUp, &NextSubrange}, {cmd::kNextSubrangeFit, &NextSubrange},
    {key::kPgDn, &PreviousSubrange}, {cmd::kPreviousSubrangeFit, &PreviousSubrange},
    {cmd::kFromSlider, &SetFromSlider},
    // NewPlotLimits and its entries
    {key::kCtrlF2, &NewPlotLimits}, {cmd::kLimitMin, &PlotLimitEntry},
    {cmd::kLimitMax, &PlotLimitEntry}, {cmd::kLimitYMax, &PlotLimitEntry},
    {cmd::kLimitYMaxBar, &PlotLimitEntry}, {cmd::kLimitReset, &PlotLimitEntry},
    // SetupLine, marker position, hkl lines, ObsStyleMenu, IntensityScaleMenu
    {key::kAltF8, &SetupLine}, {'S', &SetupLine}, {'s', &SetupLine},
    {key::kCtrlF1, &MarkerPositionMenu}, {key::kCtrlF3, &LabelLinesMenu},
    {'O', &ObsStyleMenu}, {'o', &ObsStyleMenu}, {'Y', &IntensityScaleMenu},
    {'y', &IntensityScaleMenu},
    // SetupColors, CursorSetup, MouseSetup; SelectBorder, SelectZeroLevel, SelectSigmaLevel
    {key::kCtrlF7, &SetupColors}, {key::kCtrlF8, &CursorSetup}, {key::kCtrlF9, &MouseSetup},
    {key::kShiftF9, &SelectBorder}, {key::kShiftF10, &SelectZeroLevel},
    {key::kShiftF8, &SelectSigmaLevel},
    // RadiationMenu, LineMenu, TubeMenu
    {key::kDroppedFile, &OpenDroppedFile},
    {'X', &RadiationMenu}, {'x', &RadiationMenu}, {cmd::kLineMenu, &LineMenu},
    {key::kAltK, &TubeMenu}, {'T', &TubeMenu}, {'t', &TubeMenu},
});
// clang-format on

}  // namespace

Operation FindOperation(KeyCode code) {
    for (const DispatchEntry& entry : kDispatchTable) {
        if (entry.code == code) {
            return entry.operation;
        }
    }
    return nullptr;
}

Next Dispatch(platform::Pc& pc, ViewerState& state) {
    const Operation operation = FindOperation(state.main.commandCode);
    if (operation == nullptr) {
        BeepUnknown(pc);
        return Next::Wait;
    }
    return operation(pc, state);
}

}  // namespace viewer
