// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/app/main_loop.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "fixedio/writing.h"
#include "platform/pc.h"
#include "viewer/app/command_menus.h"
#include "viewer/app/dispatch.h"
#include "viewer/app/reading_options.h"
#include "viewer/core/input_services.h"
#include "viewer/core/key_codes.h"
#include "viewer/core/menu.h"
#include "viewer/core/screen_mode.h"
#include "viewer/core/text_services.h"
#include "viewer/display/cursor.h"
#include "viewer/display/layout.h"
#include "viewer/display/plot_drawing.h"
#include "viewer/display/radiation.h"
#include "viewer/input/config_file.h"
#include "viewer/input/input_selection.h"
#include "viewer/input/user_logo_reader.h"

namespace viewer {
namespace {

// The title panel stays up for at least this many clock ticks, counted from state.main.startTicks.
constexpr std::uint32_t kTitleTicks = 50;
constexpr std::string_view kHerculesMessage = " For Hercules video adatper you must run MSHERC.  ";
constexpr std::string_view kGraphicsMessage = " Error: Cannot load graphics mode.";
constexpr std::string_view kFarewell = " Goodbye from TORVIK... ";
constexpr std::string_view kNegativeWarning = "WARNING: negative intensity in  input file !!!";

// The message goes to the text screen and also through Pc::FatalMessage. The returned 1 becomes
// the exit status of RunViewer.
int Fatal(platform::Pc& pc, std::string_view message) {
    TextLine(pc, message);
    platform::Pc::FatalMessage(message);
    return 1;
}

// Start-up steps from reading the input files up to the first layout; also the reload.
// Returns 0, or the exit status after a fatal failure.
int LoadAndShow(platform::Pc& pc, ViewerState& state) {
    // The title wait runs only on the first load, because ShowLoadedData sets hasStarted. A reload
    // goes straight from reading to the statistics.
    ReadDataFile(pc, state);
    if (!state.main.hasStarted) {
        WaitForTitle(pc, state);
    }
    return ShowLoadedData(pc, state);
}

}  // namespace

void EndViewer(platform::Pc& pc, const ViewerState& state) {
    // The configuration is written only after the switch back to text mode. Its result is ignored.
    pc.SetVideoMode(platform::VideoMode::Text);
    (void)WriteConfiguration(pc, state);  // a failure has said so on standard error
    pc.text.SetCursor(0, 0);
    TextLine(pc, kFarewell);
}

int ShowLoadedData(platform::Pc& pc, ViewerState& state) {
    // These display settings are reset on every load. diffWindowOn must be set before
    // LoadStatistics, which may switch it off again.
    state.window.rootScale = 0;
    state.main.diffWindowOn = 1;
    state.display.sigmaHeight = 6;
    LoadStatistics(pc, state);
    // A plot count of 1 or more means raw data and opens the raw-data menu; any other count (the
    // refinement plot) opens the refinement menu.
    state.main.menuMode = state.main.plotCount >= 1 ? kMenuRawData : kMenuRefinement;
    if (!pc.SetVideoMode(platform::VideoMode::Graphics)) {
        return Fatal(pc, kGraphicsMessage);
    }
    StoreVideoInfo(pc, state);
    LayoutWindows(pc, state);
    // From now on, LoadAndShow skips the title wait, so a reload shows no title panel.
    state.main.hasStarted = true;
    return 0;
}

void WaitForTitle(platform::Pc& pc, ViewerState& state) {
    // The target time is fixed once, so each wait aims at the same end. The loop ends after 50
    // ticks or at the first key or button.
    const std::uint32_t until = state.main.startTicks + kTitleTicks;
    while (ClockTicks(pc) - state.main.startTicks < kTitleTicks) {
        if (ReadKeyOrButton(pc, state.devices, false) != key::kNone) {
            return;
        }
        // The target is taken modulo platform::kTicksPerDay before it is passed to
        // WaitForInputUntil.
        pc.WaitForInputUntil(until % platform::kTicksPerDay);
    }
}

void LoadStatistics(platform::Pc& pc, ViewerState& state) {
    ScanInfo& scan = state.scan;
    PatternArrays& pattern = state.pattern;
    DisplayOptions& display = state.display;
    const int plotCount = state.main.plotCount;
    // The floor of 10 keeps the frame height above zero for an empty or very low pattern.
    scan.yMaxAll = 10.0F;
    if (plotCount == kRefinementPlot) {
        const int last = LastIndexOf(pattern.yObs, scan.lastPoint);
        float maxObs = 0.0F;
        float maxCalc = 0.0F;
        float maxDiff = 0.0F;
        float minDiff = 0.0F;
        for (int i = 0; i <= last; ++i) {
            const auto p = static_cast<std::size_t>(i);
            // A warning is printed for each such point. Only yObs is raised to 0, so a negative
            // yCalc stays and can still lower nothing but its own curve.
            if (pattern.yObs[p] < 0.0F || pattern.yCalc[p] < 0.0F) {
                TextLine(pc, kNegativeWarning);
                pattern.yObs[p] = std::max(pattern.yObs[p], 0.0F);
            }
            maxObs = std::max(maxObs, pattern.yObs[p]);
            maxCalc = std::max(maxCalc, pattern.yCalc[p]);
            maxDiff = std::max(maxDiff, pattern.yDiff[p]);
            minDiff = std::min(minDiff, pattern.yDiff[p]);
        }
        scan.yMaxAll = std::max({10.0F, maxCalc, maxObs});
        const float range = maxDiff - minDiff;
        // The difference window's share is its range over the total height. Example: yMaxAll 1000
        // and differences from −50 to 150 give range 200 and 200 / 1200 ≈ 0.167.
        display.diffFraction = range / (scan.yMaxAll + range);
        if (!std::isfinite(display.diffFraction)) {
            // Infinite intensities leave no share to compute; the window then shows no
            // difference curve rather than a layout built on a NaN.
            display.diffFraction = 0.0F;
        }
        if (display.diffFraction > 0.0F && maxObs > 0.0F && maxCalc > 0.0F) {
            // A visible difference window gets at least 8% of the frame. Example: range 20 over
            // 1000 gives 0.0196, which is raised to 0.08. For the zero level, minDiff is never
            // above 0, so with range 200 and minDiff −50 the level is 50 / 200 = 0.25.
            display.diffFraction = std::max(display.diffFraction, 0.08F);
            display.diffZeroFraction = std::max(-minDiff / range, 0.0F);
        } else {
            display.diffZeroFraction = 0.0F;
            // With no spread in the differences, or with no positive observed or calculated value,
            // the difference window is switched off.
            state.main.diffWindowOn = 0;
        }
    } else if (plotCount >= 1) {
        // Every loaded raw plot counts, so that none starts clipped at the top of the frame.
        const int plots = std::min(plotCount, kMaxRawPlots);
        for (int k = 1; k <= plots; ++k) {
            const auto& values = pattern.RawPlot(k);
            const int last = LastIndexOf(values, state.plots.PlotLastPoint(k));
            for (int i = 0; i <= last; ++i) {
                scan.yMaxAll = std::max(scan.yMaxAll, values[static_cast<std::size_t>(i)]);
            }
        }
        // Raw data has no difference curve, so both shares are zero.
        display.diffFraction = 0.0F;
        display.diffZeroFraction = 0.0F;
    }
    // Each load resets the window to the full range and the full height.
    state.window.winStart = state.full.fullStart;
    state.window.winSpan = state.full.fullEnd - state.full.fullStart;
    state.full.fullYMax = scan.yMaxAll;
    state.window.winYMax = scan.yMaxAll;
}

void DrawMainStatusLine(platform::Pc& pc, const ViewerState& state) {
    std::string text;
    if (state.main.menuMode == kMenuBackground) {
        text = "Background setting mode      N=";
        // The point count is right-aligned in three columns.
        text += fixedio::FormatInt(fixedio::I(3), state.main.backPointCount);
    } else {
        text = "F1-Help";
    }
    WriteStatusLine(pc, state, text);
}

int StartViewer(platform::Pc& pc, ViewerState& state) {
    MouseReset(pc, state.devices);
    SetButtonCodes(state.devices, key::kLeftButton, key::kRightButton);
    state.main.startTicks = ClockTicks(pc);
    if (!state.reading.unattended) {
        TitlePanel(pc);  // no one to see it in an export
    }
    StoreVideoInfo(pc, state);
    // The adapter is checked before the configuration is read, so a monochrome adapter exits with
    // only the message.
    if (state.video.adapter == platform::kAdapterMda) {
        return Fatal(pc, kHerculesMessage);
    }
    ReadConfiguration(pc, state);
    LoadUserLogo(pc, state.view.logo);
    // ApplyRadiationOption runs after ReadConfiguration, so a radiation given on the command line
    // replaces the one from the preferences.
    SettleWavelengths(state);
    ApplyRadiationOption(state);
    // The plot count stays at kNothingLoaded until ReadDataFile loads something. The Redraw case
    // uses this value to send the user into the File menu.
    state.main.plotCount = kNothingLoaded;
    return 0;
}

int RunViewer(platform::Pc& pc, ViewerState& state) {
    MainState& main = state.main;
    if (const int status = StartViewer(pc, state); status != 0) {
        return status;
    }
    if (const int status = LoadAndShow(pc, state); status != 0) {
        return status;
    }

    // The loop starts with a redraw of the first load. Each case then sets the next step, and only
    // End and a failed reload leave the loop.
    Next next = Next::Redraw;
    for (;;) {
        switch (next) {
            case Next::Wait: {
                // A dropped file is handled before the menu bar is drawn and the wait begins.
                if (pc.HasDroppedFile()) {
                    // Dropped while a dialogue that took its key was open.
                    main.commandCode = key::kDroppedFile;
                    next = Next::Dispatch;
                    break;
                }
                DrawMenuBar(pc, state);
                DrawMainStatusLine(pc, state);
                const CursorInput input = WaitWithCursor(pc, state);
                main.commandCode = input.code;
                main.shiftState = input.shiftState;
                next = Next::Dispatch;
                break;
            }
            case Next::Dispatch:
                next = Dispatch(pc, state);
                break;
            case Next::Redraw:
                RedrawPlot(pc, state);
                if (main.plotCount == kNothingLoaded) {
                    // Without usable data the user lands in the File menu.
                    main.commandCode = kFileCommand;
                    next = Next::Dispatch;
                } else if (main.commandCode == kPrintCommand) {
                    // The Print menu asked for the redraw and shows itself again over it.
                    next = Next::Dispatch;
                } else {
                    next = Next::Wait;
                }
                break;
            case Next::Layout:
                LayoutBorders(state);
                next = Next::Redraw;
                break;
            case Next::Reload:
                // The reading runs in text mode, as it does at the first start; ShowLoadedData
                // switches back to graphics.
                pc.SetVideoMode(platform::VideoMode::Text);
                if (const int status = LoadAndShow(pc, state); status != 0) {
                    return status;
                }
                // Clearing the command keeps a stale kPrintCommand from sending the following
                // redraw straight back into Dispatch.
                main.commandCode = cmd::kNothing;
                next = Next::Redraw;
                break;
            case Next::End:
                EndViewer(pc, state);
                return 0;
        }
    }
}

}  // namespace viewer
