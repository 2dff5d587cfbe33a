// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/input/file_formats.h"

#include <array>
#include <optional>
#include <string>

#include "viewer/core/state.h"
#include "viewer/input/bruker_raw_reader.h"
#include "viewer/input/column_reader.h"
#include "viewer/input/dbws_plot_reader.h"
#include "viewer/input/fullprof_reader.h"
#include "viewer/input/gsas_raw_reader.h"
#include "viewer/input/gsas_reader.h"
#include "viewer/input/pdcif_reader.h"
#include "viewer/input/raw_data_reader.h"
#include "viewer/input/riet7_plot_reader.h"
#include "viewer/input/sr4_reader.h"
#include "viewer/input/xrdml_reader.h"
#include "viewer/input/xy_reader.h"

namespace viewer {

namespace {

// Holds the single table of readable formats and the lookups over it. Each row carries an
// extension test, a content recogniser, a reader and its usage and help text. FormatOfExtension
// lower-cases a file's extension and cuts or pads it to three characters. It then runs every row's
// test in table order, and the last match wins. RecogniseFormats runs every non-null recogniser
// and returns all claimants; the usage and help texts are assembled from the row fields.
// EqualsEntry<N> ties a row to entry N of the user's extension table, which is how the classic
// formats follow user-set extensions.
template <int Entry>
bool EqualsEntry(std::string_view ext3, std::string_view /*extension*/, const ExtensionTable& table) {
    return table.Entry(Entry).View() == ext3;
}

// The GSAS pair: "p01".."p99" and "r01".."r99", compared character by character as the
// classic test did ("p0a" counts, "p00" does not).
bool IsGsasExtension(std::string_view ext3, std::string_view /*extension*/,
                     const ExtensionTable& /*table*/) {
    // The comparison is lexicographic over the padded three characters. "p1 " is accepted because
    // '1' follows '0', and "p9a" is refused because 'a' sorts after '9'.
    return (ext3 > "p00" && ext3 <= "p99") || (ext3 > "r00" && ext3 <= "r99");
}

bool IsFullProfExtension(std::string_view ext3, std::string_view /*extension*/,
                         const ExtensionTable& /*table*/) {
    // Only the padded first three characters are tested, so an extension "prf2" also selects this
    // row.
    return ext3 == "prf";
}

bool IsColumnsExtension(std::string_view /*ext3*/, std::string_view extension,
                        const ExtensionTable& /*table*/) {
    // The whole extension is compared here, so "xyz" does not match although its first three
    // characters start with "xy".
    return extension == "xy" || extension == "xye";
}

// Comma-separated columns: a refinement plot when the header names the curves; a plain
// pattern is then claimed by its content (the xy reader's recogniser).
bool IsCsvExtension(std::string_view /*ext3*/, std::string_view extension,
                    const ExtensionTable& /*table*/) {
    return extension == "csv";
}

bool IsGsasRawExtension(std::string_view /*ext3*/, std::string_view extension,
                        const ExtensionTable& /*table*/) {
    // Each name is matched in full; ext3 would not tell "gsas" from "gsa".
    return extension == "gsas" || extension == "gsa" || extension == "gss" ||
           extension == "esd" || extension == "fxye";
}

bool IsUxdExtension(std::string_view /*ext3*/, std::string_view extension,
                    const ExtensionTable& /*table*/) {
    return extension == "uxd";
}

bool IsXrdmlExtension(std::string_view /*ext3*/, std::string_view extension,
                      const ExtensionTable& /*table*/) {
    return extension == "xrdml";
}

bool IsCifExtension(std::string_view /*ext3*/, std::string_view extension,
                    const ExtensionTable& /*table*/) {
    return extension == "cif";
}

// A FullProf file of a layout the reader shows; a time-of-flight file is not claimed.
bool RecogniseFullProf(std::string_view image) {
    // Only the Fixed and Columns layouts are claimed; every other layout the recogniser reports
    // leaves the file to other rows.
    const FullProfLayout layout = RecogniseFullProfFile(image);
    return layout == FullProfLayout::Fixed || layout == FullProfLayout::Columns;
}

// clang-format off
constexpr std::array<FileFormat, 16> kFormats = {{
    {' ', "DBWS plot file", "(any)", "name.bin (curves of the phases and the background)",
     FileSet::CurveFile, false, true, nullptr, 1,
     1, "1. DBWS plot file (PLOTINFO):", "", 0, "",
     RecogniseDbwsPlotFile, ReadDbwsPlotFile},
    {'x', "DBWS X-ray raw data file", "rit", "",
     FileSet::Single, true, true, EqualsEntry<2>, 2,
     2, "2. DBWS raw data file:", "", 7, "                -x - X-ray raw data file DBWS",
     RecogniseXrayRawFile, ReadRawPattern},
    {'n', "DBWS neutron raw data file", "neu", "",
     FileSet::Single, true, true, EqualsEntry<3>, 3,
     3, "3. Multi-counter raw data file:", "", 8, "                -n - neutron raw data file DBWS",
     RecogniseNeutronRawFile, ReadRawPattern},
    {'r', "RIET7/LHPM plot file", "plt", "",
     FileSet::Single, false, true, EqualsEntry<4>, 4,
     4, "4. RIET7/LHPM plot file:", "", 9, "                -r - plot file RIET7/LHPM",
     RecogniseRiet7PlotFile, ReadRiet7PlotFile},
    {'f', "SR4 fixed count time data", "dat", "name.dat, name.plt",
     FileSet::Sr4Pair, false, true, EqualsEntry<5>, 5,
     5, "5. RIET7/SR4 fixed counting time:", "", 11, "                -f - fixed count time (plot&data) SR4 ",
     RecogniseSr4Fixed, ReadSr4Files},
    {'v', "SR4 variable count time data", "dat, vct", "name.dat (or the named file), name.plt",
     FileSet::Sr4Pair, false, true, EqualsEntry<6>, 6,
     6, "6. RIET7/SR4 variable counting time:", "", 10, "                -v - variable count time (plot&data) SR4",
     RecogniseSr4Variable, ReadSr4Files},
    {'s', "SR4 neutron data", "dat", "name.dat, name.plt",
     FileSet::Sr4Pair, false, true, EqualsEntry<7>, 7,
     7, "7. RIET7/SR4 neutron data:", "", 12, "                -s - neutron data (plot&data) SR4 ",
     RecogniseSr4Neutron, ReadSr4Files},
    {'g', "GSAS plot files", "p01-p99, r01-r99", "name.pNN (points) with name.rNN (reflections)",
     FileSet::GsasPair, false, true, IsGsasExtension, 0,
     8, "8. GSAS files:", ".p?? & .r??", 13, "                -g - GSAS files: *.p?? & *.r?? ",
     nullptr, ReadGsasFiles},
    {'p', "FullProf file", "prf", "",
     FileSet::Single, false, true, IsFullProfExtension, 0,
     9, "9. FullProf file:", ".prf", 14, "                -p - FullProf file: *.prf",
     RecogniseFullProf, ReadFullProfFile},
    {'c', "text columns", "xy, xye", "",
     FileSet::Single, true, false, IsColumnsExtension, 0,
     0, "", "", 0, "                -c - text columns 2-theta, intensity[, esd]: *.xy, *.xye",
     RecogniseXyFile, ReadXyPattern},
    {'e', "GSAS raw data file", "gsas, gsa, gss, esd, fxye", "",
     FileSet::Single, true, false, IsGsasRawExtension, 0,
     0, "", "", 0, "                -e - GSAS raw data: *.gsas, *.gss, *.esd, *.fxye",
     RecogniseGsasRawFile, ReadGsasRawFile},
    // ".raw" is also the GSAS raw files' extension: the RAW mark alone tells a Bruker file.
    {'b', "Bruker RAW file", "raw", "",
     FileSet::Single, true, false, nullptr, 0,
     0, "", "", 0, "                -b - Bruker RAW file (versions 1-3): *.raw",
     RecogniseBrukerRawFile, ReadBrukerRawFile},
    {'u', "Bruker UXD file", "uxd", "",
     FileSet::Single, true, false, IsUxdExtension, 0,
     0, "", "", 0, "                -u - Bruker UXD file: *.uxd",
     RecogniseUxdFile, ReadUxdFile},
    {'m', "XRDML file", "xrdml", "",
     FileSet::Single, true, false, IsXrdmlExtension, 0,
     0, "", "", 0, "                -m - XRDML file: *.xrdml",
     RecogniseXrdmlFile, ReadXrdmlFile},
    {'o', "named refinement columns", "csv", "",
     FileSet::Single, false, false, IsCsvExtension, 0,
     0, "", "", 0, "                -o - columns named 2-theta, obs, calc[, diff, bkg]: *.csv",
     RecogniseNamedColumnFile, ReadNamedColumnFile},
    {'i', "powder CIF file", "cif", "",
     FileSet::Single, false, false, IsCifExtension, 0,
     0, "", "", 0, "                -i - powder CIF (pdCIF), a Rietveld result: *.cif",
     RecognisePdCifFile, ReadPdCifFile},
}};
// clang-format on

// clang-format off
constexpr std::array<std::string_view, 6> kUsageHead = {
    "",
    "Usage: torvik [plotinfo]",
    "       torvik [switch] plotdata",
    "       torvik [switch] rawdata [[switch] rawdata] ... ",
    "",
    "File format depends on user-defined file extension or on following switches:",
};
// clang-format on

char Lower(char c) {
    // Only ASCII capitals change; every other byte, including non-ASCII letters, is returned as it
    // is.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// What follows the last "." of the last path component, when there is a "." after its first
// character (DOS names have one "."; "pbso4.run2.prf" is a FullProf file).
std::optional<std::string_view> ExtensionPart(std::string_view fileName) {
    const std::string_view name = LastPathComponent(fileName);
    const std::size_t dot = name.rfind('.');
    // A dot in first place is not an extension, so ".cfg" has none; "name." has an empty one,
    // which is still a value and is tested as "   ".
    if (dot == std::string_view::npos || dot == 0) {
        return std::nullopt;
    }
    return name.substr(dot + 1);
}

}  // namespace

std::span<const FileFormat> FileFormats() {
    return kFormats;
}

// A linear scan; each switch letter appears on one row only, so the first match is the only one.
const FileFormat* FormatOfCode(char code) {
    for (const FileFormat& format : kFormats) {
        if (format.code == code) {
            return &format;
        }
    }
    return nullptr;
}

std::string_view ExtensionOf(std::string_view fileName) {
    // "name." and a name without extension both give "" here, unlike FormatOfExtension, which
    // treats the first as an extension.
    return ExtensionPart(fileName).value_or(std::string_view());
}

char FormatOfExtension(const ExtensionTable& table,
                       std::string_view fileName,
                       char current,
                       bool switchGiven) {
    const std::optional<std::string_view> typed = ExtensionPart(fileName);
    if (!typed.has_value()) {
        // With no extension the format carries over unchanged from the previous file of the
        // command line.
        return current;
    }
    std::string extension(*typed);
    for (char& c : extension) {
        c = Lower(c);
    }
    // The first three lower-case characters, padded with blanks: "P1" gives "p1 " and "xrdml"
    // gives "xrd".
    std::array<char, 3> ext{' ', ' ', ' '};
    for (std::size_t i = 0; i < ext.size() && i < extension.size(); ++i) {
        ext[i] = extension[i];
    }
    const std::string_view ext3(ext.data(), ext.size());
    char code = current;
    // There is no break, so a later matching row overrides an earlier one. Rows without a test can
    // be chosen only by their switch letter. When a switch was given, only rows marked
    // extensionOverridesSwitch take part.
    for (const FileFormat& format : kFormats) {
        if (format.matchesExtension == nullptr ||
            (switchGiven && !format.extensionOverridesSwitch)) {
            continue;
        }
        if (format.matchesExtension(ext3, extension, table)) {
            code = format.code;
        }
    }
    return code;
}

// All claimants are returned, possibly none or several; choosing among them is left to the caller.
std::vector<const FileFormat*> RecogniseFormats(std::string_view image) {
    std::vector<const FileFormat*> claimed;
    for (const FileFormat& format : kFormats) {
        if (format.recognise != nullptr && format.recognise(image)) {
            claimed.push_back(&format);
        }
    }
    return claimed;
}

// usageLine is a 1-based position in the result, counting the six head lines. Row 'x' with 7 lands
// in lines[6], right after the head. Row 'v' with 10 comes before row 'f' with 11, although 'f' is
// first in the table. Gaps left by resize stay empty strings.
std::vector<std::string> UsageLines() {
    std::vector<std::string> lines(kUsageHead.begin(), kUsageHead.end());
    for (const FileFormat& format : kFormats) {
        if (format.usageLine == 0) {
            continue;
        }
        const auto index = static_cast<std::size_t>(format.usageLine);
        if (lines.size() < index) {
            lines.resize(index);
        }
        lines[index - 1] = std::string(format.usageText);
    }
    return lines;
}

std::vector<std::string> LongHelpLines() {
    std::vector<std::string> lines = UsageLines();
    // Rows with usageLine 0 and a text are appended in table order after the usage text; rows
    // without either text appear nowhere.
    for (const FileFormat& format : kFormats) {
        if (format.usageLine == 0 && !format.usageText.empty()) {
            lines.emplace_back(format.usageText);
        }
    }
    static constexpr std::string_view kOptions[] = {
        "",
        "Options (anywhere on the command line):",
        "  --max-points N   read up to N points (2 to 10000000) and as many reflections",
        "                   of a file; without it 9600 points and 4096 reflections, and",
        "                   every point (up to 10000000) for --export",
        "  --export OUT     write the plot to OUT (.png, .svg, .eps, .hpgl) and end",
        "  --figure OUT     write a figure for a paper (.pdf, .svg, .eps, .png), end;",
        "                   --size WxH{mm|cm|in} (85x65mm), --dpi N (300),",
        "                   --font-size PT (8), --title TEXT|file, --x 2theta|d|q,",
        "                   --y linear|sqrt|log, --window A:B, --legend, --mono",
        "  --wavelength L   radiation (angstrom) for the read-out of files that name none",
        "  --anode A        the same as an X-ray tube: Cr, Fe, Co, Ni, Cu, Mo or Ag",
        "  --scan N         show scan (range) N of a file that holds several",
        "  --bank N         show bank N of a GSAS raw data file",
        "Preferences: $XDG_CONFIG_HOME (~/.config)/torvik/torvik.cfg, or $TORVIK_CONFIG",
    };
    // The option lines follow every format line, so the formats listed here always precede the
    // options block.
    lines.insert(lines.end(), std::begin(kOptions), std::end(kOptions));
    return lines;
}

}  // namespace viewer
