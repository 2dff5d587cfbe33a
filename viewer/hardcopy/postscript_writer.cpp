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
#include "viewer/hardcopy/plot_page.h"
#include "viewer/hardcopy/postscript.h"

namespace viewer {

namespace {

using fixedio::F;
using fixedio::I;
using fixedio::Overflow;

// Any page coordinate lies within a few thousand points; a damaged state or an absurd typed
// length must still give numbers that a PostScript reader takes.
constexpr float kCoordinateLimit = 1.0e6F;

// A NaN becomes 0 and everything else, infinities included, is clamped to ±1e6; every number
// PsText writes passes through here.
float Sane(float v) {
    if (std::isnan(v)) {
        return 0.0F;
    }
    return std::clamp(v, -kCoordinateLimit, kCoordinateLimit);
}

// Writes PostScript into the caller's string, which it holds by reference, so that string must
// outlive it; every Line ends in CR LF.
class PsText {
public:
    explicit PsText(std::string& out) : out_(out) {}

    void Line(std::string_view text) {
        out_.append(text);
        out_.append("\r\n");
    }
    // (2(F6.2,1X),op); a number beyond F6.2 widens its field.
    void Point(float x, float y, std::string_view op) {
        Number(x, 6);
        out_.push_back(' ');
        Number(y, 6);
        out_.push_back(' ');
        Line(op);
    }
    // Point with eight-character fields, used for the rotated intensity caption, whose y is
    // negative and needs a sign column beside five digits.
    void WidePoint(float x, float y, std::string_view op) {
        Number(x, 8);
        out_.push_back(' ');
        Number(y, 8);
        out_.push_back(' ');
        Line(op);
    }
    void Width(float w) {
        Number(w, 6);
        Line(" setlinewidth");
    }
    // Selects Helvetica scaled to c points; the size goes through the same F6.2 writer as
    // coordinates.
    void Font(float c) {
        Line("/Helvetica findfont");
        Number(c, 6);
        Line(" scalefont");
        Line("setfont");
    }
    // The text is escaped and wrapped in parentheses before op, so a procedure such as center or
    // toright finds the string on the stack.
    void Show(std::string_view inside, std::string_view op) {
        out_.push_back('(');
        out_.append(EscapePostScriptText(inside));
        out_.push_back(')');
        Line(op);
    }

private:
    // Rounds to hundredths after Sane, so for example 12.345 is written in a six-column field as
    // F6.2 would write it.
    void Number(float v, int width) { AppendHundredths(out_, Sane(v), width); }
    std::string& out_;
};

// A polyline whose path is stroked and begun again after every index with remainder 99, so
// that no path holds more than about 100 segments.
class Polyline {
public:
    explicit Polyline(PsText& ps) : ps_(ps) {}
    // The first call writes a moveto and a lineto to the same point. At data indices 99, 199, …
    // the path is stroked and restarted at that point, so the line stays continuous. Breaks follow
    // the index, not a count: starting at i0 = 37, the first path holds 63 segments.
    void Add(int i, float x, float y) {
        if (!started_) {
            ps_.Point(x, y, "mv");
            started_ = true;
        }
        ps_.Point(x, y, "ln");
        if (i % 100 == 99) {
            ps_.Line("stroke");
            ps_.Point(x, y, "mv");
        }
    }

private:
    PsText& ps_;
    bool started_ = false;
};

// Angles from 99.95 up would round to 100.0 and need five columns, so they get no decimals; below
// that one decimal is written.
std::string AngleLabel(float t) {
    return fixedio::FormatReal(F(4, t >= 99.95F ? 0 : 1), t, Overflow::Widen);
}

// Counts below 9999 are written whole in five columns; larger ones in thousands with a K, e.g.
// 25000 gives "  25K".
std::string IntensityLabel(float v) {
    if (v < 9999.0F) {
        return fixedio::FormatInt(I(5), fixedio::Nint32(static_cast<double>(v)), Overflow::Widen);
    }
    return fixedio::FormatInt(I(4), fixedio::Nint32(static_cast<double>(v / 1000.0F)),
                              Overflow::Widen) +
           "K";
}

void WriteAxes(PsText& ps,
               const PostScriptPage& g,
               const PlotWindow& w,
               float c,
               float angleStep,
               float intensityStep) {
    if (PageIsDrawable(w, angleStep)) {
        // First tick: the whole part of winStart/angleStep + 1, times angleStep. Example: start
        // 10.3, step 2 gives 6.15 → 6 → 12; start 10 also gives 12, so a start on a multiple gets
        // no tick.
        float t =
            static_cast<float>(fixedio::Int32(static_cast<double>(w.winStart / angleStep + 1.0F))) *
            angleStep;
        // Ticks up to the window end: window 10.3..40.3, step 2, first tick 12 gives (40.3 − 12 +
        // 2)/2 = 15.15 → 15 ticks, 12 to 40.
        const int n = AxisTickCount((w.winStart + w.winSpan - t + angleStep) / angleStep);
        for (int k = 0; k < n; ++k) {
            const float x = (t - w.winStart) / w.winSpan * (g.xb - g.xa) + g.xa;
            // Ticks within two character heights of the right side are dropped, keeping the
            // centred label clear of the frame corner.
            if (x > g.xb - 2.0F * c) {
                break;
            }
            ps.Point(x, g.ya + 0.2F * c, "mv");
            ps.Point(0.0F, -0.4F * c, "rln");
            ps.Line("stroke");
            ps.Point(x, g.ya - 1.3F * c, "mv");
            ps.Show(AngleLabel(t), "center show");
            t += angleStep;
        }
    }
    if (PageIsDrawable(w, intensityStep)) {
        float v = 0.0F;
        // Ticks run from 0 up to winYMax inclusive, e.g. maximum 1000 and step 200 give 6 ticks.
        // Positions come from ShareOfMaximum, so under the root scale they crowd towards the top.
        const int n = AxisTickCount((w.winYMax + intensityStep) / intensityStep);
        for (int k = 0; k < n; ++k) {
            const float y = (g.yb - g.ym) * ShareOfMaximum(w, v) + g.ym;
            ps.Point(g.xa - 0.2F * c, y, "mv");
            ps.Point(0.4F * c, 0.0F, "rln");
            ps.Line("stroke");
            ps.Point(g.xa - 0.6F * c, y - 0.3F * c, "mv");
            // The label is right-aligned to end 0.6 character heights left of the frame.
            ps.Show(IntensityLabel(v), " toright show");
            v += intensityStep;
        }
    }
}

// Height of a count in the upper window: ym + value kl, with kl = (yb - ym) / winYMax, or
// ym + sqrt(value) kr, with kr = (yb - ym) / sqrt(winYMax), under the root scale. A negative
// count goes below ym; under the root scale, where it has no root, it sits on ym.
float PageY(const PostScriptPage& g, const PlotWindow& w, float value) {
    // Under the root scale a negative count has no root and sits on ym; on the linear scale it
    // goes below ym in proportion.
    if (w.rootScale != 0) {
        return g.ym + std::sqrt(std::max(0.0F, value)) * ((g.yb - g.ym) / std::sqrt(w.winYMax));
    }
    return g.ym + value * ((g.yb - g.ym) / w.winYMax);
}

// Steps through a data grid: point i lies at x = xc + (i - i0) q.
struct PageStepping {
    int i0 = 0;
    float xc = 0.0F;
    float q = 0.0F;
};

// q is the page width of one data step. Raw plots add 0.4999 before rounding, so first = 2.3 gives
// index 3, the first point at or right of the window start; the refinement plot rounds to nearest,
// giving 2. Indices below 0 become 0, and xc is the page x of point i0.
PageStepping StepPage(const PlotWindow& w, float start, float step, float xa, float xb, bool raw) {
    PageStepping s;
    s.q = step / w.winSpan * (xb - xa);
    // Raw plots take the first point at or right of the window start.
    const float first = (w.winStart - start) / step + (raw ? 0.4999F : 0.0F);
    s.i0 = std::max(0, fixedio::Nint32(static_cast<double>(first)));
    s.xc = (step * static_cast<float>(s.i0) + start - w.winStart) * (xb - xa) / w.winSpan + xa;
    return s;
}

// Draws raw plot k (1..4). Its start is shifted by the plot's x offset and its counts are scaled
// and offset, all inside its own gsave/grestore.
void WriteRawCurve(PsText& ps, const ViewerState& state, int k, const PostScriptPage& g) {
    const PlotWindow& w = state.window;
    const PlotSettings& p = state.plots;
    const Curve& values = state.pattern.RawPlot(k);
    ps.Line("gsave");
    const float step = p.PlotStep(k);
    if (PageIsDrawable(w, step)) {
        const PageStepping s =
            StepPage(w, p.PlotStart(k) + p.PlotXOffset(k), step, g.xa, g.xb, true);
        Polyline line(ps);
        // The upper bound comes from the plot's last point through LastIndexOf. The loop also
        // stops at the first point right of the frame.
        for (int i = s.i0; i <= LastIndexOf(values, p.PlotLastPoint(k)); ++i) {
            const float x = s.xc + static_cast<float>(i - s.i0) * s.q;
            if (x > g.xb) {
                break;
            }
            const float value =
                p.PlotScale(k) * values[static_cast<std::size_t>(i)] + p.PlotYOffset(k);
            // Only the top is clamped: a count above winYMax runs along the frame top, while a
            // negative one may dip below ym.
            const float y = std::min(PageY(g, w, value), g.yb);
            line.Add(i, x, y);
        }
    }
    ps.Line("stroke");
    ps.Line("grestore");
}

// Draws the calculated line, then the observed crosses at half pen width, then, when there is a
// difference window, its reference lines and the difference curve. All three use the same index
// range from i0 to last.
void WriteRefinementCurves(
    PsText& ps, const ViewerState& state, const PostScriptPage& g, float pen, float c) {
    const PlotWindow& w = state.window;
    const ScanInfo& scan = state.scan;
    const PatternArrays& pattern = state.pattern;
    if (!PageIsDrawable(w, scan.stepWidth)) {
        return;
    }
    const PageStepping s = StepPage(w, scan.twoThetaMin, scan.stepWidth, g.xa, g.xb, false);
    // The last index comes from yObs and the scan's last point; yCalc and yDiff are indexed with
    // the same bound.
    const int last = LastIndexOf(state.pattern.yObs, scan.lastPoint);
    ps.Width(pen);
    {
        Polyline line(ps);
        for (int i = s.i0; i <= last; ++i) {
            const float x = s.xc + static_cast<float>(i - s.i0) * s.q;
            if (x > g.xb) {
                break;
            }
            const float y = PageY(g, w, pattern.yCalc[static_cast<std::size_t>(i)]);
            line.Add(i, x, std::min(y, g.yb));
        }
        ps.Line("stroke");
    }
    ps.Width(0.5F * pen);
    // Each observed point is a cross with arms of one eighth of a character height, drawn
    // horizontally and then vertically through the point.
    const float arm = 0.125F * c;
    for (int i = s.i0; i <= last; ++i) {
        const float x = g.xa + static_cast<float>(i - s.i0) * s.q;
        if (x > g.xb) {
            break;
        }
        const float y = PageY(g, w, pattern.yObs[static_cast<std::size_t>(i)]);
        // Observed points above the frame top are left out rather than clamped.
        if (y > g.yb) {
            continue;
        }
        ps.Point(x - arm, y, "mv");
        ps.Point(2.0F * arm, 0.0F, "rln");
        ps.Point(-arm, -arm, "rmv");
        ps.Point(0.0F, 2.0F * arm, "rln");
        ps.Line("stroke");
    }
    if (!g.hasDifference) {
        return;
    }
    const DisplayOptions& d = state.display;
    // u is the height of one standard deviation: the difference window divided into sigmaHeight +
    // 2 rows, with a count of zero or less taken as 1. Example: ym − ya = 120 and sigmaHeight 4
    // give u = 20 points.
    const int sigmaRows = d.sigmaHeight + 2;
    const float u = (g.ym - g.ya) / static_cast<float>(sigmaRows > 0 ? sigmaRows : 1);
    ps.Width(0.5F * pen);
    ps.Line("newpath");
    const bool weighted = d.weightedDiff != 0;
    // An unweighted difference gets one zero line labelled 0.0; a weighted one gets lines at −1
    // and +1 standard deviation instead.
    if (!weighted) {
        ps.Point(g.xa - 0.2F * c, g.yz, "mv");
        ps.Point(g.xb, g.yz, "ln");
        ps.Line("stroke");
        ps.Point(g.xa - 0.6F * c, g.yz - 0.4F * c, "mv");
        ps.Line("(0.0) toright show");
    } else {
        ps.Point(g.xa - 0.2F * c, g.yz - u, "mv");
        ps.Point(g.xb, g.yz - u, "ln");
        ps.Line("stroke");
        ps.Point(g.xa - 0.6F * c, g.yz - u - 0.4F * c, "mv");
        ps.Line("(-1) toright show");
        ps.Point(g.xa - 0.2F * c, g.yz + u, "mv");
        ps.Point(g.xb, g.yz + u, "ln");
        ps.Line("stroke");
        ps.Point(g.xa - 0.6F * c, g.yz + u - 0.3F * c, "mv");
        ps.Line("(+1) toright show");
    }
    ps.Width(0.75F * pen);
    ps.Line("newpath");
    // kl is the upper window's linear scale, so unweighted differences are drawn in counts at that
    // scale even under the root scale.
    const float kl = (g.yb - g.ym) / w.winYMax;
    Polyline line(ps);
    for (int i = s.i0; i <= last; ++i) {
        const float x = g.xa + static_cast<float>(i - s.i0) * s.q;
        if (x > g.xb) {
            break;
        }
        const auto index = static_cast<std::size_t>(i);
        const float diff = pattern.yDiff[index];
        float y =
            weighted ? g.yz + WeightedDifference(diff, pattern.yObs[index]) * u : g.yz + diff * kl;
        // Differences are clamped to the whole frame, not just the difference window, so large
        // ones may run into the upper window.
        y = std::max(g.ya, std::min(y, g.yb));
        line.Add(i, x, y);
    }
    ps.Line("stroke");
}

// Strokes one Bragg marker per reflection inside the frame. The base row is just under the frame
// top, just under ym, or, at the bottom, one row per phase above ya. In the last case phase n lies
// at ya + (phases − n + 1)·m, e.g. two phases with m = 6 give ya + 12 and ya + 6.
void WriteMarkers(PsText& ps, const ViewerState& state, const PostScriptPage& g, float pen) {
    ps.Width(pen);
    const DisplayOptions& d = state.display;
    // Clamped exactly as in ComputePostScriptPage, so the strip reserved there matches the rows
    // drawn here.
    const int phases = std::clamp<int>(state.reflections.phaseCount, 0, kMaxPhases);
    MarkerRows rows;
    rows.left = g.xa;
    rows.right = g.xb;
    rows.rowHeight = g.m;
    // Ordinary markers take three quarters of a row; K-alpha2 markers take half.
    rows.fullLength = 0.75F * g.m;
    rows.halfLength = 0.5F * g.m;
    if (d.markerPosition == kMarkersTop) {
        rows.baseRow = g.yb - 0.2F * g.m;
    } else if (d.markerPosition == kMarkersMiddle) {
        rows.baseRow = g.ym - 0.2F * g.m;
    } else {
        rows.baseRow = g.ya + static_cast<float>(phases) * g.m;
    }
    ForEachMarker(state.reflections, state.window.winStart, state.window.winSpan, rows,
                  [&ps](const MarkerStroke& stroke) {
                      ps.Point(stroke.x, stroke.y, "mv");
                      ps.Point(0.0F, -stroke.length, "rln");
                      ps.Line("stroke");
                  });
}

}  // namespace

// Escapes backslash and parentheses, and writes control bytes and bytes from 127 up as three octal
// digits. For example, byte 233 = 3·64 + 5·8 + 1 becomes \351, and a line feed becomes \012.
std::string EscapePostScriptText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '\\' || ch == '(' || ch == ')') {
            out.push_back('\\');
            out.push_back(ch);
        } else if (byte < 32 || byte >= 127) {
            out.push_back('\\');
            out.push_back(static_cast<char>('0' + ((byte >> 6) & 7)));
            out.push_back(static_cast<char>('0' + ((byte >> 3) & 7)));
            out.push_back(static_cast<char>('0' + (byte & 7)));
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

// Margins are in inches times 72 plus 30 points. The gutters are 6c + 4 left for intensity labels,
// 4c + 4 below for angle labels and caption, and 2c + 4 above for the title. Example: left margin
// 1 inch and c = 10 give x0 = 102 and xa = 166.
PostScriptPage ComputePostScriptPage(const ViewerState& state) {
    constexpr float kMinAxisLength = 0.1F;  // inches
    const PlotterProfile& pr = state.plotter;
    // psProfile is held to 2..3 so the profile arrays are always indexed with one of the two
    // PostScript profiles.
    const std::size_t p = PlotterProfile::ProfileIndex(std::clamp<int>(pr.psProfile, 2, 3));
    const float c = pr.charHeight[p];
    PostScriptPage g;
    g.x0 = 72.0F * pr.leftMargin[p] + 30.0F;
    g.y0 = 72.0F * pr.bottomMargin[p] + 30.0F;
    g.xa = g.x0 + 6.0F * c + 4.0F;
    // A frame of no or negative size would turn the bounding box inside out.
    g.xb = g.xa + 72.0F * std::max(kMinAxisLength, pr.xAxisLength[p]);
    g.xr = g.xb + 4.0F;
    g.ya = g.y0 + 4.0F * c + 4.0F;
    g.yb = g.ya + 72.0F * std::max(kMinAxisLength, pr.yAxisLength[p]);
    g.yt = g.yb + 2.0F * c + 4.0F;
    g.m = 0.6F * c;
    const ScreenDivision division = DivideLikeScreen(state);
    // ym divides the frame as the screen does, rounded to a whole point: a share of 0.25 on a
    // 360-point frame gives ym = ya + 90.
    g.ym = g.ya + static_cast<float>(
                      fixedio::Nint32(static_cast<double>(division.upperShare * (g.yb - g.ya))));
    g.hasDifference = division.hasDifference;
    if (g.hasDifference) {
        // The zero line is placed in the difference window by the same rule: share 0.5 of 90
        // points gives ya + 45.
        g.yz = g.ya + static_cast<float>(
                          fixedio::Nint32(static_cast<double>(division.zeroShare * (g.ym - g.ya))));
    }
    const int phases = std::clamp<int>(state.reflections.phaseCount, 0, kMaxPhases);
    const DisplayOptions& d = state.display;
    // Unless markers are on top, the upper window's bottom is raised one row per phase to make
    // room for the marker strip. With markers at the bottom the strip lies under the difference
    // curve, so its zero line moves up as well.
    if (d.markerPosition != kMarkersTop) {
        g.ym += static_cast<float>(phases) * g.m;
        if (d.markerPosition == kMarkersBottom) {
            g.yz += static_cast<float>(phases) * g.m;
        }
    }
    return g;
}

std::string WritePostScript(const ViewerState& state, float angleStep, float intensityStep) {
    const PlotterProfile& pr = state.plotter;
    const std::size_t p = PlotterProfile::ProfileIndex(std::clamp<int>(pr.psProfile, 2, 3));
    const float c = pr.charHeight[p];
    const float pen = pr.penWidth[p];
    // Orientation 0 is landscape; any other value draws upright.
    const bool landscape = pr.orientation[p] == 0;
    const PostScriptPage g = ComputePostScriptPage(state);

    std::string out;
    out.reserve(1 << 20);
    PsText ps(out);
    ps.Line("%!PS-Adobe-3.0 EPSF-3.0");
    // Bounding-box numbers are whole points, taken from sanitised coordinates.
    const auto whole = [](float v) { return fixedio::Int32(static_cast<double>(Sane(v))); };
    std::string box = "%%BoundingBox:";
    // The landscape procedure maps a drawing point (x, y) to (564 − y, x), so the box's lower left
    // is (564 − yt, x0) and its upper right (564 − y0, xr).
    const std::array<int, 4> corners =
        landscape
            ? std::array<int, 4>{564 - whole(g.yt), whole(g.x0), 564 - whole(g.y0), whole(g.xr)}
            : std::array<int, 4>{whole(g.x0), whole(g.y0), whole(g.xr), whole(g.yt)};
    for (const int corner : corners) {
        fixedio::WriteInt(box, I(5), corner, Overflow::Widen);
    }
    ps.Line(box);
    ps.Line("%%Title: Rietveld Refinement Plot ");
    ps.Line("%%Creator: TORVIK");
    ps.Line("%%EndComments");
    // center and toright move back by half or the whole string width and leave the string on the
    // stack for the following show.
    ps.Line("/center { dup stringwidth pop 2 div neg 0 rmoveto } bind def");
    ps.Line("/toright { dup stringwidth pop neg 0 rmoveto } bind def");
    ps.Line("/landscape { 564 0 translate 90 rotate } bind def");
    ps.Line("/ln { lineto } def");
    ps.Line("/mv { moveto } def");
    ps.Line("/rln { rlineto } def");
    ps.Line("/rmv { rmoveto } def");
    ps.Line("gsave");
    if (landscape) {
        ps.Line("landscape");
    }
    ps.Line("newpath");
    ps.Point(g.x0, g.y0, "mv");
    ps.Point(g.xr, g.y0, "ln");
    ps.Point(g.xr, g.yt, "ln");
    ps.Point(g.x0, g.yt, "ln");
    ps.Line("closepath");
    ps.Line("gsave");
    ps.Line("clip");
    ps.Line("grestore");
    ps.Width(pen);
    ps.Line("0 setgray");
    ps.Font(c);
    ps.Line("newpath");

    const PlotWindow& w = state.window;
    WriteAxes(ps, g, w, c, angleStep, intensityStep);

    // This gsave pairs with the grestore after the curves, so the frame's double width and the
    // curve settings do not reach the captions; the font is set again afterwards.
    ps.Line("gsave");
    ps.Width(2.0F * pen);
    ps.Line("newpath");
    ps.Point(g.xa, g.ya, "mv");
    ps.Point(g.xb, g.ya, "ln");
    ps.Point(g.xb, g.yb, "ln");
    ps.Point(g.xa, g.yb, "ln");
    ps.Line("closepath");
    ps.Line("gsave");
    ps.Line("clip");
    ps.Line("grestore");
    ps.Line("stroke");
    ps.Width(pen);

    // Plot counts from 1 draw that many raw patterns, up to kMaxRawPlots. The refinement plot
    // draws curves and markers. Any other value leaves an empty frame.
    const int plotCount = state.main.plotCount;
    if (plotCount >= 1) {
        for (int k = 1; k <= std::min<int>(plotCount, kMaxRawPlots); ++k) {
            WriteRawCurve(ps, state, k, g);
        }
    } else if (plotCount == kRefinementPlot) {
        WriteRefinementCurves(ps, state, g, pen, c);
        WriteMarkers(ps, state, g, pen);
    }

    ps.Line("grestore");
    ps.Font(c);
    // The title is centred over the whole drawing, 0.7 character heights above the frame; an empty
    // trimmed title writes only the moveto.
    ps.Point((g.x0 + g.xr) / 2.0F, g.yb + 0.7F * c, "mv");
    const std::string_view title = state.scan.plotTitle.Trimmed();
    if (!title.empty()) {
        ps.Show(title, " center show");
    }
    ps.Point((g.xa + g.xb) / 2.0F, g.ya - 3.0F * c, "mv");
    ps.Line("(2-theta) center show");
    // After the rotation, x runs up the page and y runs leftwards. The caption is centred on the
    // frame height at x0 + 2c from the drawing's left edge.
    ps.Line("90 rotate");
    ps.WidePoint((g.ya + g.yb) / 2.0F, -(g.x0 + 2.0F * c), "mv");
    ps.Line("(Intensity [cps]) center show");
    // Closes the gsave opened before the landscape turn, undoing both the rotation and the
    // caption's 90-degree turn before showpage.
    ps.Line("grestore");
    ps.Line("showpage");
    ps.Line("%%EOF");
    return out;
}

}  // namespace viewer
