#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The Bragg markers of a plot of two phases, found again as strokes in a picture (the screen by
// its phase colours, a rendered page by its ink), so that a test can compare where the screen
// and the page put each marker along the frame.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "platform/render.h"
#include "tests/viewer_hardcopy/interpreters.h"
#include "viewer/core/state.h"
#include "viewer/display/layout.h"

namespace hardcopytest {

// Eight reflections in ascending 2-theta, alternating between phases 1 and 2, far enough apart
// that no two markers touch; the second of each phase is a K-alpha2 line. The markers go to the
// bottom strip, and the screen is laid out again to make room for its two rows.
inline void AddTwoPhaseMarkers(platform::Pc& pc, viewer::ViewerState& state) {
    struct Reflection {
        float twoTheta;
        std::int16_t code;  // 16 x phase + line (1 K-alpha1, 2 K-alpha2)
    };
    // clang-format off
    const Reflection reflections[] = {
        {22.0F, 16 + 1}, {31.0F, 32 + 1}, {40.5F, 16 + 2}, {47.0F, 32 + 2},
        {58.3F, 16 + 1}, {73.0F, 32 + 1}, {88.8F, 16 + 1}, {101.0F, 32 + 1},
    };
    // clang-format on
    viewer::ReflectionList& list = state.reflections;
    list.phaseCount = 2;
    list.PhaseRefCount(1) = 4;
    list.PhaseRefCount(2) = 4;
    int refNo = 1;
    for (const Reflection& r : reflections) {
        list.RefPos(refNo) = r.twoTheta;
        list.RefCode(refNo) = r.code;
        ++refNo;
    }
    state.display.markerPosition = 2;
    viewer::LayoutWindows(pc, state);
}

// Which markers of either phase's row are K-alpha2 lines, in order along the row.
inline std::vector<bool> HalfMarkersOfEachRow() {
    return {false, true, false, false};
}

// The frame of a rendered plot: the outermost rows and columns that are mostly ink (-1 when
// there is none).
struct InkFrame {
    int top = -1, bottom = -1, left = -1, right = -1;
};
inline InkFrame FindInkFrame(const platform::RgbImage& image) {
    InkFrame f;
    for (int y = 0; y < image.height; ++y) {
        int ink = 0;
        for (int x = 0; x < image.width; ++x) {
            ink += IsInk(image, x, y) ? 1 : 0;
        }
        if (ink > image.width / 2) {
            f.top = f.top < 0 ? y : f.top;
            f.bottom = y;
        }
    }
    for (int x = 0; x < image.width; ++x) {
        int ink = 0;
        for (int y = 0; y < image.height; ++y) {
            ink += IsInk(image, x, y) ? 1 : 0;
        }
        if (ink > image.height / 2) {
            f.left = f.left < 0 ? x : f.left;
            f.right = x;
        }
    }
    return f;
}

// One stroke found in a picture: its centre column and how many rows it covers.
struct Stroke {
    float x = 0.0F;
    int length = 0;
};

// The vertical strokes that cross row `y` between columns x0 and x1 (both excluded): each run
// of marked pixels along the row is one stroke; its length is the number of rows from `top` to
// `top + reach` in which any column of the run is marked.
template <typename IsMarked>
std::vector<Stroke> FindStrokes(IsMarked isMarked, int y, int x0, int x1, int top, int reach) {
    std::vector<Stroke> strokes;
    for (int x = x0 + 1; x < x1; ++x) {
        if (!isMarked(x, y)) {
            continue;
        }
        const int first = x;
        while (x + 1 < x1 && isMarked(x + 1, y)) {
            ++x;
        }
        Stroke s;
        s.x = 0.5F * static_cast<float>(first + x);
        for (int row = top; row <= top + reach; ++row) {
            for (int c = first; c <= x; ++c) {
                if (isMarked(c, row)) {
                    ++s.length;
                    break;
                }
            }
        }
        strokes.push_back(s);
    }
    return strokes;
}

inline std::vector<Stroke> InkStrokes(
    const platform::RgbImage& image, int y, int x0, int x1, int top, int reach) {
    const auto ink = [&image](int x, int row) {
        return x >= 0 && row >= 0 && x < image.width && row < image.height && IsInk(image, x, row);
    };
    return FindStrokes(ink, y, std::max(x0, -1), std::min(x1, image.width), top, reach);
}

inline std::vector<Stroke> ScreenStrokes(
    const platform::Pc& pc, int color, int y, int x0, int x1, int top, int reach) {
    const auto coloured = [&pc, color](int x, int row) {
        return pc.video.GetPixel(x, row) == color;
    };
    return FindStrokes(coloured, y, x0, x1, top, reach);
}

// Compares one marker row: the same markers in the same order, each at the same share of the
// frame width within `tolerance`, and the short (K-alpha2) ones the same on both and where
// `half` says. A marker is short when it is under 5/6 of the row's longest.
inline void ExpectSameMarkerRow(const std::vector<Stroke>& screen,
                                float screenLeft,
                                float screenRight,
                                const std::vector<Stroke>& page,
                                float pageLeft,
                                float pageRight,
                                float tolerance,
                                const std::vector<bool>& half) {
    ASSERT_EQ(screen.size(), half.size());
    ASSERT_EQ(page.size(), half.size());
    const auto isShort = [](const std::vector<Stroke>& row, std::size_t i) {
        int longest = 0;
        for (const Stroke& s : row) {
            longest = std::max(longest, s.length);
        }
        return 6 * row[i].length < 5 * longest;
    };
    for (std::size_t i = 0; i < half.size(); ++i) {
        SCOPED_TRACE("marker " + std::to_string(i + 1));
        const float onScreen = (screen[i].x - screenLeft) / (screenRight - screenLeft);
        const float onPage = (page[i].x - pageLeft) / (pageRight - pageLeft);
        EXPECT_NEAR(onScreen, onPage, tolerance);
        EXPECT_EQ(isShort(screen, i), half[i]) << "screen length " << screen[i].length;
        EXPECT_EQ(isShort(page, i), half[i]) << "page length " << page[i].length;
    }
}

}  // namespace hardcopytest
