#include "viewer/input/input_selection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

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
#include "viewer/input/file_picker.h"
#include "viewer/input/fullprof_reader.h"
#include "viewer/input/gsas_reader.h"
#include "viewer/input/raw_data_reader.h"
#include "viewer/input/riet7_plot_reader.h"
#include "viewer/input/sr4_reader.h"
#include "viewer/input/xy_reader.h"

namespace viewer {

namespace {

// clang-format off
constexpr std::array<std::string_view, 15> kUsage = {
    "",
    "Usage: torvik [plotinfo]",
    "       torvik [switch] plotdata",
    "       torvik [switch] rawdata [[switch] rawdata] ... ",
    "",
    "File format depends on user-defined file extension or on following switches:",
    "                -x - X-ray raw data file DBWS",
    "                -n - neutron raw data file DBWS",
    "                -r - plot file RIET7/LHPM",
    "                -v - variable count time (plot&data) SR4",
    "                -f - fixed count time (plot&data) SR4 ",
    "                -s - neutron data (plot&data) SR4 ",
    "                -g - GSAS files: *.p?? & *.r?? ",
    "                -p - FullProf file: *.prf",
    "                -c - text columns 2-theta, intensity[, esd]: *.xy, *.xye",
};
// clang-format on

// "-x" is a switch; so is "/x" as on DOS, but only as two characters, since a longer name
// starting with "/" is an absolute path on this host.
bool IsSwitch(std::string_view arg) {
    return !arg.empty() && (arg[0] == '-' || (arg[0] == '/' && arg.size() == 2));
}

std::string_view LastComponent(std::string_view name) {
    const std::size_t slash = name.find_last_of(platform::DosFiles::Separator());
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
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

// After a report of a failure: the user reads it and presses a key. Unattended, the failure is
// only remembered.
void WaitForKey(platform::Pc& pc, ViewerState& state) {
    if (state.reading.unattended) {
        state.reading.readFailed = true;
        return;
    }
    (void)ReadKeyOrButton(pc, state.devices, true);
}

[[noreturn]] void PrintUsageAndEnd(platform::Pc& pc) {
    for (const std::string_view line : kUsage) {
        TextLine(pc, line);
    }
    pc.EchoTextScreen();
    pc.Exit(0);
}

}  // namespace

char FormatOfExtension(const ViewerState& state, std::string_view fileName, char current) {
    const std::string_view name = LastComponent(fileName);
    const std::size_t dot = name.find('.', 1);
    if (dot == std::string_view::npos) {
        return current;
    }
    std::array<char, 3> ext{' ', ' ', ' '};
    for (std::size_t i = 0; i < 3 && dot + 1 + i < name.size(); ++i) {
        char c = name[dot + 1 + i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        ext[i] = c;
    }
    const std::string_view e(ext.data(), ext.size());
    char code = current;
    constexpr std::array<char, 6> kTableCodes = {'x', 'n', 'r', 'f', 'v', 's'};
    for (int entry = 2; entry <= 7; ++entry) {
        if (state.extensions.Entry(entry).View() == e) {
            code = kTableCodes[static_cast<std::size_t>(entry - 2)];
        }
    }
    if ((e > "p00" && e <= "p99") || (e > "r00" && e <= "r99")) {
        code = 'g';
    }
    if (e == "prf") {
        code = 'p';
    }
    if (e == "xy " || e == "xye") {
        code = 'c';
    }
    return code;
}

namespace {

std::string NameCut(std::string_view name, std::size_t width) {
    std::string out(name.substr(0, width));
    out.resize(width, ' ');
    return out;
}

void ReportFailure(platform::Pc& pc,
                   ViewerState& state,
                   const std::string& name,
                   const fixedio::ReadStatus& status) {
    TextLine(pc, " File reading error: " + name);
    if (status.line > 0) {
        TextLine(pc, " line " + std::to_string(status.line) + ": " + status.detail);
    } else if (!status.detail.empty()) {
        TextLine(pc, " " + status.detail);
    }
    WaitForKey(pc, state);
}

void ReportUnknown(platform::Pc& pc, ViewerState& state) {
    TextLine(pc, " Unknown file format");
    WaitForKey(pc, state);
}

void PrintReport(platform::Pc& pc, const ReportLines& report) {
    for (const std::string& line : report) {
        TextLine(pc, line);
    }
}

// Ends a plot-file read: Ok, or the report the status asks for.
void Conclude(platform::Pc& pc,
              ViewerState& state,
              const std::string& name,
              const fixedio::ReadStatus& status) {
    if (status.code == fixedio::ReadCode::NotRecognised) {
        ReportUnknown(pc, state);
    } else if (!status.IsOk()) {
        ReportFailure(pc, state, name, status);
    }
}

void ReadPlotFile(platform::Pc& pc, ViewerState& state, char formatSwitch) {
    ReadingState& reading = state.reading;
    const std::string name = reading.dataFileName;
    std::string bytes;
    ReportLines report;
    switch (formatSwitch) {
        case ' ': {
            if (!LoadFile(name, bytes)) {
                ReportFailure(pc, state, name, {});
                return;
            }
            const std::string companion = DbwsCompanionName(name);
            const fixedio::ReadStatus status = ReadDbwsPlotFile(
                bytes, name, pc.dos.FileExists(companion), state, reading.reflectionCount, report);
            PrintReport(pc, report);
            Conclude(pc, state, name, status);
            return;
        }
        case 'r': {
            if (!LoadFile(name, bytes)) {
                ReportFailure(pc, state, name, {});
                return;
            }
            const fixedio::ReadStatus status =
                ReadRiet7PlotFile(bytes, state, reading.reflectionCount, report);
            PrintReport(pc, report);
            Conclude(pc, state, name, status);
            return;
        }
        case 'f':
        case 'v':
        case 's': {
            const std::string base = BaseName(name);
            std::string dataName = ExistingFile(pc, base + ".dat");
            // halvoren's variable-count-time files keep names of their own (".VCT").
            if (dataName.empty() && formatSwitch == 'v') {
                dataName = ExistingFile(pc, name);
            }
            if (dataName.empty() || !LoadFile(dataName, bytes)) {
                reading.readFailed = true;
                return;
            }
            std::string plotBytes;
            const std::string plotName = ExistingFile(pc, base + ".plt");
            const bool hasPlot = !plotName.empty() && LoadFile(plotName, plotBytes);
            const fixedio::ReadStatus status = ReadSr4Files(
                bytes, hasPlot ? std::optional<std::string_view>(plotBytes) : std::nullopt,
                formatSwitch, state, reading.reflectionCount, report);
            PrintReport(pc, report);
            if (status.IsOk() && state.main.plotCount == 1) {
                state.plots.PlotFileName(1).Assign(LastComponent(dataName));
                reading.currentPlot = 1;
            }
            Conclude(pc, state, name, status);
            return;
        }
        case 'g': {
            const std::string plotName = ExistingFile(pc, WithExtensionLetter(name, 'p'));
            const std::string typedReflectionName = WithExtensionLetter(name, 'r');
            const std::string reflectionName = ExistingFile(pc, typedReflectionName);
            if (plotName.empty() || !LoadFile(plotName, bytes)) {
                reading.readFailed = true;
                return;
            }
            std::string reflectionBytes;
            const bool hasReflections = !reflectionName.empty() && reflectionName != plotName &&
                                        LoadFile(reflectionName, reflectionBytes);
            // "reRead" reads the same pair again from the reflection file's name.
            reading.dataFileName = typedReflectionName;
            const fixedio::ReadStatus status = ReadGsasFiles(
                bytes,
                hasReflections ? std::optional<std::string_view>(reflectionBytes) : std::nullopt,
                state, reading.reflectionCount, report);
            PrintReport(pc, report);
            Conclude(pc, state, name, status);
            return;
        }
        case 'p': {
            if (!LoadFile(name, bytes)) {
                ReportFailure(pc, state, name, {});
                return;
            }
            const fixedio::ReadStatus status =
                ReadFullProfFile(bytes, state, reading.reflectionCount, report);
            PrintReport(pc, report);
            Conclude(pc, state, name, status);
            return;
        }
        default:
            ReportUnknown(pc, state);
            return;
    }
}

// Reads the raw-data file reading.dataFileName into its slot; false when the call ends here.
bool ReadRawFile(platform::Pc& pc, ViewerState& state, char formatSwitch) {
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
    std::string bytes;
    ReportLines report;
    fixedio::ReadStatus status;
    if (!LoadFile(name, bytes)) {
        status.code = fixedio::ReadCode::TooShort;
        status.detail = "the file cannot be read";
    } else if (formatSwitch == 'c') {
        status = ReadXyPattern(bytes, reading.currentPlot, state, report);
    } else {
        status = ReadRawPattern(bytes, formatSwitch, reading.currentPlot, state, report);
    }
    PrintReport(pc, report);
    if (!status.IsOk()) {
        // The slot keeps what it showed: the count and the slot go back as they were.
        main.plotCount = previousCount;
        reading.currentPlot = previousPlot;
        ReportFailure(pc, state, name, status);
        return false;
    }
    state.plots.PlotFileName(reading.currentPlot).Assign(LastComponent(name));
    return true;
}

bool IsRawFormat(char formatSwitch) {
    return formatSwitch == 'x' || formatSwitch == 'n' || formatSwitch == 'c';
}

}  // namespace

void ReadDataFile(platform::Pc& pc, ViewerState& state) {
    ReadingState& reading = state.reading;
    char formatSwitch = ' ';
    for (;;) {
        bool testExtension = true;
        bool fromCommandLine = false;
        if (reading.dataFileName.empty()) {
            if (reading.args.empty()) {
                reading.dataFileName = "plotinfo";
                testExtension = false;
            } else {
                ++reading.argIndex;
                if (reading.argIndex > static_cast<int>(reading.args.size())) {
                    return;
                }
                reading.dataFileName = reading.args[static_cast<std::size_t>(reading.argIndex - 1)];
                fromCommandLine = true;
            }
        }
        if (testExtension && reading.dataFileName == "--help") {
            PrintUsageAndEnd(pc);
        }
        if (testExtension && IsSwitch(reading.dataFileName)) {
            formatSwitch = reading.dataFileName.size() > 1 ? reading.dataFileName[1] : ' ';
            if (formatSwitch == 'h' || formatSwitch == '?') {
                PrintUsageAndEnd(pc);
            }
            ++reading.argIndex;
            if (reading.argIndex <= static_cast<int>(reading.args.size())) {
                reading.dataFileName = reading.args[static_cast<std::size_t>(reading.argIndex - 1)];
                fromCommandLine = true;
            }
            testExtension = false;
        }
        if (testExtension) {
            formatSwitch = FormatOfExtension(state, reading.dataFileName, formatSwitch);
        }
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
            return;
        }
        if (resolution.code == fixedio::NameCode::Resolved) {
            reading.dataFileName = resolution.path.string();
        }
        const std::string name = reading.dataFileName;
        // An SR4 or GSAS name need not exist itself: its pair is formed from it.
        const bool isPair = formatSwitch == 'f' || formatSwitch == 's' || formatSwitch == 'g';
        if (!pc.dos.FileExists(name) &&
            !(isPair && !ExistingFile(pc, BaseName(name) + ".dat").empty()) &&
            !(formatSwitch == 'g' && !ExistingFile(pc, WithExtensionLetter(name, 'p')).empty())) {
            if (fromCommandLine) {
                // The File menu opens without a plot; at a terminal this line says why.
                platform::Pc::FatalMessage("torvik: " + name + ": no such file");
            }
            reading.readFailed = true;
            reading.nameMissing = true;
            return;
        }
        TextLine(pc, "Reading...  " + NameCut(name, std::max<std::size_t>(name.size(), 32)));
        if (!IsRawFormat(formatSwitch)) {
            ReadPlotFile(pc, state, formatSwitch);
            return;
        }
        if (!ReadRawFile(pc, state, formatSwitch)) {
            return;
        }
        // The next argument follows; with none left the name stays, so that "reRead" reads
        // the last raw file again into its slot.
        if (reading.args.empty()) {
            return;
        }
        if (reading.argIndex >= static_cast<int>(reading.args.size())) {
            ++reading.argIndex;
            return;
        }
        reading.dataFileName.clear();
    }
}

Next ReadFromFileMenu(platform::Pc& pc, ViewerState& state, std::int16_t rememberedPlotCount) {
    EnterTextScreen(pc, state);
    std::string specification = "*.*";
    const std::string name = FilePicker(pc, state.devices, specification,
                                        state.reading.pickerSorted, state.reading.driveChoice);
    if (name.empty()) {
        state.main.plotCount = rememberedPlotCount;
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

// clang-format off
constexpr std::array<std::string_view, 9> kConfigLabels = {
    "1. DBWS plot file (PLOTINFO):",
    "2. DBWS raw data file:",
    "3. Multi-counter raw data file:",
    "4. RIET7/LHPM plot file:",
    "5. RIET7/SR4 fixed counting time:",
    "6. RIET7/SR4 variable counting time:",
    "7. RIET7/SR4 neutron data:",
    "8. GSAS files:",
    "9. FullProf file:",
};
// clang-format on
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

void DrawConfigurationValues(platform::Pc& pc, const ExtensionTable& table) {
    for (int entry = 1; entry <= 7; ++entry) {
        // Built piece by piece: "." + a string trips a false -Wrestrict of GCC 12 at -O3.
        std::string text(".");
        text.append(table.Entry(entry).View());
        WriteCells(pc, 60, entry + 3, text, kAttrRed);
    }
    WriteCells(pc, 60, 11, ".p?? & .r??", kAttrRed);
    WriteCells(pc, 60, 12, ".prf", kAttrRed);
    WriteCells(pc, 16, 13, "Select file format (2-7): ", kAttrGreen);
    WriteCells(pc, 16, 18, "0. Cut-off for peak intensity: ", kAttrGreen);
    WriteCells(pc, 61, 18, CutOffText(table.intensityCutOff), kAttrRed);
}

}  // namespace

void DrawExtensionConfiguration(platform::Pc& pc, const ExtensionTable& table) {
    ClearTextScreen(pc);
    HideTextCursor(pc);
    WriteCells(pc, 24, 2, "Filename extension configuration", kAttrGreen);
    for (std::size_t k = 0; k < kConfigLabels.size(); ++k) {
        WriteCells(pc, 16, 4 + static_cast<int>(k), kConfigLabels[k], kAttrCyan);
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
            // the digits shown; an empty or unreadable answer keeps the old cut-off.
            std::array<char, 8> text{};
            text.fill(' ');
            int width = 8;
            (void)TextEntry(pc, state.devices, 61, 18, text, width, 0, kAttrEditing, kAttrRed);
            float value = 0.0F;
            const fixedio::FieldResult result =
                fixedio::ReadReal(std::string_view(text.data(), text.size()), fixedio::F(8, 0),
                                  fixedio::Blanks::Ignore, value);
            if (result.IsOk() && !result.isBlank) {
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
