// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/hardcopy/printer_setup.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fixedio/writing.h"
#include "platform/pc.h"
#include "viewer/core/input_services.h"
#include "viewer/core/key_codes.h"
#include "viewer/core/screen_mode.h"
#include "viewer/core/text_services.h"
#include "viewer/hardcopy/screen_dump.h"

namespace viewer {

namespace {

using fixedio::F;
using fixedio::I;

constexpr std::uint8_t kAttrPlain = 7;
constexpr std::uint8_t kAttrValue = 12;
constexpr std::uint8_t kAttrHighlight = 0x70;
constexpr KeyCode kPrintCommand = 'P';

// clang-format off
constexpr std::array<std::string_view, 15> kFrameRows = {
    "\xBA  Printer type                     << Exit >>                   \xBA",
    "\xBA  ( ) EPSON ( 9-pins)             Configuration                 \xBA",
    "\xBA  ( ) EPSON (24-pins)             Output file :                 \xBA",
    "\xBA  ( ) IBM Proprinter ( 9-pins)    Color ribbon:      (LC24-200) \xBA",
    "\xBA  ( ) IBM Proprinter (24-pins)    Top  margin :      inch (+/-) \xBA",
    "\xBA  ( ) IBM Color Jetprinter        Left margin :      inch (+/-) \xBA",
    "\xBA  ( ) HP Paint Jet                Eject page  :                 \xBA",
    "\xBA  ( ) PCL mono (LaserJet)         Orientation :                 \xBA",
    "\xBA  ( ) PCL color (DeskJet)         Dot per inch                  \xBA",
    "\xBA                                                                \xBA",
    "\xBA                      \xB3 Graphics \xB3   DPI   \xB3 Plot size          \xBA",
    "\xBA          \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "         \xBA",
    "\xBA           horizontal \xB3    720   \xB3   120   \xB3    8.0             \xBA",
    "\xBA           vertical   \xB3    348   \xB3    60   \xB3   12.0             \xBA",
    "\xBA                                                                \xBA",
};
// Horizontal and vertical dots per inch of the resolution indices 0..12.
constexpr std::array<std::array<int, 2>, 13> kDpiTable = {{
    {80, 72}, {90, 72}, {60, 72}, {120, 72}, {120, 108}, {90, 108}, {100, 96}, {100, 72},
    {90, 90}, {75, 75}, {100, 100}, {150, 150}, {300, 300},
}};
// clang-format on

constexpr std::string_view kPortNames = "LPT1LPT2LPT3FILECOM1COM2";

// Four-character slice of kPortNames at 4·port, with port held to 0..5, e.g. 3 gives "FILE".
std::string_view PortName(int port) {
    return kPortNames.substr(static_cast<std::size_t>(std::clamp(port, 0, 5)) * 4, 4);
}
// Only 1 counts as Yes; both words are four characters, so writing one fully covers the other.
std::string_view NoYes(int value) {
    return value == 1 ? "Yes " : "No  ";
}

// Edits the profile selected by setupProfile (A or B). Value returns a reference into
// state_.printers, so every change goes straight into the state and is redrawn at once.
class SetupScreen {
public:
    SetupScreen(platform::Pc& pc, ViewerState& state) : pc_(pc), state_(state) {}
    void Run();

private:
    std::int16_t& Value(PrinterParameter parameter) {
        return state_.printers.Get(parameter, state_.printers.setupProfile);
    }
    void WriteFrame();
    void ShowProfile();
    // The star sits in column 11 of the type's row (screen row 6 + type); a type outside 0..7
    // shows no mark at all.
    void ShowMark(bool on) {
        const int type = Value(PrinterParameter::PrinterType);
        if (type >= 0 && type <= 7) {
            WriteCells(pc_, 11, 6 + type, on ? "*" : " ", on ? kAttrValue : kAttrPlain);
        }
    }
    void Resolution() {
        ShowResolution(pc_, state_.video, Value(PrinterParameter::PrintOrientation),
                       Value(PrinterParameter::PrinterType), Value(PrinterParameter::DpiIndex));
    }
    // Column 0 recolours 24 cells of the type list; column 1 recolours 13 cells of the parameter
    // area. Row −1 there is the Exit line on screen row 5.
    void Highlight(int column, int row, std::uint8_t attribute) {
        if (column == 0) {
            RecolourCells(pc_, 14, 6 + row, 24, attribute);
        } else {
            RecolourCells(pc_, 42, 6 + row, 13, attribute);
        }
    }
    // Margins are stored in tenths of an inch, e.g. 15 shows as " 1.5".
    void WriteMargin(PrinterParameter parameter, int row) {
        WriteCells(pc_, 56, row,
                   fixedio::FormatReal(F(4, 1), static_cast<float>(Value(parameter)) / 10.0F),
                   kAttrValue);
    }
    // Acts on a parameter row; returns false when the screen is to be left.
    bool ChangeParameter(int row, bool plus);

    platform::Pc& pc_;
    ViewerState& state_;
};

// Draws the top border, the blank frame row on screen row 4, the 15 frame rows on rows 5..19 and
// the bottom on row 20. The screen's pixel counts fill the Graphics column of the table.
void SetupScreen::WriteFrame() {
    ClearTextScreen(pc_, kAttrPlain);
    // Built by appending: GCC 12 warns falsely about chains of + on strings.
    std::string top = "\xC9";
    top.append(22, '\xCD').append(" Printer parameters ").append(22, '\xCD').append("\xBB");
    WriteCells(pc_, 7, 3, top, kAttrPlain);
    WriteCells(pc_, 7, 4, kFrameRows[9], kAttrPlain);
    for (std::size_t k = 0; k < kFrameRows.size(); ++k) {
        WriteCells(pc_, 7, 5 + static_cast<int>(k), kFrameRows[k], kAttrPlain);
    }
    std::string bottom = "\xC8";
    bottom.append(64, '\xCD').append("\xBC");
    WriteCells(pc_, 7, 20, bottom, kAttrPlain);
    WriteCells(pc_, 35, 17, fixedio::FormatInt(I(3), state_.video.numXPixels), kAttrValue);
    WriteCells(pc_, 35, 18, fixedio::FormatInt(I(3), state_.video.numYPixels), kAttrValue);
}

void SetupScreen::ShowProfile() {
    std::int16_t& port = Value(PrinterParameter::PrintPort);
    // The screen offers LPT1, LPT2, LPT3 and FILE only.
    port = static_cast<std::int16_t>(((port % 4) + 4) % 4);
    WriteCells(pc_, 57, 6, state_.printers.setupProfile == 0 ? "A" : "B", kAttrValue);
    WriteCells(pc_, 56, 7, PortName(port), kAttrValue);
    WriteCells(pc_, 56, 8, NoYes(Value(PrinterParameter::ColorRibbon)), kAttrValue);
    WriteMargin(PrinterParameter::PrintTop, 9);
    WriteMargin(PrinterParameter::PrintLeft, 10);
    WriteCells(pc_, 56, 11, NoYes(Value(PrinterParameter::EjectPage)), kAttrValue);
    WriteCells(pc_, 56, 12,
               Value(PrinterParameter::PrintOrientation) == 1 ? "Landscape" : "Portrait ",
               kAttrValue);
    // ShowResolution may rewrite DpiIndex for the printer type, so it runs before the mark is
    // drawn and every time the type or orientation changes.
    Resolution();
    ShowMark(true);
}

// Row −1 (Exit) ends the screen. Row 0 erases the old profile's mark and redraws everything for
// the other profile. Row 7 and beyond go to the resolution step. The plus/minus direction matters
// only for the margins.
bool SetupScreen::ChangeParameter(int row, bool plus) {
    // 1 - v, also for a value other than 0 and 1 from a hand-edited file: the screen shows it
    // as the choice for 0 and the printer driver takes it so.
    const auto toggle = [](std::int16_t& v) { v = static_cast<std::int16_t>(1 - v); };
    // Margins move by a tenth of an inch per key, held to 0..80 (top, 8.0 inch) or 0..60 (left,
    // 6.0 inch).
    const auto step = [plus](std::int16_t& v, int high) {
        v = static_cast<std::int16_t>(std::clamp(v + (plus ? 1 : -1), 0, high));
    };
    switch (row) {
        case -1:
            return false;
        case 0:
            ShowMark(false);
            state_.printers.setupProfile =
                static_cast<std::int16_t>(1 - state_.printers.setupProfile);
            ShowProfile();
            break;
        case 1: {
            std::int16_t& port = Value(PrinterParameter::PrintPort);
            // Ports cycle forwards whatever the key: 3 (FILE) wraps to 0 (LPT1).
            port = static_cast<std::int16_t>((port + 1) % 4);
            WriteCells(pc_, 56, 7, PortName(port), kAttrValue);
            break;
        }
        case 2:
            toggle(Value(PrinterParameter::ColorRibbon));
            WriteCells(pc_, 56, 8, NoYes(Value(PrinterParameter::ColorRibbon)), kAttrValue);
            break;
        case 3:
            step(Value(PrinterParameter::PrintTop), 80);
            WriteMargin(PrinterParameter::PrintTop, 9);
            break;
        case 4:
            step(Value(PrinterParameter::PrintLeft), 60);
            WriteMargin(PrinterParameter::PrintLeft, 10);
            break;
        case 5:
            toggle(Value(PrinterParameter::EjectPage));
            WriteCells(pc_, 56, 11, NoYes(Value(PrinterParameter::EjectPage)), kAttrValue);
            break;
        case 6:
            toggle(Value(PrinterParameter::PrintOrientation));
            WriteCells(pc_, 56, 12,
                       Value(PrinterParameter::PrintOrientation) == 1 ? "Landscape" : "Portrait ",
                       kAttrValue);
            Resolution();
            break;
        default:
            // Values below −1 are first lifted to −1, so the index counts up from 0.
            // ShowResolution then passes it through NormalizeDpiIndex for the printer type.
            Value(PrinterParameter::DpiIndex) =
                static_cast<std::int16_t>(std::max<int>(Value(PrinterParameter::DpiIndex), -1) + 1);
            Resolution();
            break;
    }
    return true;
}

// Restores the last column and row from the profiles, then handles one input event per pass. The
// position is saved after every event, so the next visit starts where this one ended.
void SetupScreen::Run() {
    PrinterProfiles& profiles = state_.printers;
    profiles.setupProfile = static_cast<std::int16_t>(profiles.setupProfile == 1 ? 1 : 0);
    int column = profiles.setupColumn == 1 ? 1 : 0;
    // Column 0 holds the printer types, rows 0..7. Column 1 holds rows −1 (Exit) to 7, so the
    // lower bound depends on the column.
    int row = std::clamp<int>(profiles.setupRow, -column, 7);
    WriteFrame();
    ShowProfile();
    for (;;) {
        Highlight(column, row, kAttrHighlight);
        ShowMousePointer(pc_);
        const InputEvent event = PollInputAt(pc_, state_.devices, true);
        HideMousePointer(pc_);
        Highlight(column, row, kAttrPlain);
        // A left click acts as Enter at the highlighted position, which a preceding mouse move has
        // already set.
        const KeyCode code = event.code == key::kLeftButton ? key::kEnter : event.code;
        bool leave = false;
        if (code == key::kUp) {
            row = std::max(row - 1, -column);
        } else if (code == key::kDown) {
            row = std::min(row + 1, 7);
        } else if (code == key::kLeft) {
            column = 0;
            // Moving left from Exit (row −1) lands on the first printer type.
            row = std::max(row, 0);
        } else if (code == key::kRight) {
            column = 1;
        } else if (code == key::kMouseMoved) {
            const bool inTypes =
                event.column >= 10 && event.column <= 37 && event.row >= 6 && event.row <= 13;
            const bool inParameters =
                event.column >= 42 && event.column <= 70 && event.row >= 5 && event.row <= 13;
            if (inTypes || inParameters) {
                // The two areas map to column 0 (screen columns 10..37) and column 1 (42..70).
                // Screen row 5 gives row −1, the Exit line, which only the parameter area reaches.
                column = event.column / 40;
                row = event.row - 6;
            }
        } else if (column == 0) {
            // Choosing a type moves the star and reruns Resolution, since the allowed resolutions
            // depend on the type.
            if (code == key::kEnter || code == ' ') {
                ShowMark(false);
                Value(PrinterParameter::PrinterType) = static_cast<std::int16_t>(row);
                Resolution();
                ShowMark(true);
            } else if (code == key::kEsc) {
                leave = true;
            } else {
                Beep(pc_, 2800, 3);
            }
        } else if (code == key::kEsc) {
            leave = true;
        } else {
            // In the parameter column, '-' or a right click steps down; any other key, Enter
            // included, steps up or acts on the row.
            const bool minus = code == '-' || code == key::kRightButton;
            leave = !ChangeParameter(row, !minus);
        }
        profiles.setupColumn = static_cast<std::int16_t>(column);
        profiles.setupRow = static_cast<std::int16_t>(row);
        if (leave) {
            return;
        }
    }
}

}  // namespace

// Normalises dpiIndex in place for the printer type; a negative result blanks the resolution and
// size cells. Otherwise sizes are pixels over dots per inch, with the pixel counts swapped in
// landscape. Types 1 and 3, the two 24-pin entries of the list, get five sixths of the vertical
// dpi, e.g. 72 → 60. Example: 720 pixels at 120 dpi give 6.0 inches, and 348 at 60 give 5.8.
void ShowResolution(platform::Pc& pc,
                    const VideoInfo& video,
                    int orientation,
                    int printerType,
                    std::int16_t& dpiIndex) {
    dpiIndex = static_cast<std::int16_t>(NormalizeDpiIndex(printerType, dpiIndex));
    if (dpiIndex < 0) {
        WriteCells(pc, 45, 17, "   ", kAttrValue);
        WriteCells(pc, 45, 18, "   ", kAttrValue);
        WriteCells(pc, 55, 17, "    ", kAttrValue);
        WriteCells(pc, 55, 18, "    ", kAttrValue);
        return;
    }
    const bool landscape = orientation == 1;
    const int across = landscape ? video.numYPixels : video.numXPixels;
    const int down = landscape ? video.numXPixels : video.numYPixels;
    const auto& dpi = kDpiTable[static_cast<std::size_t>(dpiIndex)];
    const int h = dpi[0];
    const int v = printerType == 1 || printerType == 3 ? dpi[1] * 5 / 6 : dpi[1];
    WriteCells(pc, 45, 17, fixedio::FormatInt(I(3), h), kAttrValue);
    WriteCells(pc, 45, 18, fixedio::FormatInt(I(3), v), kAttrValue);
    WriteCells(pc, 55, 17,
               fixedio::FormatReal(F(4, 1), static_cast<float>(across) / static_cast<float>(h)),
               kAttrValue);
    WriteCells(pc, 55, 18,
               fixedio::FormatReal(F(4, 1), static_cast<float>(down) / static_cast<float>(v)),
               kAttrValue);
}

// The chosen profile, 0 for A or 1 for B, is handed back through profile.
void PrinterSetup(platform::Pc& pc, ViewerState& state, int& profile) {
    SetupScreen screen(pc, state);
    screen.Run();
    profile = state.printers.setupProfile;
}

// After the screen, the chosen profile becomes the print choice and the command code is set to the
// print command, with a redraw requested.
Next PrinterConfig(platform::Pc& pc, ViewerState& state) {
    EnterTextScreen(pc, state);
    int profile = 0;
    PrinterSetup(pc, state, profile);
    ReturnToGraphics(pc, state);
    state.main.printChoice = static_cast<std::int16_t>(profile);
    state.main.commandCode = kPrintCommand;
    return Next::Redraw;
}

}  // namespace viewer
