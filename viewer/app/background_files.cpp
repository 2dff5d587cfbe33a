// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/app/background_files.h"

#include <array>
#include <string>
#include <string_view>

#include "fixedio/files.h"
#include "fixedio/types.h"
#include "platform/pc.h"
#include "viewer/core/entry_fields.h"
#include "viewer/core/input_services.h"
#include "viewer/core/menu.h"
#include "viewer/core/state.h"
#include "viewer/display/background.h"
#include "viewer/input/background_file.h"

namespace viewer {
namespace {

// Width of the stored file names and of the entry field in which a new one is typed.
constexpr std::size_t kNameWidth = 12;

// Asks on the menu line for a file name, offering `name`; a non-blank answer replaces it.
void AskFileName(platform::Pc& pc, ViewerState& state, std::string_view prompt,
                 fixedio::FixedText<kNameWidth>& name) {
    // The offered name sits in brackets, so the prompt reads like "File for background points
    // [NAME]: " with the field after it.
    const std::string text = std::string(prompt) + std::string(name.View()) + "]: ";
    WriteMenuLine(pc, state, text);
    std::array<char, kNameWidth> field{};
    // The field starts just after the prompt, at 8 pixels a character plus 4: a 40-character
    // prompt puts it at x = 324.
    GraphEntry(pc, state.devices, 4 + 8 * static_cast<int>(text.size()), state.window.pixMenuLine,
               field, platform::PutAction::PReset, state.colors[ColorItem::Menu]);
    const std::string_view typed(field.data(), field.size());
    // The field starts zeroed and is read whole; an answer that trims to nothing keeps the offered
    // name.
    if (!fixedio::TrimBlanks(typed).empty()) {
        name.Assign(fixedio::TrimBlanks(typed));
    }
}

// Writes one file whole or not at all; a file that cannot be written is skipped.
void WriteFile(platform::Pc& pc, ViewerState& state, const fixedio::FixedText<kNameWidth>& name,
               const std::string& text) {
    // The write's result is discarded below, so a failed pattern write does not stop the points
    // file from being asked for.
    WriteMenuLine(pc, state, "Writing file...  " + std::string(name.Trimmed()));
    (void)fixedio::ReplaceFile(std::string(name.Trimmed()), text);
}

// Given both when the file cannot be loaded and when it holds no points.
void ReportNotFound(platform::Pc& pc, ViewerState& state) {
    Beep(pc, 3300, 10);
    WriteStatusLine(pc, state, "File BACK.INT not found      ");
}

}  // namespace

Next WriteBackgroundFiles(platform::Pc& pc, ViewerState& state) {
    // Without points, neither name is asked for and nothing is written.
    if (state.main.backPointCount == 0) {
        return Next::Wait;
    }
    // The pattern file is written only while the curve flag is 1, and always before the points
    // file.
    if (state.view.backCurveReady == 1) {
        AskFileName(pc, state, "File for background pattern [", state.view.backPatternFile);
        WriteFile(pc, state, state.view.backPatternFile, BackgroundPatternText(state));
    }
    AskFileName(pc, state, "File for background points [", state.view.backPointsFile);
    WriteFile(pc, state, state.view.backPointsFile, BackgroundPointsText(state));
    return Next::Wait;
}

Next ReadBackgroundFile(platform::Pc& pc, ViewerState& state) {
    AskFileName(pc, state, "Background points from file [", state.view.backPointsFile);
    const std::string name(state.view.backPointsFile.Trimmed());
    WriteMenuLine(pc, state, "Reading file...  " + name);
    fixedio::ReadStatus status;
    if (!LoadBackgroundPoints(name, state, status)) {
        ReportNotFound(pc, state);
        return Next::Wait;
    }
    // A file that loads but yields no points clears the curve flag, so no stale pattern counts as
    // ready.
    if (state.main.backPointCount == 0) {
        state.view.backCurveReady = 0;
        ReportNotFound(pc, state);
        return Next::Wait;
    }
    WriteStatusLine(pc, state, "Working...              ");
    // The curve is computed from the points just loaded, and only then is the flag set.
    ComputeBackgroundCurve(state);
    state.view.backCurveReady = 1;
    if (!status.IsOk()) {
        // The points before the line that could not be read are in; say where the reading
        // stopped before the plot shows them.
        Beep(pc, 3300, 10);
        WriteStatusLine(pc, state, "Line " + std::to_string(status.line) + " unreadable - a key");
        (void)ReadKeyOrButton(pc, state.devices, true);
    }
    // Only this path asks for a redraw, once points and curve are both in.
    return Next::Redraw;
}

}  // namespace viewer
