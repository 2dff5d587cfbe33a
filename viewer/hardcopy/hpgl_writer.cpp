// SPDX-License-Identifier: GPL-3.0-or-later

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "fixedio/rounding.h"
#include "fixedio/writing.h"
#include "viewer/core/state.h"
#include "viewer/hardcopy/hpgl.h"
#include "viewer/hardcopy/plot_page.h"

namespace viewer {

namespace {

using fixedio::F;
using fixedio::I;
using fixedio::Overflow;

// WriteHpgl's "DT" makes ETX the label terminator, and each label ends with it. ESC opens the PCL
// sequences around a LaserJet stream.
constexpr char kEtx = '\x03';
constexpr char kEsc = '\x1B';
// Plotters take coordinates up to 2^30; anything near that comes from absurd typed sizes.
constexpr int kUnitLimit = 1000000;

// Int and Nint differ only in the fixedio conversion they use. Both clamp to plus or minus
// kUnitLimit.
int Int(float v) {
    return std::clamp(fixedio::Int32(static_cast<double>(v)), -kUnitLimit, kUnitLimit);
}
int Nint(float v) {
    return std::clamp(fixedio::Nint32(static_cast<double>(v)), -kUnitLimit, kUnitLimit);
}

// Appends to a string held by reference, so that string must outlive the writer.
class HpglText {
public:
    explicit HpglText(std::string& out) : out_(out) {}
    void Raw(std::string_view text) { out_.append(text); }
    // (A2,I5,',',I5,';'); a value beyond five columns widens its field.
    void Point(std::string_view op, int x, int y) {
        out_.append(op);
        fixedio::WriteInt(out_, I(5), x, Overflow::Widen);
        out_.push_back(',');
        fixedio::WriteInt(out_, I(5), y, Overflow::Widen);
        out_.push_back(';');
    }
    // A label; an ETX inside would end it early and make the rest commands.
    void Label(std::string_view text) {
        out_.append("LB");
        for (const char ch : text) {
            if (ch != kEtx) {
                out_.push_back(ch);
            }
        }
        out_.push_back(kEtx);
        out_.push_back(';');
    }
    // A HP-GL/2 command: WriteHpgl and WriteRefinement emit it only for a LaserJet.
    void PenWidth(float w) {
        out_.append("PW");
        fixedio::WriteReal(out_, F(4, 2), w, Overflow::Widen);
        out_.push_back(';');
    }

private:
    std::string& out_;
};

// A polyline: pen up to its first point, down to every point.
class PenPath {
public:
    explicit PenPath(HpglText& h) : h_(h) {}
    // The first point gets a pen-up move and then a pen-down to the same place, so a one-point
    // path still leaves a mark.
    void Add(int x, int y) {
        if (!started_) {
            h_.Point("PU", x, y);
            started_ = true;
        }
        h_.Point("PD", x, y);
    }

private:
    HpglText& h_;
    bool started_ = false;
};

// X maps a sample index to plotter x: `xc` is the x of sample `i0`, and `q` is plotter units per
// step.
struct UnitStepping {
    int i0 = 0;
    float xc = 0.0F;
    float q = 0.0F;
    int X(int i) const { return Nint(xc + static_cast<float>(i - i0) * q); }
};

// `q` is the width of one step on the page. `i0` is the first sample at the window start: Nint for
// the refinement, and nearly a ceiling for raw patterns (the 0.4999). For an index of 250.25, the
// refinement starts at 250, half a step left of x1, and a raw pattern starts at 251. The clamp at
// 0 covers a window that starts before the data.
UnitStepping StepUnits(const PlotWindow& w, float start, float step, const HpglPage& g, bool raw) {
    UnitStepping s;
    const auto width = static_cast<float>(g.x2 - g.x1);
    s.q = step / w.winSpan * width;
    const float first = (w.winStart - start) / step + (raw ? 0.4999F : 0.0F);
    s.i0 = std::max(0, fixedio::Nint32(static_cast<double>(first)));
    s.xc = (step * static_cast<float>(s.i0) + start - w.winStart) * width / w.winSpan +
           static_cast<float>(g.x1);
    return s;
}

// A share of 1 is the top of the frame (y2) and 0 is the bottom of the upper window (ym). Shares
// above 1 are held at the top, but shares below 0 reach into the bands underneath.
int RowOfShare(const HpglPage& g, float share) {
    return Int(static_cast<float>(g.y2 - g.ym) * std::min(1.0F, share) + static_cast<float>(g.ym));
}

void WriteAxes(HpglText& h,
               const ViewerState& state,
               const HpglPage& g,
               float c,
               float angleStep,
               float intensityStep) {
    const PlotWindow& w = state.window;
    if (PageIsDrawable(w, angleStep)) {
        // This is the first multiple of the step above the window start: winStart 10.3 and step 5
        // give 3.06, then 3, then t = 15.
        float t =
            static_cast<float>(fixedio::Int32(static_cast<double>(w.winStart / angleStep + 1.0F))) *
            angleStep;
        const int n = AxisTickCount((w.winStart + w.winSpan - t + angleStep) / angleStep);
        for (int k = 0; k < n; ++k) {
            const int x =
                Nint((t - w.winStart) / w.winSpan * static_cast<float>(g.x2 - g.x1)) + g.x1;
            // Stops before a tick whose label, started 80 c to the left, would come too near the
            // right side.
            if (static_cast<float>(x) > static_cast<float>(g.x2) - 80.0F * c) {
                break;
            }
            h.Point("PU", x, g.y1);
            h.Point("PD", x, g.y1 - Int(30.0F * c));
            h.Point("PU", x - Int(80.0F * c), g.y1 - Int(80.0F * c));
            // From 99.95 on, the value rounds to 100.0 and more, so it drops its decimal to stay
            // in four columns.
            h.Label(fixedio::FormatReal(F(4, t >= 99.95F ? 0 : 1), t, Overflow::Widen));
            t += angleStep;
        }
    }
    if (PageIsDrawable(w, intensityStep)) {
        float v = 0.0F;
        const int n = AxisTickCount((w.winYMax + intensityStep) / intensityStep);
        for (int k = 0; k < n; ++k) {
            const int y = Nint(static_cast<float>(g.y2 - g.ym) * ShareOfMaximum(w, v)) + g.ym;
            h.Point("PU", g.x1, y);
            h.Point("PD", g.x1 - Int(30.0F * c), y);
            h.Point("PU", g.x1 - Int(215.0F * c), y - Int(20.0F * c));
            // At 9999 and above, the label is in thousands: 25000 becomes 25 followed by "K".
            h.Label(v < 9999.0F
                        ? fixedio::FormatInt(I(4), Nint(v), Overflow::Widen)
                        : fixedio::FormatInt(I(3), Nint(v / 1000.0F), Overflow::Widen) + "K");
            v += intensityStep;
        }
    }
}

// k counts from 1 and the caller has already chosen the pen. Each value is scaled and offset, and
// x is shifted through the plot's start.
void WriteRawPlot(HpglText& h, const ViewerState& state, int k, const HpglPage& g) {
    const PlotWindow& w = state.window;
    const PlotSettings& p = state.plots;
    const Curve& values = state.pattern.RawPlot(k);
    const float step = p.PlotStep(k);
    if (!PageIsDrawable(w, step)) {
        return;
    }
    const UnitStepping s = StepUnits(w, p.PlotStart(k) + p.PlotXOffset(k), step, g, true);
    PenPath path(h);
    for (int i = s.i0; i <= LastIndexOf(values, p.PlotLastPoint(k)); ++i) {
        const int x = s.X(i);
        if (x > g.x2) {
            break;
        }
        const float value = p.PlotScale(k) * values[static_cast<std::size_t>(i)] + p.PlotYOffset(k);
        path.Add(x, RowOfShare(g, ShareOfMaximum(w, value)));
    }
}

// Pen 2 draws the calculated line and pen 3 the observed crosses. Pen 4 draws the difference curve
// and its reference lines; WriteMarkers then draws the reflection ticks with pen 1.
void WriteRefinement(
    HpglText& h, const ViewerState& state, const HpglPage& g, float c, float pen, bool laserJet) {
    const PlotWindow& w = state.window;
    const ScanInfo& scan = state.scan;
    const PatternArrays& pattern = state.pattern;
    if (!PageIsDrawable(w, scan.stepWidth)) {
        return;
    }
    const UnitStepping s = StepUnits(w, scan.twoThetaMin, scan.stepWidth, g, false);
    const int last = LastIndexOf(state.pattern.yObs, scan.lastPoint);
    h.Raw("SP2;");
    {
        PenPath path(h);
        for (int i = s.i0; i <= last; ++i) {
            const int x = s.X(i);
            if (x > g.x2) {
                break;
            }
            path.Add(x,
                     RowOfShare(g, ShareOfMaximum(w, pattern.yCalc[static_cast<std::size_t>(i)])));
        }
    }
    h.Raw("SP3;");
    // Half the size of an observed point's cross.
    const int arm = Int(7.0F * c);
    for (int i = s.i0; i <= last; ++i) {
        const int x = s.X(i);
        if (x > g.x2) {
            break;
        }
        const float share = ShareOfMaximum(w, pattern.yObs[static_cast<std::size_t>(i)]);
        // Observed points above the window are skipped, while the calculated line is held at the
        // top by RowOfShare.
        if (share > 1.0F) {
            continue;  // above the window
        }
        const int y = RowOfShare(g, share);
        h.Point("PU", x - arm, y);
        h.Point("PD", x + arm, y);
        h.Point("PU", x, y - arm);
        h.Point("PD", x, y + arm);
    }
    if (!g.hasDifference) {
        return;
    }
    const DisplayOptions& d = state.display;
    h.Raw("SP4;");
    // The height of the lower band is divided into sigmaHeight + 2 units, with at least 1, and one
    // unit is one weighted difference step. The unweighted curve uses the main band's intensity
    // scale instead.
    const int sigmaRows = d.sigmaHeight + 2 > 0 ? d.sigmaHeight + 2 : 1;
    const int u = (g.ym - g.y1) / sigmaRows;
    const float kl = static_cast<float>(g.y2 - g.ym) / w.winYMax;
    const bool weighted = d.weightedDiff != 0;
    {
        PenPath path(h);
        for (int i = s.i0; i <= last; ++i) {
            const int x = s.X(i);
            if (x > g.x2) {
                break;
            }
            const auto index = static_cast<std::size_t>(i);
            const float diff = pattern.yDiff[index];
            const float y =
                weighted ? WeightedDifference(diff, pattern.yObs[index]) * static_cast<float>(u)
                         : diff * kl;
            const float placed = y + static_cast<float>(g.yz);
            // Held between the bottom and top of the frame.
            path.Add(x, Int(std::max(static_cast<float>(g.y1),
                                     std::min(static_cast<float>(g.y2), placed))));
        }
    }
    // On a LaserJet, the reference lines are drawn at half the pen width, and the full width is
    // set again afterwards.
    if (laserJet) {
        h.PenWidth(0.5F * pen);
    }
    const int labelX = g.x1 - Int(215.0F * c);
    const int labelDrop = Int(20.0F * c);
    if (!weighted) {
        h.Point("PU", g.x1, g.yz);
        h.Point("PD", g.x2, g.yz);
        h.Point("PU", labelX, g.yz - labelDrop);
        h.Label(fixedio::FormatInt(I(4), 0));
    } else {
        // Weighted differences get lines one unit above and below zero, labelled 1 and -1.
        const int n = u;
        h.Point("PU", g.x1, g.yz + n);
        h.Point("PD", g.x2, g.yz + n);
        h.Point("PU", labelX, g.yz + n - labelDrop);
        h.Label(fixedio::FormatInt(I(4), 1));
        h.Point("PU", g.x1, g.yz - n);
        h.Point("PD", g.x2, g.yz - n);
        h.Point("PU", labelX, g.yz - labelDrop - n);
        h.Label(fixedio::FormatInt(I(4), -1));
    }
    if (laserJet) {
        h.PenWidth(pen);
    }
}

// Rows are 40 c high. The base row is just below the top of the frame (top), just below the upper
// window (middle), or otherwise the phase count of rows above the frame bottom. Each stroke is
// drawn downwards from its y by its length.
void WriteMarkers(HpglText& h, const ViewerState& state, const HpglPage& g, float c) {
    h.Raw("SP1;");
    const int phases = std::clamp<int>(state.reflections.phaseCount, 0, kMaxPhases);
    MarkerRows rows;
    rows.left = static_cast<float>(g.x1);
    rows.right = static_cast<float>(g.x2);
    rows.rowHeight = 40.0F * c;
    rows.fullLength = static_cast<float>(Int(30.0F * c));
    rows.halfLength = static_cast<float>(Int(20.0F * c));
    rows.wholeUnits = true;
    switch (state.display.markerPosition) {
        case kMarkersTop:
            rows.baseRow = static_cast<float>(Int(static_cast<float>(g.y2) - 8.0F * c));
            break;
        case kMarkersMiddle:
            rows.baseRow = static_cast<float>(Int(static_cast<float>(g.ym) - 8.0F * c));
            break;
        default:
            rows.baseRow = static_cast<float>(
                Int(40.0F * c * static_cast<float>(phases) + static_cast<float>(g.y1)));
            break;
    }
    ForEachMarker(state.reflections, state.window.winStart, state.window.winSpan, rows,
                  [&h](const MarkerStroke& stroke) {
                      const int x = Nint(stroke.x);
                      const int y = Int(stroke.y);
                      h.Point("PU", x, y);
                      h.Point("PD", x, y - static_cast<int>(stroke.length));
                  });
}

}  // namespace

// Positions are in plotter units, at 400 per centimetre of margin or axis length, with room for
// labels of 300 c at the left and 176 c at the bottom. With c = 1, a left margin of 2 and an axis
// length of 20 give x1 = 1100 and x2 = 9100.
HpglPage ComputeHpglPage(const ViewerState& state) {
    const PlotterProfile& pr = state.plotter;
    const std::size_t p = PlotterProfile::ProfileIndex(std::clamp<int>(pr.hpglProfile, 0, 1));
    const float c = pr.charHeight[p];
    // A frame of no or negative size has no inside to draw in.
    constexpr float kMinAxisLength = 0.1F;  // centimetres
    HpglPage g;
    g.x1 = Int(300.0F * c + 400.0F * pr.leftMargin[p]);
    g.x2 = Int(400.0F * std::max(kMinAxisLength, pr.xAxisLength[p]) + static_cast<float>(g.x1));
    g.y1 = Int(176.0F * c + 400.0F * pr.bottomMargin[p]);
    g.y2 = Int(400.0F * std::max(kMinAxisLength, pr.yAxisLength[p]) + static_cast<float>(g.y1));
    const ScreenDivision division = DivideLikeScreen(state);
    // The upper window starts where DivideLikeScreen puts it, so the page is split as the screen
    // is.
    g.ym = Nint(division.upperShare * static_cast<float>(g.y2 - g.y1)) + g.y1;
    g.hasDifference = division.hasDifference;
    if (g.hasDifference) {
        g.yz = Nint(division.zeroShare * static_cast<float>(g.ym - g.y1)) + g.y1;
    }
    // Unless the markers are at the top, the upper window's bottom moves up by one strip of 40 c
    // per phase to make room for the tick rows. With the markers at the bottom, the zero line
    // moves up too.
    const int phases = std::clamp<int>(state.reflections.phaseCount, 0, kMaxPhases);
    if (state.display.markerPosition != kMarkersTop) {
        const int strip = Int(40.0F * c * static_cast<float>(phases));
        g.ym += strip;
        if (state.display.markerPosition == kMarkersBottom) {
            g.yz += strip;
        }
    }
    return g;
}

std::string WriteHpgl(const ViewerState& state, float angleStep, float intensityStep) {
    const PlotterProfile& pr = state.plotter;
    const std::size_t p = PlotterProfile::ProfileIndex(std::clamp<int>(pr.hpglProfile, 0, 1));
    const float c = pr.charHeight[p];
    const float pen = pr.penWidth[p];
    const bool laserJet = pr.hpglDevice == kHpglLaserJet;
    const HpglPage g = ComputeHpglPage(state);

    std::string out;
    // One MiB is reserved so the string does not keep growing for a dense pattern.
    out.reserve(1 << 20);
    HpglText h(out);
    if (laserJet) {
        // ESC E resets the printer and ESC %0B switches it to HP-GL/2. The mirror sequence at the
        // end returns to PCL and resets again.
        h.Raw({&kEsc, 1});
        h.Raw("E");
        h.Raw({&kEsc, 1});
        h.Raw("%0B ");
    }
    h.Raw("IN; DT");
    h.Raw({&kEtx, 1});
    h.Raw(";IP;");
    // Orientation 0 rotates the plot by 90 degrees.
    h.Raw(pr.orientation[p] == 0 ? "RO 90;" : "RO 0;");
    out.append("SI");
    // Character width is 0.08 c and height 0.1 c (in centimetres, as SI takes them).
    fixedio::WriteReal(out, F(4, 2), 0.08F * c, Overflow::Widen);
    out.push_back(',');
    fixedio::WriteReal(out, F(4, 2), 0.1F * c, Overflow::Widen);
    out.push_back(';');
    h.Raw("SP1;");
    if (laserJet) {
        h.PenWidth(pen);
    }
    // DI0,1 writes the ordinate title upwards; DI1,0 turns labels back to horizontal.
    h.Raw("LO1;DI0,1;");
    h.Point("PU", g.x1 - Int(232.0F * c), (g.y1 + g.y2) / 2 - Int(225.0F * c));
    h.Label("INTENSITY");
    h.Raw("DI1,0;");
    const std::string_view title = state.scan.plotTitle.Trimmed();
    // The title is centred on an estimated 50 c per character, never starting left of x = 0. An
    // empty title is written as one space.
    const int length = std::max<int>(1, static_cast<int>(title.size()));
    h.Point("PU",
            std::max(0, (g.x1 + g.x2) / 2 - Int(50.0F * c * static_cast<float>(length) / 2.0F)),
            g.y2 + Int(40.0F * c));
    h.Label(title.empty() ? std::string_view(" ") : title);
    h.Point("PU", (g.x1 + g.x2) / 2 - Int(225.0F * c), g.y1 - Int(160.0F * c));
    h.Label("2-THETA");
    WriteAxes(h, state, g, c, angleStep, intensityStep);
    // EA draws the frame as a rectangle from the lower left corner to the upper right.
    h.Point("PU", g.x1, g.y1);
    h.Point("EA", g.x2, g.y2);

    // Raw patterns select each pen from 2 to kMaxRawPlots + 1, including those of unused plots.
    // The refinement value draws the refinement, and any other count leaves only the frame and the
    // axes.
    const int plotCount = state.main.plotCount;
    if (plotCount >= 1) {
        for (int k = 1; k <= kMaxRawPlots; ++k) {
            out.append("SP").append(std::to_string(k + 1)).append(";");
            if (k <= plotCount) {
                WriteRawPlot(h, state, k, g);
            }
        }
    } else if (plotCount == kRefinementPlot) {
        WriteRefinement(h, state, g, c, pen, laserJet);
        WriteMarkers(h, state, g, c);
    }
    if (laserJet) {
        h.Raw({&kEsc, 1});
        h.Raw("%0A");
        h.Raw({&kEsc, 1});
        h.Raw("E");
    }
    return out;
}

}  // namespace viewer
