// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/config_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "fixedio/fixedio.h"
#include "platform/pc.h"
#include "viewer/core/input_services.h"

namespace viewer {

std::string ChooseProgramFilePath(std::string_view name,
                                  const std::string& programDirectory,
                                  bool isProgramDirectoryWritable,
                                  const std::string& userConfigDirectory) {
    const char separator = platform::DosFiles::Separator();
    if (!programDirectory.empty() && isProgramDirectoryWritable) {
        return programDirectory + separator + std::string(name);
    }
    if (!userConfigDirectory.empty()) {
        return userConfigDirectory + separator + "torvik" + separator + std::string(name);
    }
    return std::string(name);
}

std::string ProgramFilePath(platform::Pc& pc, std::string_view name) {
    const std::string programDirectory = pc.dos.ProgramDirectory();
    return ChooseProgramFilePath(
        name, programDirectory,
        !programDirectory.empty() && pc.dos.IsDirectoryWritable(programDirectory),
        pc.dos.UserConfigDirectory());
}

std::string ChooseConfigurationPath(std::string_view explicitPath,
                                    const std::string& userConfigDirectory) {
    if (!explicitPath.empty()) {
        return std::string(explicitPath);
    }
    const char separator = platform::DosFiles::Separator();
    if (!userConfigDirectory.empty()) {
        return userConfigDirectory + separator + "torvik" + separator + "torvik.cfg";
    }
    return "torvik.cfg";
}

std::string ConfigurationPath(platform::Pc& pc) {
    const char* explicitPath = std::getenv("TORVIK_CONFIG");
    return ChooseConfigurationPath(explicitPath != nullptr ? explicitPath : "",
                                   pc.dos.UserConfigDirectory());
}

namespace {

using fixedio::A;
using fixedio::F;
using fixedio::I;
using fixedio::X;

// The values of the record initialisers, one group of settings at a time, as a damaged file
// gets them from its first unreadable line on.
void DefaultGroupA(ViewerState& state) {
    const InputSettings input;
    state.input.anodeSymbol = input.anodeSymbol;
    state.input.keyDelay = input.keyDelay;
    state.input.cursorAccel = input.cursorAccel;
    state.input.accelFactor = input.accelFactor;
    state.input.cursorMaxSpeed = input.cursorMaxSpeed;
    const DisplayOptions display;
    state.display.sigmaHeight = display.sigmaHeight;
    state.display.obsStyle = display.obsStyle;
    state.display.lineSelection = display.lineSelection;
}

void DefaultGroupB(ViewerState& state) {
    state.colors = ColorSettings{};
}

void DefaultGroupC(ViewerState& state) {
    const PlotterProfile plotter;
    state.plotter.xAxisLength = plotter.xAxisLength;
    state.plotter.yAxisLength = plotter.yAxisLength;
    state.plotter.penWidth = plotter.penWidth;
    state.plotter.charHeight = plotter.charHeight;
    state.plotter.orientation[1] = 1;
    state.plotter.orientation[3] = 1;
    state.printers.Get(PrinterParameter::PrintPort, 1) = 5;
}

void DefaultGroupD(ViewerState& state) {
    state.printers.Get(PrinterParameter::PrintOrientation, 1) = 1;
}

void DefaultGroupE(ViewerState& state) {
    const PlotSettings plots;
    state.plots.plotType = plots.plotType;
    state.plots.plotColor = plots.plotColor;
}

void DefaultGroupF(ViewerState& state) {
    const ExtensionTable extensions;
    for (int k = 2; k <= 4; ++k) {
        state.extensions.Entry(k) = extensions.Entry(k);
    }
}

// The defaults from the group of the first line that could not be read (1..15) on.
void ApplyDefaultsFrom(ViewerState& state, int failedLine) {
    if (failedLine <= 3) {
        DefaultGroupA(state);
    }
    if (failedLine <= 5) {
        DefaultGroupB(state);
    }
    if (failedLine <= 10) {
        DefaultGroupC(state);
    }
    if (failedLine <= 12) {
        DefaultGroupD(state);
    }
    if (failedLine <= 13) {
        DefaultGroupE(state);
    }
    if (failedLine <= 14) {
        DefaultGroupF(state);
    }
}

// Reads line `lineNo` of the file with `read`; false when the file ended or a field could not
// be read (the fields before it keep what was read).
template <typename ReadLine>
bool ReadConfigLine(fixedio::LineCursor& lines, ReadLine&& read) {
    std::string_view line;
    if (!lines.Next(line)) {
        return false;
    }
    fixedio::FieldCursor in(line, lines.LineNo());
    read(in);
    return in.IsOk();
}

void AfterCursorLine(ViewerState& state) {
    InputSettings& in = state.input;
    in.mouseReverse = static_cast<std::int16_t>(in.mouseReverse % 2);
    SetReverseButtons(state.devices, in.mouseReverse);
    in.keyDelay = std::max<std::int16_t>(2, in.keyDelay);
    in.cursorAccel = std::max<std::int16_t>(2, in.cursorAccel);
    in.accelFactor = static_cast<float>(in.cursorAccel * in.cursorAccel) / 100.0F + 1.0F;
    in.cursorMaxSpeed = std::max<std::int16_t>(8, in.cursorMaxSpeed);
}

// A number outside what the program can use (a hand-edited or damaged file) gets the start
// value instead: these settings index tables of the screen (wavelengths, colours, curve styles)
// or divide, where no arithmetic of their own settles them.
void Bound(std::int16_t& value, int lowest, int highest, std::int16_t fallback) {
    if (value < lowest || value > highest) {
        value = fallback;
    }
}

void KeepUsable(ViewerState& state) {
    // The start values of the parts bounded here: a whole ViewerState would also allocate and
    // zero every pattern array, for nothing.
    struct {
        DisplayOptions display;
        ColorSettings colors;
        PhaseColors phaseColors;
        PlotSettings plots;
    } const start{};
    DisplayOptions& d = state.display;
    Bound(d.markerPosition, 0, 2, start.display.markerPosition);
    Bound(d.lineSelection, 1, 3, start.display.lineSelection);
    Bound(d.obsStyle, 0, 3, start.display.obsStyle);
    Bound(d.sigmaHeight, 0, 99, start.display.sigmaHeight);
    Bound(state.scan.lineIndex, 0, 3, 0);
    state.input.mouseReverse = static_cast<std::int16_t>(state.input.mouseReverse != 0 ? 1 : 0);
    SetReverseButtons(state.devices, state.input.mouseReverse);
    for (std::size_t k = 0; k < state.colors.color.size(); ++k) {
        Bound(state.colors.color[k], 0, 15, start.colors.color[k]);
    }
    for (std::size_t k = 0; k < state.phaseColors.color.size(); ++k) {
        Bound(state.phaseColors.color[k], 0, 15, start.phaseColors.color[k]);
    }
    // The page-profile selectors, orientations, output devices and the printer profiles are
    // kept as the file gives them: the dialogues and the screen dump bring any number into
    // their range by their own arithmetic (an output of 7 is 7 mod 6, LPT1), and an unknown
    // printer type prints nothing.
    for (int k = 1; k <= kMaxRawPlots; ++k) {
        Bound(state.plots.PlotType(k), 0, 3, start.plots.PlotType(k));
        Bound(state.plots.PlotColor(k), 0, 15, start.plots.PlotColor(k));
    }
}

}  // namespace

void ReadConfigurationText(std::string_view image, ViewerState& state) {
    ReadConfigurationLines(image, state);
    KeepUsable(state);
}

void ReadConfigurationLines(std::string_view image, ViewerState& state) {
    state.extensions.Entry(1).Assign("*");
    fixedio::LineCursor lines(image);
    int lineNo = 1;
    const auto fail = [&state](int failed) { ApplyDefaultsFrom(state, failed); };
    if (!ReadConfigLine(lines, [&](fixedio::FieldCursor& in) {
            in.Read(A(2), state.input.anodeSymbol.Span());
            in.Read(I(1), state.scan.lineIndex);
            in.Read(F(8, 5), state.scan.Wavelength(1));
        })) {
        return fail(lineNo);
    }
    if (state.input.anodeSymbol.IsBlank() && state.scan.Wavelength(1) == 0.0F) {
        state.input.anodeSymbol.Assign("Cu");
    }
    ++lineNo;
    if (!ReadConfigLine(lines, [&](fixedio::FieldCursor& in) {
            DisplayOptions& d = state.display;
            in.Read(I(1), d.markerPosition);
            in.Read(I(1), d.lineSelection);
            in.Read(I(1), d.obsStyle);
            in.Read(I(3), d.curveOffset);
            in.Read(I(2), d.sigmaHeight);
        })) {
        return fail(lineNo);
    }
    ++lineNo;
    if (!ReadConfigLine(lines, [&](fixedio::FieldCursor& in) {
            InputSettings& s = state.input;
            in.Read(I(1), s.mouseReverse);
            in.Read(I(3), s.keyDelay);
            in.Read(I(3), s.cursorAccel);
            in.Read(I(3), s.cursorMaxSpeed);
        })) {
        return fail(lineNo);
    }
    AfterCursorLine(state);
    ++lineNo;
    for (std::int16_t* colors : {state.colors.color.data(), state.phaseColors.color.data()}) {
        if (!ReadConfigLine(lines, [&](fixedio::FieldCursor& in) {
                for (int k = 0; k < 10; ++k) {
                    in.Read(I(2), colors[k]);  // NOLINT: ten colours in each record
                }
            })) {
            return fail(lineNo);
        }
        ++lineNo;
    }
    PlotterProfile& plotter = state.plotter;
    if (!ReadConfigLine(lines, [&](fixedio::FieldCursor& in) {
            in.Read(I(1), plotter.hpglProfile);
            in.Read(I(1), plotter.psProfile);
            in.Read(I(1), plotter.hpglOutput);
            in.Read(I(1), plotter.psOutput);
            in.Read(I(1), plotter.hpglDevice);
        })) {
        return fail(lineNo);
    }
    ++lineNo;
    for (std::size_t p = 0; p < kPlotterProfileCount; ++p) {
        if (!ReadConfigLine(lines, [&](fixedio::FieldCursor& in) {
                in.Read(I(2), plotter.orientation[p]);
                in.Read(F(5, 1), plotter.xAxisLength[p]);
                in.Read(F(5, 1), plotter.yAxisLength[p]);
                in.Read(F(5, 1), plotter.penWidth[p]);
                in.Read(F(5, 1), plotter.charHeight[p]);
                in.Read(F(5, 1), plotter.leftMargin[p]);
                in.Read(F(5, 1), plotter.bottomMargin[p]);
            })) {
            return fail(lineNo);
        }
        ++lineNo;
    }
    for (int profile = 0; profile < 2; ++profile) {
        if (!ReadConfigLine(lines, [&](fixedio::FieldCursor& in) {
                for (int k = 0; k < kPrinterParameterCount; ++k) {
                    in.Read(I(2), state.printers.Get(static_cast<PrinterParameter>(k), profile));
                }
            })) {
            return fail(lineNo);
        }
        ++lineNo;
    }
    if (!ReadConfigLine(lines, [&](fixedio::FieldCursor& in) {
            for (int k = 1; k <= kMaxRawPlots; ++k) {
                in.Read(I(2), state.plots.PlotType(k));
            }
            for (int k = 1; k <= kMaxRawPlots; ++k) {
                in.Read(I(2), state.plots.PlotColor(k));
            }
        })) {
        return fail(lineNo);
    }
    ++lineNo;
    if (!ReadConfigLine(lines, [&](fixedio::FieldCursor& in) {
            for (int k = 2; k <= kExtensionCount; ++k) {
                in.Read(A(3), state.extensions.Entry(k).Span());
                in.Skip(X(1));
            }
        })) {
        return fail(lineNo);
    }
    ++lineNo;
    if (!ReadConfigLine(lines, [&](fixedio::FieldCursor& in) {
            float cutOff = state.extensions.intensityCutOff;
            in.Read(F(8, 0), cutOff);
            if (in.IsOk() && std::isfinite(cutOff)) {
                state.extensions.intensityCutOff = cutOff;
            }
        })) {
        return;  // the cut-off keeps its value
    }
    state.display.lineSelection = std::max<std::int16_t>(1, state.display.lineSelection);
}

std::string ConfigurationText(const ViewerState& state) {
    std::string out;
    const auto end = [&out](std::string_view comment = {}) {
        out += comment;
        out += "\r\n";
    };
    const auto i = [&out](int width, long value) { (void)fixedio::WriteInt(out, I(width), value); };
    const auto f = [&out](int width, int decimals, float value) {
        (void)fixedio::WriteReal(out, F(width, decimals), value);
    };
    out += state.input.anodeSymbol.View();
    i(1, state.scan.lineIndex);
    f(8, 5, state.scan.Wavelength(1));
    end();
    const DisplayOptions& d = state.display;
    i(1, d.markerPosition);
    i(1, d.lineSelection);
    i(1, d.obsStyle);
    i(3, d.curveOffset);
    i(2, d.sigmaHeight);
    end();
    const InputSettings& s = state.input;
    i(1, s.mouseReverse);
    i(3, s.keyDelay);
    i(3, s.cursorAccel);
    i(3, s.cursorMaxSpeed);
    end("\t\t\t\t' cursor");
    for (const std::int16_t c : state.colors.color) {
        i(2, c);
    }
    end("\t\t\t' plot colors");
    for (const std::int16_t c : state.phaseColors.color) {
        i(2, c);
    }
    end("\t\t\t' background & single phase colors");
    const PlotterProfile& p = state.plotter;
    i(1, p.hpglProfile);
    i(1, p.psProfile);
    i(1, p.hpglOutput);
    i(1, p.psOutput);
    i(1, p.hpglDevice);
    end("\t\t\t\t\t' plotter & postscript");
    for (std::size_t k = 0; k < kPlotterProfileCount; ++k) {
        i(2, p.orientation[k]);
        f(5, 1, p.xAxisLength[k]);
        f(5, 1, p.yAxisLength[k]);
        f(5, 1, p.penWidth[k]);
        f(5, 1, p.charHeight[k]);
        f(5, 1, p.leftMargin[k]);
        f(5, 1, p.bottomMargin[k]);
        end();
    }
    for (int profile = 0; profile < 2; ++profile) {
        for (int k = 0; k < kPrinterParameterCount; ++k) {
            i(2, state.printers.Get(static_cast<PrinterParameter>(k), profile));
        }
        end(profile == 0 ? "\t\t\t' printer" : "");
    }
    for (int k = 1; k <= kMaxRawPlots; ++k) {
        i(2, state.plots.PlotType(k));
    }
    for (int k = 1; k <= kMaxRawPlots; ++k) {
        i(2, state.plots.PlotColor(k));
    }
    end("\t\t\t' pattern type & color");
    for (int k = 2; k <= kExtensionCount; ++k) {
        out += state.extensions.Entry(k).View();
        out += ' ';
    }
    end();
    const float cutOff = state.extensions.intensityCutOff;
    // Written as a whole number, truncated; one that no I8 field holds comes out as asterisks,
    // which the next start reads as a damaged last line and so keeps the cut-off it had.
    i(8, std::isfinite(cutOff) && std::fabs(cutOff) < 1.0e9F ? fixedio::Int32(cutOff) : 1000000000L);
    end();
    return out;
}

void ReadConfiguration(platform::Pc& pc, ViewerState& state) {
    std::string image;
    int systemError = 0;
    // The 15 lines take a few hundred bytes: of a file that grew (lines added by hand, a log
    // appended to it) only the beginning is read, which holds them.
    constexpr std::size_t kMaxBytes = std::size_t{1} << 16;
    if (fixedio::ReadFileStart(ConfigurationPath(pc), image, systemError, kMaxBytes) !=
        fixedio::FileReadCode::Ok) {
        image.clear();  // a missing or unreadable file gives the defaults
    }
    ReadConfigurationText(image, state);
}

namespace {

// Makes `folder` and the folders above it that are missing. Settings are private: every folder
// made here is for its owner alone (0700), as the XDG rules ask of a new settings folder.
bool MakeFolders(const std::filesystem::path& folder, std::error_code& error) {
    if (std::filesystem::is_directory(folder, error)) {
        return true;
    }
    if (folder.has_parent_path() && folder.parent_path() != folder &&
        !MakeFolders(folder.parent_path(), error)) {
        return false;
    }
    if (!std::filesystem::create_directory(folder, error)) {
        return !error && std::filesystem::is_directory(folder, error);
    }
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
    return !error;
}

}  // namespace

bool WriteConfiguration(platform::Pc& pc, const ViewerState& state) {
    const std::filesystem::path path = ConfigurationPath(pc);
    std::error_code error;
    const std::filesystem::path shown = std::filesystem::absolute(path, error);
    const std::string name = error ? path.string() : shown.string();
    const auto notKept = [&name](const std::string& why) {
        platform::Pc::ErrorLine("torvik: the preferences of this run were not saved: " + name +
                                " " + why);
        return false;
    };
    // A file the user made read-only keeps its bytes and its mode: the replacing rename would
    // get past its permissions.
    if (fixedio::IsReadOnlyFile(path)) {
        return notKept("is read-only");
    }
    if (path.has_parent_path() && !MakeFolders(path.parent_path(), error)) {
        return notKept("cannot be made: its folder " + path.parent_path().string() + ": " +
                       error.message());
    }
    // Whole or not at all: a failure keeps the old file.
    const fixedio::WriteResult result = fixedio::ReplaceFile(path, ConfigurationText(state));
    if (!result.IsOk()) {
        return notKept("cannot be written: " +
                       std::error_code(result.systemError, std::generic_category()).message());
    }
    return true;
}

}  // namespace viewer
