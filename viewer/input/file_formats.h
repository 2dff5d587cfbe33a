#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The one table of the data formats torvik reads: for each its switch letter, its name and
// extensions, the files read with it, a recogniser of its content and its reader. The command
// line, the export, the extension screen, the usage text, the fuzz target and the tests all
// take the formats from here; a new format is a row and a reader file.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fixedio/types.h"
#include "viewer/input/plot_data.h"
#include "viewer/input/reader_support.h"

namespace viewer {

struct ExtensionTable;

// How the files of a format are found from the name the user gave.
enum class FileSet {
    Single,       // the named file
    CurveFile,    // the named file; its curve companion (".bin") is looked for when drawing
    Sr4Pair,      // base name + ".dat" (a ".VCT" file itself for 'v'), with base name + ".plt"
    GsasPair,     // the extension's first letter made "p", with the same made "r"
};

using Recogniser = bool (*)(std::string_view image);
// Whether a file's extension selects the format: `ext3` is the first three characters of the
// extension in lower case, padded with blanks; `extension` the whole extension in lower case.
using ExtensionTest = bool (*)(std::string_view ext3,
                               std::string_view extension,
                               const ExtensionTable& table);

struct FileFormat {
    char code;              // switch letter; ' ' for the DBWS plot file, read by default
    std::string_view name;  // as reports name it
    // Extensions as users see them, for documentation and the extension screen.
    std::string_view extensions;
    std::string_view companions;  // the files read with it, "" when none
    FileSet files;
    bool isRawData;  // fills a raw-plot slot; otherwise replaces the data set
    // An extension of a later row overrides the format chosen for an earlier file, even one a
    // switch chose; rows added beside the classic formats select only when no switch was given.
    bool extensionOverridesSwitch;
    ExtensionTest matchesExtension;  // nullptr: only the switch selects it
    int extensionEntry;              // the entry of the extension table it is set by; 0 none
    int configLine;                  // line 1..9 of the extension screen; 0 not shown
    std::string_view configLabel;
    std::string_view configExtension;  // shown when no table entry sets it
    int usageLine;  // line of the usage text; 0 when it is told only in the long help
    std::string_view usageText;
    Recogniser recognise;  // nullptr: the content alone does not tell it
    ReadFunction read;
};

// Every format, in the order the extension tests run (a later match wins).
std::span<const FileFormat> FileFormats();

// The row of a switch letter (compared exactly), or nullptr.
const FileFormat* FormatOfCode(char code);

// The extension of a file name: what follows the last "." of its last path component, when
// that "." is not the component's first character; "" otherwise.
std::string_view ExtensionOf(std::string_view fileName);

// The format code that a file name's extension selects after the tests of the table, in
// order, or `current` when none matches. `switchGiven`: a switch chose the format of an
// earlier file of the same command line, which only the classic extensions override.
char FormatOfExtension(const ExtensionTable& table,
                       std::string_view fileName,
                       char current,
                       bool switchGiven);

// The formats whose recognisers claim the image, in table order.
std::vector<const FileFormat*> RecogniseFormats(std::string_view image);

// The usage text (-h): the fixed lines and one line per row that has one.
std::vector<std::string> UsageLines();
// The long help (--help): the usage text, then the rows that the usage text does not show.
std::vector<std::string> LongHelpLines();

}  // namespace viewer
