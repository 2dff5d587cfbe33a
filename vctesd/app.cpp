/*
 * Converts VCT data files to GSAS ESD files and back, from the command line or from a full-screen
 * form. Both entry points fill a ConversionRequest and pass it to Convert. Convert adds default
 * extensions and refuses an output that is the input file. It then reads the whole input into one
 * heap DataSet and writes the other format into a string. The output is replaced through a
 * temporary file only when no value was too wide. Failures come back as DOS-style error numbers
 * with a message, and PlaceholderNote afterwards lists the points written with placeholder values.
 */
#include "vctesd/app.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>

#include "fixedio/files.h"
#include "platform/pc.h"
#include "vctesd/crt.h"
#include "vctesd/fields.h"
#include "vctesd/form_key.h"
#include "vctesd/input_form.h"
#include "vctesd/pick_list.h"
#include "vctesd/text_window.h"

namespace vctesd {

namespace {

// DOS error numbers, as the messages give them.
constexpr int kErrorFileNotFound = 2;
constexpr int kErrorPathNotFound = 3;
constexpr int kErrorAccessDenied = 5;
constexpr int kErrorDiskRead = 100;
constexpr int kErrorDiskWrite = 101;
constexpr int kErrorBadNumber = 106;

// Maps errno from the write side to DOS numbers. ENOENT becomes 3 (path not found) because an
// exclusive create fails that way only when a folder is missing. Permission-like errors become 5,
// and anything else becomes 101.
int ErrorNumberOf(int error) {
    switch (error) {
        case ENOENT:
            return kErrorPathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return kErrorAccessDenied;
        default:
            return kErrorDiskWrite;
    }
}

// Leaves errorNumber untouched on success. A missing file or one that is not a regular file gives
// 2, an open failure gives 5, and a read failure gives 100.
bool ReadWholeFile(const std::string& path, std::string& bytes, int& errorNumber) {
    int systemError = 0;
    switch (fixedio::ReadWholeFile(path, bytes, systemError)) {
        case fixedio::FileReadCode::Ok:
            return true;
        case fixedio::FileReadCode::Missing:
        case fixedio::FileReadCode::NotAFile:
            errorNumber = kErrorFileNotFound;
            break;
        case fixedio::FileReadCode::CannotOpen:
            errorNumber = kErrorAccessDenied;
            break;
        case fixedio::FileReadCode::ReadError:
            errorNumber = kErrorDiskRead;
            break;
    }
    return false;
}

// Writes `bytes` to a new temporary file beside `path` and renames it over `path`.
bool ReplaceFile(const std::string& path, const std::string& bytes, int& errorNumber) {
    std::string temporary;
    std::FILE* file = nullptr;
    // Tries the names path.vctesd-0.tmp through path.vctesd-99.tmp. Mode "wbx" creates exclusively
    // and fails with EEXIST on a taken name, so an existing file is never opened; any other error
    // ends the search at once.
    for (int attempt = 0; attempt < 100 && file == nullptr; ++attempt) {
        temporary = path + ".vctesd-" + std::to_string(attempt) + ".tmp";
        file = std::fopen(temporary.c_str(), "wbx");
        if (file == nullptr && errno != EEXIST) {
            errorNumber = ErrorNumberOf(errno);
            return false;
        }
    }
    // All 100 temporary names were already taken.
    if (file == nullptr) {
        errorNumber = kErrorAccessDenied;
        return false;
    }
    const bool isWritten = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose is checked as well, because buffered bytes can fail to reach the file only when it is
    // closed.
    const bool isClosed = std::fclose(file) == 0;
    std::error_code error;
    // The rename happens only after a complete write, so the output holds either its old contents
    // or the whole new file.
    if (isWritten && isClosed) {
        std::filesystem::rename(temporary, path, error);
        if (!error) {
            return true;
        }
        errorNumber = ErrorNumberOf(error.value());
    } else {
        errorNumber = kErrorDiskWrite;
    }
    // Runs after any failure past the open; the result of the remove is ignored.
    std::filesystem::remove(temporary, error);
    return false;
}

// Works only when the output exists. equivalent compares file identity, so "./a.VCT" and "a.VCT"
// match; if either check reports an error, the answer is false.
bool IsSameFile(const std::string& input, const std::string& output) {
    std::error_code error;
    return std::filesystem::exists(output, error) &&
           std::filesystem::equivalent(input, output, error);
}

// A bad field gives 106, and any other parse failure gives 100.
std::string ReadFailure(const std::string& path, const fixedio::ReadStatus& status, int& number) {
    number = status.code == fixedio::ReadCode::BadField ? kErrorBadNumber : kErrorDiskRead;
    return path + ": " + status.detail;
}

}  // namespace

// Appends the extension only when the last path component has no dot. "data.v2/run1" becomes
// "data.v2/run1.VCT" because the search starts after the last '/', while "run1.txt" stays as it
// is. Only '/' counts as a separator.
std::string WithDefaultExtension(std::string_view name, std::string_view extension) {
    std::string result(name);
    const std::size_t slash = result.find_last_of('/');
    const std::size_t lastPart = slash == std::string::npos ? 0 : slash + 1;
    if (result.find('.', lastPart) == std::string::npos) {
        result += extension;
    }
    return result;
}

ConversionOutcome Convert(const ConversionRequest& request) {
    ConversionOutcome outcome;
    outcome.direction = request.direction;
    const bool isToEsd = request.direction == Direction::ToEsd;
    outcome.inputPath = WithDefaultExtension(request.input, isToEsd ? ".VCT" : ".ESD");
    outcome.outputPath = WithDefaultExtension(request.output, isToEsd ? ".ESD" : ".VCT");
    // Checked before reading, because the rename would otherwise destroy the input with its own
    // conversion.
    if (IsSameFile(outcome.inputPath, outcome.outputPath)) {
        outcome.errorNumber = kErrorAccessDenied;
        outcome.message = outcome.outputPath + ": the output would replace the input file";
        return outcome;
    }
    std::string image;
    if (!ReadWholeFile(outcome.inputPath, image, outcome.errorNumber)) {
        outcome.message = outcome.inputPath + ": cannot be read";
        return outcome;
    }
    // The arrays are large: one data set for the conversion, not on the stack.
    auto set = std::make_unique<DataSet>();
    std::string result;
    if (isToEsd) {
        const fixedio::ReadStatus status = ReadVctFile(image, *set);
        if (!status.IsOk()) {
            outcome.message = ReadFailure(outcome.inputPath, status, outcome.errorNumber);
            return outcome;
        }
        // The writers fill outcome.report, whose too-wide and placeholder counts are read below
        // and by PlaceholderNote.
        result = WriteEsdFile(*set, outcome.report);
    } else {
        const fixedio::ReadStatus status = ReadEsdFile(image, *set, outcome.report);
        if (!status.IsOk()) {
            outcome.message = ReadFailure(outcome.inputPath, status, outcome.errorNumber);
            return outcome;
        }
        result = WriteVctFile(*set, outcome.report);
    }
    outcome.pointCount = set->pointCount;
    // One value that does not fit its column stops the whole write. With 3 such values, the first
    // at point 17, the message reads "OUT: 3 value(s) too wide for their columns (first at point
    // 17); nothing written" with error 101. A firstTooWide of 0 names the grid line instead.
    if (outcome.report.tooWideCount > 0) {
        outcome.errorNumber = kErrorDiskWrite;
        outcome.message =
            outcome.outputPath + ": " + std::to_string(outcome.report.tooWideCount) +
            " value(s) too wide for their columns" +
            (outcome.report.firstTooWide > 0
                 ? " (first at point " + std::to_string(outcome.report.firstTooWide) + ")"
                 : std::string(" (grid line)")) +
            "; nothing written";
        return outcome;
    }
    if (!ReplaceFile(outcome.outputPath, result, outcome.errorNumber)) {
        outcome.message = outcome.outputPath + ": cannot be written";
        return outcome;
    }
    // Success leaves errorNumber at 0, which both callers test.
    outcome.message = outcome.inputPath + " -> " + outcome.outputPath + ": " +
                      std::to_string(outcome.pointCount) + " points";
    return outcome;
}

// Returns an empty string when there are no placeholders. Otherwise returns one newline-terminated
// sentence whose wording depends on the direction.
std::string PlaceholderNote(const ConversionOutcome& outcome) {
    const ConversionReport& report = outcome.report;
    if (report.placeholderCount == 0) {
        return {};
    }
    const bool isToEsd = outcome.direction == Direction::ToEsd;
    std::string note = std::to_string(report.placeholderCount) + " point(s) of " +
                       outcome.inputPath + " (the first is point " +
                       std::to_string(report.firstPlaceholder) + ") ";
    note += isToEsd ? "have a counting time of 0 or negative counts: written with rate 0.00 "
                      "and ESD 0.00\n"
                    : "have an ESD of 0 or a negative rate: written with time 0.00 and 0 "
                      "counts\n";
    return note;
}

// args starts at the option, not at the program name. The exit code is 0 for help or success, 2
// for a bad command line and 1 for a failed conversion.
int RunCommandLine(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    static constexpr std::string_view kUsage =
        "Usage: vctesd                      the full-screen form\n"
        "       vctesd --to-esd IN [OUT]    VCT data file to GSAS ESD file\n"
        "       vctesd --to-vct IN [OUT]    GSAS ESD file to VCT data file\n"
        "       vctesd --help\n"
        "IN without an extension gets .VCT (--to-esd) or .ESD (--to-vct); OUT defaults to IN\n"
        "with the other extension and, without an extension, gets it. OUT is replaced if it\n"
        "exists.\n";
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        return 0;
    }
    if (args.size() < 2 || args.size() > 3 || (args[0] != "--to-esd" && args[0] != "--to-vct")) {
        err << kUsage;
        return 2;
    }
    ConversionRequest request;
    request.direction = args[0] == "--to-esd" ? Direction::ToEsd : Direction::ToVct;
    request.input = std::string(args[1]);
    if (args.size() == 3) {
        request.output = std::string(args[2]);
    } else {
        const std::string input = WithDefaultExtension(
            request.input, request.direction == Direction::ToEsd ? ".VCT" : ".ESD");
        // replace_extension() strips whatever extension the input ends up with, so Convert adds
        // the other one. "--to-esd run1" reads "run1.VCT" and writes "run1.ESD", and "run1.dat"
        // also writes "run1.ESD".
        request.output = std::filesystem::path(input).replace_extension().string();
    }
    const ConversionOutcome outcome = Convert(request);
    if (outcome.errorNumber != 0) {
        err << "vctesd: error " << outcome.errorNumber << ": " << outcome.message << "\n";
        return 1;
    }
    out << outcome.message << "\n" << PlaceholderNote(outcome);
    return 0;
}

namespace {

// The record the form edits: input name and output name (a length byte and 12 characters
// each) and the conversion (1 VCT to ESD, 2 ESD to VCT, 0 after Esc).
constexpr int kNameWidth = 12;
// 27 bytes: input name at 0..12 and output name at 13..25, each a length byte followed by 12
// characters, then the conversion byte at 26.
struct ConversionForm {
    std::array<std::uint8_t, 2 * (kNameWidth + 1) + 1> bytes{};

    std::string Name(int index) const {
        const std::size_t at = static_cast<std::size_t>(index) * (kNameWidth + 1);
        // Clamped to 12 so a larger length byte cannot read into the next name or the conversion
        // byte.
        const std::size_t length = bytes[at] < kNameWidth ? bytes[at] : kNameWidth;
        std::string name;
        for (std::size_t i = 0; i < length; ++i) {
            name += static_cast<char>(bytes[at + 1 + i]);
        }
        return name;
    }
    int Conversion() const { return bytes.back(); }
    void SetConversion(int value) { bytes.back() = static_cast<std::uint8_t>(value); }
};

// Strips spaces only; text of nothing but spaces gives an empty string.
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A line below the form in the title window, for what keeps the user in the form.
void ShowFormNote(Crt& crt, std::string_view note) {
    // Writes all 66 cells and pads with spaces, so an empty note clears the line and a longer note
    // is cut at 66 characters.
    constexpr int kRow = 17;
    constexpr int kCol = 7;
    for (int i = 0; i < 66; ++i) {
        const char c = i < static_cast<int>(note.size()) ? note[static_cast<std::size_t>(i)] : ' ';
        crt.SetCell(kCol + i, kRow, {static_cast<std::uint8_t>(c), 0x71});
    }
}

}  // namespace

void RunFormProgram(platform::Pc& pc) {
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
    form.Add(std::make_unique<StringField>(2, 2, "Input  file : ", kNameWidth));
    form.Add(std::make_unique<StringField>(2, 3, "Output file : ", kNameWidth));
    form.Add(std::make_unique<ChoiceField>(2, 4, "Conversion  : ", pickList));
    ConversionForm record;
    // VCT to ESD is preselected.
    record.SetConversion(1);
    form.SetData(record.bytes);
    form.Show();

    ConversionRequest request;
    bool isConverting = false;
    for (;;) {
        // Esc leaves the loop with isConverting false, so Convert is never called.
        if (form.Run() == kKeyEsc) {
            form.Done();
            record.SetConversion(0);
            break;
        }
        form.GetData(record.bytes);
        // Any value other than 2 means VCT to ESD.
        request.direction = record.Conversion() == 2 ? Direction::ToVct : Direction::ToEsd;
        request.input = Trimmed(record.Name(0));
        request.output = Trimmed(record.Name(1));
        const std::string input = WithDefaultExtension(
            request.input, request.direction == Direction::ToEsd ? ".VCT" : ".ESD");
        // A name that names no file keeps the user in the form.
        if (request.input.empty() || !pc.dos.FileExists(input)) {
            // An empty or missing input name gets no message; the note line is only cleared.
            ShowFormNote(crt, "");
            continue;
        }
        if (request.output.empty()) {
            ShowFormNote(crt, "Please give the name of the output file.");
            continue;
        }
        const std::string output = WithDefaultExtension(
            request.output, request.direction == Direction::ToEsd ? ".ESD" : ".VCT");
        // The check Convert also makes is done here so the user can correct the name in the form
        // instead of the program ending with error 5.
        if (IsSameFile(input, output)) {
            ShowFormNote(crt, "The output file would replace the input file.");
            continue;
        }
        ShowFormNote(crt, "");
        // Only the form and pick list windows are released here; the title window stays until the
        // exit path.
        form.Window().Release();
        pickList.Release();
        isConverting = true;
        break;
    }

    ConversionOutcome outcome;
    if (isConverting) {
        outcome = Convert(request);
        // On failure the message is cut to 79 characters and written on row 25 of the full screen.
        // The screen is then shown and echoed before the fatal message and an exit code of 1.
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
            pc.Exit(1);
        }
    }
    titleWindow.Release();
    crt.SetWindow(1, 1, crt.ScreenColumns(), crt.ScreenRows());
    crt.GotoXY(1, 25);
    pc.EchoTextScreen();
    // Written to stdout after the screen echo; it is empty after Esc or when no point needed a
    // placeholder.
    const std::string note = PlaceholderNote(outcome);
    std::fwrite(note.data(), 1, note.size(), stdout);
    pc.Exit(0);
}

}  // namespace vctesd
