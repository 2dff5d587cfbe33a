// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/app/figure.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>
#include <thread>

#include "fixedio/files.h"
#include "platform/pc.h"
#include "platform/window_module.h"
#include "viewer/app/export.h"
#include "viewer/app/reading_options.h"
#include "viewer/core/state.h"

namespace viewer {

namespace {

namespace fs = std::filesystem;

// Range for --dpi in TakeValue. ParseFigureOptions checks a PNG's pixel count separately, so a dpi
// inside this range can still be refused there.
constexpr int kLargestDpi = 2400;
constexpr int kSmallestDpi = 10;
// Range for --font-size in points. The error text in TakeValue spells out 2 and 72 by hand, so
// that message must change along with these.
constexpr double kSmallestFontPt = 2.0;
constexpr double kLargestFontPt = 72.0;

// RunFigure adds this in parentheses to every option error, so it should name the same options
// that IsFlag and IsValueOption accept.
constexpr std::string_view kUsageLine =
    "usage: torvik --figure OUT.pdf|svg|eps|png [--size WxH{mm|cm|in}] [--dpi N] "
    "[--font-size PT] [--title TEXT|file] [--x 2theta|d|q] [--y linear|sqrt|log] "
    "[--window A:B] [--legend] [--mono] [--wavelength L | --anode A] [switch] FILE...";

// Succeeds only when from_chars uses up the whole text and the result is finite. "12x", an empty
// string, and text with a leading '+' or spaces all fail. A spelled-out infinity or NaN parses but
// is refused by the isfinite test.
bool ParseNumber(std::string_view text, double& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() &&
           std::isfinite(value);
}

// Every message of a figure run goes through here, so they all carry the same "torvik: " prefix.
void Say(std::string_view message) {
    platform::Pc::FatalMessage("torvik: " + std::string(message));
}

// The extension is lowered first, so "Fig.PNG" gives Png. Only the last extension counts:
// "fig.pdf.gz" looks up ".gz" and is refused, as is a name with no extension.
bool FormatOfOut(const std::string& out, FigureFormat& format) {
    static const std::map<std::string, FigureFormat> kExtensions = {{".pdf", FigureFormat::Pdf},
                                                                    {".svg", FigureFormat::Svg},
                                                                    {".eps", FigureFormat::Eps},
                                                                    {".png", FigureFormat::Png}};
    const auto it = kExtensions.find(Lower(fs::path(out).extension().string()));
    if (it == kExtensions.end()) {
        return false;
    }
    format = it->second;
    return true;
}

// Options that take no value.
bool IsFlag(std::string_view name) {
    return name == "--legend" || name == "--mono";
}

// These names go through OptionValue and then TakeValue; a name that is neither here nor a flag is
// an unknown option. TakeValue has no final else, so a name added here without its own branch
// there is accepted and ignored.
bool IsValueOption(std::string_view name) {
    static constexpr std::string_view kNames[] = {"--figure", "--size", "--dpi", "--font-size",
                                                  "--title",  "--x",    "--y",   "--window"};
    return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// Stores one option's value in `options` after checking it. On a bad value it returns false with a
// one-line `error` that names the option and quotes the value.
bool TakeValue(const std::string& name,
               const std::string& value,
               FigureOptions& options,
               std::string& error) {
    FigureStyle& style = options.style;
    if (name == "--figure") {
        options.out = value;
    } else if (name == "--size") {
        // ParseFigureSize sets both the width and the height in points, and writes its own error.
        return ParseFigureSize(value, style.widthPt, style.heightPt, error);
    } else if (name == "--dpi") {
        double dpi = 0.0;
        // The value is parsed as a double so that "300.5" fails the floor comparison instead of
        // being cut down to 300.
        if (!ParseNumber(value, dpi) || dpi != std::floor(dpi) || dpi < kSmallestDpi ||
            dpi > kLargestDpi) {
            error = "--dpi must be a whole number from " + std::to_string(kSmallestDpi) + " to " +
                    std::to_string(kLargestDpi) + ", not \"" + value + "\"";
            return false;
        }
        style.dpi = static_cast<int>(dpi);
    } else if (name == "--font-size") {
        // Fractional sizes such as 9.5 are allowed. The parse writes straight into fontPt, and a
        // value out of range still fails the whole parse.
        if (!ParseNumber(value, style.fontPt) || style.fontPt < kSmallestFontPt ||
            style.fontPt > kLargestFontPt) {
            error = "--font-size must be a size in points from 2 to 72, not \"" + value + "\"";
            return false;
        }
    } else if (name == "--title") {
        // Only the exact, case-sensitive text "file" takes the title from the data file through
        // FileTitle in DataOf. Any other text, "File" included, is used as it stands.
        options.titleFromFile = value == "file";
        options.title = options.titleFromFile ? "" : value;
    } else if (name == "--x") {
        const std::string x = Lower(value);
        if (x == "2theta" || x == "tth" || x == "2th") {
            options.x = XQuantity::TwoTheta;
        } else if (x == "d") {
            options.x = XQuantity::D;
        } else if (x == "q") {
            options.x = XQuantity::Q;
        } else {
            error = "--x must be 2theta, d or q, not \"" + value + "\"";
            return false;
        }
    } else if (name == "--y") {
        const std::string y = Lower(value);
        if (y == "linear") {
            style.yScale = YScale::Linear;
        } else if (y == "sqrt") {
            style.yScale = YScale::Sqrt;
        } else if (y == "log") {
            style.yScale = YScale::Log;
        } else {
            error = "--y must be linear, sqrt or log, not \"" + value + "\"";
            return false;
        }
    } else if (name == "--window") {
        // The value is split at the first colon: "10:80" gives 10 and 80. "80:10" and "10:10" fail
        // the strict comparison. Negative bounds parse here; ParseFigureOptions refuses them later
        // for d and Q.
        const std::size_t colon = value.find(':');
        if (colon == std::string::npos ||
            !ParseNumber(std::string_view(value).substr(0, colon), style.windowLow) ||
            !ParseNumber(std::string_view(value).substr(colon + 1), style.windowHigh) ||
            !(style.windowHigh > style.windowLow)) {
            error = "--window must be A:B with A below B, not \"" + value + "\"";
            return false;
        }
        style.hasWindow = true;
    }
    return true;
}

// The wavelength that turns 2-theta into d or Q: K-alpha1 where there is one.
double ConversionWavelength(const ViewerState& state) {
    // A zero or negative Wavelength(2) falls back to the wavelength in use.
    const double alpha1 = state.scan.Wavelength(2);
    return alpha1 > 0.0 ? alpha1 : state.scan.WavelengthInUse();
}

// The curve of a refinement: x for every point from the grid, converted.
void AddGridCurve(const ViewerState& state,
                  const std::vector<std::pair<const Curve*, std::vector<double>*>>& curves,
                  XQuantity quantity,
                  double wavelength,
                  std::vector<double>& x) {
    const ScanInfo& scan = state.scan;
    const int last = LastIndexOf(state.pattern.yObs, scan.lastPoint);
    // Point i lies at twoThetaMin + i*stepWidth: with 10 and 0.02, i = 100 is at 12. A point whose
    // conversion is not finite is dropped from x and from every curve together, so all the vectors
    // stay the same length.
    for (int i = 0; i <= last; ++i) {
        const double t = static_cast<double>(scan.twoThetaMin) +
                         static_cast<double>(i) * static_cast<double>(scan.stepWidth);
        const double v = ConvertTwoTheta(t, quantity, wavelength);
        if (!std::isfinite(v)) {
            continue;
        }
        x.push_back(v);
        for (const auto& [from, to] : curves) {
            to->push_back(static_cast<double>((*from)[static_cast<std::size_t>(i)]));
        }
    }
}

// d falls as 2-theta rises: the curves are turned round so that x ascends.
void Ascending(std::vector<double>& x, const std::vector<std::vector<double>*>& ys) {
    // Only the two ends are compared, on the understanding that the converted x is monotonic. Each
    // y vector is reversed with it, so the pairs stay aligned. An empty vector, such as data.back
    // without a background, reverses harmlessly.
    if (x.size() >= 2 && x.front() > x.back()) {
        std::reverse(x.begin(), x.end());
        for (std::vector<double>* y : ys) {
            std::reverse(y->begin(), y->end());
        }
    }
}

bool SaysCountsPerSecond(const ReadingState& reading) {
    for (const std::string& message : reading.messages) {
        // rfind at position 0 is a starts-with test, so the message must begin with this text.
        if (message.rfind("Counts per second", 0) == 0) {
            return true;
        }
    }
    return false;
}

std::string XTitle(XQuantity quantity) {
    // The titles are UTF-8. TwoTheta breaks out of the switch, so the return after it also serves
    // any value outside the three named cases.
    switch (quantity) {
        case XQuantity::D:
            return "d (\u00c5)";
        case XQuantity::Q:
            return "Q (\u00c5\u207b\u00b9)";
        case XQuantity::TwoTheta:
            break;
    }
    return "2\u03b8 (\u00b0)";
}

// The title of the file, as the screen shows it but whole and without its padding.
std::string FileTitle(const ViewerState& state) {
    std::string title(state.scan.plotTitle.Trimmed());
    // Leading spaces are cut here. A title made only of spaces gives an empty string, the same as
    // having no title.
    const std::size_t first = title.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : title.substr(first);
}

// Builds what the drawing module needs from the loaded state. A refinement gives obs, calc, diff,
// optionally the background, and one tick list per phase, all on the refinement's grid. Otherwise
// each raw plot becomes its own curve, with its own grid, scale and offsets.
FigureData DataOf(const ViewerState& state, const FigureOptions& options) {
    FigureData data;
    const double wavelength = ConversionWavelength(state);
    const XQuantity quantity = options.x;
    data.xTitle = XTitle(quantity);
    data.yTitle =
        SaysCountsPerSecond(state.reading) ? "Intensity (counts/s)" : "Intensity (counts)";
    data.title = options.titleFromFile ? FileTitle(state) : options.title;
    if (state.main.plotCount == kRefinementPlot) {
        data.isRefinement = true;
        const PatternArrays& p = state.pattern;
        // The background curve is added only when the refined background is in the pattern;
        // otherwise data.back stays empty.
        const bool hasBack = state.main.hasRefinedBackground == RefinedBackground::InPattern;
        std::vector<std::pair<const Curve*, std::vector<double>*>> curves = {
            {&p.yObs, &data.obs}, {&p.yCalc, &data.calc}, {&p.yDiff, &data.diff}};
        if (hasBack) {
            curves.emplace_back(&p.yBack, &data.back);
        }
        AddGridCurve(state, curves, quantity, wavelength, data.x);
        Ascending(data.x, {&data.obs, &data.calc, &data.diff, &data.back});
        const ReflectionList& list = state.reflections;
        // phaseCount is clamped so that resize and the phaseName reads stay within kMaxPhases,
        // even when the count read is negative or too large.
        const int phases = std::clamp<int>(list.phaseCount, 0, kMaxPhases);
        data.phases.resize(static_cast<std::size_t>(phases));
        for (int p2 = 1; p2 <= phases; ++p2) {
            data.phases[static_cast<std::size_t>(p2 - 1)].name =
                list.phaseName[static_cast<std::size_t>(p2 - 1)];
        }
        // A total above the list's capacity is cut to it, so that RefPos and RefCode are only
        // asked for stored reflections.
        const int total = std::min(list.TotalCount(), list.Capacity());
        for (int refNo = 1; refNo <= total; ++refNo) {
            const int phaseNo = list.PhaseOf(refNo);
            // The K-alpha2 twin of a reflection is not ticked again: one tick per reflection.
            const int line = std::abs(static_cast<int>(list.RefCode(refNo))) % 16;
            // Reflections of a phase outside 1..phases get no tick.
            if (phaseNo < 1 || phaseNo > phases || line == 2) {
                continue;
            }
            const double v = ConvertTwoTheta(list.RefPos(refNo), quantity, wavelength);
            if (std::isfinite(v)) {
                data.phases[static_cast<std::size_t>(phaseNo - 1)].ticks.push_back(v);
            }
        }
        return data;
    }
    data.isRefinement = false;
    // The names of the files, in the order of the plots they fill.
    std::vector<std::string> names;
    // Two-character arguments starting with '-' or '/' are switches and are skipped. Files are
    // named by their last part, so "/data/run1.xy" becomes "run1.xy". Plot n takes the n-th name,
    // or "Plot n" when there are fewer names than plots.
    for (const std::string& arg : options.inputs) {
        if (!(arg.size() == 2 && (arg[0] == '-' || arg[0] == '/'))) {
            names.push_back(fs::path(arg).filename().string());
        }
    }
    const PlotSettings& plots = state.plots;
    // Only the first kMaxRawPlots plots are taken, whatever plotCount says.
    for (int plotNo = 1; plotNo <= std::min<int>(state.main.plotCount, kMaxRawPlots); ++plotNo) {
        FigureCurve curve;
        const Curve& values = state.pattern.RawPlot(plotNo);
        const int last = LastIndexOf(values, plots.PlotLastPoint(plotNo));
        const double scale = plots.PlotScale(plotNo);
        for (int i = 0; i <= last; ++i) {
            // The x offset is added in 2-theta before conversion. y is scaled and then offset: a
            // count of 100 with scale 2 and offset 50 gives 250.
            const double t = static_cast<double>(plots.PlotStart(plotNo)) +
                             static_cast<double>(i) * static_cast<double>(plots.PlotStep(plotNo)) +
                             static_cast<double>(plots.PlotXOffset(plotNo));
            const double v = ConvertTwoTheta(t, quantity, wavelength);
            if (!std::isfinite(v)) {
                continue;
            }
            curve.x.push_back(v);
            curve.y.push_back(static_cast<double>(values[static_cast<std::size_t>(i)]) * scale +
                              static_cast<double>(plots.PlotYOffset(plotNo)));
        }
        Ascending(curve.x, {&curve.y});
        const auto index = static_cast<std::size_t>(plotNo - 1);
        curve.name = index < names.size() ? names[index] : "Plot " + std::to_string(plotNo);
        data.raw.push_back(std::move(curve));
    }
    return data;
}

}  // namespace

// An argument that does not start with "--", or is "--" itself, goes to the inputs in order.
// Duplicates are found by the name before any '=', so "--dpi=300" and "--dpi 300" together count
// as --dpi given twice.
bool ParseFigureOptions(const std::vector<std::string>& args,
                        FigureOptions& options,
                        std::string& error) {
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0 || arg.size() == 2) {
            options.inputs.push_back(arg);
            continue;
        }
        const std::size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
            error = name + " is given twice";
            return false;
        }
        seen.push_back(name);
        if (IsFlag(name)) {
            if (eq != std::string::npos) {
                error = name + " takes no value";
                return false;
            }
            (name == "--legend" ? options.style.legend : options.style.mono) = true;
            continue;
        }
        if (!IsValueOption(name)) {
            error = "unknown option " + name;
            return false;
        }
        std::string value;
        if (!OptionValue(args, i, eq, name, value, error)) {
            return false;
        }
        if (!TakeValue(name, value, options, error)) {
            return false;
        }
    }
    // These checks on the whole set run only after every argument was taken, so a bad option is
    // reported before a missing or misnamed OUT.
    if (options.out.empty()) {
        error = "--figure needs the name of the file to write";
        return false;
    }
    if (!FormatOfOut(options.out, options.style.format)) {
        error = "--figure " + options.out + ": name it .pdf, .svg, .eps or .png";
        return false;
    }
    const fs::path folder = fs::path(options.out).parent_path();
    std::error_code ec;
    // An empty parent path means the current folder: "fig.pdf" checks ".". The error_code
    // overloads make a failed lookup read as false instead of throwing.
    if (!fs::is_directory(folder.empty() ? fs::path(".") : folder, ec)) {
        error = "--figure " + options.out + ": the folder " + folder.string() + " does not exist";
        return false;
    }
    // Refuses an existing folder that happens to carry a figure extension, such as "x.pdf/".
    if (fs::is_directory(options.out, ec)) {
        error = "--figure " + options.out + " is a folder";
        return false;
    }
    if (options.style.format == FigureFormat::Png) {
        // A raster past about 400 megapixels is no figure, and would take gigabytes to draw.
        const double pixels = options.style.widthPt * options.style.heightPt *
                              (options.style.dpi / 72.0) * (options.style.dpi / 72.0);
        if (pixels > 4.0e8) {
            error = "--dpi " + std::to_string(options.style.dpi) +
                    ": a PNG of that size at that resolution is too large";
            return false;
        }
    }
    // The window is in the chosen x quantity, so a negative lower bound is refused for d and Q but
    // allowed for 2-theta.
    if (options.x != XQuantity::TwoTheta && options.style.hasWindow &&
        options.style.windowLow < 0.0) {
        error = "--window: d and Q are never below 0";
        return false;
    }
    return true;
}

int RunFigure(const std::vector<std::string>& arguments, std::string_view programPath) {
    // The arguments are copied because TakeReadingOptions takes the reading options out, leaving
    // ParseFigureOptions only figure options and inputs.
    std::vector<std::string> args = arguments;
    ReadingOptions reading;
    FigureOptions options;
    std::string error;
    // An error from either parse gets the usage line and status 2, before any file is read.
    if (!TakeReadingOptions(args, reading, error) || !ParseFigureOptions(args, options, error)) {
        Say(error + " (" + std::string(kUsageLine) + ")");
        return kFigureBadOptions;
    }
    platform::PcOptions pcOptions;
    pcOptions.backend = "headless";
    pcOptions.scriptText = std::string();  // no script: nothing is asked
    pcOptions.readsInput = false;
    pcOptions.programPath = std::string(programPath);
    int status = 0;
    std::unique_ptr<platform::Pc> pc = platform::Pc::Create(pcOptions, error, status);
    if (!pc) {
        Say(error);
        return kFigureBadOptions;
    }
    // The drawing's module and its fonts are made ready on the second core while the files are
    // read: mapping cairo's libraries and reading fontconfig's configuration take longer than
    // the reading. (A jthread: joined however the reading ends.)
    DrawFigureEntry draw = nullptr;
    FigureFontsEntry fonts = nullptr;
    std::string moduleError;
    // The thread writes draw, fonts and moduleError by reference. The main thread reads them only
    // after the join below, which orders the access. The path is copied into the lambda.
    std::jthread loading([&draw, &fonts, &moduleError, path = std::string(programPath)] {
        draw = reinterpret_cast<DrawFigureEntry>(  // NOLINT: dlsym gives void*
            platform::LoadModuleEntry(path, kFigureModuleName, "TORVIK_FIGURE_MODULE",
                                      kFigureModuleEntry, moduleError));
        if (draw == nullptr) {
            return;
        }
        std::string unused;
        // A failure to find the fonts entry is ignored: the figure is still drawn, just without
        // the fonts made ready first.
        fonts = reinterpret_cast<FigureFontsEntry>(  // NOLINT: as above
            platform::LoadModuleEntry(path, kFigureModuleName, "TORVIK_FIGURE_MODULE",
                                      kFigureFontsEntry, unused));
        if (fonts != nullptr) {
            fonts(true);
        }
    });
    // The state holds the whole data set: never on the stack.
    auto state = std::make_unique<ViewerState>();
    pc->SetVideoMode(platform::VideoMode::Text);
    const bool isRead = LoadPlotUnattended(*pc, *state, reading, options.inputs);
    // Joined before draw or fonts is read. A failed read returns after this, so fonts(false) is
    // called only once loading has ended.
    loading.join();
    if (!isRead) {
        if (fonts != nullptr) {
            fonts(false);
        }
        return kFigureFailed;
    }
    // The data is built before the module is checked, but a read failure has already returned, so
    // read errors are reported ahead of a missing module.
    const FigureData data = DataOf(*state, options);
    if (draw == nullptr) {
        Say("cannot draw figures: " + moduleError);
        return kFigureFailed;
    }
    std::string bytes;
    // The module draws the whole file into `bytes` in memory. On failure its `error` is reported
    // after OUT's name.
    if (!draw(&data, &options.style, &bytes, &error)) {
        Say(options.out + ": " + error);
        return kFigureFailed;
    }
    // Made again at will: replaced whole or not at all, without waiting for the disk.
    const fixedio::WriteResult result =
        fixedio::ReplaceFile(options.out, bytes, fixedio::Durability::Atomic);
    if (!result.IsOk()) {
        // A failed write reports the system's error text and ends with status 1, the same as a
        // failed read.
        Say("cannot write " + options.out + ": " + std::strerror(result.systemError));
        return kFigureFailed;
    }
    return kFigureWritten;
}

}  // namespace viewer
