// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/core/menu.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/pc.h"
#include "viewer/core/input_services.h"
#include "viewer/core/text_services.h"

namespace viewer {
namespace {

// clang-format off
constexpr std::array<std::string_view, 3> kMenuTexts = {
    " File  Differ h K l  Intens RefBck Phases BckSet Print  Replot  Zoom  Setup    ",
    "Calcul  Write  Read  Clear                              Replot  Zoom  Return    ",
    " File  Differ Plot 1 Plot 2 Plot 3 Plot 4 BckSet Print  Replot  Zoom  Setup    ",
};

// Row n goes with kMenuTexts[n], one code per 56-pixel cell; the last two cells share a code, so
// the final item answers across both.
constexpr std::array<std::array<KeyCode, kMenuCells>, 3> kMenuCodes = {{
    {'F', key::kF2, key::kF3, key::kF4, key::kF5, key::kF6, key::kF7, 'P',
     cmd::kReplotMenu, key::kF10, key::kAltF8, key::kAltF8},
    {key::kAltC, key::kAltW, key::kAltR, key::kAltL, cmd::kNothing, cmd::kNothing, cmd::kNothing,
     cmd::kNothing, cmd::kReplotMenu, key::kF10, key::kEsc, key::kEsc},
    {'F', cmd::kNothing, cmd::kRawPlot1, cmd::kRawPlot2, cmd::kRawPlot3, cmd::kRawPlot4, key::kF7,
     'P', cmd::kReplotMenu, key::kF10, key::kAltF8, key::kAltF8},
}};
// clang-format on

int ClampMenuMode(int menuMode) {
    // A mode outside 0..2 takes the nearest table, e.g. 5 reads as 2, so no table is indexed past
    // its end.
    return std::clamp(menuMode, 0, 2);
}

// Clears every second pixel of the cell's eight text rows so its text shows as a checkerboard.
void DimItem(platform::Pc& pc, int item, int y) {
    // Each cell row is 56 / 8 = 7 bytes per plane; the buffer holds 8 rows of up to 4 planes, and
    // `at` ends at 8 x planes x 7, so the span covers only the planes filled.
    constexpr int kBytesPerPlaneRow = kMenuCellWidth / 8;
    const int planes = std::clamp(pc.video.BitsPerPixel(), 1, 4);
    std::array<std::uint8_t, std::size_t{8} * 4 * kBytesPerPlaneRow> image{};
    std::size_t at = 0;
    for (int row = 0; row < 8; ++row) {
        // Alternating 0xAA and 0x55 shifts the pattern by one pixel per row; under the And action
        // a 0 bit clears a pixel and a 1 bit keeps it.
        const std::uint8_t pattern = (row % 2 == 0) ? 0xAA : 0x55;
        for (int plane = 0; plane < planes; ++plane) {
            for (int b = 0; b < kBytesPerPlaneRow; ++b) {
                image[at++] = pattern;
            }
        }
    }
    const platform::ImageView view{kMenuCellWidth, 8, planes,
                                   std::span<const std::uint8_t>(image.data(), at)};
    // The cell starts at 56 x item, e.g. item 3 at x = 168.
    pc.video.PutImage(kMenuCellWidth * item, y, view, platform::PutAction::And);
}


}  // namespace

std::string_view MenuText(int menuMode) {
    return kMenuTexts[static_cast<std::size_t>(ClampMenuMode(menuMode))];
}

KeyCode MenuCode(int menuMode, int item) {
    // Items outside 0..11 give 0 without touching the table.
    if (item < 0 || item >= kMenuCells) {
        return 0;
    }
    return kMenuCodes[static_cast<std::size_t>(ClampMenuMode(menuMode))]
                     [static_cast<std::size_t>(item)];
}

void WriteMenuText(platform::Pc& pc, const ViewerState& state, int x, std::string_view text) {
    GraphText(pc, x, state.window.pixMenuLine, text, platform::PutAction::PSet,
              state.colors[ColorItem::Menu]);
}

void WriteMenuLine(platform::Pc& pc, const ViewerState& state, std::string_view text) {
    // Cut to 80 and then padded, so the line always overwrites the full width of what was there
    // before.
    std::string line(text.substr(0, kMenuLineChars));
    line.resize(kMenuLineChars, ' ');
    WriteMenuText(pc, state, 4, line);
}

void WriteStatusLine(platform::Pc& pc, const ViewerState& state, std::string_view text) {
    std::string line(text.substr(0, kStatusLineChars));
    line.resize(kStatusLineChars, ' ');
    GraphText(pc, 4, state.main.statusLineY, line, platform::PutAction::PSet,
              state.colors[ColorItem::Menu]);
}

void DrawMenuBar(platform::Pc& pc, const ViewerState& state) {
    const int mode = ClampMenuMode(state.main.menuMode);
    // The menu texts are 79 characters; the 80th clears what a longer menu line left there.
    WriteMenuLine(pc, state, MenuText(mode));
    const int y = state.window.pixMenuLine;
    const MainState& main = state.main;
    // Differ is dimmed only while the difference window has exactly zero share of the frame.
    const bool noDifference = state.display.diffFraction == 0.0F;
    if (mode == kMenuRefinement) {
        // dim[i] belongs to item i + 1, in the order of the menu text: Differ, h K l, Intens,
        // RefBck, Phases.
        const std::array<bool, 5> dim = {noDifference, main.hasHkl == 0, main.hasIntensities == 0,
                                         main.hasRefinedBackground == RefinedBackground::None, main.hasPhaseCurves == 0};
        for (std::size_t i = 0; i < dim.size(); ++i) {
            if (dim[i]) {
                DimItem(pc, static_cast<int>(i) + 1, y);
            }
        }
    } else if (mode == kMenuRawData) {
        if (noDifference) {
            DimItem(pc, 1, y);
        }
        // Item 2 ("Plot 1") is never dimmed; e.g. with plotCount 2, item 4 ("Plot 3") and item 5
        // are dimmed and item 3 is not.
        for (int item = 3; item <= 5; ++item) {
            // "Plot 2".."Plot 4" need that many plots loaded.
            if (main.plotCount < item - 1) {
                DimItem(pc, item, y);
            }
        }
    }
}

KeyCode CommandAtCursor(const PlotWindow& window, int menuMode, int cursorX, int cursorY) {
    // The tests run top-down and the first match wins: below the slider is the menu line, then the
    // slider band, then above, right and left of the frame, then inside it. With sliderHeight 0
    // the slider band is empty.
    const int sliderBottom = window.pixBottom + window.sliderHeight;
    if (cursorY > sliderBottom) {
        // The column is clamped to the last cell, so x beyond 12 x 56 = 672 still hits item 11.
        return MenuCode(menuMode, std::min(cursorX / kMenuCellWidth, kMenuCells - 1));
    }
    if (cursorY > window.pixBottom) {
        return cmd::kFromSlider;  // on the slider
    }
    if (cursorY < window.pixTop) {
        return cmd::kFitIntensity;
    }
    if (cursorX > window.pixRight) {
        return key::kPgUp;  // next subrange
    }
    if (cursorX < window.pixLeft) {
        return key::kPgDn;  // previous subrange
    }
    return menuMode == kMenuBackground ? cmd::kSetBackPoint : cmd::kToggleVerticalLine;
}

KeyCode RightButtonCommand(const PlotWindow& window, int menuMode, int cursorX, int cursorY) {
    // The side checks come first, so beside the frame they win over the background delete.
    if (cursorY < window.pixBottom && cursorX > window.pixRight) {
        return cmd::kNextSubrangeFit;
    }
    if (cursorY < window.pixBottom && cursorX < window.pixLeft) {
        return cmd::kPreviousSubrangeFit;
    }
    // Delete needs the background menu and a point within the frame's columns and no lower than
    // the bottom of the upper window; the difference window below gives Home instead.
    if (menuMode == kMenuBackground && cursorY <= window.pixUpperBottom && cursorX >= window.pixLeft &&
        cursorX <= window.pixRight) {
        return key::kDel;
    }
    if (cursorY < window.pixBottom) {
        return key::kHome;
    }
    // On the slider or the menu line the right button gives Esc.
    return key::kEsc;
}

KeyCode LeftButtonCommand(
    const PlotWindow& window, int menuMode, int cursorX, int cursorY, int shiftState) {
    // Only the low four bits of the shift state count; only plain (0), Ctrl alone (4) or Alt alone
    // (8) act, and any other value, such as Ctrl with Alt (12), gives kNothing.
    switch (shiftState % 16) {
        case 0:
            return CommandAtCursor(window, menuMode, cursorX, cursorY);
        case 4:
            return key::kF10;  // Ctrl: zoom
        case 8:
            return cmd::kReplotMenu;  // Alt
        default:
            return cmd::kNothing;
    }
}

int TabCursorY(const PlotWindow& window, int cursorY) {
    const int sliderBottom = window.pixBottom + window.sliderHeight;
    // From the plot or the slider the cursor goes to the first row below the slider, on the menu
    // line; from there it goes back to a third of the way down to pixBottom.
    if (cursorY <= sliderBottom) {
        return sliderBottom + 1;
    }
    return window.pixBottom / 3;
}

}  // namespace viewer
