#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the Bragg position markers and their hkl and intensity labels go, as data: the rows of
// the marker strip, one tick per reflection in the window, and the labels stacked in levels so
// that neighbours do not overlap. The screen and the hard-copy writers draw from the same data.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace viewer {

struct ViewerState;
struct PlotWindow;

// Screen rows of the marker strip per phase. A strip in the middle or at the bottom takes that
// much per phase from the window above it.
constexpr int kPhaseRowHeight = 10;

// Rows of the strip for a window: markers of phase k start at markerTop + kPhaseRowHeight (k - 1);
// label level n (from 1) starts at labelTop + 30 (n - 1).
struct MarkerStrip {
    int markerTop = 0;
    int labelTop = 0;
};
// markerPosition kMarkersTop, kMarkersMiddle or kMarkersBottom.
MarkerStrip MarkerStripRows(const PlotWindow& w, int markerPosition, int phaseCount);

// Line code of a reflection code: 1 K-alpha1, 2 K-alpha2, 0 not known.
inline int LineOfCode(int code) {
    return (code < 0 ? -code : code) % 16;
}
// The marker of a K-alpha2 reflection is 6 pixels long, every other one 9.
inline int MarkerLength(int line) {
    return line == 2 ? 6 : 9;
}

// One vertical marker: column, first and last row, the phase (1..9) and reflection (from 1).
struct MarkerTick {
    int column = 0;
    int top = 0;
    int bottom = 0;
    int phaseNo = 0;
    int refNo = 0;
};
// The markers of every reflection inside the frame, in table order. Nothing without phases.
void ComputeMarkerTicks(const ViewerState& state, std::vector<MarkerTick>& ticks);

// Width class of an hkl label: 1 for digits 0..9, 2 down to -9 and up to 99, 3 down to -99
// and up to 999, else 4.
int HklWidthClass(int h, int k, int l);
// Label levels of a window: (pixUpperBottom - pixTop) div 30 - 1.
int LabelLevelCount(const PlotWindow& w);

// One text of a label: its characters and where the first one goes.
struct LabelText {
    std::array<char, 12> chars{};
    int length = 0;
    int x = 0;
    int y = 0;
    std::string_view View() const { return {chars.data(), static_cast<std::size_t>(length)}; }
};

// One label: h, k and l one under the other (each centred on the marker), the intensity
// written upwards, or the "+" of a reflection that found no free level.
struct MarkerLabel {
    int refNo = 0;
    int phaseNo = 0;
    bool isPlus = false;
    bool upwards = false;
    int textCount = 0;
    std::array<LabelText, 3> texts{};
};

// hkl labels of the reflections chosen by the line selection and the minimum intensity, in
// table order. `lastLevel` is the level of the label placed last; it places the "+" marks and
// is carried from one call to the next.
void ComputeHklLabels(const ViewerState& state, int& lastLevel, std::vector<MarkerLabel>& labels);
// The same for the intensity labels (reflection (0 0 0) included).
void ComputeIntensityLabels(const ViewerState& state,
                            int& lastLevel,
                            std::vector<MarkerLabel>& labels);

}  // namespace viewer
