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
#include "viewer/display/plot_drawing.h"
#include "viewer/display/radiation.h"
#include "viewer/display/raw_plot_settings.h"
#include "viewer/display/setup_screens.h"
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

// Commands whose operations this program does not have yet: they beep like an unknown code.
Next NotYetBuilt(platform::Pc& pc, ViewerState& /*state*/) {
    BeepUnknown(pc);
    return Next::Wait;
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
    {key::kMiddleButton, &NotYetBuilt}, {'Z', &NotYetBuilt}, {'z', &NotYetBuilt},
    {key::kF10, &NotYetBuilt},
    // DifferenceSetup
    {key::kF2, &DifferenceSetup}, {'D', &DifferenceSetup}, {'d', &DifferenceSetup},
    // ShowMillerIndices, ShowIntensities
    {key::kF3, &NotYetBuilt}, {'K', &NotYetBuilt}, {'k', &NotYetBuilt},
    {key::kF4, &NotYetBuilt}, {'I', &NotYetBuilt}, {'i', &NotYetBuilt},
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
    {cmd::kReplotMenu, &NotYetBuilt}, {'R', &NotYetBuilt}, {'r', &NotYetBuilt},
    {key::kF8, &NotYetBuilt}, {key::kF9, &NotYetBuilt}, {cmd::kFitIntensity, &NotYetBuilt},
    {key::kHome, &NotYetBuilt},
    // ShowSubrange with n = 1..10 (Alt+1..Alt+0) and 1..9 (digits)
    {key::kAlt1, &NotYetBuilt}, {key::kAlt2, &NotYetBuilt}, {key::kAlt3, &NotYetBuilt},
    {key::kAlt4, &NotYetBuilt}, {key::kAlt5, &NotYetBuilt},
    {key::kAlt6, &NotYetBuilt}, {key::kAlt7, &NotYetBuilt},
    {key::kAlt8, &NotYetBuilt}, {key::kAlt9, &NotYetBuilt}, {key::kAlt0, &NotYetBuilt},
    {'1', &NotYetBuilt}, {'2', &NotYetBuilt}, {'3', &NotYetBuilt}, {'4', &NotYetBuilt},
    {'5', &NotYetBuilt}, {'6', &NotYetBuilt}, {'7', &NotYetBuilt}, {'8', &NotYetBuilt},
    {'9', &NotYetBuilt},
    // NextSubrange, PreviousSubrange (the right-button codes fit the intensity range too),
    // SetFromSlider
    {key::kPgUp, &NotYetBuilt}, {cmd::kNextSubrangeFit, &NotYetBuilt},
    {key::kPgDn, &NotYetBuilt}, {cmd::kPreviousSubrangeFit, &NotYetBuilt},
    {cmd::kFromSlider, &NotYetBuilt},
    // NewPlotLimits and its entries
    {key::kCtrlF2, &NotYetBuilt}, {'[', &NotYetBuilt}, {']', &NotYetBuilt}, {'\\', &NotYetBuilt},
    {'|', &NotYetBuilt}, {'^', &NotYetBuilt},
    // SetupLine, marker position, hkl lines, ObsStyleMenu, IntensityScaleMenu
    {key::kAltF8, &SetupLine}, {'S', &SetupLine}, {'s', &SetupLine},
    {key::kCtrlF1, &NotYetBuilt}, {key::kCtrlF3, &NotYetBuilt},
    {'O', &ObsStyleMenu}, {'o', &ObsStyleMenu}, {'Y', &IntensityScaleMenu},
    {'y', &IntensityScaleMenu},
    // SetupColors, CursorSetup, MouseSetup; SelectBorder, SelectZeroLevel, SelectSigmaLevel
    {key::kCtrlF7, &SetupColors}, {key::kCtrlF8, &CursorSetup}, {key::kCtrlF9, &MouseSetup},
    {key::kShiftF9, &SelectBorder}, {key::kShiftF10, &SelectZeroLevel},
    {key::kShiftF8, &SelectSigmaLevel},
    // RadiationMenu, LineMenu, TubeMenu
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
