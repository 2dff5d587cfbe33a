#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the plot display keeps between operations: the angle-axis kind, the user logo, the
// cursor (pointer images, lines, visibility) and the keyboard ballistics of its movement, and
// the extra curves that the input side hands to the drawing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fixedio/types.h"

namespace viewer {

constexpr int kPointerImageCount = 25;

// One row of at most 8 pixels, ready for an image put: one byte per plane.
struct PointerImage {
    int width = 8;
    std::uint8_t mask = 0;  // most significant bit leftmost
    std::array<std::uint8_t, 4> planes{};
};

struct CursorState {
    int visible = 0;     // toggled by every show/hide (code 254)
    int vertLineOn = 0;  // full-height vertical cursor line
    int horzLineOn = 0;  // full-width horizontal cursor line
    int lastX = 0;       // where the pointer and lines were drawn last
    int lastY = 0;
    std::array<PointerImage, kPointerImageCount> images{};
    // The cursor lines as planar images: vertical one pixel wide, horizontal one row high.
    int lineHeight = 0;  // rows of the vertical line
    int lineWidth = 0;   // pixels of the horizontal line
    std::vector<std::uint8_t> vertLine;
    std::vector<std::uint8_t> horzLine;
    int planes = 4;

    // Keyboard ballistics and slow mouse movement.
    float speed = 1.0F;
    int step = 1;
    std::int16_t lastKey = 0;
    std::uint32_t lastTick = 0;
    int remainderX = 0;
    int remainderY = 0;
};

// The optional 32 x 32 logo "user.ico", read at most once per run.
struct UserLogo {
    bool tried = false;
    bool loaded = false;
    std::array<std::uint8_t, 32 * 4 * 4> image{};  // 32 rows x 4 planes x 4 bytes
};

// The extra curves of a refinement plot as its ".bin" companion holds them: curve 0 the refined
// background, curves 1..n the single phases, each `pointCount` values on the pattern's grid.
// A short file gives fewer values; what is there is drawn.
struct CompanionCurves {
    int pointCount = 0;
    std::vector<float> values;  // curve-major: value i of curve k at k * pointCount + i

    bool Has(int curve, int pointIndex) const {
        const long at = static_cast<long>(curve) * pointCount + pointIndex;
        return curve >= 0 && pointIndex >= 0 && pointIndex < pointCount &&
               at < static_cast<long>(values.size());
    }
    float Value(int curve, int pointIndex) const {
        return values[static_cast<std::size_t>(curve) * static_cast<std::size_t>(pointCount) +
                      static_cast<std::size_t>(pointIndex)];
    }
};

// What the window commands remember between uses.
struct WindowMemory {
    std::int16_t autoY = 0;        // fit the intensity maximum after "Change 2-theta range to:"
    std::int16_t rangeChoice = 4;  // last items of the range, replot and limits menus
    std::int16_t replotChoice = 2;
    std::int16_t limitsChoice = 0;
    float yMaxEntry = 0.0F;  // last "Enter max. intensity:" answer; an empty answer repeats it
};

// What the marker and label dialogues remember: the level of the label placed last (a "+"
// for a reflection without a free level goes there) and the last menu items.
struct MarkerMemory {
    int lastLevel = 0;
    // lastLevel as each kind of label was put on screen: taking them off starts from it again,
    // so the "+" marks land where they were drawn.
    int hklStartLevel = 0;
    int intensityStartLevel = 0;
    std::int16_t hklChoice = 0;
};

// What the labels of the angle axis show.
enum class AxisKind { TwoTheta, DSpacing };

// Whether the hkl or the intensity labels are on the screen: showing one kind first takes the
// other off, by drawing it once more with exclusive-or.
enum class MarkerLabels { Hidden, Shown };

struct ViewState {
    AxisKind axisKind = AxisKind::TwoTheta;  // not saved
    CursorState cursor;
    UserLogo logo;
    // Set by the background-point operations when yBack holds the curve through the points.
    std::int16_t backCurveReady = 0;
    // The background files last named; the names stay for the rest of the run.
    int setupChoice = 0;  // the item of the "SETUP:" line chosen last
    fixedio::FixedText<12> backPatternFile{"backgrnd.dat"};
    fixedio::FixedText<12> backPointsFile{"backgrnd.xy"};
    // Every redraw hides both.
    MarkerLabels hklAction = MarkerLabels::Hidden;
    MarkerLabels intensityAction = MarkerLabels::Hidden;
    WindowMemory window;
    MarkerMemory markers;
};

}  // namespace viewer
