// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/figure/figure_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <string_view>

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

namespace viewer {

namespace {

constexpr double kPi = 3.14159265358979323846;
// DejaVu Sans has the Greek letters, the degree, the angstrom and the superscripts that the
// axis titles need; fontconfig falls back to a neighbour where it is missing.
constexpr const char* kFontFamily = "DejaVu Sans";
// Figures are made again and again from the same files: a fixed date keeps the bytes of the
// same figure the same.
constexpr const char* kFixedDate = "2000-01-01T00:00:00Z";

struct CairoDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Context = std::unique_ptr<cairo_t, CairoDeleter>;
using Surface = std::unique_ptr<cairo_surface_t, CairoDeleter>;

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::string*>(closure);
    out->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void SetColour(cairo_t* cr, unsigned rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16U) & 0xFFU) / 255.0, ((rgb >> 8U) & 0xFFU) / 255.0,
                         (rgb & 0xFFU) / 255.0);
}

double TextWidth(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t extents{};
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
}

enum class Align { Left, Centre, Right };

// A text as drawn, on the page: cairo's SVG has glyph outlines only, so the words are laid
// over them again as invisible SVG text, for search, selection and screen readers.
struct TextRun {
    std::string text;
    double x = 0.0;
    double y = 0.0;
    double degrees = 0.0;
    double size = 0.0;
};
using TextLog = std::vector<TextRun>;

void ShowText(
    cairo_t* cr, TextLog& log, const std::string& text, double x, double baseline, Align align) {
    const double width = TextWidth(cr, text);
    const double left = align == Align::Left     ? x
                        : align == Align::Centre ? x - width / 2
                                                 : x - width;
    cairo_move_to(cr, left, baseline);
    cairo_show_text(cr, text.c_str());
    double px = left;
    double py = baseline;
    cairo_user_to_device(cr, &px, &py);
    cairo_matrix_t m{};
    cairo_get_matrix(cr, &m);
    cairo_matrix_t font{};
    cairo_get_font_matrix(cr, &font);
    log.push_back({text, px, py, std::atan2(m.yx, m.xx) * 180.0 / kPi, font.yy});
}

std::string XmlEscaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string Fixed(double value) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.3f", value);
    return text.data();
}

// cairo numbers the surfaces of an SVG with a counter of the whole process: the second figure
// a process draws would name its page "surface6". Renumbered in order of first appearance, the
// names (and every reference to them) are those of a first figure.
void RenumberSvgSurfaces(std::string& svg) {
    const std::string_view key = "surface";
    std::map<std::string, std::string> names;
    std::string out;
    out.reserve(svg.size());
    std::size_t at = 0;
    while (true) {
        const std::size_t found = svg.find(key, at);
        if (found == std::string::npos) {
            break;
        }
        std::size_t end = found + key.size();
        while (end < svg.size() && svg[end] >= '0' && svg[end] <= '9') {
            ++end;
        }
        out.append(svg, at, found - at);
        if (end == found + key.size()) {
            out.append(key);
        } else {
            const std::string name = svg.substr(found, end - found);
            auto it = names.find(name);
            if (it == names.end()) {
                it = names.emplace(name, std::string(key) + std::to_string(names.size() + 1)).first;
            }
            out += it->second;
        }
        at = end;
    }
    out.append(svg, at, std::string::npos);
    svg = std::move(out);
}

// The invisible text layer of an SVG, before its end.
void AddSvgText(std::string& svg, const TextLog& log) {
    const std::size_t end = svg.rfind("</svg>");
    if (end == std::string::npos || log.empty()) {
        return;
    }
    std::string layer = "<g fill-opacity=\"0\" font-family=\"DejaVu Sans\">\n";
    for (const TextRun& run : log) {
        layer += "<text x=\"" + Fixed(run.x) + "\" y=\"" + Fixed(run.y) + "\" font-size=\"" +
                 Fixed(run.size) + "\"";
        if (run.degrees != 0.0) {
            layer += " transform=\"rotate(" + Fixed(run.degrees) + " " + Fixed(run.x) + " " +
                     Fixed(run.y) + ")\"";
        }
        layer += ">" + XmlEscaped(run.text) + "</text>\n";
    }
    layer += "</g>\n";
    svg.insert(end, layer);
}

// Superscript digits and minus, for the labels of a logarithmic axis.
std::string Superscript(int exponent) {
    static constexpr std::string_view kDigits[] = {"\u2070", "\u00b9", "\u00b2", "\u00b3",
                                                   "\u2074", "\u2075", "\u2076", "\u2077",
                                                   "\u2078", "\u2079"};
    std::string digits = std::to_string(std::abs(exponent));
    std::string out = exponent < 0 ? "\u207b" : "";
    for (const char c : digits) {
        out += kDigits[static_cast<std::size_t>(c - '0')];
    }
    return out;
}

// The visible range of the data: [first, last) of an ascending abscissa inside [low, high].
struct Span {
    std::size_t first = 0;
    std::size_t last = 0;
};

Span Visible(const std::vector<double>& x, double low, double high) {
    const auto begin = std::lower_bound(x.begin(), x.end(), low);
    const auto end = std::upper_bound(x.begin(), x.end(), high);
    return {static_cast<std::size_t>(begin - x.begin()), static_cast<std::size_t>(end - x.begin())};
}

void Widen(double value, double& low, double& high) {
    if (std::isfinite(value)) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
}

// The pixel columns of a raster, or nothing for a vector format: every point then stays.
struct Raster {
    bool isRaster = false;
    double pixelsPerPoint = 1.0;
};

// Indices of the points of [span) to draw: all of them for vectors, the extremes of each
// pixel column for a raster.
std::vector<int> PointsToDraw(const std::vector<double>& x,
                              const std::vector<double>& y,
                              Span span,
                              const AxisMap& xMap,
                              const AxisMap& yMap,
                              const Raster& raster) {
    std::vector<int> indices;
    if (!raster.isRaster) {
        for (std::size_t i = span.first; i < span.last && i < y.size(); ++i) {
            indices.push_back(static_cast<int>(i));
        }
        return indices;
    }
    std::vector<double> px;
    std::vector<double> py;
    std::vector<int> origin;
    for (std::size_t i = span.first; i < span.last && i < y.size(); ++i) {
        const double v = yMap.Map(y[i]);
        if (!std::isfinite(v)) {
            continue;
        }
        px.push_back(xMap.Map(x[i]) * raster.pixelsPerPoint);
        py.push_back(v);
        origin.push_back(static_cast<int>(i));
    }
    for (const int k : ColumnExtremes(px, py)) {
        indices.push_back(origin[static_cast<std::size_t>(k)]);
    }
    return indices;
}

// A polyline through the finite points; a gap (NaN) breaks it.
void StrokeCurve(cairo_t* cr,
                 const std::vector<double>& x,
                 const std::vector<double>& y,
                 const std::vector<int>& indices,
                 const AxisMap& xMap,
                 const AxisMap& yMap) {
    bool open = false;
    for (const int i : indices) {
        const auto k = static_cast<std::size_t>(i);
        const double py = yMap.Map(y[k]);
        if (!std::isfinite(py)) {
            open = false;
            continue;
        }
        const double px = xMap.Map(x[k]);
        if (open) {
            cairo_line_to(cr, px, py);
        } else {
            cairo_move_to(cr, px, py);
            open = true;
        }
    }
    cairo_stroke(cr);
}

// Observed points and reflection ticks come by the thousand. Each is drawn as a glyph of the
// text font, so that a PDF, PostScript or SVG file holds a glyph number and a position per mark
// instead of its outline: a sixth of the size of four Bezier curves, and as much faster to write
// and to open. Marks on one height share a baseline, where a PDF needs one small whole number
// per mark instead of a move of two coordinates.
// The glyphs are combining marks, which have no advance: a PDF places each glyph of a baseline
// after the advance of the one before, and cairo writes the advances rounded to a thousandth of
// the size while it places the glyphs by the exact ones, so that a run of glyphs with an advance
// drifts from where it belongs by up to a thousandth of the size per glyph.
enum class MarkShape { Ring, Tick };

// The shape of a mark where the font has no glyph for it: a ring a fifth of its width thick,
// or a bar, `width` by `height` points about (x, y).
void MarkPath(cairo_t* cr, MarkShape mark, double x, double y, double width, double height) {
    if (mark == MarkShape::Ring) {
        const double r = width / 2.0;
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, r, 0.0, 2.0 * kPi);
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, x, y, 0.6 * r, 2.0 * kPi, 0.0);
    } else {
        cairo_rectangle(cr, x - width / 2.0, y - height / 2.0, width, height);
    }
}

// Marks of one kind, their ink `width` points wide and `height` points high (0: as the glyph
// is shaped), each with the centre of its ink on its point; the glyphs come in holding those
// points and go out holding their origins.
void ShowMarks(cairo_t* cr,
               MarkShape mark,
               double width,
               double height,
               std::vector<cairo_glyph_t>& marks) {
    cairo_save(cr);
    // Unhinted, so that the shape measured at one size is the shape drawn at another, on a
    // raster too.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_set_font_size(cr, 1.0);
    // U+030A COMBINING RING ABOVE, a ring a fifth of its width thick, which prints at these
    // sizes where the thinner white circles fade; U+030D COMBINING VERTICAL LINE ABOVE, a bar.
    const char* text = mark == MarkShape::Ring ? "\u030A" : "\u030D";
    cairo_glyph_t* found = nullptr;
    int count = 0;
    unsigned long index = 0;
    if (cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr), 0, 0, text, -1, &found,
                                         &count, nullptr, nullptr,
                                         nullptr) == CAIRO_STATUS_SUCCESS &&
        count == 1) {
        index = found[0].index;
    }
    cairo_glyph_free(found);
    cairo_text_extents_t unit{};
    if (index != 0) {
        cairo_glyph_t probe{index, 0.0, 0.0};
        cairo_glyph_extents(cr, &probe, 1, &unit);
    }
    if (index == 0 || unit.width <= 0.0 || unit.height <= 0.0 || unit.x_advance != 0.0) {
        // A font without the glyph (or one that gives it an advance): the shapes as paths.
        const double h = height <= 0.0 ? width : height;
        for (const cairo_glyph_t& m : marks) {
            MarkPath(cr, mark, m.x, m.y, width, h);
        }
        cairo_fill(cr);
        cairo_restore(cr);
        return;
    }
    const double sx = width / unit.width;
    const double sy = height <= 0.0 ? sx : height / unit.height;
    cairo_matrix_t size{};
    cairo_matrix_init_scale(&size, sx, sy);
    cairo_set_font_matrix(cr, &size);
    const double dx = -(unit.x_bearing + unit.width / 2.0) * sx;
    const double dy = -(unit.y_bearing + unit.height / 2.0) * sy;
    for (cairo_glyph_t& m : marks) {
        m = {index, m.x + dx, m.y + dy};
    }
    // cairo takes the count as an int: a few million marks at a time.
    constexpr std::size_t kBatch = 1U << 20U;
    for (std::size_t first = 0; first < marks.size(); first += kBatch) {
        cairo_show_glyphs(cr, marks.data() + first,
                          static_cast<int>(std::min(kBatch, marks.size() - first)));
    }
    cairo_restore(cr);
}

// The observed points as open rings, `radius` their outer one.
void OpenCircles(cairo_t* cr,
                 const std::vector<double>& x,
                 const std::vector<double>& y,
                 const std::vector<int>& indices,
                 const AxisMap& xMap,
                 const AxisMap& yMap,
                 double radius) {
    std::vector<cairo_glyph_t> rings;
    rings.reserve(indices.size());
    for (const int i : indices) {
        const auto k = static_cast<std::size_t>(i);
        const double py = yMap.Map(y[k]);
        if (std::isfinite(py)) {
            rings.push_back({0, xMap.Map(x[k]), py});
        }
    }
    // Row by row: counts are whole numbers, so many points share a height. Rings of one colour
    // look the same in any order.
    std::sort(rings.begin(), rings.end(), [](const cairo_glyph_t& a, const cairo_glyph_t& b) {
        return a.y < b.y || (a.y == b.y && a.x < b.x);
    });
    ShowMarks(cr, MarkShape::Ring, 2.0 * radius, 0.0, rings);
}

struct Legend {
    enum class Mark { Circle, Line, Dashed, Tick };
    struct Entry {
        std::string text;
        Mark mark;
        unsigned colour;
        std::vector<double> dashes;
    };
    std::vector<Entry> entries;
};

void SetDashes(cairo_t* cr, const std::vector<double>& dashes) {
    cairo_set_dash(cr, dashes.empty() ? nullptr : dashes.data(), static_cast<int>(dashes.size()),
                   0.0);
}

// The size of a legend box of `count` lines whose widest text is `widest` points.
struct LegendSize {
    double width = 0.0;
    double height = 0.0;
};

LegendSize SizeOfLegend(double widest, std::size_t count, double em) {
    const double pad = 0.4 * em;
    return {pad + 1.8 * em + pad + widest + pad,
            pad + 1.2 * em * static_cast<double>(count) + pad * 0.5};
}

void DrawLegend(cairo_t* cr,
                TextLog& log,
                const Legend& legend,
                const Rect& area,
                double em,
                double radius,
                bool atLeft) {
    if (legend.entries.empty()) {
        return;
    }
    double widest = 0.0;
    for (const auto& entry : legend.entries) {
        widest = std::max(widest, TextWidth(cr, entry.text));
    }
    const double line = 1.2 * em;
    const double markWidth = 1.8 * em;
    const double pad = 0.4 * em;
    const LegendSize size = SizeOfLegend(widest, legend.entries.size(), em);
    const double width = size.width;
    const double height = size.height;
    const double left = atLeft ? area.left + pad : area.Right() - width - pad;
    const double top = area.top + pad;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, left, top, width, height);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 0.4);
    cairo_stroke(cr);
    double baseline = top + pad + 0.85 * em;
    for (const auto& entry : legend.entries) {
        const double mid = baseline - 0.33 * em;
        const double x0 = left + pad;
        SetColour(cr, entry.colour);
        SetDashes(cr, entry.dashes);
        switch (entry.mark) {
            case Legend::Mark::Circle: {
                const std::vector<double> one = {0.0};
                OpenCircles(cr, one, one, {0}, {0.0, 1.0, x0 + markWidth / 2, x0 + markWidth},
                            {0.0, 1.0, mid, mid + 1.0}, std::max(radius, 1.2));
                break;
            }
            case Legend::Mark::Line:
            case Legend::Mark::Dashed:
                cairo_set_line_width(cr, 0.6);
                cairo_move_to(cr, x0, mid);
                cairo_line_to(cr, x0 + markWidth, mid);
                cairo_stroke(cr);
                break;
            case Legend::Mark::Tick:
                cairo_set_line_width(cr, 0.5);
                for (int t = 0; t < 3; ++t) {
                    const double tx = x0 + markWidth * (0.2 + 0.3 * t);
                    cairo_move_to(cr, tx, mid - 0.35 * em);
                    cairo_line_to(cr, tx, mid + 0.35 * em);
                }
                cairo_stroke(cr);
                break;
        }
        SetDashes(cr, {});
        cairo_set_source_rgb(cr, 0, 0, 0);
        ShowText(cr, log, entry.text, x0 + markWidth + pad, baseline, Align::Left);
        baseline += line;
    }
}

// A name cut to `width` points, with an ellipsis where it was cut.
std::string FitText(cairo_t* cr, const std::string& text, double width) {
    if (TextWidth(cr, text) <= width) {
        return text;
    }
    std::string cut = text;
    while (!cut.empty()) {
        // Drop one UTF-8 character.
        do {
            cut.pop_back();
        } while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0U) == 0x80U);
        if (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0x80U) != 0U) {
            cut.pop_back();
            continue;
        }
        if (TextWidth(cr, cut + "\u2026") <= width) {
            return cut + "\u2026";
        }
    }
    return "";
}

struct Ranges {
    double xLow = 0.0;
    double xHigh = 0.0;
    double yLow = std::numeric_limits<double>::infinity();  // on the intensity scale
    double yHigh = -std::numeric_limits<double>::infinity();
    double dLow = 0.0;  // the difference, in counts
    double dHigh = 0.0;
};

bool FindRanges(const FigureData& data, const FigureStyle& style, Ranges& r, std::string& error) {
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    if (data.isRefinement) {
        if (!data.x.empty()) {
            low = data.x.front();
            high = data.x.back();
        }
    } else {
        for (const FigureCurve& curve : data.raw) {
            if (!curve.x.empty()) {
                low = std::min(low, curve.x.front());
                high = std::max(high, curve.x.back());
            }
        }
    }
    if (style.hasWindow) {
        low = std::max(low, style.windowLow);
        high = std::min(high, style.windowHigh);
    }
    if (!(high > low)) {
        error = style.hasWindow ? "no data in the window" : "no data to draw";
        return false;
    }
    r.xLow = style.hasWindow ? style.windowLow : low;
    r.xHigh = style.hasWindow ? style.windowHigh : high;
    auto scan = [&](const std::vector<double>& x, const std::vector<double>& y) {
        const Span span = Visible(x, r.xLow, r.xHigh);
        for (std::size_t i = span.first; i < span.last && i < y.size(); ++i) {
            Widen(ScaleIntensity(y[i], style.yScale), r.yLow, r.yHigh);
        }
    };
    if (data.isRefinement) {
        scan(data.x, data.obs);
        scan(data.x, data.calc);
        scan(data.x, data.back);
        const Span span = Visible(data.x, r.xLow, r.xHigh);
        for (std::size_t i = span.first; i < span.last && i < data.diff.size(); ++i) {
            Widen(data.diff[i], r.dLow, r.dHigh);
        }
    } else {
        for (const FigureCurve& curve : data.raw) {
            scan(curve.x, curve.y);
        }
    }
    if (!(r.yHigh >= r.yLow)) {
        error = style.yScale == YScale::Log ? "no intensity above 0 to draw on a log scale"
                                            : "no data in the window";
        return false;
    }
    if (r.yHigh - r.yLow < 1e-9 * std::max(1.0, std::abs(r.yHigh))) {
        r.yLow -= 0.5;
        r.yHigh += 0.5;
    }
    // A little air above the highest peak and below the lowest point.
    const double pad = 0.04 * (r.yHigh - r.yLow);
    r.yLow -= pad;
    r.yHigh += pad;
    return true;
}

AxisTicks IntensityTicks(const Ranges& r, YScale scale, int wanted) {
    switch (scale) {
        case YScale::Log:
            return DecadeTicks(std::pow(10.0, r.yLow), std::pow(10.0, r.yHigh), wanted);
        case YScale::Sqrt: {
            const auto unscale = [](double v) { return v < 0 ? -v * v : v * v; };
            return RootTicks(unscale(r.yLow), unscale(r.yHigh), wanted);
        }
        case YScale::Linear:
            break;
    }
    return RoundTicks(r.yLow, r.yHigh, wanted);
}

std::string IntensityLabel(double value, const AxisTicks& ticks, YScale scale) {
    if (scale == YScale::Log && ticks.step >= 1.0) {
        return "10" + Superscript(static_cast<int>(std::lround(std::log10(value))));
    }
    return TickLabel(value, ticks.decimals);
}

// The highest value (on the intensity scale) the curves reach between two abscissae.
double HighestIn(const FigureData& data, YScale scale, double low, double high) {
    double highest = -std::numeric_limits<double>::infinity();
    const auto scan = [&](const std::vector<double>& x, const std::vector<double>& y) {
        const Span span = Visible(x, low, high);
        for (std::size_t i = span.first; i < span.last && i < y.size(); ++i) {
            const double v = ScaleIntensity(y[i], scale);
            if (std::isfinite(v)) {
                highest = std::max(highest, v);
            }
        }
    };
    if (data.isRefinement) {
        scan(data.x, data.obs);
        scan(data.x, data.calc);
    }
    for (const FigureCurve& curve : data.raw) {
        scan(curve.x, curve.y);
    }
    return highest;
}

// Where the legend goes, and the room it needs: in the top corner where the curves stand lower
// (the right one when alike), with the intensity range raised until the curves pass below it.
bool PlaceLegend(cairo_t* cr,
                 const FigureData& data,
                 const FigureStyle& style,
                 const std::vector<std::string>& phaseNames,
                 const BandRequest& request,
                 Ranges& r) {
    std::vector<std::string> texts;
    if (data.isRefinement) {
        texts = {"observed", "calculated"};
        if (!data.back.empty()) {
            texts.emplace_back("background");
        }
        if (!data.diff.empty()) {
            texts.emplace_back("difference");
        }
        texts.insert(texts.end(), phaseNames.begin(), phaseNames.end());
    } else {
        for (const FigureCurve& curve : data.raw) {
            texts.push_back(curve.name);
        }
    }
    double widest = 0.0;
    for (const std::string& text : texts) {
        widest = std::max(widest, TextWidth(cr, text));
    }
    const double em = style.fontPt;
    const LegendSize size = SizeOfLegend(widest, texts.size(), em);
    // The frame's width hardly depends on the tick labels: a typical one stands in for them.
    BandRequest guess = request;
    guess.yLabelWidthPt = 2.5 * em;
    const BandLayout bands = LayOutBands(guess);
    const double pad = 0.4 * em;
    const double share = (size.width + 2 * pad) / bands.frame.width;
    const double span = (r.xHigh - r.xLow) * std::min(share, 1.0);
    const double leftTop = HighestIn(data, style.yScale, r.xLow, r.xLow + span);
    const double rightTop = HighestIn(data, style.yScale, r.xHigh - span, r.xHigh);
    const bool atLeft = leftTop < rightTop;
    const double highest = atLeft ? leftTop : rightTop;
    // The fraction of the band the box takes from the top, and a little air under it.
    const double taken = (size.height + 2 * pad) / bands.main.height;
    if (taken < 0.7 && std::isfinite(highest)) {
        const double needed = (highest - taken * r.yLow) / (1.0 - taken);
        r.yHigh = std::max(r.yHigh, needed);
    }
    return atLeft;
}

void DrawEverything(cairo_t* cr,
                    TextLog& log,
                    const FigureData& data,
                    const FigureStyle& style,
                    Ranges r,
                    const Raster& raster) {
    const FigurePalette palette = PaletteOf(style.mono);
    const double em = style.fontPt;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, em);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);

    BandRequest request;
    request.widthPt = style.widthPt;
    request.heightPt = style.heightPt;
    request.fontPt = em;
    std::vector<std::string> phaseNames;
    if (data.isRefinement) {
        for (std::size_t p = 0; p < data.phases.size(); ++p) {
            phaseNames.push_back(data.phases[p].name.empty() ? "Phase " + std::to_string(p + 1)
                                                             : data.phases[p].name);
        }
        cairo_set_font_size(cr, 0.85 * em);
        for (std::string& name : phaseNames) {
            // The names take at most three tenths of the width.
            name = FitText(cr, name, 0.3 * style.widthPt);
            request.phaseLabelWidthPt = std::max(request.phaseLabelWidthPt, TextWidth(cr, name));
        }
        cairo_set_font_size(cr, em);
        request.phaseRows = static_cast<int>(data.phases.size());
        request.hasDifference = !data.diff.empty();
    }
    request.hasTitle = !data.title.empty();
    // Raw patterns are named always (a legend is how they are told apart); a refinement's
    // curves when asked.
    const bool hasLegend = style.legend || !data.isRefinement;
    const bool legendAtLeft = hasLegend && PlaceLegend(cr, data, style, phaseNames, request, r);
    const AxisTicks yTicks =
        IntensityTicks(r, style.yScale, std::max(3, static_cast<int>(style.heightPt / (5.0 * em))));
    for (const double v : yTicks.values) {
        request.yLabelWidthPt =
            std::max(request.yLabelWidthPt, TextWidth(cr, IntensityLabel(v, yTicks, style.yScale)));
    }
    const BandLayout bands = LayOutBands(request);

    const AxisMap xMap{r.xLow, r.xHigh, bands.frame.left, bands.frame.Right()};
    const AxisMap yMap{r.yLow, r.yHigh, bands.main.Bottom(), bands.main.top};
    // Curves are mapped through their scale; the difference band is linear.
    const auto scaled = [&](const std::vector<double>& y) {
        std::vector<double> out(y.size());
        for (std::size_t i = 0; i < y.size(); ++i) {
            out[i] = ScaleIntensity(y[i], style.yScale);
        }
        return out;
    };

    const double radius = [&] {
        if (!data.isRefinement) {
            return 0.0;
        }
        const Span span = Visible(data.x, r.xLow, r.xHigh);
        const double points = std::max<double>(1.0, static_cast<double>(span.last - span.first));
        return std::clamp(1.2 * bands.frame.width / points, 0.6, 1.5);
    }();

    // The curves, clipped to their bands.
    cairo_save(cr);
    cairo_rectangle(cr, bands.main.left, bands.main.top, bands.main.width, bands.main.height);
    cairo_clip(cr);
    Legend legend;
    if (data.isRefinement) {
        const Span span = Visible(data.x, r.xLow, r.xHigh);
        const std::vector<double> obs = scaled(data.obs);
        SetColour(cr, palette.observed);
        cairo_set_line_width(cr, 0.35);
        OpenCircles(cr, data.x, obs, PointsToDraw(data.x, obs, span, xMap, yMap, raster), xMap,
                    yMap, radius);
        legend.entries.push_back({"observed", Legend::Mark::Circle, palette.observed, {}});
        const std::vector<double> calc = scaled(data.calc);
        SetColour(cr, palette.calculated);
        cairo_set_line_width(cr, 0.6);
        StrokeCurve(cr, data.x, calc, PointsToDraw(data.x, calc, span, xMap, yMap, raster), xMap,
                    yMap);
        legend.entries.push_back({"calculated", Legend::Mark::Line, palette.calculated, {}});
        if (!data.back.empty()) {
            const std::vector<double> back = scaled(data.back);
            SetColour(cr, palette.background);
            cairo_set_line_width(cr, 0.5);
            const std::vector<double> dashes = {2.0, 1.5};
            SetDashes(cr, dashes);
            StrokeCurve(cr, data.x, back, PointsToDraw(data.x, back, span, xMap, yMap, raster),
                        xMap, yMap);
            SetDashes(cr, {});
            legend.entries.push_back(
                {"background", Legend::Mark::Dashed, palette.background, dashes});
        }
    } else {
        static const std::vector<std::vector<double>> kDashes = {
            {}, {3.0, 1.5}, {0.8, 1.2}, {4.0, 1.2, 0.8, 1.2}};
        for (std::size_t c = 0; c < data.raw.size(); ++c) {
            const FigureCurve& curve = data.raw[c];
            const Span span = Visible(curve.x, r.xLow, r.xHigh);
            const std::vector<double> y = scaled(curve.y);
            const unsigned colour = palette.patterns[c % palette.patterns.size()];
            const std::vector<double>& dashes = kDashes[c % kDashes.size()];
            SetColour(cr, colour);
            SetDashes(cr, dashes);
            cairo_set_line_width(cr, 0.6);
            StrokeCurve(cr, curve.x, y, PointsToDraw(curve.x, y, span, xMap, yMap, raster), xMap,
                        yMap);
            SetDashes(cr, {});
            legend.entries.push_back({curve.name, Legend::Mark::Line, colour, dashes});
        }
    }
    cairo_restore(cr);

    // The difference band: the same counts per point as the main band where its range fits
    // there, so that a misfit looks as large as it is; else squeezed to fit.
    if (data.isRefinement && !data.diff.empty() && bands.difference.height > 0.0) {
        const Rect& band = bands.difference;
        double low = std::min(r.dLow, 0.0);
        double high = std::max(r.dHigh, 0.0);
        double span = (high - low) * 1.1;
        if (style.yScale == YScale::Linear) {
            span = std::max(span, (r.yHigh - r.yLow) * band.height / bands.main.height);
        }
        if (!(span > 0.0)) {
            span = 1.0;
        }
        const double centre = (low + high) / 2.0;
        const AxisMap dMap{centre - span / 2, centre + span / 2, band.Bottom(), band.top};
        cairo_save(cr);
        cairo_rectangle(cr, band.left, band.top, band.width, band.height);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
        cairo_set_line_width(cr, 0.4);
        cairo_move_to(cr, band.left, dMap.Map(0.0));
        cairo_line_to(cr, band.Right(), dMap.Map(0.0));
        cairo_stroke(cr);
        SetColour(cr, palette.difference);
        cairo_set_line_width(cr, 0.5);
        const Span visible = Visible(data.x, r.xLow, r.xHigh);
        StrokeCurve(cr, data.x, data.diff,
                    PointsToDraw(data.x, data.diff, visible, xMap, dMap, raster), xMap, dMap);
        cairo_restore(cr);
        legend.entries.push_back({"difference", Legend::Mark::Line, palette.difference, {}});
    }

    // One row of ticks per phase, in the phase's colour, named at the right.
    for (std::size_t p = 0; p < data.phases.size() && data.isRefinement; ++p) {
        const unsigned colour = palette.phases[p % palette.phases.size()];
        const double top = bands.tickRowTop[p];
        const double h = bands.tickRowHeight;
        SetColour(cr, colour);
        // The font's bar, stretched to the tick. A raster draws lines instead, which stand
        // between pixels where glyphs would be moved to whole ones.
        constexpr double kTickWidth = 0.5;
        std::vector<cairo_glyph_t> marks;
        cairo_set_line_width(cr, kTickWidth);
        for (const double t : data.phases[p].ticks) {
            if (t < r.xLow || t > r.xHigh) {
                continue;
            }
            const double x = xMap.Map(t);
            if (raster.isRaster) {
                cairo_move_to(cr, x, top + 0.15 * h);
                cairo_line_to(cr, x, top + 0.85 * h);
            } else {
                marks.push_back({0, x, top + 0.5 * h});
            }
        }
        cairo_stroke(cr);
        ShowMarks(cr, MarkShape::Tick, kTickWidth, 0.7 * h, marks);
        cairo_set_font_size(cr, 0.85 * em);
        ShowText(cr, log, phaseNames[p], bands.phaseLabelLeft, top + 0.5 * h + 0.3 * em,
                 Align::Left);
        cairo_set_font_size(cr, em);
        legend.entries.push_back({phaseNames[p], Legend::Mark::Tick, colour, {}});
    }

    // Frame, ticks and their labels.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 0.6);
    cairo_rectangle(cr, bands.frame.left, bands.frame.top, bands.frame.width, bands.frame.height);
    cairo_stroke(cr);
    const double tick = 0.4 * em;
    cairo_set_line_width(cr, 0.5);
    const AxisTicks xTicks =
        RoundTicks(r.xLow, r.xHigh, std::max(2, static_cast<int>(bands.frame.width / (3.5 * em))));
    for (const double v : xTicks.values) {
        const double x = xMap.Map(v);
        cairo_move_to(cr, x, bands.frame.Bottom());
        cairo_line_to(cr, x, bands.frame.Bottom() - tick);
        cairo_move_to(cr, x, bands.frame.top);
        cairo_line_to(cr, x, bands.frame.top + tick);
    }
    cairo_stroke(cr);
    for (const double v : xTicks.values) {
        ShowText(cr, log, TickLabel(v, xTicks.decimals), xMap.Map(v),
                 bands.frame.Bottom() + 0.4 * em + 0.95 * em, Align::Centre);
    }
    for (const double v : yTicks.values) {
        const double y = yMap.Map(ScaleIntensity(v, style.yScale));
        cairo_move_to(cr, bands.frame.left, y);
        cairo_line_to(cr, bands.frame.left + tick, y);
        cairo_move_to(cr, bands.frame.Right(), y);
        cairo_line_to(cr, bands.frame.Right() - tick, y);
    }
    cairo_stroke(cr);
    for (const double v : yTicks.values) {
        ShowText(cr, log, IntensityLabel(v, yTicks, style.yScale), bands.frame.left - 0.4 * em,
                 yMap.Map(ScaleIntensity(v, style.yScale)) + 0.35 * em, Align::Right);
    }
    ShowText(cr, log, data.xTitle, bands.frame.left + bands.frame.width / 2, bands.xLabelBaseline,
             Align::Centre);
    cairo_save(cr);
    cairo_translate(cr, bands.yLabelCentre + 0.35 * em, bands.main.top + bands.main.height / 2);
    cairo_rotate(cr, -kPi / 2);
    ShowText(cr, log, data.yTitle, 0, 0, Align::Centre);
    cairo_restore(cr);
    if (!data.title.empty()) {
        ShowText(cr, log, FitText(cr, data.title, style.widthPt - 2 * em), style.widthPt / 2,
                 bands.titleBaseline, Align::Centre);
    }
    if (hasLegend) {
        DrawLegend(cr, log, legend, bands.main, em, radius, legendAtLeft);
    }
}

// cairo writes the date of the run into a PostScript header: the fixed one replaces it.
void FixPostScriptDate(std::string& bytes) {
    const std::string key = "%%CreationDate:";
    const std::size_t at = bytes.find(key);
    if (at == std::string::npos) {
        return;
    }
    const std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) {
        return;
    }
    bytes.replace(at, end - at, key + " " + kFixedDate);
}

}  // namespace

FigurePalette PaletteOf(bool mono) {
    if (mono) {
        return {0x000000, 0x000000, 0x000000, 0x000000, {0x000000}, {0x000000}};
    }
    // The colour-blind-safe set of Okabe and Ito, chosen so that what lies close together
    // differs in lightness or in line too and survives a greyscale print: black circles, a
    // vermilion line, a dashed sky-blue background, the blue difference in its own band, and
    // the phases' rows apart from it.
    return {0x000000,
            0xD55E00,
            0x56B4E9,
            0x0072B2,
            {0x009E73, 0xCC79A7, 0xE69F00, 0x0072B2, 0x56B4E9, 0x000000, 0xD55E00},
            {0x000000, 0xD55E00, 0x0072B2, 0x009E73}};
}

namespace {

bool DrawWithCairo(const FigureData& data,
                   const FigureStyle& style,
                   std::string& bytes,
                   std::string& error) {
    Ranges ranges;
    if (!FindRanges(data, style, ranges, error)) {
        return false;
    }
    bytes.clear();
    Surface surface;
    Raster raster;
    TextLog log;
    switch (style.format) {
        case FigureFormat::Pdf:
            surface.reset(cairo_pdf_surface_create_for_stream(AppendBytes, &bytes, style.widthPt,
                                                              style.heightPt));
            cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "torvik");
            cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE,
                                           kFixedDate);
            cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_MOD_DATE, kFixedDate);
            break;
        case FigureFormat::Svg:
            surface.reset(cairo_svg_surface_create_for_stream(AppendBytes, &bytes, style.widthPt,
                                                              style.heightPt));
            break;
        case FigureFormat::Eps:
            surface.reset(cairo_ps_surface_create_for_stream(AppendBytes, &bytes, style.widthPt,
                                                             style.heightPt));
            cairo_ps_surface_set_eps(surface.get(), 1);
            cairo_ps_surface_dsc_comment(surface.get(), "%%Creator: torvik");
            break;
        case FigureFormat::Png: {
            raster.isRaster = true;
            raster.pixelsPerPoint = style.dpi / 72.0;
            const int width = static_cast<int>(std::lround(style.widthPt * raster.pixelsPerPoint));
            const int height =
                static_cast<int>(std::lround(style.heightPt * raster.pixelsPerPoint));
            surface.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
            break;
        }
    }
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error =
            std::string("cairo: ") + cairo_status_to_string(cairo_surface_status(surface.get()));
        return false;
    }
    {
        Context cr(cairo_create(surface.get()));
        if (raster.isRaster) {
            cairo_scale(cr.get(), raster.pixelsPerPoint, raster.pixelsPerPoint);
        }
        DrawEverything(cr.get(), log, data, style, ranges, raster);
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
            error = std::string("cairo: ") + cairo_status_to_string(cairo_status(cr.get()));
            return false;
        }
    }
    if (raster.isRaster) {
        cairo_surface_flush(surface.get());
        if (cairo_surface_write_to_png_stream(surface.get(), AppendBytes, &bytes) !=
            CAIRO_STATUS_SUCCESS) {
            error = "cairo could not make the PNG";
            return false;
        }
    } else {
        cairo_surface_finish(surface.get());
    }
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error =
            std::string("cairo: ") + cairo_status_to_string(cairo_surface_status(surface.get()));
        return false;
    }
    if (style.format == FigureFormat::Eps) {
        FixPostScriptDate(bytes);
    }
    if (style.format == FigureFormat::Svg) {
        RenumberSvgSurfaces(bytes);
        AddSvgText(bytes, log);
    }
    return true;
}

}  // namespace

void FigureFonts(bool ready) {
    if (ready) {
        FcInit();
    } else {
        FcFini();
    }
}

bool DrawFigure(const FigureData& data,
                const FigureStyle& style,
                std::string& bytes,
                std::string& error) {
    const bool drawn = DrawWithCairo(data, style, bytes, error);
    // cairo and fontconfig keep their fonts until told: let go of them, so that a run ends
    // with nothing held (and the leak checker of the test builds sees nothing).
    cairo_debug_reset_static_data();
    FcFini();
    return drawn;
}

}  // namespace viewer
