// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/display/plot_drawing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fixedio/fixedio.h"
#include "platform/pc.h"
#include "viewer/core/state.h"
#include "viewer/core/text_services.h"
#include "viewer/display/labels.h"
#include "viewer/display/markers.h"
#include "viewer/display/plot_geometry.h"

namespace viewer {

namespace {

using platform::PutAction;

// The program's name in lower-case letters as clear strokes in a bar, 83 x 13 pixels, bit 7 of
// the first byte leftmost.
// clang-format off
constexpr std::array<std::array<std::uint8_t, 11>, 13> kBanner = {{
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xE0},
    {0xFF, 0xFC, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xCF, 0x3F, 0xFF, 0xE0},
    {0xFF, 0xFC, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xCF, 0x3F, 0xFF, 0xE0},
    {0xFF, 0xFC, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x3F, 0xFF, 0xE0},
    {0xFF, 0xF0, 0x3F, 0x87, 0xE4, 0x3C, 0xF3, 0xCF, 0x39, 0xFF, 0xE0},
    {0xFF, 0xF0, 0x3F, 0x03, 0xE0, 0x3C, 0xF3, 0xCF, 0x33, 0xFF, 0xE0},
    {0xFF, 0xFC, 0xFE, 0x79, 0xE3, 0xFC, 0xF3, 0xCF, 0x27, 0xFF, 0xE0},
    {0xFF, 0xFC, 0xFE, 0x79, 0xE7, 0xFE, 0x67, 0xCF, 0x0F, 0xFF, 0xE0},
    {0xFF, 0xFC, 0xFE, 0x79, 0xE7, 0xFE, 0x67, 0xCF, 0x07, 0xFF, 0xE0},
    {0xFF, 0xFC, 0xFE, 0x79, 0xE7, 0xFF, 0x0F, 0xCF, 0x33, 0xFF, 0xE0},
    {0xFF, 0xFC, 0x9F, 0x03, 0xE7, 0xFF, 0x0F, 0xCF, 0x39, 0xFF, 0xE0},
    {0xFF, 0xFE, 0x3F, 0x87, 0xE7, 0xFF, 0x9F, 0xCF, 0x39, 0xFF, 0xE0},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xE0},
}};
// clang-format on
constexpr int kBannerWidth = 83;

constexpr std::uint16_t kSolid = 0xFFFF;

int ModeColor(const platform::Pc& pc, int color) {
    return std::clamp(color, 0, pc.video.NumColors() - 1);
}

void SetPen(platform::Pc& pc, int color, std::uint16_t style = kSolid) {
    pc.video.SetLineStyle(style);
    pc.video.SetColor(ModeColor(pc, color));
}

void Line(platform::Pc& pc, int x1, int y1, int x2, int y2) {
    pc.video.MoveTo(x1, y1);
    pc.video.LineTo(x2, y2);
}

// Every 256th point the keyboard is looked at without waiting; Esc ends the curve.
bool EscPressed(platform::Pc& pc) {
    if (!pc.keyboard.KeyAvailable()) {
        return false;
    }
    return pc.keyboard.ReadKey().ascii == 27;
}

void Text(platform::Pc& pc, int x, int y, std::string_view text, int color) {
    GraphText(pc, x, y, text, PutAction::PSet, color);
}

// One row of a planar image from a 1-bit row: the plane bytes are the bits where the colour has
// that plane's bit.
void PutMonoRow(platform::Pc& pc,
                int x,
                int y,
                int width,
                std::span<const std::uint8_t> bits,
                int color,
                PutAction action) {
    const int planes = pc.video.BitsPerPixel();
    const auto bytesPerPlane = static_cast<std::size_t>((width + 7) / 8);
    constexpr std::size_t kMaxBytesPerPlane = 16;
    std::array<std::uint8_t, 4 * kMaxBytesPerPlane> bytes{};
    if (bytesPerPlane > kMaxBytesPerPlane || bits.size() < bytesPerPlane || planes > 4) {
        return;
    }
    for (int p = 0; p < planes; ++p) {
        if (((color >> p) & 1) == 0) {
            continue;
        }
        std::copy_n(bits.begin(), bytesPerPlane,
                    bytes.begin() +
                        static_cast<std::ptrdiff_t>(static_cast<std::size_t>(p) * bytesPerPlane));
    }
    const platform::ImageView image{width, 1, planes,
                                    std::span<const std::uint8_t>(bytes).first(
                                        bytesPerPlane * static_cast<std::size_t>(planes))};
    pc.video.PutImage(x, y, image, action);
}

// A long pattern puts many points into each column of the screen (100 000 points, some 170
// to a column). A solid line in one colour and points set in one colour leave the same pixels
// however often a pixel is drawn and in whatever order, so such curves are drawn a column at a
// time, each pixel once; a dashed line (its mask turns with every pixel drawn) and a screen
// being recorded as a drawing (which keeps every operation) get every operation, point by point.
bool MayDrawOnce(const platform::Pc& pc) {
    return pc.video.LineStyle() == kSolid && !pc.video.IsRecording();
}

// The columns of the points never decrease along the data (the stepping's reals only round,
// and rounding keeps the order) while the stepping is finite; then a column's points can be
// found by searching.
bool CanSearchColumns(const CurveStepping& s) {
    return std::isfinite(s.pixelsPerPoint) && std::isfinite(s.firstColumn);
}

// The first index after i (which lies in column x) in a later column, or lastIndex + 1. The
// previous column's number of points is the first guess, right for most columns of an even
// grid; from there a galloping search and a bisection.
int ColumnEnd(const CurveStepping& s, int i, int x, int lastIndex, int guess) {
    int lo = i;              // in column x
    int hi = lastIndex + 1;  // past it
    if (guess > 1 && guess - 1 <= lastIndex - i) {
        const int probe = i + guess - 1;
        (s.ColumnOfIndex(probe) > x ? hi : lo) = probe;
    }
    for (int step = 1; step < hi - lo; step *= 2) {
        const int probe = lo + step;
        if (s.ColumnOfIndex(probe) > x) {
            hi = probe;
            break;
        }
        lo = probe;
    }
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        (s.ColumnOfIndex(mid) > x ? hi : lo) = mid;
    }
    return hi;
}

// Hands the points firstIndex..lastIndex to run(x, from, to) as runs of points from..to-1 that
// lie in one column x, left to right up to the frame's right edge. The keyboard is looked at
// before every point whose index is a multiple of 256, as drawing point by point does, so such a
// point starts a new run (of the same column); Esc ends the curve after the run before it, and
// the result is false.
template <typename Run>
bool ForEachColumnRun(
    platform::Pc& pc, const PlotWindow& w, const CurveStepping& s, int lastIndex, Run run) {
    int i = s.firstIndex;
    int guess = 1;
    while (i <= lastIndex) {
        const int x = s.ColumnOfIndex(i);
        if (x > w.pixRight) {
            break;
        }
        const int end = ColumnEnd(s, i, x, lastIndex, guess);
        guess = end - i;
        while (i < end) {
            if (i % 256 == 0 && EscPressed(pc)) {
                return false;
            }
            const int to = std::min(end, i - i % 256 + 256);
            run(x, i, to);
            i = to;
        }
    }
    return true;
}

// The smallest, largest, first and last of a run of levels.
struct LevelRun {
    float first = 0.0F, lowest = 0.0F, highest = 0.0F, last = 0.0F;

    template <typename LevelAt>
    static LevelRun Of(int from, int to, LevelAt levelAt) {
        LevelRun r;
        r.first = r.lowest = r.highest = r.last = levelAt(from);
        for (int i = from + 1; i < to; ++i) {
            const float v = levelAt(i);
            r.lowest = std::min(r.lowest, v);
            r.highest = std::max(r.highest, v);
            r.last = v;
        }
        return r;
    }
};

// A polyline whose points come column by column from left to right, a run of points at a time.
// The points that fall into one column are drawn as the first, the lowest, the highest and the
// last of them: the segments between them are vertical, so they cover the same rows, and the
// segments from and to the neighbouring columns keep their ends.
class ColumnPolyline {
public:
    explicit ColumnPolyline(platform::Pc& pc) : pc_(pc) {}
    ColumnPolyline(const ColumnPolyline&) = delete;
    ColumnPolyline& operator=(const ColumnPolyline&) = delete;
    ~ColumnPolyline() { Flush(); }

    // `count` points in column x: the first and last one's rows, and the smallest and largest
    // row among them.
    void AddRun(int x, int first, int top, int bottom, int last, int count) {
        if (hasRun_ && x == x_) {
            top_ = std::min(top_, top);
            bottom_ = std::max(bottom_, bottom);
            last_ = last;
            count_ += count;
            return;
        }
        Flush();
        x_ = x;
        first_ = first;
        top_ = top;
        bottom_ = bottom;
        last_ = last;
        count_ = count;
        hasRun_ = true;
    }

    // Draws the column held back.
    void Flush() {
        if (!hasRun_) {
            return;
        }
        hasRun_ = false;
        if (started_) {
            pc_.video.LineTo(x_, first_);
        } else {
            pc_.video.MoveTo(x_, first_);
            started_ = true;
        }
        if (count_ > 1) {
            pc_.video.LineTo(x_, top_);
            pc_.video.LineTo(x_, bottom_);
            pc_.video.LineTo(x_, last_);
        }
    }

private:
    platform::Pc& pc_;
    bool started_ = false;
    bool hasRun_ = false;
    int x_ = 0, first_ = 0, top_ = 0, bottom_ = 0, last_ = 0;
    int count_ = 0;
};

// A polyline point by point, every segment drawn.
class Polyline {
public:
    explicit Polyline(platform::Pc& pc) : pc_(pc) {}
    void Add(int x, int y) {
        if (started_) {
            pc_.video.LineTo(x, y);
        } else {
            pc_.video.MoveTo(x, y);
            started_ = true;
        }
    }

private:
    platform::Pc& pc_;
    bool started_ = false;
};

// Half the length of a point's error bar: the root of its counts on the upper window's scale.
// Counts of 0 or less have no bar.
int BarHalfLength(const PlotWindow& w, float counts) {
    if (!(counts > 0.0F)) {
        return 0;
    }
    return fixedio::Int32(
        static_cast<double>(std::sqrt(counts) * static_cast<float>(w.pixUpperBottom - w.pixTop) /
                            (w.winYMax - w.winYMin)));
}

// The rows a bar from `from` to `to` sets on a screen `height` rows high: an absurd bar (a tiny
// intensity range) is only as long as the screen.
void ClipBar(std::int64_t& from, std::int64_t& to, int height) {
    from = std::max<std::int64_t>(from, 0);
    to = std::min<std::int64_t>(to, height - 1);
}

// The marks of a point curve: a pixel (Dots), a 3 x 3 square (Square), or three pixels in a
// row and a vertical bar (ErrBar), drawn point by point.
class PointPlotter {
public:
    PointPlotter(platform::Pc& pc, const PlotWindow& w, CurveType type)
        : pc_(pc), w_(w), type_(type) {}

    // Marks the pixel, point types only: nothing above the top of the frame.
    void Mark(int x, int y, float counts) {
        if (y < w_.pixTop) {
            return;
        }
        DrawShape(pc_, type_, x, y);
        if (type_ != CurveType::ErrBar) {
            return;
        }
        const int e = BarHalfLength(w_, counts);
        if (e == 0) {
            return;
        }
        std::int64_t from = std::max(w_.pixTop + 1, y - e);
        std::int64_t to = std::int64_t{y} + e;
        ClipBar(from, to, pc_.video.Height());
        pc_.video.SetColumnRun(x, static_cast<int>(from), static_cast<int>(to));
    }

    static void DrawShape(platform::Pc& pc, CurveType type, int x, int y) {
        if (type == CurveType::Dots) {
            pc.video.SetPixel(x, y);
            return;
        }
        const int rows = type == CurveType::Square ? 1 : 0;
        for (int dy = -rows; dy <= rows; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                pc.video.SetPixel(x + dx, y + dy);
            }
        }
    }

private:
    platform::Pc& pc_;
    const PlotWindow& w_;
    CurveType type_;
};

// The marks of a point curve a column at a time: the rows of its points and the rows their bars
// cover are kept as bits and drawn once each when the curve moves on to the next column. Rows
// off the screen set nothing; a square's centre one row above or below still shows a row. The
// bars of neighbouring points overlap: they are gathered into one run of rows while they do.
class ColumnMarks {
public:
    ColumnMarks(platform::Pc& pc, CurveType type)
        : pc_(pc),
          type_(type),
          height_(pc.video.Height()),
          centres_(WordsFor(height_ + 2)),
          bars_(WordsFor(height_)) {}
    ColumnMarks(const ColumnMarks&) = delete;
    ColumnMarks& operator=(const ColumnMarks&) = delete;
    ~ColumnMarks() { Flush(); }

    // The marks that follow are in column x.
    void ToColumn(int x) {
        if (hasColumn_ && x == x_) {
            return;
        }
        Flush();
        x_ = x;
        hasColumn_ = true;
    }

    void Mark(int y) {
        const auto bit = static_cast<unsigned>(y + 1);
        if (bit <= static_cast<unsigned>(height_ + 1)) {
            centres_[bit / 64] |= std::uint64_t{1} << (bit % 64);
        }
    }

    // Rows from..to, from <= to, off the screen too.
    void Bar(std::int64_t from, std::int64_t to) {
        if (hasBar_ && from <= barTo_ + 1 && to >= barFrom_ - 1) {
            barFrom_ = std::min(barFrom_, from);
            barTo_ = std::max(barTo_, to);
            return;
        }
        CommitBar();
        barFrom_ = from;
        barTo_ = to;
        hasBar_ = true;
    }

    void Flush() {
        if (!hasColumn_) {
            return;
        }
        hasColumn_ = false;
        CommitBar();
        ForEachBit(centres_, [&](int bit) {
            const int y = bit - 1;
            if (type_ == CurveType::Dots) {
                pc_.video.SetPixel(x_, y);
            } else {
                const int rows = type_ == CurveType::Square ? 1 : 0;
                for (int row = y - rows; row <= y + rows; ++row) {
                    pc_.video.SetRowRun(x_ - 1, x_ + 1, row);
                }
            }
        });
        // The bars' rows as runs of set bits, found a word at a time.
        const int rows = static_cast<int>(bars_.size()) * 64;
        for (int row = NextBit(bars_, 0, true); row < rows;) {
            const int end = NextBit(bars_, row, false);
            pc_.video.SetColumnRun(x_, row, end - 1);
            row = NextBit(bars_, end, true);
        }
        std::fill(bars_.begin(), bars_.end(), std::uint64_t{0});
    }

private:
    static std::size_t WordsFor(int bits) { return static_cast<std::size_t>(bits + 63) / 64; }

    // The run of bar rows gathered so far into the column's bits.
    void CommitBar() {
        if (!hasBar_) {
            return;
        }
        hasBar_ = false;
        std::int64_t first = barFrom_;
        std::int64_t last = barTo_;
        ClipBar(first, last, height_);
        if (first > last) {
            return;
        }
        const auto from = static_cast<std::uint64_t>(first);
        const auto to = static_cast<std::uint64_t>(last);
        const std::uint64_t firstWord = from / 64;
        const std::uint64_t lastWord = to / 64;
        const std::uint64_t fromFirst = ~std::uint64_t{0} << (from % 64);
        const std::uint64_t upToLast = (std::uint64_t{2} << (to % 64)) - 1;  // all at 63
        if (firstWord == lastWord) {
            bars_[firstWord] |= fromFirst & upToLast;
            return;
        }
        bars_[firstWord] |= fromFirst;
        for (std::uint64_t k = firstWord + 1; k < lastWord; ++k) {
            bars_[k] = ~std::uint64_t{0};
        }
        bars_[lastWord] |= upToLast;
    }

    // The first bit at or after `from` that is set (or clear), or the number of bits.
    static int NextBit(const std::vector<std::uint64_t>& bits, int from, bool set) {
        const int total = static_cast<int>(bits.size()) * 64;
        if (from >= total) {
            return total;
        }
        auto k = static_cast<std::size_t>(from / 64);
        std::uint64_t word = (set ? bits[k] : ~bits[k]) & (~std::uint64_t{0} << (from % 64));
        while (word == 0) {
            if (++k == bits.size()) {
                return total;
            }
            word = set ? bits[k] : ~bits[k];
        }
        return static_cast<int>(k * 64) + std::countr_zero(word);
    }

    // Calls f for each bit set, clearing it.
    template <typename F>
    static void ForEachBit(std::vector<std::uint64_t>& bits, F f) {
        for (std::size_t k = 0; k < bits.size(); ++k) {
            std::uint64_t word = bits[k];
            bits[k] = 0;
            while (word != 0) {
                f(static_cast<int>(k * 64) + std::countr_zero(word));
                word &= word - 1;
            }
        }
    }

    platform::Pc& pc_;
    CurveType type_;
    int height_;
    std::vector<std::uint64_t> centres_;
    std::vector<std::uint64_t> bars_;
    bool hasColumn_ = false;
    int x_ = 0;
    bool hasBar_ = false;
    std::int64_t barFrom_ = 0, barTo_ = 0;
};

bool IsLineType(CurveType type) {
    return type == CurveType::Line || type == CurveType::Poly || type == CurveType::Offset;
}

bool IsPointType(CurveType type) {
    return type == CurveType::Dots || type == CurveType::Square || type == CurveType::ErrBar;
}

// The row of a line's point: not above the frame, the Offset type moved down by the offset.
int LineRow(const ViewerState& state, CurveType type, float value) {
    const PlotWindow& w = state.window;
    const int y = RowOf(w, value);
    return type == CurveType::Offset ? std::max<int>(w.pixTop, y + state.display.curveOffset)
                                     : std::max<int>(y, w.pixTop);
}

// Draws the points firstIndex..lastIndex of a curve; `valueAt` gives the value to plot and the
// one whose root sizes an error bar. Returns false when Esc ended it.
template <typename ValueAt>
bool DrawCurve(platform::Pc& pc,
               const ViewerState& state,
               CurveType type,
               int lastIndex,
               const CurveStepping& s,
               ValueAt valueAt) {
    const PlotWindow& w = state.window;
    if (MayDrawOnce(pc) && CanSearchColumns(s) && (IsLineType(type) || IsPointType(type))) {
        if (IsLineType(type)) {
            // A row never rises as its value falls, so a run's lowest and highest rows are
            // those of its largest and smallest values. A value below the window (NaN
            // included) counts as its bottom, as its row does.
            ColumnPolyline line(pc);
            const auto levelAt = [&](int i) {
                float counts = 0.0F;
                return std::max(w.winYMin, valueAt(i, counts));
            };
            return ForEachColumnRun(pc, w, s, lastIndex, [&](int x, int from, int to) {
                const LevelRun r = LevelRun::Of(from, to, levelAt);
                line.AddRun(x, LineRow(state, type, r.first), LineRow(state, type, r.highest),
                            LineRow(state, type, r.lowest), LineRow(state, type, r.last),
                            to - from);
            });
        }
        ColumnMarks marks(pc, type);
        return ForEachColumnRun(pc, w, s, lastIndex, [&](int x, int from, int to) {
            marks.ToColumn(x);
            for (int i = from; i < to; ++i) {
                float counts = 0.0F;
                const int y = RowOf(w, valueAt(i, counts));
                if (y < w.pixTop) {
                    continue;
                }
                marks.Mark(y);
                if (type == CurveType::ErrBar) {
                    const int e = BarHalfLength(w, counts);
                    if (e != 0) {
                        marks.Bar(std::max(w.pixTop + 1, y - e), std::int64_t{y} + e);
                    }
                }
            }
        });
    }
    PointPlotter plot(pc, w, type);
    Polyline line(pc);
    for (int i = s.firstIndex; i <= lastIndex; ++i) {
        const int x = s.ColumnOfIndex(i);
        if (x > w.pixRight) {
            break;
        }
        if (i % 256 == 0 && EscPressed(pc)) {
            return false;
        }
        float counts = 0.0F;
        const float value = valueAt(i, counts);
        if (IsLineType(type)) {
            line.Add(x, LineRow(state, type, value));
        } else if (IsPointType(type)) {
            plot.Mark(x, RowOf(w, value), counts);
        } else {
            return true;  // CurveType::None, and numbers no type has, draw nothing
        }
    }
    return true;
}

std::string FormatF(int width, int decimals, float value) {
    return fixedio::FormatReal(fixedio::F(width, decimals), value);
}

}  // namespace

void DrawFrame(platform::Pc& pc, const ViewerState& state) {
    const PlotWindow& w = state.window;
    const int border = state.colors[ColorItem::Border];
    SetPen(pc, border);
    pc.video.MoveTo(w.pixRight, w.pixTop - 12);
    pc.video.LineTo(w.pixLeft, w.pixTop - 12);
    pc.video.LineTo(w.pixLeft, w.pixBottom);
    pc.video.LineTo(w.pixRight, w.pixBottom);
    pc.video.LineTo(w.pixRight, w.pixTop);
    pc.video.LineTo(w.pixLeft, w.pixTop);
    if (w.pixUpperBottom < w.pixBottom) {
        SetPen(pc, border, 0x5555);
        Line(pc, w.pixLeft, w.pixZeroLine, w.pixRight, w.pixZeroLine);
        SetPen(pc, border, 0x0F0F);
        Line(pc, w.pixLeft, w.pixUpperBottom, w.pixRight, w.pixUpperBottom);
        pc.video.SetLineStyle(kSolid);
    }
    for (int r = 0; r < static_cast<int>(kBanner.size()); ++r) {
        PutMonoRow(pc, w.pixRight - 82, w.pixTop - 12 + r, kBannerWidth,
                   kBanner[static_cast<std::size_t>(r)], ModeColor(pc, border), PutAction::PSet);
    }
}

void DrawIntensityAxis(platform::Pc& pc, ViewerState& state) {
    const UserLogo& logo = state.view.logo;
    if (logo.loaded) {
        pc.video.PutImage(0, 0, platform::ImageView{32, 32, 4, logo.image}, PutAction::Or);
    }
    const PlotWindow& w = state.window;
    if (!WindowIsDrawable(w)) {
        return;
    }
    const int border = state.colors[ColorItem::Border];
    SetPen(pc, border);
    const int logoHeight = logo.loaded ? 40 : 0;
    const IntensityAxisLayout axis = ComputeIntensityAxis(w, logoHeight);
    if (axis.exponent > 0) {
        Text(pc, 1, logoHeight + 5, "*", border);
        Text(pc, 8, logoHeight + 5, "10", border);
        Text(pc, 24, logoHeight + 2, fixedio::FormatInt(fixedio::I(1), axis.exponent), border);
    }
    for (const AxisTick& tick : axis.ticks) {
        Line(pc, w.pixLeft - 5, tick.pos, w.pixLeft, tick.pos);
        Text(pc, 3, tick.pos - 3, tick.label, border);
    }
}

IntensityAxisLayout ComputeIntensityAxis(const PlotWindow& w, int logoHeight) {
    IntensityAxisLayout axis;
    if (!WindowIsDrawable(w)) {
        return axis;
    }
    // A finite REAL needs at most 38 divisions; the limit only guards the loop.
    float t = w.winYMax;
    while (t >= 1000.0F && axis.exponent < 40) {
        t /= 10.0F;
        ++axis.exponent;
    }
    const float s = t / static_cast<float>(w.pixBottom - w.pixTop) * 50.0F;
    float d = 1.0F;
    for (const float step : {100.0F, 50.0F, 20.0F, 10.0F, 5.0F, 2.0F}) {
        if (s >= step) {
            d = step;
            break;
        }
    }
    const float scale = std::pow(10.0F, static_cast<float>(axis.exponent));
    d *= scale;
    axis.step = d;
    const float first =
        static_cast<float>(fixedio::Int32(static_cast<double>(w.winYMin / d + 0.999999F))) * d;
    // A sane window has a few dozen ticks; a window far below zero (a zoom into huge negative
    // values) would ask for millions of them on a few hundred rows.
    constexpr int kMaxIntensityTicks = 1000;
    const int ticks = std::min(fixedio::Int32(static_cast<double>((w.winYMax - first + d) / d)),
                               kMaxIntensityTicks);
    const auto rows = static_cast<float>(w.pixUpperBottom - w.pixTop);
    for (int k = 0; k < ticks; ++k) {
        const float v = first + static_cast<float>(k) * d;
        float r = (v - w.winYMin) / (w.winYMax - w.winYMin);
        if (w.rootScale != 0) {
            r = std::sqrt(std::max(r, 0.0F));
        }
        const int y = w.pixUpperBottom - fixedio::Nint32(static_cast<double>(rows * r));
        if (y < logoHeight + 20) {
            continue;
        }
        axis.ticks.push_back(
            {v, y, true,
             fixedio::FormatInt(fixedio::I(3), fixedio::Int32(static_cast<double>(v / scale)))});
    }
    return axis;
}

namespace {

std::string AngleLabel(const ViewerState& state, AxisKind kind, float t) {
    if (kind == AxisKind::TwoTheta) {
        return FormatF(5, t >= 99.95F ? 1 : 2, t);
    }
    const float d = DSpacing(state.scan.WavelengthInUse(), t);
    return FormatF(5, d >= 10.0F ? 2 : (d >= 1.0F ? 3 : 4), d);
}

}  // namespace

float AngleMajorStep(float winSpan) {
    if (winSpan > 80.0F) {
        return 20.0F;
    }
    if (winSpan > 40.0F) {
        return 10.0F;
    }
    if (winSpan > 20.0F) {
        return 5.0F;
    }
    if (winSpan > 8.0F) {
        return 2.0F;
    }
    if (winSpan > 4.0F) {
        return 1.0F;
    }
    return winSpan > 2.0F ? 0.5F : 0.2F;
}

std::vector<AxisTick> ComputeAngleTicks(const ViewerState& state,
                                        AxisKind kind,
                                        float step,
                                        bool withLabels) {
    const PlotWindow& w = state.window;
    std::vector<AxisTick> ticks;
    if (!(w.winSpan > 0.0F) || !std::isfinite(w.winSpan) || !std::isfinite(w.winStart) ||
        !(step > 0.0F)) {
        return ticks;
    }
    const float t0 = std::max(
        static_cast<float>(fixedio::Int32(static_cast<double>(w.winStart / step))) * step, step);
    // Any 2-theta range has at most a few hundred ticks at these steps; a damaged file's range
    // of astronomical width must not ask for billions.
    constexpr int kMaxAngleTicks = 2000;
    const int count =
        std::min(fixedio::Int32(static_cast<double>((w.winStart + w.winSpan - t0 + step) / step)),
                 kMaxAngleTicks);
    for (int k = 0; k < count; ++k) {
        const float t = t0 + static_cast<float>(k) * step;
        const int c = ColumnOf(w, t);
        if (c < w.pixLeft || c > w.pixRight) {
            continue;
        }
        AxisTick tick{t, c, withLabels && c <= w.pixRight - 45, {}};
        if (tick.hasLabel) {
            tick.label = AngleLabel(state, kind, t);
        }
        ticks.push_back(std::move(tick));
    }
    return ticks;
}

void DrawAngleAxis(platform::Pc& pc, const ViewerState& state, AxisKind kind) {
    const PlotWindow& w = state.window;
    if (!(w.winSpan > 0.0F) || !std::isfinite(w.winSpan) || !std::isfinite(w.winStart)) {
        return;
    }
    const int border = state.colors[ColorItem::Border];
    SetPen(pc, border);
    const float step = AngleMajorStep(w.winSpan);
    for (const AxisTick& tick : ComputeAngleTicks(state, kind, step, true)) {
        Line(pc, tick.pos, w.pixBottom + 2, tick.pos, w.pixBottom + 7);
        if (tick.hasLabel) {
            Text(pc, tick.pos - 16, w.pixBottom + 9, tick.label, border);
        }
    }
    Text(pc, pc.video.Width() - 16, w.pixBottom + 9, kind == AxisKind::TwoTheta ? "2\xE9" : " d",
         border);
    for (const AxisTick& tick : ComputeAngleTicks(state, kind, step / 10.0F, false)) {
        Line(pc, tick.pos, w.pixBottom + 2, tick.pos, w.pixBottom + 5);
    }
    Line(pc, w.pixLeft, w.pixBottom + 2, w.pixRight, w.pixBottom + 2);
    const FullRange& full = state.full;
    const float fullSpan = full.fullEnd - full.fullStart;
    if (fullSpan - 0.0001F > w.winSpan) {
        SetPen(pc, state.colors[ColorItem::Slider]);
        const auto width = static_cast<float>(w.pixRight - w.pixLeft);
        const auto map = [&](float x) {
            return w.pixLeft +
                   fixedio::Nint32(static_cast<double>((x - full.fullStart) * width / fullSpan));
        };
        const int c1 = map(w.winStart);
        const int c2 = map(w.winStart + w.winSpan);
        for (int y = w.pixBottom; y <= w.pixBottom + 2; ++y) {
            Line(pc, c1, y, c2, y);
        }
    }
}

bool DrawPattern(platform::Pc& pc,
                 const ViewerState& state,
                 CurveType type,
                 int color,
                 std::span<const float> values) {
    const PlotWindow& w = state.window;
    const ScanInfo& scan = state.scan;
    const bool dotted = pc.video.NumColors() == 2 && type == CurveType::Line;
    SetPen(pc, color, dotted ? 0x5555 : kSolid);
    if (!WindowIsDrawable(w) || !(scan.stepWidth > 0.0F) || values.empty()) {
        return true;
    }
    const int last = std::min<int>(scan.lastPoint, static_cast<int>(values.size()) - 1);
    const CurveStepping s = SteppingFor(w, scan.twoThetaMin, scan.stepWidth);
    const bool done = DrawCurve(pc, state, type, last, s, [values](int i, float& err) {
        err = values[static_cast<std::size_t>(i)];
        return err;
    });
    pc.video.SetLineStyle(kSolid);
    return done;
}

bool DrawRawPlot(platform::Pc& pc, const ViewerState& state, int plotNo) {
    const PlotSettings& p = state.plots;
    const PlotWindow& w = state.window;
    const auto type = static_cast<CurveType>(p.PlotType(plotNo));
    SetPen(pc, p.PlotColor(plotNo),
           pc.video.NumColors() == 2 && type == CurveType::Line ? 0x5555 : kSolid);
    const float step = p.PlotStep(plotNo);
    if (!WindowIsDrawable(w) || !(step > 0.0F)) {
        return true;
    }
    const Curve& y = state.pattern.RawPlot(plotNo);
    const float scale = p.PlotScale(plotNo);
    const float yOffset = p.PlotYOffset(plotNo);
    const CurveStepping s = SteppingFor(w, p.PlotStart(plotNo) + p.PlotXOffset(plotNo), step);
    const int last = LastIndexOf(y, p.PlotLastPoint(plotNo));
    const bool done = DrawCurve(pc, state, type, last, s, [&](int i, float& err) {
        err = y[static_cast<std::size_t>(i)];
        return std::max(w.winYMin, scale * err + yOffset);
    });
    pc.video.SetLineStyle(kSolid);
    return done;
}

bool DrawDifference(platform::Pc& pc, const ViewerState& state, int color) {
    const PlotWindow& w = state.window;
    const ScanInfo& scan = state.scan;
    const DisplayOptions& d = state.display;
    SetPen(pc, color);
    if (!WindowIsDrawable(w) || !(scan.stepWidth > 0.0F)) {
        return true;
    }
    const int u =
        (w.pixBottom - w.pixUpperBottom) / (d.sigmaHeight + 2 == 0 ? 1 : d.sigmaHeight + 2);
    const bool weighted = d.weightedDiff != 0;
    const float countsScale =
        static_cast<float>(w.pixUpperBottom - w.pixTop) / (w.winYMax - w.winYMin);
    const CurveStepping s = SteppingFor(w, scan.twoThetaMin, scan.stepWidth);
    // The number of rows a point lies above the zero line; a point without counts has no
    // standard deviation to weight by and stays on the zero line, as does a NaN (which rounds
    // to 0).
    const auto levelAt = [&](int i) {
        const auto index = static_cast<std::size_t>(i);
        const float diff = state.pattern.yDiff[index];
        float level = 0.0F;
        if (!weighted) {
            level = diff * countsScale;
        } else if (state.pattern.yObs[index] > 0.0F) {
            level = diff / std::sqrt(state.pattern.yObs[index]) * static_cast<float>(u);
        }
        return std::isnan(level) ? 0.0F : level;
    };
    // Never rising as the level falls, so a run's extremes come from its extreme levels.
    const auto rowOf = [&](float level) {
        return static_cast<int>(std::clamp<std::int64_t>(
            std::int64_t{w.pixZeroLine} - fixedio::Nint32(static_cast<double>(level)), w.pixTop,
            w.pixBottom));
    };
    bool done = true;
    if (MayDrawOnce(pc) && CanSearchColumns(s)) {
        ColumnPolyline line(pc);
        done = ForEachColumnRun(pc, w, s, scan.lastPoint, [&](int x, int from, int to) {
            const LevelRun r = LevelRun::Of(from, to, levelAt);
            line.AddRun(x, rowOf(r.first), rowOf(r.highest), rowOf(r.lowest), rowOf(r.last),
                        to - from);
        });
    } else {
        Polyline line(pc);
        for (int i = s.firstIndex; i <= scan.lastPoint; ++i) {
            const int x = s.ColumnOfIndex(i);
            if (x > w.pixRight) {
                break;
            }
            if (i % 256 == 0 && EscPressed(pc)) {
                done = false;
                break;
            }
            line.Add(x, rowOf(levelAt(i)));
        }
    }
    if (!weighted) {
        Text(pc, w.pixLeft - 20, w.pixZeroLine - 3, " 0", color);
        return done;
    }
    const int plusOne = w.pixZeroLine - u;
    Text(pc, w.pixLeft - 20, plusOne - 3, "+1", color);
    SetPen(pc, color);
    Line(pc, w.pixLeft, plusOne, w.pixRight, plusOne);
    const int minusOne = w.pixZeroLine + u;
    if (minusOne <= w.pixBottom) {
        Text(pc, w.pixLeft - 20, minusOne - 3, "-1", color);
        SetPen(pc, color);
        Line(pc, w.pixLeft, minusOne, w.pixRight, minusOne);
    }
    return done;
}

void DrawBackgroundCross(
    platform::Pc& pc, const ViewerState& state, int color, float twoTheta, float intensity) {
    const PlotWindow& w = state.window;
    SetPen(pc, color);
    if (!WindowIsDrawable(w) || intensity < w.winYMin || intensity > w.winYMax) {
        return;
    }
    const int c = ColumnOf(w, twoTheta);
    if (c < w.pixLeft || c > w.pixRight) {
        return;
    }
    const int r = RowOf(w, intensity);
    for (int d = -3; d <= 3; ++d) {
        pc.video.SetPixel(c + d, r + d);
        pc.video.SetPixel(c - d, r + d);
    }
}

void DrawBackgroundPoints(platform::Pc& pc, const ViewerState& state, int color, int count) {
    SetPen(pc, color);
    const int n = std::clamp(count, 0, kMaxBackgroundPoints);
    for (int k = 1; k <= n; ++k) {
        DrawBackgroundCross(pc, state, color, state.background.TwoTheta(k),
                            state.background.Intensity(k));
    }
}

void DrawExtraCurves(platform::Pc& pc,
                     const ViewerState& state,
                     int first,
                     const CompanionCurves& curves) {
    const PlotWindow& w = state.window;
    const ScanInfo& scan = state.scan;
    if (!WindowIsDrawable(w) || !(scan.stepWidth > 0.0F)) {
        return;
    }
    const int i0 = std::max(
        0, fixedio::Nint32(static_cast<double>((w.winStart - scan.twoThetaMin) / scan.stepWidth)));
    const int i1 = std::min<int>(
        scan.lastPoint, fixedio::Nint32(static_cast<double>(
                            (w.winStart + w.winSpan - scan.twoThetaMin) / scan.stepWidth)));
    if (i1 < i0) {
        return;
    }
    const int firstCurve = first == 0 ? 0 : 1;
    const int lastCurve =
        first == 0 ? 0 : std::clamp<int>(state.reflections.phaseCount, 0, kMaxPhases);
    const CurveStepping s = SteppingFor(w, scan.twoThetaMin, scan.stepWidth);
    for (int k = firstCurve; k <= lastCurve; ++k) {
        SetPen(pc, k == 0 ? state.phaseColors.Background() : state.phaseColors.Phase(k));
        bool started = false;
        for (int i = i0; i <= i1; ++i) {
            if (!curves.Has(k, i)) {
                return;  // a short file ends the drawing
            }
            const float value = curves.Value(k, i);
            const int x = s.ColumnOfIndex(i);
            if (x > w.pixRight) {
                break;
            }
            if (i % 256 == 0 && EscPressed(pc)) {
                break;
            }
            int y = RowOf(w, value);
            y = k == 0 ? std::max<int>(w.pixTop, y + state.display.curveOffset)
                       : std::max<int>(w.pixTop, y);
            if (!started) {
                pc.video.MoveTo(x, y);
                started = true;
            } else {
                pc.video.LineTo(x, y);
            }
        }
    }
}

void RedrawPlot(platform::Pc& pc, ViewerState& state) {
    PlotWindow& w = state.window;
    const ColorSettings& colors = state.colors;
    pc.video.ClearScreen();
    pc.video.SetBkColor(
        platform::kEgaDefaultPalette[static_cast<std::size_t>(colors[ColorItem::Screen] & 15)]);
    state.view.hklAction = MarkerLabels::Hidden;
    state.view.intensityAction = MarkerLabels::Hidden;
    DrawFrame(pc, state);
    if (state.main.plotCount == kNothingLoaded) {
        return;
    }
    const ScanInfo& scan = state.scan;
    // The window starts on the data grid and spans whole steps, for raw data too (on the grid
    // of the first plot, which the raw readers keep in the scan record).
    if (scan.stepWidth > 0.0F) {
        w.winStart = static_cast<float>(fixedio::Nint32(
                         static_cast<double>((w.winStart - scan.twoThetaMin) / scan.stepWidth))) *
                         scan.stepWidth +
                     scan.twoThetaMin;
        w.winSpan =
            static_cast<float>(fixedio::Nint32(static_cast<double>(w.winSpan / scan.stepWidth))) *
            scan.stepWidth;
    }
    const FullRange& full = state.full;
    if (full.fullEnd - full.fullStart - 0.0001F <= w.winSpan) {
        w.sliderHeight = 0;
    }
    if (full.fullEnd - w.winSpan - 0.0001F <= w.winStart) {
        state.main.cursorX = std::min(state.main.cursorX, w.pixRight);
    }
    if (w.winStart <= full.fullStart) {
        state.main.cursorX = std::max(state.main.cursorX, w.pixLeft);
    }
    Text(pc, w.pixLeft + 10, w.pixTop - 9, scan.plotTitle.View().substr(0, 61),
         colors[ColorItem::Title]);
    DrawIntensityAxis(pc, state);
    DrawAngleAxis(pc, state, state.view.axisKind);
    std::string status = "Esc to interrupt plotting";
    status.resize(35, ' ');
    Text(pc, 4, state.main.statusLineY, status, colors[ColorItem::Menu]);

    if (state.main.plotCount >= 1) {
        DrawPlotLegend(pc, state, state.main.statusLineY - 10);
        const int plots = std::min<int>(state.main.plotCount, kMaxRawPlots);
        for (int k = 1; k <= plots; ++k) {
            if (k == 4 && state.main.backPointCount > 0) {
                break;  // plot 4's array holds the background curve then
            }
            DrawRawPlot(pc, state, k);
        }
    } else {
        const DisplayOptions& d = state.display;
        const std::span<const float> obs(state.pattern.yObs);
        const std::span<const float> calc(state.pattern.yCalc);
        const auto obsType = static_cast<CurveType>(d.obsStyle);
        if (d.diffFraction > 0.0F) {
            if (obsType != CurveType::Dots) {
                DrawPattern(pc, state, obsType, colors[ColorItem::Observ], obs);
                DrawPattern(pc, state, CurveType::Poly, colors[ColorItem::Calcul], calc);
            } else {
                DrawPattern(pc, state, CurveType::Poly, colors[ColorItem::Calcul], calc);
                DrawPattern(pc, state, CurveType::Dots, colors[ColorItem::Observ], obs);
            }
        } else {
            DrawPattern(pc, state, CurveType::Poly, colors[ColorItem::Calcul], calc);
        }
        const std::span<const float> back(state.pattern.yBack);
        if (state.main.backPointCount > 0) {
            if (state.view.backCurveReady == 1) {
                DrawPattern(pc, state, CurveType::Poly, colors[ColorItem::Differ], back);
            }
            DrawBackgroundPoints(pc, state, 10, state.main.backPointCount);
        }
        if (state.main.hasRefinedBackground == RefinedBackground::InPattern) {
            DrawPattern(pc, state, CurveType::Poly, colors[ColorItem::Differ], back);
        }
        if (d.diffFraction * static_cast<float>(state.main.diffWindowOn) > 0.0F) {
            DrawDifference(pc, state, colors[ColorItem::Differ]);
        }
    }
    DrawMarkers(pc, state, false, PutAction::PSet);
    DrawLabels(pc, state);
    DrawRadiationIndicator(pc, state, 592, state.main.statusLineY, colors[ColorItem::Slider]);
}

Next SwitchAxisLabels(platform::Pc& pc, ViewerState& state) {
    state.view.axisKind =
        state.view.axisKind == AxisKind::TwoTheta ? AxisKind::DSpacing : AxisKind::TwoTheta;
    if (state.main.plotCount != kNothingLoaded) {
        DrawAngleAxis(pc, state, state.view.axisKind);
    }
    return Next::Wait;
}

}  // namespace viewer
