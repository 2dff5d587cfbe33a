// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/hardcopy/plot_dialog.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fixedio/files.h"
#include "fixedio/reading.h"
#include "fixedio/writing.h"
#include "platform/pc.h"
#include "viewer/core/entry_fields.h"
#include "viewer/core/input_services.h"
#include "viewer/core/key_codes.h"
#include "viewer/core/text_services.h"
#include "viewer/hardcopy/plot_page.h"

namespace viewer {

namespace {

using fixedio::F;

// Colour attributes of the text cells; labels, values, the title, the highlight bar on the
// selected field and the sending notice each use their own.
constexpr std::uint8_t kAttrLabel = 7;
constexpr std::uint8_t kAttrValue = 10;
constexpr std::uint8_t kAttrTitle = 12;
constexpr std::uint8_t kAttrBar = 112;
constexpr std::uint8_t kAttrSending = 240;
// Every field's value cell starts in this column, including Start and Cancel, and the highlight
// bar and the text editor are placed there too.
constexpr int kValueColumn = 40;

// One selectable line of the screen. It holds the row, the width of the value cell (the span the
// highlight covers and the length an edit offers), the column where the label starts and the label
// text. The blanks inside a label leave the gap the value is written into. For example, "Length
// X-axis:" from column 25 ends at 38, the 4-wide value fills 40..43 and the unit begins at 45.
struct DialogField {
    int row;
    int width;
    int labelColumn;
    std::string_view label;
};

// clang-format off
constexpr std::array<DialogField, 12> kPostScriptFields = {{
    {3, 7, 0, ""},
    {5, 8, 0, ""},
    {7, 6, 32, "Output:"},
    {9, 9, 27, "Orientation:"},
    {11, 4, 25, "Length X-axis:      inch"},
    {12, 4, 25, "Length Y-axis:      inch"},
    {14, 4, 27, "Left margin:      inch"},
    {15, 4, 25, "Bottom margin:      inch"},
    {17, 4, 29, "Pen width:      points (1/72 \")"},
    {19, 4, 22, "Character height:      points"},
    {21, 4, 21, "2\xE9 label distance:      \xF8"},
    {22, 8, 14, "Intensity label distance:          counts"},
}};
// This list matches the PostScript list with a Device row inserted at index 3, so every later
// field sits one index further on, and LayoutOf records both sets of indices. Indices 0 and 1 are
// the Start and Cancel rows, whose text WriteFixed draws.
constexpr std::array<DialogField, 13> kHpglFields = {{
    {3, 7, 0, ""},
    {5, 8, 0, ""},
    {7, 6, 32, "Output:"},
    {8, 8, 32, "Device:"},
    {9, 9, 27, "Orientation:"},
    {11, 4, 25, "Length X-axis:      cm"},
    {12, 4, 25, "Length Y-axis:      cm"},
    {14, 4, 27, "Left margin:      cm"},
    {15, 4, 25, "Bottom margin:      cm"},
    {17, 4, 29, "Pen width:      mm"},
    {19, 4, 22, "Character height:      mm"},
    {21, 4, 21, "2\xE9 label distance:      \xF8"},
    {22, 8, 14, "Intensity label distance:          counts"},
}};
// clang-format on

constexpr std::array<std::string_view, kPlotOutputCount> kOutputNames = {"FILE", "LPT1", "LPT2",
                                                                         "LPT3", "COM1", "COM2"};

// For positive n the result lies in 0..n-1 even for a negative value: PositiveMod(-1, 6) is (-1 +
// 6) % 6 = 5.
int PositiveMod(int value, int n) {
    return ((value % n) + n) % n;
}

}  // namespace

// PostScript uses profiles 2 and 3 and HP-GL uses 0 and 1. A stored 5 becomes PositiveMod(5, 2) +
// 2 = 3 for PostScript and 1 for HP-GL.
LabelSteps SettlePlotProfile(ViewerState& state, PlotOutputKind kind) {
    PlotterProfile& pr = state.plotter;
    const bool isPostScript = kind == PlotOutputKind::PostScript;
    if (isPostScript) {
        pr.psProfile = static_cast<std::int16_t>(PositiveMod(pr.psProfile, 2) + 2);
    } else {
        pr.hpglProfile = static_cast<std::int16_t>(PositiveMod(pr.hpglProfile, 2));
    }
    std::int16_t& output = isPostScript ? pr.psOutput : pr.hpglOutput;
    // The output number is brought into 0..kPlotOutputCount-1, the index range of kOutputNames.
    output = static_cast<std::int16_t>(PositiveMod(output, kPlotOutputCount));
    const std::size_t p =
        PlotterProfile::ProfileIndex(isPostScript ? pr.psProfile : pr.hpglProfile);
    // Axes need a length and the page a place on the paper; a typed negative means nothing.
    pr.xAxisLength[p] = std::max(pr.xAxisLength[p], 0.1F);
    pr.yAxisLength[p] = std::max(pr.yAxisLength[p], 0.1F);
    pr.leftMargin[p] = std::max(pr.leftMargin[p], 0.0F);
    pr.bottomMargin[p] = std::max(pr.bottomMargin[p], 0.0F);
    pr.penWidth[p] = std::max(pr.penWidth[p], 0.0F);
    if (isPostScript) {
        // The axes must leave room on the page for the margin and the labels.
        const float pageW = pr.orientation[p] == 0 ? 720.0F : 500.0F;
        const float pageH = pr.orientation[p] == 0 ? 500.0F : 720.0F;
        pr.xAxisLength[p] =
            std::min(pr.xAxisLength[p],
                     (pageW - 72.0F * pr.leftMargin[p] - 6.0F * pr.charHeight[p]) / 72.0F);
        pr.yAxisLength[p] =
            std::min(pr.yAxisLength[p],
                     (pageH - 72.0F * pr.bottomMargin[p] - 6.0F * pr.charHeight[p]) / 72.0F);
    }
    // charHeight is passed by reference, and both choosers raise a height below 1, or one that is
    // not a number, to 1 in the profile itself. HP-GL lengths get no page cap.
    const PlotWindow& w = state.window;
    return isPostScript ? ChooseLabelSteps(pr.xAxisLength[p], pr.yAxisLength[p], w.winSpan,
                                           w.winYMax, pr.charHeight[p])
                        : ChooseHpglLabelSteps(pr.xAxisLength[p], pr.yAxisLength[p], w.winSpan,
                                               w.winYMax, pr.charHeight[p]);
}

namespace {

// Where each kind keeps its fields.
struct DialogLayout {
    std::span<const DialogField> fields;
    int orientationField;
    int firstLayoutField;  // X length; then Y length, margins, pen width, character height
    int deviceField;       // -1 without one
};

// PostScript has orientation at 3, X length at 4 and no device. HP-GL shifts both by one to leave
// index 3 for the device.
DialogLayout LayoutOf(PlotOutputKind kind) {
    if (kind == PlotOutputKind::PostScript) {
        return {kPostScriptFields, 3, 4, -1};
    }
    return {kHpglFields, 4, 5, 3};
}

// One visit to the screen. The selected field, output, device, profile and layout values live in
// the state's plotter profile and outlast the dialog. The label distances live only in steps_ and
// reach the caller only through produce.
class PlotDialog {
public:
    PlotDialog(platform::Pc& pc, ViewerState& state, PlotOutputKind kind)
        : pc_(pc), state_(state), kind_(kind), layout_(LayoutOf(kind)) {}

    bool Run(void (*produce)(platform::Pc&, ViewerState&, float, float));

private:
    PlotterProfile& Profile() { return state_.plotter; }
    bool IsPostScript() const { return kind_ == PlotOutputKind::PostScript; }
    // This is 11 for PostScript and 12 for HP-GL, and in both layouts it is the intensity label
    // distance.
    int LastField() const { return static_cast<int>(layout_.fields.size()) - 1; }
    std::size_t P() {
        return PlotterProfile::ProfileIndex(IsPostScript() ? Profile().psProfile
                                                           : Profile().hpglProfile);
    }
    std::int16_t& Output() { return IsPostScript() ? Profile().psOutput : Profile().hpglOutput; }
    std::int16_t& SelectedField() {
        return IsPostScript() ? Profile().psField : Profile().hpglField;
    }
    // The variable behind layout field k (0 X length .. 5 character height).
    float& LayoutValue(int k) {
        PlotterProfile& pr = Profile();
        const std::size_t p = P();
        switch (k) {
            case 0:
                return pr.xAxisLength[p];
            case 1:
                return pr.yAxisLength[p];
            case 2:
                return pr.leftMargin[p];
            case 3:
                return pr.bottomMargin[p];
            case 4:
                return pr.penWidth[p];
            // Any k outside 0..4 selects the character height.
            default:
                return pr.charHeight[p];
        }
    }
    // The two label distances follow the six layout fields: indices 10 and 11 for PostScript, 11
    // and 12 for HP-GL.
    int AngleField() const { return layout_.firstLayoutField + 6; }
    int IntensityField() const { return layout_.firstLayoutField + 7; }
    const DialogField& Field(int f) const { return layout_.fields[static_cast<std::size_t>(f)]; }

    void WriteValue(int f, std::string_view text) {
        WriteCells(pc_, kValueColumn, Field(f).row, text, kAttrValue);
    }
    void WriteFixed();
    // The name between two blanks fills the 6-wide cell, e.g. " COM2 ".
    void WriteOutputCell() {
        std::string cell = " ";
        cell.append(PlotOutputName(Output())).append(" ");
        WriteValue(2, cell);
    }
    void WriteDeviceCell() {
        // Both texts are 8 characters, like the cell, so either one fully covers the other.
        WriteValue(layout_.deviceField,
                   Profile().hpglDevice == kHpglPlotter ? "Plotter " : "LaserJet");
    }
    void Redraw();
    void WriteSteps();
    void EditField(int f, KeyCode first);
    int FieldAtRow(int row) const {
        for (int f = 0; f <= LastField(); ++f) {
            if (Field(f).row == row) {
                return f;
            }
        }
        return -1;
    }

    platform::Pc& pc_;
    ViewerState& state_;
    PlotOutputKind kind_;
    DialogLayout layout_;
    LabelSteps steps_;
};

// Draws what stays fixed during a visit: the title, the information box with the angle range
// winStart to winStart + winSpan and the maximum intensity, and Start and Cancel on the rows of
// fields 0 and 1. It clears the whole screen, so Run calls it before the first Redraw.
void PlotDialog::WriteFixed() {
    ClearTextScreen(pc_, kAttrLabel);
    if (IsPostScript()) {
        WriteCells(pc_, 29, 0, "Postscript configuration", kAttrTitle);
    } else {
        WriteCells(pc_, 29, 0, "HP-GL configuration", kAttrTitle);
    }
    // The box spans columns 2..29: the 26-character rule plus a corner at each end.
    const std::string rule(26, '\xC4');
    WriteCells(pc_, 2, 3, "\xDA" + rule + "\xBF", kAttrValue);
    WriteCells(pc_, 2, 4, "\xB3 2\xE9-range:              \xF8 \xB3", kAttrValue);
    WriteCells(pc_, 2, 5, "\xB3" + std::string(26, ' ') + "\xB3", kAttrValue);
    WriteCells(pc_, 2, 6, "\xB3 Max. Intensity:          \xB3", kAttrValue);
    WriteCells(pc_, 2, 7, "\xC0" + rule + "\xD9", kAttrValue);
    const PlotWindow& w = state_.window;
    std::string range = fixedio::FormatReal(F(5, 1), w.winStart);
    range.append(" - ").append(fixedio::FormatReal(F(5, 1), w.winStart + w.winSpan));
    WriteCells(pc_, 14, 4, range, kAttrTitle);
    WriteCells(pc_, 20, 6, fixedio::FormatReal(F(8, 0), w.winYMax), kAttrTitle);
    WriteCells(pc_, kValueColumn, 3, " Start  ", kAttrValue);
    WriteCells(pc_, kValueColumn, 5, " Cancel ", kAttrValue);
}

// The profile is settled first, so every value shown is the clamped one. steps_ is replaced by
// freshly proposed distances, so label distances typed earlier are lost at each redraw.
void PlotDialog::Redraw() {
    PlotterProfile& pr = Profile();
    steps_ = SettlePlotProfile(state_, kind_);
    const std::size_t p = P();
    for (int f = 2; f < AngleField(); ++f) {
        const DialogField& field = Field(f);
        WriteCells(pc_, field.labelColumn, field.row, field.label, kAttrLabel);
    }
    WriteOutputCell();
    if (layout_.deviceField >= 0) {
        WriteDeviceCell();
    }
    // "Portrait " is padded to the 9 characters of "Landscape", so a switch leaves nothing of the
    // old text behind.
    WriteValue(layout_.orientationField, pr.orientation[p] == 0 ? "Landscape" : "Portrait ");
    for (int k = 0; k < 6; ++k) {
        // The character height in points is shown whole.
        const int decimals = IsPostScript() && k == 5 ? 0 : 1;
        WriteValue(layout_.firstLayoutField + k,
                   fixedio::FormatReal(F(4, decimals), LayoutValue(k)));
    }
    WriteSteps();
}

void PlotDialog::WriteSteps() {
    // Each label is rewritten before its value; the intensity distance takes an 8-wide field
    // without decimals.
    for (const int f : {AngleField(), IntensityField()}) {
        const DialogField& field = Field(f);
        WriteCells(pc_, field.labelColumn, field.row, field.label, kAttrLabel);
    }
    WriteValue(AngleField(), fixedio::FormatReal(F(4, 1), steps_.angleStep));
    WriteValue(IntensityField(), fixedio::FormatReal(F(8, 0), steps_.intensityStep));
}

// Edits layout field or label distance f, with the key that opened the edit as the first
// character. The loop repeats until a readable, non-blank value that fits is accepted, or the edit
// is left. Each retry starts again from that first character, not from the rejected text.
void PlotDialog::EditField(int f, KeyCode first) {
    const DialogField& field = Field(f);
    const bool wide = f == IntensityField();
    bool accepted = false;
    for (;;) {
        // Eight characters covers the widest editable cell, the intensity distance; the span
        // handed to TextEntry is only the cell's own width.
        std::array<char, 8> buffer{};
        buffer.fill(' ');
        const std::span<char> text(buffer.data(), static_cast<std::size_t>(field.width));
        text[0] = static_cast<char>(first);
        int width = field.width;
        accepted = TextEntry(pc_, state_.devices, kValueColumn, field.row, text, width, 2, kAttrBar,
                             kAttrValue);
        if (!accepted) {
            break;  // Esc keeps the value the field had
        }
        float value = 0.0F;
        const std::string_view typed(text.data(), text.size());
        const fixedio::FieldResult read =
            fixedio::ReadReal(typed, F(wide ? 8 : 4, 0), fixedio::Blanks::Ignore, value);
        if (!read.IsOk() || read.isBlank) {
            continue;  // not a number: edit again from the same character
        }
        // A size or margin is kept in an F5.1 field of the configuration file; one that the
        // field cannot hold would be saved as asterisks and cost every preference at the next
        // start, so it is edited again like a number that cannot be read.
        if (f != AngleField() && f != IntensityField() && !fixedio::FitsField(F(5, 1), value)) {
            continue;
        }
        if (f == AngleField()) {
            // Label distances go only into steps_, which produce receives on Start.
            steps_.angleStep = value;
        } else if (f == IntensityField()) {
            steps_.intensityStep = value;
        } else {
            // A layout value is stored as typed, and the Redraw below settles it. A left margin
            // typed as -2 is kept as 0 and shown as 0.
            LayoutValue(f - layout_.firstLayoutField) = value;
        }
        break;
    }
    if (f == AngleField() || f == IntensityField()) {
        // A label distance keeps the text typed into its cell (".001" stays ".001") until the
        // next redraw; Esc left the value as it was, and the cell shows it again.
        if (!accepted) {
            WriteSteps();
        }
    } else {
        // A layout change can alter the proposed label distances too, so every value is redrawn.
        Redraw();
    }
}

// Each pass highlights the selected field, waits for a key or for a mouse move onto another field,
// removes the highlight and then acts. Only Start and the ways out leave the loop.
bool PlotDialog::Run(void (*produce)(platform::Pc&, ViewerState&, float, float)) {
    WriteFixed();
    Redraw();
    // The stored selection comes from the profile and may be out of range, so it is clamped first;
    // 15, for example, becomes 11 on the PostScript screen.
    SelectedField() = static_cast<std::int16_t>(std::clamp<int>(SelectedField(), 0, LastField()));
    for (;;) {
        int f = SelectedField();
        RecolourCells(pc_, kValueColumn, Field(f).row, Field(f).width, kAttrBar);
        ShowMousePointer(pc_);
        KeyCode code = key::kNone;
        int target = f;
        for (;;) {
            const InputEvent event = PollInputAt(pc_, state_.devices, true);
            // A left click counts as Enter on the selected field.
            code = event.code == key::kLeftButton ? key::kEnter : event.code;
            if (code != key::kMouseMoved) {
                break;
            }
            const int at = FieldAtRow(event.row);
            // A move counts only inside columns 25..52 and on the row of a field other than the
            // selected one; any other move keeps polling.
            if (event.column >= 25 && event.column <= 52 && at >= 0 && at != f) {
                target = at;
                break;
            }
        }
        HideMousePointer(pc_);
        // The bar comes off before any action, so the next pass highlights only the field selected
        // then.
        RecolourCells(pc_, kValueColumn, Field(f).row, Field(f).width, kAttrValue);
        // Only a move onto another field leaves the inner loop with this code; the selection
        // follows the pointer and nothing else happens.
        if (code == key::kMouseMoved) {
            SelectedField() = static_cast<std::int16_t>(target);
            continue;
        }
        // Up and Down stop at the first and last field; they do not wrap.
        if (code == key::kUp) {
            SelectedField() = static_cast<std::int16_t>(std::max(0, f - 1));
        } else if (code == key::kDown) {
            SelectedField() = static_cast<std::int16_t>(std::min(LastField(), f + 1));
        } else if (code == key::kEnter && f == 0) {
            produce(pc_, state_, steps_.angleStep, steps_.intensityStep);
            return true;
        } else if (code == key::kEsc || code == key::kRightButton ||
                   (code == key::kEnter && f == 1)) {
            return false;
        } else if (f == 2) {
            Output() = static_cast<std::int16_t>(PositiveMod(Output() + 1, kPlotOutputCount));
            WriteOutputCell();
        } else if (f == layout_.deviceField) {
            Profile().hpglDevice =
                static_cast<std::int16_t>(PositiveMod(Profile().hpglDevice + 1, 2));
            WriteDeviceCell();
        } else if (f == layout_.orientationField) {
            // Orientation switches the profile. PostScript profiles 2 and 3 give orientations 0
            // and 1, and HP-GL profiles 0 and 1 give the same numbers, so each orientation keeps
            // its own sizes. Redraw then shows that profile's values and newly proposed distances.
            PlotterProfile& pr = Profile();
            if (IsPostScript()) {
                pr.psProfile = static_cast<std::int16_t>(PositiveMod(pr.psProfile + 1, 2) + 2);
                pr.orientation[P()] = static_cast<std::int16_t>(pr.psProfile % 2);
            } else {
                pr.hpglProfile = static_cast<std::int16_t>(PositiveMod(pr.hpglProfile + 1, 2));
                pr.orientation[P()] = pr.hpglProfile;
            }
            Redraw();
        } else if (code >= 45 && code <= 59 && f >= layout_.firstLayoutField) {
            EditField(f, code);
        } else {
            Beep(pc_, 2888, 2);
        }
    }
}

}  // namespace

std::string_view PlotOutputName(int output) {
    // Any number is wrapped into range: 7 names the same device as 1, and -1 names the last one.
    return kOutputNames[static_cast<std::size_t>(PositiveMod(output, kPlotOutputCount))];
}

bool RunPlotDialogLoop(platform::Pc& pc,
                       ViewerState& state,
                       PlotOutputKind kind,
                       void (*produce)(platform::Pc&, ViewerState&, float, float)) {
    // One dialog object per visit; its steps_ start from the proposal made in the first Redraw.
    PlotDialog dialog(pc, state, kind);
    return dialog.Run(produce);
}

bool SendPlotOutput(platform::Pc& pc,
                    int output,
                    std::string_view prefix,
                    std::string_view suffix,
                    const std::string& bytes) {
    // Output numbers wrap like PlotOutputName, so device 0 is the file and the others index kPorts
    // from 1.
    const int device = PositiveMod(output, kPlotOutputCount);
    const auto showName = [&pc](std::string name) {
        // The name is padded to 12 so a short name covers a longer one left from an earlier send;
        // the notice then spans columns 49..75.
        name.resize(12, ' ');
        WriteCells(pc, 49, 3, " Sending to... " + name, kAttrSending);
    };
    if (device == 0) {
        // The DOS current folder is the process's; "." keeps a folder that has vanished from
        // being taken for another one.
        fixedio::PendingFile file;
        if (!fixedio::ClaimNumberedFile(".", prefix, 2, suffix, file).IsOk()) {
            // Every number taken, or the folder refuses: no file is overwritten.
            Beep(pc, 3333, 10);
            return false;
        }
        showName(file.Target().filename().string());
        // Commit is attempted only after a successful Write, since the || stops at the first
        // failure.
        if (!file.Write(bytes).IsOk() || !file.Commit().IsOk()) {
            Beep(pc, 3333, 10);
            return false;  // the claimed name is given up again with what was written
        }
        return true;
    }
    // Devices 1..5: LPT1..LPT3, COM1, COM2.
    constexpr std::array<platform::Port, 5> kPorts = {platform::Port::Lpt1, platform::Port::Lpt2,
                                                      platform::Port::Lpt3, platform::Port::Com1,
                                                      platform::Port::Com2};
    const platform::Port port = kPorts[static_cast<std::size_t>(device - 1)];
    showName(std::string(PlotOutputName(device)));
    // Both calls are made before either result is checked, so the port is closed even after a
    // failed write.
    const bool written = pc.ports.Write(port, bytes);
    const bool closed = pc.ports.Close(port);
    if (!written || !closed) {
        Beep(pc, 3333, 10);
        return false;
    }
    return true;
}

}  // namespace viewer
