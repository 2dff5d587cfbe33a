// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/display/raw_plot_settings.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fixedio/reading.h"
#include "fixedio/writing.h"
#include "platform/pc.h"
#include "viewer/core/entry_fields.h"
#include "viewer/core/menu.h"
#include "viewer/core/state.h"
#include "viewer/core/text_services.h"
#include "viewer/display/select_item.h"

namespace viewer {

namespace {

// These are cell numbers on the menu line. They match the labels "Scale X-Offs Y-Offs Type Color"
// and the hot letters "sxytc", with item i using letter i.
constexpr int kScaleItem = 0;
constexpr int kXOffsetItem = 1;
constexpr int kYOffsetItem = 2;
constexpr int kTypeItem = 3;
constexpr int kColorItem = 4;
constexpr int kEntryX = 228;
// Colours cycle through 0..15. The cycle wraps from 15 back to 0.
constexpr int kPlotColors = 16;

enum class Blank { KeepsValue, MeansZero };

// Asks on the status line with `prompt` until the answer reads as a number (F8.0, blanks
// ignored). Returns false for an empty answer (or a cancel), which the caller treats as it
// must.
bool AskNumber(platform::Pc& pc, ViewerState& state, const std::string& prompt, float& value) {
    // Loops until the field reads as a number. A blank field reads without error, and only then
    // does isBlank mark it.
    for (;;) {
        WriteStatusLine(pc, state, prompt);
        std::array<char, 8> field{};
        GraphEntry(pc, state.devices, kEntryX, state.main.statusLineY, field,
                   platform::PutAction::PReset, state.colors[ColorItem::Menu]);
        // All eight characters are read, unlike the six of the wavelength entry.
        const std::string_view typed(field.data(), field.size());
        float read = 0.0F;
        const fixedio::FieldResult result =
            fixedio::ReadReal(typed, fixedio::F(8, 0), fixedio::Blanks::Ignore, read);
        if (!result.IsOk()) {
            continue;  // not a number: ask again
        }
        // An empty answer leaves `value` untouched, and the caller decides whether that keeps or
        // clears the setting.
        if (result.isBlank) {
            return false;
        }
        value = read;
        return true;
    }
}

std::string Format(int width, int decimals, float value) {
    return fixedio::FormatReal(fixedio::F(width, decimals), value);
}

}  // namespace

Next RawPlotSettings(platform::Pc& pc, ViewerState& state) {
    // Codes 161..164 give plots 1..4. A code beyond the loaded plots, or beyond kMaxRawPlots,
    // returns to the plot at once.
    const int k = state.main.commandCode - 160;
    if (k < 1 || k > kMaxRawPlots || k > state.main.plotCount) {
        return Next::Wait;
    }
    PlotSettings& plots = state.plots;
    // Only the colour item loops back to this line; every other item returns after one change.
    for (;;) {
        WriteStatusLine(pc, state, "PLOT " + std::to_string(k) + " :");
        WriteMenuLine(pc, state, "Scale  X-Offs Y-Offs  Type  Color ");
        int choice = state.main.rawPlotChoice;
        const int item = SelectItem(pc, state, kScaleItem, kColorItem, choice, "sxytc");
        if (item < 0) {
            return Next::Wait;
        }
        // Stored only after an accept, because a cancel returned above. The next opening therefore
        // pre-selects the last item used.
        state.main.rawPlotChoice = static_cast<std::int16_t>(item);
        float value = 0.0F;
        switch (item) {
            case kScaleItem:
                // Only a positive factor is taken; 0, a negative or an empty answer keeps it.
                if (AskNumber(
                        pc, state,
                        "New scale factor [" + Format(8, 4, plots.PlotScale(k)) + "]:", value) &&
                    value > 0.0F) {
                    plots.PlotScale(k) = value;
                }
                return Next::Wait;
            case kXOffsetItem:
                // Unlike the scale, an empty answer here sets the offset to 0 instead of keeping
                // it.
                plots.PlotXOffset(k) =
                    AskNumber(
                        pc, state,
                        "X-offset of plot [" + Format(8, 3, plots.PlotXOffset(k)) + "]:", value)
                        ? value
                        : 0.0F;
                return Next::Wait;
            case kYOffsetItem:
                // As with the X-offset, a blank answer resets the Y-offset to 0.
                plots.PlotYOffset(k) =
                    AskNumber(
                        pc, state,
                        "Y-offset of plot [" + Format(8, 0, plots.PlotYOffset(k)) + "]:", value)
                        ? value
                        : 0.0F;
                return Next::Wait;
            case kTypeItem: {
                WriteStatusLine(pc, state, "Pattern type:");
                WriteMenuLine(pc, state, " Dots   Line  Square ErrBar");
                // The type is pre-selected (0 Dots, 1 Line, 2 Square, 3 ErrBar). A cancel keeps
                // the stored value.
                int type = plots.PlotType(k);
                const int chosen = SelectItem(pc, state, 0, 3, type, "dlse");
                if (chosen >= 0) {
                    plots.PlotType(k) = static_cast<std::int16_t>(chosen);
                }
                return Next::Wait;
            }
            default:
                // The colour advances one step each time. For example, 15 becomes (15 + 1) % 16 =
                // 0.
                plots.PlotColor(k) =
                    static_cast<std::int16_t>((plots.PlotColor(k) + 1) % kPlotColors);
                // The legend is redrawn 10 pixels above the status line, so that each step of the
                // colour cycle shows at once.
                DrawPlotLegend(pc, state, state.main.statusLineY - 10);
                break;
        }
    }
}

}  // namespace viewer
