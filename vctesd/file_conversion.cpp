// SPDX-License-Identifier: GPL-3.0-or-later

#include "vctesd/file_conversion.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>

#include "fixedio/files.h"

namespace vctesd {

namespace {

// DOS error numbers, as the messages give them.
constexpr int kErrorFileNotFound = 2;
constexpr int kErrorPathNotFound = 3;
constexpr int kErrorAccessDenied = 5;
constexpr int kErrorDiskRead = 100;
constexpr int kErrorDiskWrite = 101;
constexpr int kErrorBadNumber = 106;

// Used only for write failures. ENOENT maps to path not found (3), not to file not found. Any
// errno not listed becomes disk write error 101.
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

// Leaves errorNumber untouched on success. A missing path and one that is not a regular file both
// give 2; a file that cannot be opened gives 5, and a failed read gives 100.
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

// Writes `bytes` as the new file `path`, through a temporary file beside it, so that a failure
// leaves no partial file and the old one stays as it was. Not flushed to the disk: the input
// stays, so a conversion lost to a power cut is made again.
bool ReplaceFile(const std::string& path, const std::string& bytes, int& errorNumber) {
    const fixedio::WriteResult result =
        fixedio::ReplaceFile(path, bytes, fixedio::Durability::Atomic);
    if (!result.IsOk()) {
        // An Exists result from the write is reported as access denied; any other failure is
        // mapped from its errno.
        errorNumber = result.code == fixedio::WriteCode::Exists ? kErrorAccessDenied
                                                                : ErrorNumberOf(result.systemError);
        return false;
    }
    return true;
}

std::string ReadFailure(const std::string& path, const fixedio::ReadStatus& status, int& number) {
    // An unreadable field gives error 106; any other read failure gives 100. The message is the
    // path followed by the reader's own detail.
    number = status.code == fixedio::ReadCode::BadField ? kErrorBadNumber : kErrorDiskRead;
    return path + ": " + status.detail;
}

}  // namespace

// exists() is checked first, so a missing output counts as a different file. The error_code
// overloads do not throw, and any error reads as "not the same".
bool IsSameFile(const std::string& input, const std::string& output) {
    std::error_code error;
    return std::filesystem::exists(output, error) &&
           std::filesystem::equivalent(input, output, error);
}

// When the case-blind search finds more than one match, the typed name is kept and `ambiguity`
// holds the text that lists the matches. Convert treats that text as an error.
NameLookup FindFileName(const std::string& typed) {
    const fixedio::NameResolution found = fixedio::ResolveCaseBlind(typed);
    NameLookup lookup;
    lookup.exists = found.Exists();
    lookup.path = found.path.string();
    if (found.code == fixedio::NameCode::Ambiguous) {
        lookup.path = typed;
        lookup.ambiguity = fixedio::AmbiguousNameText(typed, found.candidates);
    }
    return lookup;
}

// A dot is looked for only after the last '/'. "data.d/scan1" with ".VCT" gives
// "data.d/scan1.VCT", while "scan1.dat" and "scan1." stay as they are.
std::string WithDefaultExtension(std::string_view name, std::string_view extension) {
    std::string result(name);
    const std::size_t slash = result.find_last_of('/');
    const std::size_t lastPart = slash == std::string::npos ? 0 : slash + 1;
    if (result.find('.', lastPart) == std::string::npos) {
        result += extension;
    }
    return result;
}

// Steps in order: resolve both names, refuse ambiguous names and an output that is the input,
// read, parse, build the whole output text, refuse values that are too wide, then replace the
// output. The output is touched only in the last step.
ConversionOutcome Convert(const ConversionRequest& request) {
    ConversionOutcome outcome;
    outcome.direction = request.direction;
    const bool isToEsd = request.direction == Direction::ToEsd;
    // DOS names are case-blind: "scan1" finds scan1.vct, and an output name that exists in
    // another case is the file replaced.
    const NameLookup input =
        FindFileName(WithDefaultExtension(request.input, isToEsd ? ".VCT" : ".ESD"));
    const NameLookup output =
        FindFileName(WithDefaultExtension(request.output, isToEsd ? ".ESD" : ".VCT"));
    outcome.inputPath = input.path;
    outcome.outputPath = output.path;
    // When both names are ambiguous, the input's message is the one reported.
    if (!input.ambiguity.empty() || !output.ambiguity.empty()) {
        outcome.errorNumber = kErrorAccessDenied;
        outcome.message = input.ambiguity.empty() ? output.ambiguity : input.ambiguity;
        return outcome;
    }
    // Checked before anything is read, so the input file is never replaced.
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
        // The writer adds its placeholders and too-wide values to the report the reader started.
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
    // The whole text is already built, but nothing is written when a value is too wide.
    // firstTooWide 0 means the title or the grid line, which the message names as "(grid line)".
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
    // Example: "scan1.vct -> scan1.esd: 2459 points". ConversionNotes may add more lines after it.
    outcome.message = outcome.inputPath + " -> " + outcome.outputPath + ": " +
                      std::to_string(outcome.pointCount) + " points";
    return outcome;
}

// Returns the lines that follow the success message, empty when there is nothing to report. A
// short ESD file's note comes first, then the placeholder note, worded for the direction.
std::string ConversionNotes(const ConversionOutcome& outcome) {
    const ConversionReport& report = outcome.report;
    std::string notes;
    if (report.declaredPoints > 0) {
        notes += outcome.inputPath + " ends after " + std::to_string(outcome.pointCount) +
                 " of the " + std::to_string(report.declaredPoints) +
                 " points its BANK line gives: " + std::to_string(outcome.pointCount) +
                 " points converted\n";
    }
    if (report.placeholderCount == 0) {
        return notes;
    }
    const bool isToEsd = outcome.direction == Direction::ToEsd;
    std::string note = notes + std::to_string(report.placeholderCount) + " point(s) of " +
                       outcome.inputPath + " (the first is point " +
                       std::to_string(report.firstPlaceholder) + ") ";
    note += isToEsd ? "have a counting time of 0 or negative counts: written with rate 0.00 "
                      "and ESD 0.00\n"
                    : "have an ESD of 0 or a negative rate: written with time 0.00 and 0 "
                      "counts\n";
    return note;
}

// args holds only what follows the program name. Returns 0 for help or success, 2 for wrong usage
// (usage text on err) and 1 for a failed conversion.
int RunCommandLine(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
    static constexpr std::string_view kUsage =
        "Usage: vctesd                      the full-screen form\n"
        "       vctesd --to-esd IN [OUT]    VCT data file to GSAS ESD file\n"
        "       vctesd --to-vct IN [OUT]    GSAS ESD file to VCT data file\n"
        "       vctesd --help\n"
        "IN without an extension gets .VCT (--to-esd) or .ESD (--to-vct); OUT defaults to IN\n"
        "with the other extension and, without an extension, gets it. OUT is replaced if it\n"
        "exists. Names are found without regard to case.\n";
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        return 0;
    }
    // The option must be followed by one or two names: IN, or IN and OUT.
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
        // The default output is the input with its default extension added and then stripped, so
        // Convert adds the other extension: "scan1" gives "scan1.VCT", then "scan1", then
        // scan1.ESD.
        const std::string input = WithDefaultExtension(
            request.input, request.direction == Direction::ToEsd ? ".VCT" : ".ESD");
        request.output = std::filesystem::path(input).replace_extension().string();
    }
    const ConversionOutcome outcome = Convert(request);
    // A nonzero error number marks failure; the notes are printed only after a successful
    // conversion.
    if (outcome.errorNumber != 0) {
        err << "vctesd: error " << outcome.errorNumber << ": " << outcome.message << "\n";
        return 1;
    }
    out << outcome.message << "\n" << ConversionNotes(outcome);
    return 0;
}

}  // namespace vctesd
