// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/input_selection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "fixedio/files.h"
#include "fixedio/reading.h"
#include "fixedio/writing.h"
#include "platform/dos_files.h"
#include "platform/pc.h"
#include "viewer/core/entry_fields.h"
#include "viewer/core/input_services.h"
#include "viewer/core/screen_mode.h"
#include "viewer/core/state.h"
#include "viewer/core/text_services.h"
#include "viewer/input/dbws_plot_reader.h"
#include "viewer/input/file_formats.h"
#include "viewer/input/file_picker.h"
#include "viewer/input/plot_data.h"
#include "viewer/input/reader_support.h"

namespace viewer {

namespace {

// "-x" is a switch; so is "/x" as on DOS, but only as two characters, since a longer name
// starting with "/" is an absolute path on this host.
bool IsSwitch(std::string_view arg) {
    return !arg.empty() && (arg[0] == '-' || (arg[0] == '/' && arg.size() == 2));
}

// Far above any plot file of the viewer's capacity; a larger file is refused before it is
// read into memory.
constexpr std::uintmax_t kMaxInputBytes = 64U * 1024U * 1024U;

bool LoadFile(const std::string& path, std::string& bytes) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxInputBytes) {
        return false;
    }
    int systemError = 0;
    return fixedio::ReadWholeFile(path, bytes, systemError) == fixedio::FileReadCode::Ok;
}

// The name of an existing regular file as it is on disk, found without regard to case when
// it does not exist as typed; "" when there is none (or only an ambiguous choice).
std::string ExistingFile(const platform::Pc& pc, const std::string& name) {
    if (pc.dos.FileExists(name)) {
        return name;
    }
    const fixedio::NameResolution resolution = pc.dos.ResolveName(name);
    if (resolution.code == fixedio::NameCode::Resolved &&
        pc.dos.FileExists(resolution.path.string())) {
        return resolution.path.string();
    }
    return {};
}

// A name as standard error gives it: whole, from the root.
std::string FullPath(const std::string& name) {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(name, error);
    return error ? name : path.lexically_normal().string();
}

// After a report of a failure: the user reads it and presses a key. Unattended, the failure is
// only remembered.
void WaitForKey(platform::Pc& pc, ViewerState& state) {
    if (state.reading.unattended) {
        state.reading.readFailed = true;
        return;
    }
    (void)ReadKeyOrButton(pc, state.devices, true);
}

[[noreturn]] void PrintUsageAndEnd(platform::Pc& pc, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        TextLine(pc, line);
    }
    pc.EchoTextScreen();
    pc.Exit(0);
}

// A line on the text screen that standard error also gets (without its leading blanks).
void SayLine(platform::Pc& pc, ReadingState& reading, const std::string& line) {
    TextLine(pc, line);
    const std::size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos) {
        reading.messages.push_back(line.substr(first, line.find_last_not_of(' ') + 1 - first));
    }
}

void PrintReport(platform::Pc& pc, ReadingState& reading, const ReportLines& report) {
    for (const std::string& line : report) {
        SayLine(pc, reading, line);
    }
}

// A failure as one whole line for standard error. An unattended run says its reports and
// failures together at its end; with a user at the screen the line is said at once, as the
// screen shows it.
void NoteFailure(ReadingState& reading, std::string reason) {
    if (!reading.unattended) {
        platform::Pc::ErrorLine("torvik: " + reason);
    }
    reading.messages.push_back(std::move(reason));
}

void ReportFailure(platform::Pc& pc,
                   ViewerState& state,
                   const std::string& name,
                   const fixedio::ReadStatus& status) {
    TextLine(pc, " File reading error: " + name);
    std::string reason = FullPath(name) + ": file reading error";
    if (status.line > 0) {
        TextLine(pc, " line " + std::to_string(status.line) + ": " + status.detail);
        reason += ", line " + std::to_string(status.line);
    } else if (!status.detail.empty()) {
        TextLine(pc, " " + status.detail);
    }
    if (!status.detail.empty()) {
        reason += ": " + status.detail;
    }
    NoteFailure(state.reading, std::move(reason));
    WaitForKey(pc, state);
}

void ReportUnknown(platform::Pc& pc,
                   ViewerState& state,
                   const std::string& name,
                   std::string_view why) {
    TextLine(pc, " Unknown file format");
    NoteFailure(state.reading, FullPath(name) + ": unknown file format" +
                                   (why.empty() ? "" : "; " + std::string(why)));
    WaitForKey(pc, state);
}

// The files of one read, found on disk from the name given.
struct FoundFiles {
    std::string name;  // the main file as read
    std::string bytes;
    std::optional<std::string> companion;
    bool companionExists = false;
    bool isReadable = false;
    // GSAS: "reRead" reads the same pair again from the reflection file's name.
    std::string rereadName;
};

FoundFiles FindFiles(const platform::Pc& pc,
                     const FileFormat& format,
                     const std::string& name) {
    FoundFiles found;
    found.name = name;
    switch (format.files) {
        case FileSet::Single:
        case FileSet::CurveFile:
            break;
        case FileSet::Sr4Pair: {
            const std::string base = BaseName(name);
            found.name = ExistingFile(pc, base + ".dat");
            // halvoren's variable-count-time files keep names of their own (".VCT").
            if (found.name.empty() && format.code == 'v') {
                found.name = ExistingFile(pc, name);
            }
            const std::string plotName = ExistingFile(pc, base + ".plt");
            std::string plotBytes;
            if (!plotName.empty() && LoadFile(plotName, plotBytes)) {
                found.companion = std::move(plotBytes);
            }
            break;
        }
        case FileSet::GsasPair: {
            found.name = ExistingFile(pc, WithExtensionLetter(name, 'p'));
            found.rereadName = WithExtensionLetter(name, 'r');
            const std::string reflectionName = ExistingFile(pc, found.rereadName);
            std::string reflectionBytes;
            if (!reflectionName.empty() && reflectionName != found.name &&
                LoadFile(reflectionName, reflectionBytes)) {
                found.companion = std::move(reflectionBytes);
            }
            break;
        }
    }
    if (format.files == FileSet::CurveFile) {
        found.companionExists = pc.dos.FileExists(DbwsCompanionName(name));
    }
    found.isReadable = !found.name.empty() && LoadFile(found.name, found.bytes);
    return found;
}

InputFile InputOf(const FoundFiles& found, const FileFormat& format, const ViewerState& state) {
    InputFile file;
    file.name = found.name;
    file.image = found.bytes;
    if (found.companion.has_value()) {
        file.companion = *found.companion;
    }
    file.companionExists = found.companionExists;
    file.code = format.code;
    file.settings = SettingsOf(state);
    return file;
}

// A file holds more than the capacity in force: the rest was not read. Standard error says so
// at once, with the option that reads it whole. An unattended run that was not limited by the user cannot cut at all: it refuses the file.
bool CheckCut(platform::Pc& pc,
              ViewerState& state,
              const std::string& name,
              const PlotData& data) {
    ReadingState& reading = state.reading;
    if (data.pointsInFile <= 0 && data.reflectionsInFile <= 0) {
        return true;
    }
    if (reading.unattended && !reading.maxPointsGiven) {
        fixedio::ReadStatus status;
        status.code = fixedio::ReadCode::BadField;
        status.detail = "it holds " + std::to_string(data.pointsInFile) +
                        " points, more than the " + std::to_string(kLargestPattern) +
                        " that can be read";
        ReportFailure(pc, state, name, status);
        return false;
    }
    std::string line = FullPath(name) + ": ";
    if (data.pointsInFile > 0) {
        const long kept =
            (data.kind == DataKind::RawPattern ? data.raw.lastPoint : data.scan.lastPoint) + 1L;
        line += "read " + std::to_string(kept) + " of " + std::to_string(data.pointsInFile) +
                " points";
    } else {
        line += "read " + std::to_string(data.reflectionCount) + " of " +
                std::to_string(data.reflectionsInFile) + " reflections";
    }
    const long wanted = std::min<long>(std::max(data.pointsInFile, data.reflectionsInFile),
                                       kLargestPattern);
    line += reading.maxPointsGiven ? "; --max-points " + std::to_string(reading.maxPoints) +
                                         " asked for no more"
                                   : "; --max-points " + std::to_string(wanted) + " reads them all";
    platform::Pc::ErrorLine("torvik: " + line);
    return true;
}

enum class PlotRead {
    Done,           // read and put in place, or a failure reported
    NotRecognised,  // the reader did not know the file: for the caller to report or recognise
};

// The window's title names the program and the file just shown.
void ShowInTitle(platform::Pc& pc, const std::string& name) {
    pc.SetTitle("torvik \xE2\x80\x93 " + std::string(LastPathComponent(name)));
}

// Reads a refinement-plot format (or a data set read alone) and puts it in place.
PlotRead ReadPlotFile(platform::Pc& pc, ViewerState& state, const FileFormat& format) {
    ReadingState& reading = state.reading;
    const std::string name = reading.dataFileName;
    const FoundFiles found = FindFiles(pc, format, name);
    if (!found.isReadable) {
        if (format.files == FileSet::Sr4Pair || format.files == FileSet::GsasPair) {
            // A pair without its data file is given up without a report on the screen;
            // standard error says which file was looked for.
            reading.readFailed = true;
            const std::string wanted = format.files == FileSet::GsasPair
                                           ? WithExtensionLetter(name, 'p')
                                           : BaseName(name) + ".dat";
            NoteFailure(reading, FullPath(name) +
                                     ": file reading error: " + std::string(format.name) +
                                     " need " + std::string(LastPathComponent(wanted)) +
                                     ", which is not there");
        } else {
            fixedio::ReadStatus status;
            status.detail = "the file cannot be read";
            ReportFailure(pc, state, name, status);
        }
        return PlotRead::Done;
    }
    const auto data = std::make_unique<PlotData>();
    ReportLines report;
    const fixedio::ReadStatus status = format.read(InputOf(found, format, state), *data, report);
    PrintReport(pc, reading, report);
    if (status.code == fixedio::ReadCode::NotRecognised) {
        return PlotRead::NotRecognised;
    }
    if (!status.IsOk()) {
        ReportFailure(pc, state, name, status);
        return PlotRead::Done;
    }
    if (!CheckCut(pc, state, found.name, *data)) {
        return PlotRead::Done;
    }
    const DataKind kind = data->kind;
    ApplyPlotData(std::move(*data), 1, state);
    ShowInTitle(pc, found.name);
    if (kind == DataKind::MeasuredSet) {
        state.plots.PlotFileName(1).Assign(LastPathComponent(found.name));
        reading.currentPlot = 1;
    }
    if (!found.rereadName.empty()) {
        reading.dataFileName = found.rereadName;
    }
    return PlotRead::Done;
}

// Reads the raw-data file reading.dataFileName into its slot (a refinement plot, which a
// column file may turn out to be, replaces the data set); false when the call ends here.
bool ReadRawFile(platform::Pc& pc, ViewerState& state, const FileFormat& format) {
    ReadingState& reading = state.reading;
    MainState& main = state.main;
    const std::int16_t previousCount = main.plotCount;
    const int previousPlot = reading.currentPlot;
    if (reading.argIndex <= static_cast<int>(reading.args.size())) {
        if (main.plotCount >= kMaxRawPlots) {
            return false;  // a fifth raw file is not read, nor anything after it
        }
        reading.currentPlot = std::max(reading.currentPlot, 0) + 1;
        main.plotCount = static_cast<std::int16_t>(reading.currentPlot);
    } else if (main.plotCount <= 0) {
        main.plotCount = 1;
        reading.currentPlot = 1;
    }
    reading.currentPlot = std::clamp(reading.currentPlot, 1, kMaxRawPlots);
    const std::string name = reading.dataFileName;
    const FoundFiles found = FindFiles(pc, format, name);
    const auto data = std::make_unique<PlotData>();
    ReportLines report;
    fixedio::ReadStatus status;
    if (!found.isReadable) {
        status.code = fixedio::ReadCode::TooShort;
        status.detail = "the file cannot be read";
    } else {
        status = format.read(InputOf(found, format, state), *data, report);
    }
    PrintReport(pc, reading, report);
    if (!status.IsOk() || !CheckCut(pc, state, found.name, *data)) {
        // The slot keeps what it showed: the count and the slot go back as they were.
        main.plotCount = previousCount;
        reading.currentPlot = previousPlot;
        if (!status.IsOk()) {
            ReportFailure(pc, state, name, status);
        }
        return false;
    }
    if (data->kind == DataKind::RefinementPlot) {
        // Text columns whose header names the observed and calculated curves: the data set
        // shown, as a plot file is, and the end of the call like one.
        reading.currentPlot = previousPlot;
        ApplyPlotData(std::move(*data), 1, state);
        ShowInTitle(pc, name);
        return false;
    }
    ApplyPlotData(std::move(*data), reading.currentPlot, state);
    ShowInTitle(pc, name);
    state.plots.PlotFileName(reading.currentPlot).Assign(LastPathComponent(name));
    return true;
}

// The one format whose recogniser claims a file that its name and the switches left
// unrecognised, other than the one that refused it; nullptr (with the reason) otherwise.
const FileFormat* RecogniseFile(const std::string& name,
                                const FileFormat* refused,
                                std::string& why) {
    std::string bytes;
    if (!LoadFile(name, bytes)) {
        return nullptr;
    }
    std::vector<const FileFormat*> claimed = RecogniseFormats(bytes);
    std::erase(claimed, refused);
    if (claimed.size() == 1) {
        return claimed.front();
    }
    if (claimed.size() > 1) {
        why = "it could be read as";
        for (std::size_t i = 0; i < claimed.size(); ++i) {
            why += (i == 0 ? " " : i + 1 == claimed.size() ? " or " : ", ");
            why += claimed[i]->name;
        }
        why += " (give its switch)";
    }
    return nullptr;
}

// Takes the next name of a call: the data file name when set, else the next argument of the
// command line ("plotinfo" when it has none); a switch takes the argument after it. False when
// no argument is left. "-h" and "/?" print the usage text and end the program, "--help" the
// long help.
struct NextName {
    bool testExtension = true;  // false after a switch and for the default "plotinfo"
    bool fromCommandLine = false;
    char switchLetter = 0;  // the letter of a switch before the name, 0 when none
};

bool TakeNextName(platform::Pc& pc, ReadingState& reading, NextName& next) {
    next = NextName();
    const auto takeArgument = [&reading, &next] {
        ++reading.argIndex;
        if (reading.argIndex > static_cast<int>(reading.args.size())) {
            return false;
        }
        reading.dataFileName = reading.args[static_cast<std::size_t>(reading.argIndex - 1)];
        next.fromCommandLine = true;
        return true;
    };
    if (reading.dataFileName.empty()) {
        if (reading.args.empty()) {
            reading.dataFileName = "plotinfo";
            next.testExtension = false;
            return true;
        }
        if (!takeArgument()) {
            return false;
        }
    }
    if (reading.dataFileName == "--help") {
        // Longer than the text screen: written whole as the program ends.
        pc.EchoLines(LongHelpLines());
        pc.Exit(0);
    }
    if (IsSwitch(reading.dataFileName)) {
        next.switchLetter = reading.dataFileName.size() > 1 ? reading.dataFileName[1] : ' ';
        if (next.switchLetter == 'h' || next.switchLetter == '?') {
            PrintUsageAndEnd(pc, UsageLines());
        }
        // Without a name after it, the switch itself stays the name and is not found.
        (void)takeArgument();
        next.testExtension = false;
    }
    return true;
}

// Resolves reading.dataFileName on disk (case-blind) and checks that there is something to
// read under it; false (after saying why where that is due) when the call ends here.
bool FindNamedFile(platform::Pc& pc,
                   ViewerState& state,
                   char formatSwitch,
                   bool fromCommandLine) {
    ReadingState& reading = state.reading;
    // Names are case-blind: a name typed in another case than the file's on disk finds it;
    // two files that differ from it only in case are named and neither is read.
    const fixedio::NameResolution resolution = pc.dos.ResolveName(reading.dataFileName);
    if (resolution.code == fixedio::NameCode::Ambiguous) {
        const std::string text =
            fixedio::AmbiguousNameText(reading.dataFileName, resolution.candidates);
        if (fromCommandLine) {
            platform::Pc::FatalMessage("torvik: " + text);
        }
        TextLine(pc, " " + text);
        WaitForKey(pc, state);
        return false;
    }
    if (resolution.code == fixedio::NameCode::Resolved) {
        reading.dataFileName = resolution.path.string();
    }
    const std::string& name = reading.dataFileName;
    // An SR4 or GSAS name need not exist itself: its pair is formed from it.
    const bool isPair = formatSwitch == 'f' || formatSwitch == 's' || formatSwitch == 'g';
    if (!pc.dos.FileExists(name) &&
        !(isPair && !ExistingFile(pc, BaseName(name) + ".dat").empty()) &&
        !(formatSwitch == 'g' && !ExistingFile(pc, WithExtensionLetter(name, 'p')).empty())) {
        if (fromCommandLine) {
            // The File menu opens without a plot; at a terminal this line says why.
            platform::Pc::FatalMessage("torvik: " + FullPath(name) + ": no such file");
        }
        reading.readFailed = true;
        reading.nameMissing = true;
        return false;
    }
    return true;
}

// Reads the named file in `format` when that is a plot format. A file that reader does not
// know is read by the one format whose recogniser claims it, unless a switch chose the format.
// Returns the raw-data format the file is still to be read with, or nullptr when the call is
// done with it.
const FileFormat* ReadUnlessRawData(platform::Pc& pc,
                                    ViewerState& state,
                                    const FileFormat& format,
                                    bool switchGiven) {
    if (format.isRawData) {
        return &format;
    }
    if (ReadPlotFile(pc, state, format) == PlotRead::Done) {
        return nullptr;
    }
    const std::string name = state.reading.dataFileName;
    std::string why;
    const FileFormat* recognised = switchGiven ? nullptr : RecogniseFile(name, &format, why);
    if (recognised == nullptr) {
        ReportUnknown(pc, state, name, why);
        return nullptr;
    }
    // Said on the screen and, since the screen is soon replaced by the plot, on standard error.
    const std::string how = std::string(recognised->name) + ", as its content shows";
    TextLine(pc, " Read as " + how);
    platform::Pc::FatalMessage("torvik: " + FullPath(name) + ": read as " + how);
    if (recognised->isRawData) {
        return recognised;
    }
    if (ReadPlotFile(pc, state, *recognised) == PlotRead::NotRecognised) {
        ReportUnknown(pc, state, name, "");
    }
    return nullptr;
}

// After a raw-data file: the next argument follows. With none left the name stays, so that
// "reRead" reads the last raw file again into its slot; false then.
bool MoveToNextArgument(ReadingState& reading) {
    if (reading.args.empty()) {
        return false;
    }
    if (reading.argIndex >= static_cast<int>(reading.args.size())) {
        ++reading.argIndex;
        return false;
    }
    reading.dataFileName.clear();
    return true;
}

}  // namespace

void ReadDataFile(platform::Pc& pc, ViewerState& state) {
    ReadingState& reading = state.reading;
    reading.messages.clear();
    char formatSwitch = ' ';
    bool switchGiven = false;
    for (;;) {
        NextName next;
        if (!TakeNextName(pc, reading, next)) {
            return;
        }
        if (next.switchLetter != 0) {
            formatSwitch = next.switchLetter;
            switchGiven = true;
        } else if (next.testExtension) {
            formatSwitch =
                FormatOfExtension(state.extensions, reading.dataFileName, formatSwitch, switchGiven);
        }
        if (!FindNamedFile(pc, state, formatSwitch, next.fromCommandLine)) {
            return;
        }
        const std::string& name = reading.dataFileName;
        std::string progress = "Reading...  " + name;
        if (name.size() < 32) {
            progress.append(32 - name.size(), ' ');
        }
        TextLine(pc, progress);
        const FileFormat* format = FormatOfCode(formatSwitch);
        if (format == nullptr) {
            ReportUnknown(pc, state, name,
                          "no format has the switch -" + std::string(1, formatSwitch));
            return;
        }
        format = ReadUnlessRawData(pc, state, *format, switchGiven);
        if (format == nullptr) {
            return;
        }
        // A format the content chose stays in force for the files after it, as a switch does.
        formatSwitch = format->code;
        if (!ReadRawFile(pc, state, *format) || !MoveToNextArgument(reading)) {
            return;
        }
    }
}

Next ReadFromFileMenu(platform::Pc& pc, ViewerState& state, std::int16_t rememberedPlotCount) {
    EnterTextScreen(pc, state);
    std::string specification = "*.*";
    const std::string name = FilePicker(pc, state.devices, specification,
                                        state.reading.pickerSorted, state.reading.driveChoice);
    if (name.empty()) {
        state.main.plotCount = rememberedPlotCount;
        if (state.reading.argIndex < static_cast<int>(state.reading.args.size())) {
            // The load runs with no name, as after any choice: while the command line still
            // holds names not read, it reads the next of them.
            state.reading.dataFileName.clear();
            ClearTextScreen(pc);
            SetTextCursor(pc, 0, 0);
            return Next::Reload;
        }
        if (state.main.plotCount == kNothingLoaded) {
            // Nothing to go back to: the load sequence finds nothing and the File menu opens.
            return Next::Reload;
        }
        ReturnToGraphics(pc, state);
        return Next::Redraw;
    }
    ClearTextScreen(pc);
    SetTextCursor(pc, 0, 0);
    state.reading.dataFileName = name;
    return Next::Reload;
}

namespace {

constexpr std::uint8_t kAttrGreen = 10;
constexpr std::uint8_t kAttrCyan = 11;
constexpr std::uint8_t kAttrRed = 12;
constexpr std::uint8_t kAttrEditing = 112;
// A typed cut-off is held to what the screen's 8 columns and the configuration file's I8
// field show: beyond them it would be asterisks, which the next start reads as a damaged line
// and replaces with 0, so that "drop every reflection" would come back as "keep them all".
// The top is the largest float under 1e8 (99999999 itself rounds up to 1e8).
constexpr float kMaxCutOff = 99999992.0F;
constexpr float kMinCutOff = -9999999.0F;
constexpr int kFirstPltEntry = 4;
constexpr int kLastPltEntry = 7;

std::string CutOffText(float cutOff) {
    // Whole counts, right-aligned in 8 columns; a value beyond them shows as asterisks.
    const double truncated = std::isfinite(cutOff) ? std::trunc(static_cast<double>(cutOff)) : 0.0;
    if (std::fabs(truncated) >= 1.0e8) {
        return "********";
    }
    return fixedio::FormatInt(fixedio::I(8), static_cast<long long>(truncated));
}

constexpr int kFirstConfigRow = 3;  // the row above line 1 of the formats

void DrawConfigurationValues(platform::Pc& pc, const ExtensionTable& table) {
    for (const FileFormat& format : FileFormats()) {
        if (format.configLine == 0) {
            continue;
        }
        const int row = kFirstConfigRow + format.configLine;
        if (format.extensionEntry == 0) {
            WriteCells(pc, 60, row, format.configExtension, kAttrRed);
            continue;
        }
        // Built piece by piece: "." + a string trips a false -Wrestrict of GCC 12 at -O3.
        std::string text(".");
        text.append(table.Entry(format.extensionEntry).View());
        WriteCells(pc, 60, row, text, kAttrRed);
    }
    WriteCells(pc, 16, 13, "Select file format (2-7): ", kAttrGreen);
    WriteCells(pc, 16, 18, "0. Cut-off for peak intensity: ", kAttrGreen);
    WriteCells(pc, 61, 18, CutOffText(table.intensityCutOff), kAttrRed);
}

}  // namespace

void DrawExtensionConfiguration(platform::Pc& pc, const ExtensionTable& table) {
    ClearTextScreen(pc);
    HideTextCursor(pc);
    WriteCells(pc, 24, 2, "Filename extension configuration", kAttrGreen);
    for (const FileFormat& format : FileFormats()) {
        if (format.configLine != 0) {
            WriteCells(pc, 16, kFirstConfigRow + format.configLine, format.configLabel, kAttrCyan);
        }
    }
    DrawConfigurationValues(pc, table);
}

Next ExtensionConfiguration(platform::Pc& pc, ViewerState& state) {
    ExtensionTable& table = state.extensions;
    EnterTextScreen(pc, state);
    DrawExtensionConfiguration(pc, table);
    for (;;) {
        DrawConfigurationValues(pc, table);
        HideTextCursor(pc);
        const int d = ReadKeyOrButton(pc, state.devices, true) - '0';
        if (d < 0) {
            break;
        }
        if (d >= 1 && d <= 3) {
            std::array<char, 3> text{};
            const std::string_view current = table.Entry(d).View();
            std::copy(current.begin(), current.end(), text.begin());
            int width = 3;
            (void)TextEntry(pc, state.devices, 61, d + 3, text, width, 1, kAttrEditing, kAttrRed);
            for (char& c : text) {
                c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            }
            table.Entry(d).Assign(std::string_view(text.data(), text.size()));
        } else if (d >= kFirstPltEntry && d <= kLastPltEntry) {
            // The four RIET7/SR4 formats share "plt", one at a time.
            for (int entry = kFirstPltEntry; entry <= kLastPltEntry; ++entry) {
                table.Entry(entry).Assign("");
            }
            table.Entry(d).Assign("plt");
        } else if (d == 0) {
            // The field starts empty, so that a typed number is the value and not a mix with
            // the digits shown. An empty answer reads as 0, as a blank field does; one that
            // cannot be read keeps the old cut-off.
            std::array<char, 8> text{};
            text.fill(' ');
            int width = 8;
            (void)TextEntry(pc, state.devices, 61, 18, text, width, 0, kAttrEditing, kAttrRed);
            float value = 0.0F;
            const fixedio::FieldResult result =
                fixedio::ReadReal(std::string_view(text.data(), text.size()), fixedio::F(8, 0),
                                  fixedio::Blanks::Ignore, value);
            if (result.IsOk()) {
                table.intensityCutOff = std::clamp(value, kMinCutOff, kMaxCutOff);
            }
        }
    }
    ReturnToGraphics(pc, state);
    return Next::Redraw;
}

Next RereadFile(platform::Pc& pc, ViewerState& state) {
    EnterTextScreen(pc, state);
    ClearTextScreen(pc);
    SetTextCursor(pc, 0, 0);
    return Next::Reload;
}

}  // namespace viewer
