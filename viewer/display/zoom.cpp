// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/display/zoom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "fixedio/reading.h"
#include "fixedio/rounding.h"
#include "platform/pc.h"
#include "viewer/core/entry_fields.h"
#include "viewer/core/menu.h"
#include "viewer/core/state.h"
#include "viewer/core/text_services.h"
#include "viewer/display/cursor.h"
#include "viewer/display/select_item.h"

namespace viewer {
namespace {

// The sliderHeight set by the zoom, range-factor, subrange, paging and slider changes.
// ApplyWholeRange, which puts all the data on screen, sets 0 instead.
constexpr std::int16_t kActiveSlider = 32;
// NewPlotLimits posts this code when its menu is cancelled, so the main loop dispatches to the
// screen bound to Alt+F8 rather than simply waiting.
constexpr KeyCode kSetupCode = key::kAltF8;
// A typed 2-theta limit beyond what the 6-character field holds written out is an exponent
// typed by mistake, not a limit of a diffraction pattern.
constexpr float kLargestTypedAngle = 999999.0F;
// Likewise for an intensity: the most the 8-character field holds written out.
constexpr float kLargestTypedCount = 99999999.0F;

// Frame width in pixels, never below 1, so TwoThetaAtColumn, ZoomToRect and ApplySlider never
// divide by zero when the frame has collapsed.
float FrameWidth(const PlotWindow& w) {
    return static_cast<float>(std::max(1, w.pixRight - w.pixLeft));
}

// Rows of the upper window from pixTop down to pixUpperBottom, never below 1; ZoomToRect divides
// by this to turn rows into intensities.
float FrameRows(const PlotWindow& w) {
    return static_cast<float>(std::max(1, w.pixUpperBottom - w.pixTop));
}

// winStart := a 2-theta t centred in a window of winSpan, kept inside the data.
void CentreOn(ViewerState& state, float t) {
    // The min is applied before the max, so fullStart wins when winSpan is wider than the data.
    // Example: data 10..100, span 20, t 95 gives min(85, 80) = 80, so the window is 80..100.
    const FullRange& full = state.full;
    PlotWindow& w = state.window;
    w.winStart = std::max(full.fullStart, std::min(t - w.winSpan / 2.0F, full.fullEnd - w.winSpan));
}

// Padding to 76 characters makes a short prompt overwrite whatever a longer one left on the menu
// line.
void WritePrompt(platform::Pc& pc, const ViewerState& state, std::string_view text) {
    std::string line(text);
    line.resize(76, ' ');
    GraphText(pc, 4, state.window.pixMenuLine, line, platform::PutAction::PSet,
              state.colors[ColorItem::Menu]);
}

// A one-pixel-wide or one-row-high run flipped in the cursor colour.
void XorRun(platform::Pc& pc, const ViewerState& state, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) {
        return;
    }
    // The pixels live in a planar image laid out row by row, with each row holding its planes one
    // after another at bytesPerPlane bytes each. A plane whose bit is set in the colour is filled
    // with 0xFF so XOR flips it, while clear planes stay 0 and are left alone. Example: width 10
    // gives 2 bytes per plane, so 4 planes at height 1 take 8 bytes.
    const int planes = state.view.cursor.planes;
    // A two-colour screen has only plane 0 to flip.
    const int color = pc.video.NumColors() <= 2 ? 1 : state.colors[ColorItem::Cursor];
    const auto bytesPerPlane = static_cast<std::size_t>((width + 7) / 8);
    std::vector<std::uint8_t> bytes(bytesPerPlane * static_cast<std::size_t>(planes) *
                                    static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        for (int p = 0; p < planes; ++p) {
            if (((color >> p) & 1) == 0) {
                continue;
            }
            const std::size_t at =
                (static_cast<std::size_t>(row) * static_cast<std::size_t>(planes) +
                 static_cast<std::size_t>(p)) *
                bytesPerPlane;
            std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytesPerPlane, 0xFF);
        }
    }
    pc.video.PutImage(x, y, platform::ImageView{width, height, planes, bytes},
                      platform::PutAction::Xor);
}

// The rubber box between two points; drawn twice it is gone.
void XorRubberBox(platform::Pc& pc, const ViewerState& state, int xa, int ya, int xb, int yb) {
    // The sides cover only the rows strictly between the top and bottom lines, and a zero-width or
    // zero-height box draws one side or one line. Each pixel is therefore flipped exactly once,
    // and a second call with the same points restores the screen.
    const ZoomRect r = LimitZoomRect(state.window, xa, ya, xb, yb);
    if (r.x2 < r.x1 || r.y2 < r.y1) {
        return;
    }
    if (r.y2 >= r.y1 + 2) {
        XorRun(pc, state, r.x1, r.y1 + 1, 1, r.y2 - r.y1 - 1);
        if (r.x2 != r.x1) {
            XorRun(pc, state, r.x2, r.y1 + 1, 1, r.y2 - r.y1 - 1);
        }
    }
    XorRun(pc, state, r.x1, r.y1, r.x2 - r.x1 + 1, 1);
    if (r.y2 != r.y1) {
        XorRun(pc, state, r.x1, r.y2, r.x2 - r.x1 + 1, 1);
    }
}

// Reads a typed number; false when the text is not one (the caller asks again). A blank text
// leaves `value` alone and sets `blank`.
bool ReadTypedNumber(std::string_view text, float& value, bool& blank) {
    // On a failed read, or a non-finite number, `value` stays as the caller set it; only a finite
    // non-blank number replaces it.
    float typed = 0.0F;
    const fixedio::FieldResult result = fixedio::ReadTypedReal(text, typed);
    blank = result.isBlank;
    if (!result.IsOk() || !std::isfinite(typed)) {
        return false;
    }
    if (!blank) {
        value = typed;
    }
    return true;
}

// Asks on the status line until the answer is a number or blank. Returns false when blank (or
// cancelled), else the number in `value`.
template <std::size_t N>
bool AskNumber(platform::Pc& pc, ViewerState& state, std::string_view prompt, float& value) {
    // The entry field starts one character cell after the prompt, counting 8-pixel cells from x 4.
    // Example: a 15-character prompt puts the field at 4 + 8*16 = 132. N caps how many characters
    // can be typed.
    for (;;) {
        WriteStatusLine(pc, state, prompt);
        std::array<char, N> field{};
        const int x = 4 + 8 * (static_cast<int>(prompt.size()) + 1);
        GraphEntry(pc, state.devices, x, state.main.statusLineY, field, platform::PutAction::PReset,
                   state.colors[ColorItem::Menu]);
        bool blank = false;
        if (ReadTypedNumber(std::string_view(field.data(), field.size()), value, blank)) {
            return !blank;
        }
    }
}

}  // namespace

// With plots loaded, scan.stepWidth is ignored and the finest positive finite step among plots
// 1..min(plotCount, kMaxRawPlots) is used. Example: steps 0.02 and 0.01 give 0.1. If no plot has a
// usable step, the fallback below applies.
float SmallestSpan(const ViewerState& state) {
    float step = state.scan.stepWidth;
    if (state.main.plotCount >= 1) {
        step = 0.0F;
        for (int k = 1; k <= std::min<int>(state.main.plotCount, kMaxRawPlots); ++k) {
            const float s = state.plots.PlotStep(k);
            if (s > 0.0F && std::isfinite(s) && (step == 0.0F || s < step)) {
                step = s;
            }
        }
    }
    if (!(step > 0.0F) || !std::isfinite(step)) {
        // Without a usable grid the window still keeps a width: a thousandth of the data range,
        // or a hundredth of a degree.
        const float range = state.full.fullEnd - state.full.fullStart;
        return range > 0.0F && std::isfinite(range) ? range / 1000.0F : 0.01F;
    }
    return 10.0F * step;
}

// A linear map from the clamped column, so columns outside the frame give the window edges.
// Example: pixLeft 40, pixRight 640, winStart 10, winSpan 60, x 340 gives 300*60/600 + 10 = 40.
float TwoThetaAtColumn(const PlotWindow& w, int x) {
    const int cx = std::clamp<int>(x, w.pixLeft, std::max(w.pixLeft, w.pixRight));
    return static_cast<float>(cx - w.pixLeft) * w.winSpan / FrameWidth(w) + w.winStart;
}

// The corners are sorted first and then clipped on each axis. If both points lie beyond the same
// edge, x1 > x2 (or y1 > y2), which callers test as "nothing".
ZoomRect LimitZoomRect(const PlotWindow& w, int xa, int ya, int xb, int yb) {
    ZoomRect r;
    r.x1 = std::max<int>(w.pixLeft, std::min(xa, xb));
    r.x2 = std::min<int>(w.pixRight, std::max(xa, xb));
    r.y1 = std::max<int>(w.pixTop, std::min(ya, yb));
    r.y2 = std::min<int>(w.pixUpperBottom, std::max(ya, yb));
    return r;
}

// The old span is saved before winStart moves, because both the start and the new span are
// fractions of it. The SmallestSpan floor can leave the window wider than the box.
void ZoomToRect(ViewerState& state, int xa, int ya, int xb, int yb) {
    PlotWindow& w = state.window;
    ZoomRect r = LimitZoomRect(w, xa, ya, xb, yb);
    if (r.x1 + 5 < r.x2) {
        const float span = w.winSpan;
        w.winStart += static_cast<float>(r.x1 - w.pixLeft) / FrameWidth(w) * span;
        w.winSpan =
            std::max(static_cast<float>(r.x2 - r.x1) / FrameWidth(w) * span, SmallestSpan(state));
    }
    // A flat drag keeps the rows from its top down to the bottom, so the lower intensity becomes
    // winYMin and only the top changes.
    if (r.y2 < r.y1 + 5) {
        r.y2 = w.pixUpperBottom;
    }
    // Rows count up from pixUpperBottom because screen y grows downward. Example: winYMin 0,
    // winYMax 1000, pixTop 0, pixUpperBottom 400, box rows 100..300 give low 250 and high 750.
    if (r.y1 < r.y2) {
        const float d = w.winYMax - w.winYMin;
        const float low =
            w.winYMin + static_cast<float>(w.pixUpperBottom - r.y2) / FrameRows(w) * d;
        const float high =
            w.winYMin + static_cast<float>(w.pixUpperBottom - r.y1) / FrameRows(w) * d;
        // Zooming on and on into one row would end with no intensity range left to draw.
        if (high > low && std::isfinite(low) && std::isfinite(high)) {
            w.winYMin = low;
            w.winYMax = high;
        }
    }
    w.sliderHeight = kActiveSlider;
}

// The floor is applied after the cap, so it wins when the data range is narrower than
// SmallestSpan. Example: span 30, range 90, factor 2 gives 60. The cursor goes to the frame
// centre, where t now lies unless CentreOn clamped the window at a data edge.
void ApplyRangeFactor(ViewerState& state, float factor, float t) {
    PlotWindow& w = state.window;
    const FullRange& full = state.full;
    w.winSpan =
        std::max(std::min(factor * w.winSpan, full.fullEnd - full.fullStart), SmallestSpan(state));
    CentreOn(state, t);
    state.main.cursorX = static_cast<std::int16_t>((w.pixRight + w.pixLeft) / 2);
    w.sliderHeight = kActiveSlider;
}

// The intensity range is left as it is; only 2-theta is reset.
void ApplyWholeRange(ViewerState& state) {
    PlotWindow& w = state.window;
    w.winSpan = state.full.fullEnd - state.full.fullStart;
    w.winStart = state.full.fullStart;
    w.sliderHeight = 0;
}

// Points are indexed as round((2-theta - twoThetaMin)/stepWidth), clipped to 0 and to the index
// from LastIndexOf. The scan uses yCalc, not yObs. Example: twoThetaMin 5, step 0.02, window
// 10..12 gives indices 250..350; a peak of 200 gives winYMax 230 unless fullYMax is lower. An
// empty index range leaves m at 0, so nothing changes.
void FitIntensityMaximum(ViewerState& state) {
    const PlotWindow& w = state.window;
    const ScanInfo& scan = state.scan;
    if (!(scan.stepWidth > 0.0F)) {
        return;
    }
    const int last = LastIndexOf(state.pattern.yObs, scan.lastPoint);
    const int i0 = std::max(
        0, fixedio::Nint32(static_cast<double>((w.winStart - scan.twoThetaMin) / scan.stepWidth)));
    const int i1 = std::min(
        last, std::max(0, fixedio::Nint32(static_cast<double>(
                              (w.winStart + w.winSpan - scan.twoThetaMin) / scan.stepWidth))));
    float m = 0.0F;
    for (int i = i0; i <= i1; ++i) {
        m = std::max(m, state.pattern.yCalc[static_cast<std::size_t>(i)]);
    }
    if (m > 0.0F) {
        PlotWindow& window = state.window;
        window.winYMax = std::min(1.15F * m, state.full.fullYMax);
        // After a zoom box the bottom of the window can lie above the fitted top; the fit is
        // there to show the calculated curve, so the window then starts from 0 again.
        if (!(window.winYMax > window.winYMin)) {
            window.winYMin = 0.0F;
        }
    }
}

// An n below 1 counts as 1. Example: data 5..105 with n 4 gives a span of 25, centred on t.
void ApplySubrange(ViewerState& state, int n, float t) {
    PlotWindow& w = state.window;
    const FullRange& full = state.full;
    // Ten subranges of a short pattern could be narrower than the grid allows.
    w.winSpan = std::max((full.fullEnd - full.fullStart) / static_cast<float>(std::max(n, 1)),
                         SmallestSpan(state));
    CentreOn(state, t);
    w.sliderHeight = kActiveSlider;
}

// The 0.0001 tolerance treats a window ending at fullEnd, give or take rounding, as already at the
// end. The last step is shortened so the window ends exactly at fullEnd. Example: data 0..100,
// span 30, start 60 gives min(90, 70) = 70.
bool StepWindowForward(ViewerState& state) {
    PlotWindow& w = state.window;
    const FullRange& full = state.full;
    if (!(full.fullEnd - w.winSpan - 0.0001F > w.winStart)) {
        return false;
    }
    w.winStart = std::min(w.winStart + w.winSpan, full.fullEnd - w.winSpan);
    w.sliderHeight = kActiveSlider;
    return true;
}

// The first step back is likewise shortened so the window starts exactly at fullStart.
bool StepWindowBack(ViewerState& state) {
    PlotWindow& w = state.window;
    const FullRange& full = state.full;
    if (!(w.winStart > full.fullStart)) {
        return false;
    }
    w.winStart = std::max(w.winStart - w.winSpan, full.fullStart);
    w.sliderHeight = kActiveSlider;
    return true;
}

// The column maps onto the whole data range, not the window, so the frame's left edge gives
// fullStart. Example: data 0..100, a 600-pixel frame, cx - pixLeft 300 gives 50; with span 60 the
// start is capped at 40.
void ApplySlider(ViewerState& state, int x) {
    PlotWindow& w = state.window;
    const FullRange& full = state.full;
    const int cx = std::clamp<int>(x, w.pixLeft, std::max(w.pixLeft, w.pixRight));
    w.winStart = std::min(
        (full.fullEnd - full.fullStart) * static_cast<float>(cx - w.pixLeft) / FrameWidth(w) +
            full.fullStart,
        full.fullEnd - w.winSpan);
    w.sliderHeight = kActiveSlider;
}

// The old lower limit is recorded before it is zeroed, so the result can report a change even when
// winYMax stays put.
bool RaiseIntensityRange(ViewerState& state, int x) {
    PlotWindow& w = state.window;
    const bool wasAboveZero = w.winYMin != 0.0F;
    w.winYMin = 0.0F;
    if (x <= w.pixLeft) {
        w.winYMax = std::min(2.0F * w.winYMax, kLargestYMax);
        // A window that never had a positive top still needs one to be drawn.
        if (!(w.winYMax > 0.0F)) {
            w.winYMax = std::min(std::max(state.full.fullYMax, 10.0F), kLargestYMax);
        }
        return true;
    }
    // Inside the frame the top triples only while it is below the data maximum. Example: fullYMax
    // 1000 takes 100 to 300, then 900, then 1000; after that only a nonzero winYMin makes the call
    // return true.
    if (w.winYMax < state.full.fullYMax) {
        w.winYMax = std::min(3.0F * w.winYMax, state.full.fullYMax);
        if (!(w.winYMax > 0.0F)) {
            w.winYMax = state.full.fullYMax;
        }
        return true;
    }
    // The lower limit moved to 0: what is on screen no longer matches the window.
    return wasAboveZero;
}

// sliderHeight is not touched here.
void ApplyFullScale(ViewerState& state) {
    PlotWindow& w = state.window;
    const FullRange& full = state.full;
    w.winStart = full.fullStart;
    w.winSpan = full.fullEnd - full.fullStart;
    w.winYMin = 0.0F;
    w.winYMax = full.fullYMax;
}

// Only F10 makes the user place the first corner; every other binding uses the cursor position as
// it stands. Each loop draws the pointer or box at a saved position and draws it again at that
// same position after MoveCursor, so the XOR leaves nothing behind when the key ends the loop.
Next ZoomBox(platform::Pc& pc, ViewerState& state) {
    PlotWindow& w = state.window;
    MainState& m = state.main;
    const bool placeFirstCorner = m.commandCode == key::kF10;
    int x = m.cursorX;
    // The starting row is limited to pixBottom, while each move afterwards is limited to
    // pixUpperBottom.
    int y = std::min<int>(m.cursorY, w.pixBottom);
    float intensity = 0.0F;
    const auto keep = [&]() {
        m.cursorX = static_cast<std::int16_t>(x);
        m.cursorY = static_cast<std::int16_t>(y);
    };
    // The pointer of a window starts where the cursor is.
    pc.mouse.Follow(x, y);
    WritePrompt(pc, state, "Select one corner & press Enter");
    if (placeFirstCorner) {
        for (;;) {
            const int shownX = x;
            const int shownY = y;
            DrawPointer(pc, state, shownX, shownY, PointerMode::Cross);
            int shift = 0;
            const KeyCode code = MoveCursor(pc, state, x, y, kMoveFree, shift);
            y = std::min<int>(y, w.pixUpperBottom);
            CursorReadout(pc, state, x, y, intensity);
            DrawPointer(pc, state, shownX, shownY, PointerMode::Cross);
            if (code == key::kEnter || code == key::kLeftButton) {
                break;
            }
            if (code == key::kEsc || code == key::kRightButton) {
                keep();
                return Next::Wait;
            }
        }
    }
    // The Block mark is drawn once here and drawn again only on cancel to erase it; Enter goes on
    // to a full redraw instead.
    const int cornerX = x;
    const int cornerY = y;
    DrawPointer(pc, state, cornerX, cornerY, PointerMode::Block);
    WritePrompt(pc, state, "Select opposite corner & press Enter");
    for (;;) {
        const int shownX = x;
        const int shownY = y;
        XorRubberBox(pc, state, cornerX, cornerY, shownX, shownY);
        int shift = 0;
        const KeyCode code = MoveCursor(pc, state, x, y, kMoveFree, shift);
        y = std::min<int>(y, w.pixUpperBottom);
        CursorReadout(pc, state, x, y, intensity);
        XorRubberBox(pc, state, cornerX, cornerY, shownX, shownY);
        if (code == key::kEnter || code == key::kLeftButton || code == key::kMiddleButton) {
            break;
        }
        if (code == key::kEsc || code == key::kRightButton) {
            DrawPointer(pc, state, cornerX, cornerY, PointerMode::Block);
            keep();
            return Next::Wait;
        }
    }
    // The cursor keeps its final place on every exit, so the next command starts from there.
    keep();
    ZoomToRect(state, cornerX, cornerY, x, y);
    return Next::Redraw;
}

// Items 2..4 map to Total, Yscale and Window, with hotkeys in "tyw" order. A negative item means
// the menu was cancelled. The item chosen becomes the default highlight next time.
Next ReplotMenu(platform::Pc& pc, ViewerState& state) {
    WriteMenuLine(pc, state, "      Replot:  Total Yscale Window");
    int choice = state.view.window.replotChoice;
    const int item = SelectItem(pc, state, 2, 4, choice, "tyw");
    if (item < 0) {
        return Next::Wait;
    }
    state.view.window.replotChoice = static_cast<std::int16_t>(item);
    switch (item) {
        case 2:
            return ReplotFullScale(pc, state);
        case 3:
            return ReplotYRange(pc, state);
        default:
            return ReplotWindow(pc, state);
    }
}

// Nothing in the window changes; the screen is only redrawn.
Next ReplotWindow(platform::Pc& /*pc*/, ViewerState& /*state*/) {
    return Next::Redraw;
}

Next ReplotFullScale(platform::Pc& /*pc*/, ViewerState& state) {
    ApplyFullScale(state);
    return Next::Redraw;
}

// Uses the cursor column, so a cursor in the left margin doubles the top instead of tripling it.
Next ReplotYRange(platform::Pc& /*pc*/, ViewerState& state) {
    return RaiseIntensityRange(state, state.main.cursorX) ? Next::Redraw : Next::Wait;
}

// Items 0..8 are the factors, with item 4 (factor 1, "c") only re-centring on the cursor's
// 2-theta. Item 9 ("m") is MAX, and item 10 ("y") toggles autoY and loops so the menu is shown
// again with the new label.
Next ChangeRange(platform::Pc& pc, ViewerState& state) {
    // clang-format off
    constexpr std::array<float, 9> kFactors = {
        1.0F / 16.0F, 1.0F / 8.0F, 1.0F / 4.0F, 1.0F / 2.0F, 1.0F, 2.0F, 4.0F, 8.0F, 16.0F};
    // clang-format on
    constexpr int kMaxItem = 9;
    constexpr int kAutoYItem = 10;
    WindowMemory& memory = state.view.window;
    for (;;) {
        WriteStatusLine(pc, state, "Change 2-theta range to:");
        std::string menu = " 1/16    1/8    1/4    1/2  Center   x2     x4     x8    x16    MAX   ";
        menu += memory.autoY != 0 ? "auto Y " : "keep Y ";
        WriteMenuLine(pc, state, menu);
        int choice = memory.rangeChoice;
        const int item = SelectItem(pc, state, 0, kAutoYItem, choice, "    c    my");
        if (item < 0) {
            return Next::Wait;
        }
        memory.rangeChoice = static_cast<std::int16_t>(item);
        if (item == kAutoYItem) {
            memory.autoY = static_cast<std::int16_t>(1 - memory.autoY);
            continue;
        }
        if (item == kMaxItem) {
            ApplyWholeRange(state);
        } else {
            const float t = TwoThetaAtColumn(state.window, state.main.cursorX);
            ApplyRangeFactor(state, kFactors[static_cast<std::size_t>(item)], t);
        }
        if (memory.autoY != 0) {
            FitIntensityMaximum(state);
        }
        return Next::Redraw;
    }
}

// The digits 1..9 give n directly, the Alt codes give n from their distance to kAlt1, and any
// other code gives n = 1.
Next ShowSubrange(platform::Pc& /*pc*/, ViewerState& state) {
    const KeyCode code = state.main.commandCode;
    int n = 1;
    if (code >= '1' && code <= '9') {
        n = code - '0';
    } else if (code <= key::kAlt1 && code >= key::kAlt0) {
        n = key::kAlt1 - code + 1;
    }
    ApplySubrange(state, n, TwoThetaAtColumn(state.window, state.main.cursorX));
    return Next::Redraw;
}

// At the end of the data this returns Wait, so the screen is not redrawn. The fit form is told
// apart only by its command code.
Next NextSubrange(platform::Pc& /*pc*/, ViewerState& state) {
    if (!StepWindowForward(state)) {
        return Next::Wait;
    }
    if (state.main.commandCode == cmd::kNextSubrangeFit) {
        FitIntensityMaximum(state);
    }
    return Next::Redraw;
}

Next PreviousSubrange(platform::Pc& /*pc*/, ViewerState& state) {
    if (!StepWindowBack(state)) {
        return Next::Wait;
    }
    if (state.main.commandCode == cmd::kPreviousSubrangeFit) {
        FitIntensityMaximum(state);
    }
    return Next::Redraw;
}

Next SetFromSlider(platform::Pc& /*pc*/, ViewerState& state) {
    ApplySlider(state, state.main.cursorX);
    return Next::Redraw;
}

// Nothing is asked here: the chosen entry's internal code is posted and Dispatch hands it to
// PlotLimitEntry through the main loop. kCodes follows the item order of "mayr".
Next NewPlotLimits(platform::Pc& pc, ViewerState& state) {
    WriteStatusLine(pc, state, "New plot limits:");
    WriteMenuLine(pc, state, "2\xE9-Min 2\xE9-mAx Y-max  Reset");
    int choice = state.view.window.limitsChoice;
    const int item = SelectItem(pc, state, 0, 3, choice, "mayr");
    if (item < 0) {
        state.main.commandCode = kSetupCode;
        return Next::Dispatch;
    }
    state.view.window.limitsChoice = static_cast<std::int16_t>(item);
    constexpr std::array<KeyCode, 4> kCodes = {cmd::kLimitMin, cmd::kLimitMax, cmd::kLimitYMax,
                                               cmd::kLimitReset};
    state.main.commandCode = kCodes[static_cast<std::size_t>(item)];
    return Next::Dispatch;
}

// Min must stay more than 1 degree below fullEnd and max more than 1 above fullStart. Example:
// with fullEnd 100, a min of 99.5 is refused and 98 is accepted. These entries return Wait, since
// they change only the full range that F9 and the slider use.
Next PlotLimitEntry(platform::Pc& pc, ViewerState& state) {
    FullRange& full = state.full;
    switch (state.main.commandCode) {
        case cmd::kLimitMin: {
            // The starting value fails the test, so an empty answer changes nothing.
            float value = 180.0F;
            if (AskNumber<6>(pc, state, "Enter min. 2\xE9:", value) &&
                value < full.fullEnd - 1.0F && value > -kLargestTypedAngle) {
                full.fullStart = value;
            }
            return Next::Wait;
        }
        case cmd::kLimitMax: {
            float value = 0.0F;
            if (AskNumber<6>(pc, state, "Enter max. 2\xE9:", value) &&
                value > full.fullStart + 1.0F && value < kLargestTypedAngle) {
                full.fullEnd = value;
            }
            return Next::Wait;
        }
        case cmd::kLimitYMax:
        case cmd::kLimitYMaxBar: {
            // The result of AskNumber is ignored, so a blank answer re-applies the stored
            // yMaxEntry. Example: a previous 5000 followed by a blank answer sets fullYMax to 5000
            // again.
            float& value = state.view.window.yMaxEntry;
            AskNumber<8>(pc, state, "Enter max. intensity:", value);
            if (value > 0.0F && value <= kLargestTypedCount) {
                full.fullYMax = value;
            }
            return Next::Wait;
        }
        // Reset, and any other code, rebuilds the range from the scan grid. Example: twoThetaMin
        // 5, lastPoint 5000, step 0.02 gives 5..105. It ends in a full-scale replot, so it returns
        // Redraw, unlike the other entries.
        default:
            full.fullStart = state.scan.twoThetaMin;
            full.fullEnd = state.scan.twoThetaMin +
                           static_cast<float>(state.scan.lastPoint) * state.scan.stepWidth;
            // Raw plots each have their own grid: the data range spans all of them, as after
            // loading.
            for (int k = 2; k <= std::min<int>(state.main.plotCount, kMaxRawPlots); ++k) {
                full.fullStart = std::min(full.fullStart, state.plots.PlotStart(k));
                full.fullEnd = std::max(full.fullEnd, state.plots.PlotEnd(k));
            }
            full.fullYMax = state.scan.yMaxAll;
            return ReplotFullScale(pc, state);
    }
}

}  // namespace viewer
