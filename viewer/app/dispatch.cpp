#include "viewer/app/dispatch.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/pc.h"
#include "viewer/core/input_services.h"
#include "viewer/app/main_loop.h"
#include "viewer/core/menu.h"
#include "viewer/display/select_item.h"
#include "viewer/core/text_services.h"
#include "viewer/display/cursor.h"
#include "viewer/display/plot_drawing.h"
#include "viewer/display/radiation.h"
#include "viewer/input/input_selection.h"

namespace viewer {
namespace {

constexpr KeyCode kLabelCode = 76;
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
    Operation operation;  // null: the command's operation is not part of this program yet
};

// Every command code of the viewer. Codes not in the table beep; so do codes whose operation is
// still null.
// clang-format off
constexpr auto kDispatchTable = std::to_array<DispatchEntry>({
    {0, &Nothing},                       // items without a function, Shift+left button
    {1, &ToggleVerticalLine},            // Enter or left button inside the frame
    {7, &AxisLabels},                    // Ctrl+G: 2-theta or d-spacing labels
    {9, &TabCommand},                    // Tab
    {12, &LeftButton},                   // left button, with the shift keys held
    {13, &EnterCommand},                 // Enter: the command at the cursor
    {26, &RightButton},                  // right button
    {27, &EscapeCommand},                // Esc, "Return"
    {28, &BothButtons},                  // both buttons: vertical line, then zoom
    {70, &FileMenu}, {102, &FileMenu},
    {-59, &HelpScreen},
    {80, &PrintMenu}, {112, &PrintMenu},
    {72, &CursorLines}, {86, &CursorLines}, {104, &CursorLines}, {118, &CursorLines},
    {255, &CursorLines},                 // a movement handed on as a command
    // ZoomBox
    {29, nullptr}, {90, nullptr}, {122, nullptr}, {-68, nullptr},
    // DifferenceSetup
    {-60, nullptr}, {68, nullptr}, {100, nullptr},
    // ShowMillerIndices, ShowIntensities
    {-61, nullptr}, {75, nullptr}, {107, nullptr},
    {-62, nullptr}, {73, nullptr}, {105, nullptr},
    // RefinedBackgroundMenu, single-phase curves
    {-63, nullptr}, {-64, nullptr},
    // background setting: enter the mode, set and delete points, its menu
    {-65, nullptr}, {-48, nullptr}, {166, nullptr}, {-83, nullptr},
    {-46, nullptr}, {-17, nullptr}, {-19, nullptr}, {-38, nullptr},
    // settings of raw plots 1..4
    {161, nullptr}, {162, nullptr}, {163, nullptr}, {164, nullptr},
    // LabelMenu
    {76, nullptr}, {108, nullptr},
    // "Replot:" menu, ReplotWindow, ReplotFullScale, ReplotYRange, ChangeRange
    {-70, nullptr}, {82, nullptr}, {114, nullptr},
    {-66, nullptr}, {-67, nullptr}, {-112, nullptr}, {-71, nullptr},
    // ShowSubrange with n = 1..10 (Alt+1..Alt+0) and 1..9 (digits)
    {-120, nullptr}, {-121, nullptr}, {-122, nullptr}, {-123, nullptr}, {-124, nullptr},
    {-125, nullptr}, {-126, nullptr}, {-127, nullptr}, {-128, nullptr}, {-129, nullptr},
    {49, nullptr}, {50, nullptr}, {51, nullptr}, {52, nullptr}, {53, nullptr},
    {54, nullptr}, {55, nullptr}, {56, nullptr}, {57, nullptr},
    // NextSubrange, PreviousSubrange (730 and 810 fit the intensity range too), SetFromSlider
    {-73, nullptr}, {730, nullptr}, {-81, nullptr}, {810, nullptr}, {-130, nullptr},
    // NewPlotLimits and its entries
    {-95, nullptr}, {91, nullptr}, {93, nullptr}, {92, nullptr}, {124, nullptr}, {94, nullptr},
    // SetupLine, marker position, hkl lines, ObsStyleMenu, IntensityScaleMenu
    {-111, nullptr}, {83, nullptr}, {115, nullptr},
    {-94, nullptr}, {-96, nullptr},
    {79, nullptr}, {111, nullptr}, {89, nullptr}, {121, nullptr},
    // SetupColors, CursorSetup, MouseSetup; SelectBorder, SelectZeroLevel, SelectSigmaLevel
    {-100, nullptr}, {-101, nullptr}, {-102, nullptr},
    {-92, nullptr}, {-93, nullptr}, {-91, nullptr},
    // RadiationMenu, LineMenu, TubeMenu
    {88, &RadiationMenu}, {120, &RadiationMenu}, {175, &LineMenu},
    {-37, &TubeMenu}, {84, &TubeMenu}, {116, &TubeMenu},
});
// clang-format on

// Help screen rows 1..20 (row 17 is the separator).
// clang-format off
constexpr std::array<std::string_view, 20> kHelpRows = {
    "Tab  - Switch between plot window and menu line",
    "F2/D - Differential plot setup",
    "F3/K - Display Miller indices",
    "F4/I - Display total peak intensity (normalized to 999)",
    "F5   - Plot refined background curve",
    "F6   - Plot singular phases curves",
    "F8/F9/Alt_F9  - Replot: Window / Full_scale / Y_range",
    "     - Expand 2-theta range          right_button",
    "F10  - Zoom              middle  or  left+right_buttons",
    "Alt_1-Alt_0  - Divide into (1-10) subranges",
    "PgUp/PgDn - Next/Previous subrange",
    "S    - Setup",
    "V    - Vertical line of cursor       left_button",
    "H    - Horizontal line of cursor",
    "P    - Screen dumping or plotting",
    "L    - Set label on the plot",
    "",
    "F7  - Background Setting Mode",
    "<CR>/left_button - Set bckg point at cursor position",
    "<Del>/right_button - Delete bckg point at cursor posit.",
};
// clang-format on

constexpr int kHelpColumn = 11;
constexpr int kHelpWidth = 59;
constexpr int kHelpSeparatorRow = 17;

// Key words beyond the four-character key names that the help screen shows in green.
struct HelpKeyWord {
    int row;
    std::string_view word;
};
// clang-format off
constexpr auto kHelpKeyWords = std::to_array<HelpKeyWord>({
    {7, "F8/F9/Alt_F9"}, {8, "right_button"}, {9, "middle"}, {9, "left+right_buttons"},
    {10, "Alt_1-Alt_0"}, {11, "PgUp/PgDn"}, {13, "left_button"},
    {18, "F7"}, {19, "<CR>/left_button"}, {20, "<Del>/right_button"},
});
// clang-format on

void DrawHelpBox(platform::Pc& pc) {
    constexpr char kDoubleHorizontal = static_cast<char>(0xCD);
    constexpr char kSingleHorizontal = static_cast<char>(0xC4);
    constexpr char kSingleVertical = static_cast<char>(0xB3);
    const int inner = kHelpWidth - 2;
    std::string top(1, static_cast<char>(0xD5));  // double line meeting a single vertical
    top.append(static_cast<std::size_t>(inner), kDoubleHorizontal);
    top += static_cast<char>(0xB8);
    std::string bottom(1, static_cast<char>(0xD4));
    bottom.append(static_cast<std::size_t>(inner), kDoubleHorizontal);
    bottom += static_cast<char>(0xBE);
    WriteCells(pc, kHelpColumn, 0, top, kAttrBlackOnCyan);
    for (int row = 1; row <= 20; ++row) {
        std::string line;
        if (row == kHelpSeparatorRow) {
            line = static_cast<char>(0xC3);
            line.append(static_cast<std::size_t>(inner), kSingleHorizontal);
            line += static_cast<char>(0xB4);
        } else {
            line = kSingleVertical;
            line += ' ';
            line += kHelpRows[static_cast<std::size_t>(row - 1)];
            line.resize(static_cast<std::size_t>(kHelpWidth - 1), ' ');
            line += kSingleVertical;
        }
        WriteCells(pc, kHelpColumn, row, line, kAttrBlackOnCyan);
        if (row <= 16) {
            RecolourCells(pc, kHelpColumn + 2, row, 4, kAttrGreenOnCyan);
        }
    }
    WriteCells(pc, kHelpColumn, 21, bottom, kAttrBlackOnCyan);
    for (const HelpKeyWord& keyWord : kHelpKeyWords) {
        const std::string_view text = kHelpRows[static_cast<std::size_t>(keyWord.row - 1)];
        const std::size_t at = text.find(keyWord.word);
        if (at != std::string_view::npos) {
            RecolourCells(pc, kHelpColumn + 2 + static_cast<int>(at), keyWord.row,
                          static_cast<int>(keyWord.word.size()), kAttrGreenOnCyan);
        }
    }
}

// Operations of the Print menu items 0..8 that exist; null for the empty cells and for outputs
// this program does not have yet. The printer set-up (item 2) sets commandCode to 80 before it
// asks for the redraw, so that the Print menu shows itself again.
constexpr std::array<Operation, 9> kPrintItems = {nullptr, nullptr, nullptr, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr, nullptr};
constexpr int kPrintLabelItem = 8;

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

void EnterTextScreen(platform::Pc& pc, ViewerState& state) {
    pc.SetVideoMode(platform::VideoMode::Text);
    (void)state;
}

void ReturnToGraphics(platform::Pc& pc, ViewerState& state) {
    pc.SetVideoMode(platform::VideoMode::Graphics);
    StoreVideoInfo(pc, state);
}

Next FileMenu(platform::Pc& pc, ViewerState& state) {
    WriteStatusLine(pc, state, "FILE:");
    WriteMenuLine(pc, state, " Exit   reaD  reRead Config ");
    int choice = state.main.fileChoice;
    const int item = SelectItem(pc, state, 0, 3, choice, "edrc");
    state.main.fileChoice = static_cast<std::int16_t>(choice);
    switch (item) {
        case 0:
            return Next::End;
        case 1:
            return ReadFromFileMenu(pc, state);
        case 2:
            return RereadFile(pc, state);
        case 3:
            // The extension configuration screen is not part of this program yet.
            BeepUnknown(pc);
            break;
        default:
            break;
    }
    if (state.main.plotCount == -1) {
        // Without data there is nothing to go back to: the File menu opens again.
        state.main.commandCode = kFileCommand;
        return Next::Dispatch;
    }
    return Next::Wait;
}

Next PrintMenu(platform::Pc& pc, ViewerState& state) {
    WriteStatusLine(pc, state, "Screen dumping or plotting");
    WriteMenuLine(pc, state, "printA printB Config");
    WriteMenuText(pc, state, 224, " HP-GL        PScript        Label");
    int choice = state.main.printChoice;
    const int item = SelectItem(pc, state, 0, 8, choice, "abc h p l");
    state.main.printChoice = static_cast<std::int16_t>(choice);
    if (item == kPrintLabelItem) {
        WriteStatusLine(pc, state, "");
        state.main.commandCode = kLabelCode;
        return Next::Dispatch;
    }
    if (item < 0) {
        return Next::Wait;
    }
    const Operation operation = kPrintItems[static_cast<std::size_t>(item)];
    if (operation != nullptr) {
        // A redraw after an output shows the plot alone; only the printer set-up puts the
        // Print menu's code back so that the menu reappears over the fresh plot.
        state.main.commandCode = 0;
        return operation(pc, state);
    }
    if (item == 0 || item == 1 || item == 2 || item == 4 || item == 6) {
        BeepUnknown(pc);
    }
    return Next::Wait;
}

Next HelpScreen(platform::Pc& pc, ViewerState& state) {
    EnterTextScreen(pc, state);
    HideTextCursor(pc);
    DrawHelpBox(pc);
    (void)ReadKeyOrButton(pc, state.devices, true);
    ReturnToGraphics(pc, state);
    state.main.commandCode = 0;
    return Next::Redraw;
}

Next EscapeCommand(platform::Pc& pc, ViewerState& state) {
    MainState& main = state.main;
    if (main.menuMode == 1) {
        main.menuMode = main.previousMenuMode;
        return Next::Wait;
    }
    WriteMenuLine(pc, state, " Exit:  Yes     No    ");
    DiscardPendingInput(pc, state.devices);
    int choice = main.exitAnswer;
    const int item = SelectItem(pc, state, 1, 2, choice, "yn");
    // A cancel leaves -1, so that "Yes" is offered first next time.
    main.exitAnswer = static_cast<std::int16_t>(choice);
    return item == 1 ? Next::End : Next::Wait;
}

}  // namespace viewer
