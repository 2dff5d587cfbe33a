// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/app/export.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

#include "fixedio/files.h"
#include "platform/pc.h"
#include "platform/render.h"
#include "platform/svg_drawing.h"
#include "viewer/app/main_loop.h"
#include "viewer/app/reading_options.h"
#include "viewer/core/menu.h"
#include "viewer/core/state.h"
#include "viewer/core/text_services.h"
#include "viewer/display/cursor.h"
#include "viewer/display/plot_drawing.h"
#include "viewer/display/zoom.h"
#include "viewer/hardcopy/hpgl.h"
#include "viewer/hardcopy/plot_dialog.h"
#include "viewer/hardcopy/postscript.h"
#include "viewer/input/file_formats.h"
#include "viewer/input/input_selection.h"

namespace viewer {

namespace {

namespace fs = std::filesystem;

// The --scale factor is a whole number from 1 up to this; it is handed to the PNG and SVG writers.
constexpr int kLargestScale = 8;
// The limits "New plot limits:" takes for a typed angle.
constexpr float kLargestAngle = 999999.0F;

// Appended to each option error that RunExport reports; the reading options it lists go to
// TakeReadingOptions before ParseExportOptions sees the arguments.
constexpr std::string_view kUsageLine =
    "usage: torvik --export OUT [--video vga|ega|herc] [--window A:B] [--scale N] "
    "[--format png|svg|eps|hpgl] [--max-points N] [--wavelength L | --anode A] [--scan N] "
    "[--bank N] [switch] FILE...";

// Case-insensitive through Lower, with ps and hgl as second names for EPS and HP-GL; it serves
// both --format and the output's extension, so OUT.PS is written as EPS.
bool FormatOfName(std::string_view name, ExportFormat& format) {
    static const std::map<std::string, ExportFormat> kNames = {
        {"png", ExportFormat::Png}, {"svg", ExportFormat::Svg},  {"eps", ExportFormat::Eps},
        {"ps", ExportFormat::Eps},  {"hpgl", ExportFormat::Hpgl}, {"hgl", ExportFormat::Hpgl}};
    const auto it = kNames.find(Lower(name));
    if (it == kNames.end()) {
        return false;
    }
    format = it->second;
    return true;
}

// The extension a folder-mode output gets; the second names map back to these, so an HP-GL output
// is always named .hpgl.
std::string_view ExtensionOf(ExportFormat format) {
    switch (format) {
        case ExportFormat::Svg:
            return ".svg";
        case ExportFormat::Eps:
            return ".eps";
        case ExportFormat::Hpgl:
            return ".hpgl";
        case ExportFormat::Png:
            break;
    }
    return ".png";
}

bool ParseFloat(std::string_view text, float& value) {
    // The whole text must be one finite number: "12.5x", an empty text and "inf" all fail.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() &&
           std::isfinite(value);
}

bool ParseWindow(std::string_view text, ExportOptions& options) {
    // Split at the first colon, so "-5:40" gives -5 and 40, while "1:2:3" fails because "2:3" is
    // not one number; the caller checks the order.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    return ParseFloat(text.substr(0, colon), options.windowStart) &&
           ParseFloat(text.substr(colon + 1), options.windowEnd);
}

// "-x" or, as on DOS, "/x": a format switch of the viewer's command line.
bool IsSwitch(std::string_view arg) {
    return arg.size() == 2 && (arg[0] == '-' || arg[0] == '/');
}

bool IsKnownSwitch(std::string_view arg) {
    // Called only after IsSwitch, so arg[1] exists; a blank letter is refused before the table of
    // formats is asked.
    return arg[1] != ' ' && FormatOfCode(arg[1]) != nullptr;
}

bool FolderIsWritable(const fs::path& folder, std::string& error) {
    // An empty folder, such as the parent of a bare file name, stands for the current one.
    const fs::path shown = folder.empty() ? fs::path(".") : folder;
    std::error_code ec;
    if (!fs::is_directory(shown, ec)) {
        error = "the folder " + shown.string() + " does not exist";
        return false;
    }
    // Only a file made there tells (permissions, a read-only mount, a full inode table).
    std::string probe = (shown / ".torvik-export-XXXXXX").string();
    // mkstemp fills in the XXXXXX inside probe and creates the file, so the name unlinked below is
    // the one actually made.
    const int fd = mkstemp(probe.data());
    if (fd < 0) {
        error = "the folder " + shown.string() + " cannot be written: " + std::strerror(errno);
        return false;
    }
    close(fd);
    unlink(probe.c_str());
    return true;
}

// The output for an input in folder mode: the input's name with the format's extension.
std::string OutputNameFor(const std::string& folder, const std::string& input, ExportFormat format) {
    const fs::path name = fs::path(input).filename();
    // The input's stem takes the format's extension: "data/run1.xy" into "out/" as SVG gives
    // "out/run1.svg", and "plotinfo", with no extension, becomes "plotinfo.png".
    fs::path out = name.has_extension() && name.stem() != "" ? name.stem() : name;
    out += std::string(ExtensionOf(format));
    return (fs::path(folder) / out).string();
}

}  // namespace

bool ParseExportOptions(const std::vector<std::string>& args,
                        ExportOptions& options,
                        std::string& error) {
    // Two passes: the first sorts arguments into named options and inputs, the second checks the
    // options and groups the inputs.
    std::map<std::string, std::string> values;
    std::vector<std::string> inputs;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Anything not starting with "--", and a bare "--", is an input, so "-x" and "/x" switches
        // land here too.
        if (arg.rfind("--", 0) != 0 || arg.size() == 2) {
            inputs.push_back(arg);
            continue;
        }
        std::string name = arg;
        std::string value;
        bool hasValue = false;
        // Both --name=value and --name value are taken.
        if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        if (name != "--export" && name != "--video" && name != "--window" && name != "--scale" &&
            name != "--format") {
            error = "unknown option " + name;
            return false;
        }
        if (!hasValue) {
            // The next argument is the value whatever it looks like: "--export --video" sets the
            // output name to "--video".
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return false;
            }
            value = args[++i];
        }
        // A repeat is refused even when the two spellings differ, as with --video=vga then --video
        // ega.
        if (values.count(name) != 0) {
            error = name + " is given twice";
            return false;
        }
        values[name] = value;
    }

    // operator[] yields an empty text when --export was not given, which this check turns into an
    // error.
    options.out = values["--export"];
    if (options.out.empty()) {
        error = "--export needs the name of the file to write";
        return false;
    }
    if (const auto it = values.find("--video"); it != values.end()) {
        // Stored lower-cased, so VGA is taken as vga.
        options.video = Lower(it->second);
        if (options.video != "vga" && options.video != "ega" && options.video != "herc") {
            error = "--video must be vga, ega or herc, not \"" + it->second + "\"";
            return false;
        }
    }
    if (const auto it = values.find("--window"); it != values.end()) {
        options.hasWindow = true;
        if (!ParseWindow(it->second, options)) {
            error = "--window must be two angles A:B, not \"" + it->second + "\"";
            return false;
        }
        // As the plot limits typed on the screen: more than a degree wide, in the typed range.
        if (!(options.windowEnd > options.windowStart + 1.0F) ||
            options.windowStart <= -kLargestAngle || options.windowEnd >= kLargestAngle) {
            // Fails unless the end exceeds the start by more than 1 (10:11 fails, 10:11.5 passes)
            // and both lie strictly between -999999 and 999999.
            error = "--window " + it->second +
                    ": the end must lie more than 1 degree above the start";
            return false;
        }
    }
    if (const auto it = values.find("--scale"); it != values.end()) {
        const std::string& text = it->second;
        // A whole number only: "3.0" stops at the point and fails, as do 0 and 9.
        const auto result = std::from_chars(text.data(), text.data() + text.size(), options.scale);
        if (result.ec != std::errc() || result.ptr != text.data() + text.size() ||
            options.scale < 1 || options.scale > kLargestScale) {
            error = "--scale must be a whole number from 1 to " + std::to_string(kLargestScale) +
                    ", not \"" + text + "\"";
            return false;
        }
    }
    bool hasFormat = false;
    // PNG unless --format says otherwise; in file mode the name's extension decides, and this only
    // has to agree with it.
    ExportFormat chosen = ExportFormat::Png;
    if (const auto it = values.find("--format"); it != values.end()) {
        if (!FormatOfName(it->second, chosen)) {
            error = "--format must be png, svg, eps or hpgl, not \"" + it->second + "\"";
            return false;
        }
        hasFormat = true;
    }

    std::error_code ec;
    // Folder mode when the name ends in a slash or is an existing folder; out is not empty here,
    // so back() is defined. A slash after a missing folder fails in FolderIsWritable.
    options.toFolder = options.out.back() == '/' || fs::is_directory(options.out, ec);
    if (options.toFolder) {
        options.format = chosen;
        if (!FolderIsWritable(fs::path(options.out), error)) {
            return false;
        }
    } else {
        // The extension decides: "plot.PNG" is PNG, while "plot" and "plot." give fewer than two
        // characters and fail.
        const std::string extension = fs::path(options.out).extension().string();
        if (extension.size() < 2 || !FormatOfName(extension.substr(1), options.format)) {
            error = "cannot tell the format of " + options.out +
                    ": name it .png, .svg, .eps or .hpgl";
            return false;
        }
        // "--format ps" with out.eps passes, since both name EPS; "--format svg" with out.png
        // fails.
        if (hasFormat && chosen != options.format) {
            error = "--format " + values["--format"] + " does not agree with " + options.out;
            return false;
        }
        // The parent of "plot.png" is empty, so the current folder is checked.
        if (!FolderIsWritable(fs::path(options.out).parent_path(), error)) {
            return false;
        }
    }

    // The inputs: a switch belongs to the file after it.
    std::vector<std::vector<std::string>> groups;
    // "a -x b c" gives the groups {a}, {-x, b} and {c}; a switch's file is consumed with it.
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::string& arg = inputs[i];
        if (IsSwitch(arg)) {
            if (!IsKnownSwitch(arg)) {
                error = "unknown format switch " + arg;
                return false;
            }
            // A switch at the end, or one followed by another switch, has no file to go with.
            if (i + 1 >= inputs.size() || IsSwitch(inputs[i + 1])) {
                error = "the switch " + arg + " needs a file after it";
                return false;
            }
            groups.push_back({arg, inputs[i + 1]});
            ++i;
        } else {
            groups.push_back({arg});
        }
    }
    if (groups.empty()) {
        groups.push_back({});  // the viewer's own default: plotinfo
    }
    options.plots.clear();
    options.outputs.clear();
    // File mode: all groups become one argument list, so every input goes into the one figure.
    if (!options.toFolder) {
        std::vector<std::string> all;
        for (const auto& group : groups) {
            all.insert(all.end(), group.begin(), group.end());
        }
        options.plots.push_back(all);
        options.outputs.push_back(options.out);
        return true;
    }
    // Maps each output to the input that claimed it, so "a/run.xy" and "b/run.dat" both becoming
    // run.png is caught.
    std::map<std::string, std::string> taken;
    for (const auto& group : groups) {
        // A group's last element is its file, not its switch; the empty default group is named
        // plotinfo.
        const std::string input = group.empty() ? std::string("plotinfo") : group.back();
        const std::string out = OutputNameFor(options.out, input, options.format);
        if (const auto it = taken.find(out); it != taken.end()) {
            error = it->second + " and " + input + " would both be written to " + out;
            return false;
        }
        taken[out] = input;
        options.plots.push_back(group);
        options.outputs.push_back(out);
    }
    return true;
}

namespace {

void Say(std::string_view message) {
    platform::Pc::FatalMessage("torvik: " + std::string(message));
}

// What the reads said, for standard error: every report line and failure, each whole.
int EchoReport(const ReadingState& reading) {
    // Returns the count, so the caller can tell whether anything was said at all.
    for (const std::string& message : reading.messages) {
        Say(message);
    }
    return static_cast<int>(reading.messages.size());
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
    // Figures are made again at will: atomic, without the two flushes to the disk that would
    // be most of the run's time.
    const fixedio::WriteResult result =
        fixedio::ReplaceFile(path, bytes, fixedio::Durability::Atomic);
    // On failure, the system error number is turned into text for the message.
    if (!result.IsOk()) {
        Say("cannot write " + path + ": " + std::strerror(result.systemError));
        return false;
    }
    return true;
}

bool ExportPlot(platform::Pc& pc,
                ViewerState& state,
                const ExportOptions& options,
                const std::string& out) {
    // The window replaces the full-scale limits before ApplyFullScale and the first draw.
    if (options.hasWindow) {
        state.full.fullStart = options.windowStart;
        state.full.fullEnd = options.windowEnd;
        ApplyFullScale(state);
    }
    platform::SvgDrawing svg;
    // The SVG recorder listens only while the plot, menu bar and status line are drawn; the cursor
    // and readout drawn after it is detached reach the PNG screen but not the SVG.
    if (options.format == ExportFormat::Svg) {
        pc.video.SetRecorder(&svg);
    }
    RedrawPlot(pc, state);
    DrawMenuBar(pc, state);
    DrawMainStatusLine(pc, state);
    pc.video.SetRecorder(nullptr);
    // The screen as it waits for the first command, the cursor in its place.
    float intensity = 0.0F;
    CursorDisplay(pc, state, kCursorToggle, state.main.cursorX, state.main.cursorY);
    // The readout's intensity comes back through this variable and is not used further.
    CursorReadout(pc, state, state.main.cursorX, state.main.cursorY, intensity);
    switch (options.format) {
        case ExportFormat::Png: {
            std::string error;
            if (!platform::WriteScreenPng(out, pc.CurrentScreen(), options.scale, error)) {
                Say("cannot write " + out + ": " + error);
                return false;
            }
            return true;
        }
        case ExportFormat::Svg:
            return WriteBytes(out, svg.Document(pc.video.Width(), pc.video.Height(), options.scale,
                                                pc.video.Palette(), pc.video.NumColors()));
        case ExportFormat::Eps: {
            // EPS and HP-GL are built from the state, not the screen, with label steps settled for
            // the output kind.
            const LabelSteps steps = SettlePlotProfile(state, PlotOutputKind::PostScript);
            return WriteBytes(out, WritePostScript(state, steps.angleStep, steps.intensityStep));
        }
        case ExportFormat::Hpgl: {
            const LabelSteps steps = SettlePlotProfile(state, PlotOutputKind::Hpgl);
            return WriteBytes(out, WriteHpgl(state, steps.angleStep, steps.intensityStep));
        }
    }
    // Reached only by a value outside the four formats.
    return false;
}

}  // namespace

bool LoadPlotUnattended(platform::Pc& pc,
              ViewerState& state,
              const ReadingOptions& options,
              const std::vector<std::string>& args) {
    // The arguments and the unattended flag are set before StartViewer; a non-zero result from it
    // fails this plot.
    state.reading.args = args;
    state.reading.unattended = true;
    if (StartViewer(pc, state) != 0) {
        return false;
    }
    // After the preferences are read: the options outweigh them for this run.
    ApplyReadingOptions(options, true, state);
    ClearTextScreen(pc);
    pc.text.SetCursor(0, 0);
    ReadDataFile(pc, state);
    const ReadingState& reading = state.reading;
    // Arguments left after the read mean it stopped early; when the read otherwise succeeded, that
    // is the four-pattern limit named below.
    const bool unread = reading.argIndex < static_cast<int>(reading.args.size());
    if (reading.readFailed || state.main.plotCount == kNothingLoaded || unread) {
        const int said = EchoReport(reading);
        // After the echoed messages, the leftover file is named; or, when nothing was echoed and
        // the name was not missing, a generic line names the last argument or plotinfo.
        if (unread && !reading.readFailed && state.main.plotCount != kNothingLoaded) {
            Say(reading.args[static_cast<std::size_t>(reading.argIndex)] +
                ": not read (a plot holds at most 4 raw patterns)");
        } else if (said == 0 && !reading.nameMissing) {
            Say((args.empty() ? std::string("plotinfo") : args.back()) + ": could not be read");
        }
        return false;
    }
    // ShowLoadedData returning 0 marks the plot ready for export.
    return ShowLoadedData(pc, state) == 0;
}

int RunExport(const std::vector<std::string>& arguments, std::string_view programPath) {
    ExportOptions options;
    std::string error;
    std::vector<std::string> args = arguments;
    ReadingOptions reading;
    // The reading options are taken from a copy of the arguments first, then ParseExportOptions
    // reads the same copy.
    if (!TakeReadingOptions(args, reading, error) || !ParseExportOptions(args, options, error)) {
        Say(error + " (" + std::string(kUsageLine) + ")");
        return kExportBadOptions;
    }
    platform::PcOptions pcOptions;
    // A headless display with no script and no input, at the chosen video standard.
    pcOptions.backend = "headless";
    pcOptions.scriptText = std::string();  // no script: nothing is asked
    pcOptions.readsInput = false;
    pcOptions.video = options.video;
    pcOptions.programPath = std::string(programPath);
    int status = 0;
    std::unique_ptr<platform::Pc> pc = platform::Pc::Create(pcOptions, error, status);
    if (!pc) {
        Say(error);
        return kExportBadOptions;
    }
    // Stays kExportWritten only if every plot loads and is written.
    int result = kExportWritten;
    for (std::size_t i = 0; i < options.plots.size(); ++i) {
        // The state holds the whole data set (several hundred kilobytes): never on the stack.
        auto state = std::make_unique<ViewerState>();
        // Each load starts in text mode, whatever mode the previous export left.
        pc->SetVideoMode(platform::VideoMode::Text);
        if (!LoadPlotUnattended(*pc, *state, reading, options.plots[i]) ||
            !ExportPlot(*pc, *state, options, options.outputs[i])) {
            // One failed plot marks the run as failed, but the remaining plots are still tried.
            result = kExportReadFailed;
        }
    }
    return result;
}

}  // namespace viewer
