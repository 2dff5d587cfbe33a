// SPDX-License-Identifier: GPL-3.0-or-later

#include "vctesd/form_program.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "fixedio/files.h"
#include "fixedio/types.h"
#include "platform/pc.h"
#include "vctesd/crt.h"
#include "vctesd/fields.h"
#include "vctesd/file_conversion.h"
#include "vctesd/form_key.h"
#include "vctesd/input_form.h"
#include "vctesd/pick_list.h"
#include "vctesd/text_window.h"

namespace vctesd {

namespace {

// The record the form edits: input name and output name (a length byte and up to 255
// characters each) and the conversion (1 VCT to ESD, 2 ESD to VCT, 0 after Esc). The fields
// show 12 characters of a name, but the name itself is whole: a host name is long.
constexpr int kNameWidth = 12;
// Each name takes 256 bytes (a length byte plus 255 characters), so the record is 2 * 256 + 1 =
// 513 bytes, and its last byte is the conversion. The layout must match the fields' DataSize
// slices in order (two StringFields, then the ChoiceField). InputForm::SetData and GetData stop at
// the first field whose slice would run past the record.
constexpr int kNameCapacity = 255;
struct ConversionForm {
    std::array<std::uint8_t, 2 * (kNameCapacity + 1) + 1> bytes{};

    // Name 0 starts at byte 0 and name 1 at byte 256. For example, a length byte of 7 at
    // bytes[256] gives the characters in bytes[257..263].
    std::string Name(int index) const {
        const std::size_t at = static_cast<std::size_t>(index) * (kNameCapacity + 1);
        const std::size_t length = bytes[at] < kNameCapacity ? bytes[at] : kNameCapacity;
        std::string name;
        for (std::size_t i = 0; i < length; ++i) {
            name += static_cast<char>(bytes[at + 1 + i]);
        }
        return name;
    }
    // The ChoiceField's value 1 or 2 is the pick list's item number: item 1 is "VCT to ESD" and
    // item 2 is "ESD to VCT".
    int Conversion() const { return bytes.back(); }
    void SetConversion(int value) { bytes.back() = static_cast<std::uint8_t>(value); }
};

// A line below the form in the title window, for what keeps the user in the form; a long
// note is cut to the line.
void ShowFormNote(Crt& crt, std::string_view note) {
    // Screen coordinates, as SetCell uses them. With the title window opened at column 5, row 5,
    // its 70 × 15 frame spans columns 5–74 and rows 5–19, so columns 7–72 of row 17 lie inside it.
    constexpr int kRow = 17;
    constexpr int kCol = 7;
    // All 66 cells are written, with spaces after the note, so a shorter note wipes out a longer
    // earlier one. An empty note clears the line.
    for (int i = 0; i < 66; ++i) {
        const char c = i < static_cast<int>(note.size()) ? note[static_cast<std::size_t>(i)] : ' ';
        crt.SetCell(kCol + i, kRow, {static_cast<std::uint8_t>(c), 0x71});
    }
}

}  // namespace

// The title window is shown first, and the form opens inside it. Each F2 validates the entries; a
// problem leaves the form open with a note. Only after every check passes are the windows released
// and Convert called.
int RunFormProgram(platform::Pc& pc) {
    Crt crt(pc);
    // Bright backgrounds instead of blinking.
    pc.text.SetBlink(false);

    WindowStyle titleStyle;
    titleStyle.textAttr = 0x71;
    titleStyle.frameAttr = 0x74;
    titleStyle.titleAttr = 0x70;
    titleStyle.title = " VCT/ESD File Conversion Programme ";
    TextWindow titleWindow(crt, 70, 15, titleStyle);
    crt.GotoXY(5, 5);
    titleWindow.Show();
    // WriteLn moves the cursor one row down inside the title window, and the form, shown next,
    // opens with its top-left corner at that cursor.
    crt.WriteLn();

    WindowStyle pickStyle;
    pickStyle.title = " Input info ";
    PickList pickList(crt, "VCT to ESD|ESD to VCT", pickStyle);

    WindowStyle formStyle;
    formStyle.textAttr = 0x1F;
    formStyle.frameAttr = 0x17;
    formStyle.title = " Input file ";
    formStyle.titleAttr = 0x1E;
    formStyle.bottomText = " F2=OK; Esc=Quit ";
    formStyle.bottomAlign = 0;
    formStyle.bottomAttr = 0x1E;
    formStyle.highlightAttr = 0x74;
    InputForm form(crt, 34, 6, formStyle);
    form.Add(std::make_unique<StringField>(2, 2, "Input  file : ", kNameWidth, kNameCapacity));
    form.Add(std::make_unique<StringField>(2, 3, "Output file : ", kNameWidth, kNameCapacity));
    form.Add(std::make_unique<ChoiceField>(2, 4, "Conversion  : ", pickList));
    ConversionForm record;
    // This preselects VCT to ESD; it must come before SetData, which loads the record into the
    // fields.
    record.SetConversion(1);
    form.SetData(record.bytes);
    form.Show();

    ConversionRequest request;
    bool isConverting = false;
    // Each pass runs the form again with what the user has already typed. A failed check shows its
    // note and continues, so the user stays in the form.
    for (;;) {
        // After Esc, isConverting stays false, so no conversion runs and ConversionNotes receives
        // a default outcome.
        if (form.Run() == kKeyEsc) {
            form.Done();
            record.SetConversion(0);
            break;
        }
        form.GetData(record.bytes);
        // Any conversion value other than 2 is treated as ToEsd.
        request.direction = record.Conversion() == 2 ? Direction::ToVct : Direction::ToEsd;
        request.input = std::string(fixedio::TrimBlanks(record.Name(0)));
        request.output = std::string(fixedio::TrimBlanks(record.Name(1)));
        if (request.input.empty()) {
            ShowFormNote(crt, "Please give the name of the input file.");
            continue;
        }
        // The default extension follows the direction: the input is a .VCT file when converting to
        // ESD and a .ESD file when converting to VCT. The output gets the other extension.
        const std::string typed = WithDefaultExtension(
            request.input, request.direction == Direction::ToEsd ? ".VCT" : ".ESD");
        // A name that names no file (in any case) keeps the user in the form, told why.
        const fixedio::NameResolution found = pc.dos.ResolveName(typed);
        if (found.code == fixedio::NameCode::Ambiguous) {
            ShowFormNote(crt, fixedio::AmbiguousNameText(typed, found.candidates));
            continue;
        }
        // Both the name lookup and FileExists must succeed before the name is accepted.
        if (!found.Exists() || !pc.dos.FileExists(found.path.string())) {
            ShowFormNote(crt, "File " + typed + " not found.");
            continue;
        }
        // The name as found on disk is used only for the checks here. request.input keeps the name
        // as typed, and Convert looks it up again.
        const std::string input = found.path.string();
        if (request.output.empty()) {
            ShowFormNote(crt, "Please give the name of the output file.");
            continue;
        }
        const std::string output = WithDefaultExtension(
            request.output, request.direction == Direction::ToEsd ? ".ESD" : ".VCT");
        // The output name is compared with the resolved input, so typing the input under another
        // case or without its extension is still caught.
        if (IsSameFile(input, output)) {
            ShowFormNote(crt, "The output file would replace the input file.");
            continue;
        }
        ShowFormNote(crt, "");
        // Release, not Close: the form and pick-list windows stay drawn on screen, and only their
        // saved state and the cursor state are dropped.
        form.Window().Release();
        pickList.Release();
        isConverting = true;
        break;
    }

    ConversionOutcome outcome;
    if (isConverting) {
        outcome = Convert(request);
        // On a conversion failure, the message is written on row 25 of the full screen. It is cut
        // to 79 characters so it stays on one line, then shown, echoed and also sent to
        // FatalMessage; the exit status is 1.
        if (outcome.errorNumber != 0) {
            const std::string message =
                "Error " + std::to_string(outcome.errorNumber) + ": " + outcome.message;
            titleWindow.Release();
            crt.SetWindow(1, 1, crt.ScreenColumns(), crt.ScreenRows());
            crt.textAttr = 0x07;
            crt.GotoXY(1, 25);
            crt.Write(message.substr(0, 79));
            pc.Present();
            pc.EchoTextScreen();
            platform::Pc::FatalMessage("vctesd: " + message);
            return 1;
        }
    }
    // After success or Esc, the title window is released so the screen stays as drawn. The notes
    // are then written to stdout below it.
    titleWindow.Release();
    crt.SetWindow(1, 1, crt.ScreenColumns(), crt.ScreenRows());
    crt.GotoXY(1, 25);
    pc.EchoTextScreen();
    const std::string note = ConversionNotes(outcome);
    std::fwrite(note.data(), 1, note.size(), stdout);
    return 0;
}

}  // namespace vctesd
