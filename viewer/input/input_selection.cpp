#include "viewer/input/input_selection.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "fixedio/files.h"
#include "platform/dos_files.h"
#include "platform/pc.h"
#include "viewer/core/entry_fields.h"
#include "viewer/core/input_services.h"
#include "viewer/core/state.h"
#include "viewer/core/text_services.h"
#include "viewer/input/dbws_plot_reader.h"

namespace viewer {

namespace {

// clang-format off
constexpr std::array<std::string_view, 14> kUsage = {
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

void WaitForKey(platform::Pc& pc, ViewerState& state) {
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
    return code;
}

void ReadDataFile(platform::Pc& pc, ViewerState& state) {
    ReadingState& reading = state.reading;
    char formatSwitch = ' ';
    bool testExtension = true;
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
        }
    }
    if (testExtension && IsSwitch(reading.dataFileName)) {
        formatSwitch = reading.dataFileName.size() > 1 ? reading.dataFileName[1] : ' ';
        if (formatSwitch == 'h' || formatSwitch == '?') {
            PrintUsageAndEnd(pc);
        }
        ++reading.argIndex;
        if (reading.argIndex <= static_cast<int>(reading.args.size())) {
            reading.dataFileName = reading.args[static_cast<std::size_t>(reading.argIndex - 1)];
        }
        testExtension = false;
    }
    if (testExtension) {
        formatSwitch = FormatOfExtension(state, reading.dataFileName, formatSwitch);
    }
    const std::string& name = reading.dataFileName;
    if (!pc.dos.FileExists(name)) {
        return;
    }
    std::string shown = name;
    if (shown.size() < 32) {
        shown.resize(32, ' ');
    }
    TextLine(pc, "Reading...  " + shown);

    if (formatSwitch != ' ') {
        // The readers of the other formats are not part of this program yet.
        TextLine(pc, " Unknown file format");
        WaitForKey(pc, state);
        return;
    }
    std::string bytes;
    if (!LoadFile(name, bytes)) {
        TextLine(pc, " File reading error: " + name);
        WaitForKey(pc, state);
        return;
    }
    ReportLines report;
    const std::string companion = DbwsCompanionName(name);
    const fixedio::ReadStatus status = ReadDbwsPlotFile(bytes, name, pc.dos.FileExists(companion),
                                                        state, reading.reflectionCount, report);
    for (const std::string& line : report) {
        TextLine(pc, line);
    }
    if (status.code == fixedio::ReadCode::NotRecognised) {
        TextLine(pc, " Unknown file format");
        WaitForKey(pc, state);
        return;
    }
    if (!status.IsOk()) {
        TextLine(pc, " File reading error: " + name);
        TextLine(pc, " line " + std::to_string(status.line) + ": " + status.detail);
        WaitForKey(pc, state);
    }
}

Next ReadFromFileMenu(platform::Pc& pc, ViewerState& state) {
    pc.SetVideoMode(platform::VideoMode::Text);
    ClearTextScreen(pc);
    WriteCells(pc, 2, 2, "File name:", 10);
    std::array<char, 60> text{};
    text.fill(' ');
    int width = static_cast<int>(text.size());
    const bool accepted = TextEntry(pc, state.devices, 13, 2, text, width, 0, 112, 12);
    std::string name(text.data(), text.size());
    name.erase(name.find_last_not_of(' ') + 1);
    name.erase(0, std::min(name.size(), name.find_first_not_of(' ')));
    if (!accepted || name.empty()) {
        return Next::Reload;
    }
    ClearTextScreen(pc);
    SetTextCursor(pc, 0, 0);
    const std::string previous = state.reading.dataFileName;
    state.reading.dataFileName = name;
    if (!pc.dos.FileExists(name)) {
        state.reading.dataFileName = previous;
    }
    return Next::Reload;
}

Next RereadFile(platform::Pc& pc, ViewerState& state) {
    (void)state;
    pc.SetVideoMode(platform::VideoMode::Text);
    ClearTextScreen(pc);
    SetTextCursor(pc, 0, 0);
    return Next::Reload;
}

}  // namespace viewer
