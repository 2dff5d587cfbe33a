// SPDX-License-Identifier: GPL-3.0-or-later

#include "reformat/halvoren.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "fixedio/fixedio.h"
#include "fixedio/options.h"
#include "reformat/raw_scanner.h"
#include "reformat/vct_writer.h"

namespace reformat {

namespace {

// Answers are cut to their first 30 characters before trimming, so a longer name loses its tail,
// not its head.
constexpr std::size_t kNameWidth = 30;

// Answers may carry tabs as well as blanks around the name.
std::string_view Trimmed(std::string_view text) {
    return fixedio::TrimBlanks(text, " \t");
}

// One answer line without its line end; false when the input has ended.
bool ReadAnswer(HalvorenIo& io, std::string& answer) {
    // Prompts end without a newline; flushing shows the prompt before the read blocks.
    io.console.flush();
    if (!std::getline(io.answers, answer)) {
        return false;
    }
    // Drops the carriage return of CRLF line ends, so answers piped from DOS-style files match the
    // same names.
    if (!answer.empty() && answer.back() == '\r') {
        answer.pop_back();
    }
    return true;
}

// Absolute names are kept; relative ones are taken from workDir, not the process's current
// directory.
std::filesystem::path Resolve(const HalvorenIo& io, std::string_view name) {
    const std::filesystem::path path(name);
    return path.is_absolute() ? path : io.workDir / path;
}

// Blank line, five spaces, the count in I(6) form, the text, then two line ends.
std::string CountLine(int count, std::string_view text) {
    return "\n     " + fixedio::FormatInt(fixedio::I(6), count) + std::string(text) + "\n\n";
}

// Turns the read outcome into a short reason for the error line; only a failed open carries the
// system's own message.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& reason) {
    int systemError = 0;
    switch (fixedio::ReadWholeFile(path, bytes, systemError)) {
        case fixedio::FileReadCode::Ok:
            return true;
        case fixedio::FileReadCode::Missing:
            reason = "no such file";
            break;
        case fixedio::FileReadCode::NotAFile:
            reason = "not a file";
            break;
        case fixedio::FileReadCode::CannotOpen:
            reason = std::strerror(systemError);
            break;
        case fixedio::FileReadCode::ReadError:
            reason = "read error";
            break;
    }
    return false;
}

// End of input at any prompt ends the whole run as a failure; sets already written stay on disk.
int NoAnswer(HalvorenIo& io) {
    io.errors << "halvoren: no answer (end of input)\n";
    return kExitFailure;
}

// Asks for the output name and the title, then writes the file. Returns kExitOk or the status
// that ends the program.
int WriteDataSet(HalvorenIo& io, DataSet& set, float step) {
    std::filesystem::path path;
    // Asks again until the name is non-empty and matches no existing file in any letter case.
    for (;;) {
        io.console << " Enter output FILE NAME for data set # "
                   << fixedio::FormatInt(fixedio::I(2), set.number) << "  ";
        std::string answer;
        if (!ReadAnswer(io, answer)) {
            return NoAnswer(io);
        }
        const std::string_view name = Trimmed(std::string_view(answer).substr(0, kNameWidth));
        if (name.empty()) {
            io.console << " No file name given - TRY AGAIN\n";
            continue;
        }
        // DOS names are case-blind: "data1" is taken when "DATA1" exists.
        const fixedio::NameResolution found = fixedio::ResolveCaseBlind(Resolve(io, name));
        // Several files differing only in case match the name; all are listed and the user must
        // choose another.
        if (found.code == fixedio::NameCode::Ambiguous) {
            io.console << " File " << name << " already exists ("
                       << fixedio::AmbiguousNameText(std::string(name), found.candidates)
                       << ") - TRY AGAIN\n";
            continue;
        }
        if (found.Exists()) {
            io.console << " File " << name << " already exists - TRY AGAIN\n";
            continue;
        }
        path = found.path;
        break;
    }
    io.console << "\n enter TITLE for this data set   ";
    std::string title;
    if (!ReadAnswer(io, title)) {
        return NoAnswer(io);
    }
    // The title is cut or blank-filled to exactly kTitleWidth characters, so every written title
    // has the same width.
    set.title = title.substr(0, kTitleWidth);
    set.title.resize(kTitleWidth, ' ');

    int overflows = 0;
    // Counts values too wide for their field, which come out as asterisks instead of failing the
    // write.
    const std::string bytes = WriteVctFile(set, step, &overflows);
    // The name only ever shows the complete file, and a file that appears under it meanwhile is
    // never replaced.
    const fixedio::WriteResult written = fixedio::CreateNewFile(path, bytes);
    switch (written.code) {
        case fixedio::WriteCode::Ok:
            break;
        case fixedio::WriteCode::Exists:
            io.errors << "halvoren: output file " << path.string()
                      << " appeared meanwhile; not overwritten\n";
            return kExitFailure;
        case fixedio::WriteCode::Failed:
            io.errors << "halvoren: cannot write output file " << path.string() << ": "
                      << std::strerror(written.systemError) << "\n";
            return kExitFailure;
    }
    if (overflows > 0) {
        io.console << " Warning: " << overflows
                   << " value(s) too wide for their fields were written as asterisks\n";
    }
    io.console << CountLine(set.pointCount, " data points processed");
    return kExitOk;
}

}  // namespace

std::optional<int> HandleOptions(std::span<const std::string_view> args,
                                 std::ostream& out,
                                 std::ostream& errors) {
    // The shared helper prints the help text and chooses the status; nullopt means the dialogue
    // should run.
    return fixedio::HandleHelpOption("halvoren", kHalvorenHelp, args, out, errors);
}

int RunHalvoren(HalvorenIo& io) {
    io.console << " Enter name of raw data file,  default = COMMAND.RES  ";
    std::string answer;
    if (!ReadAnswer(io, answer)) {
        return NoAnswer(io);
    }
    std::string_view name = Trimmed(std::string_view(answer).substr(0, kNameWidth));
    if (name.empty()) {
        // A blank or all-space answer takes the default raw file name.
        name = "COMMAND.RES";
    }
    const std::string rawName(name);
    std::string raw;
    std::string reason;
    // The raw file is looked up without regard to case, like the output names; an ambiguous match
    // is refused, not guessed.
    const fixedio::NameResolution found = fixedio::ResolveCaseBlind(Resolve(io, rawName));
    if (found.code == fixedio::NameCode::Ambiguous) {
        io.errors << "halvoren: cannot open raw data file " << rawName << ": "
                  << fixedio::AmbiguousNameText(rawName, found.candidates) << "\n";
        return kExitFailure;
    }
    if (!ReadWholeFile(found.path, raw, reason)) {
        io.errors << "halvoren: cannot open raw data file " << rawName << ": " << reason << "\n";
        return kExitFailure;
    }

    // The point arrays are large; one set is made for the run and reused.
    auto set = std::make_unique<DataSet>();
    RawScanner scanner(raw);
    std::string console;
    for (;;) {
        console.clear();
        const ScanResult result = scanner.NextDataSet(*set, console);
        // The echo is shown before the result is judged, so the lines read up to a failure are
        // still on the terminal.
        io.console << console;
        switch (result.code) {
            case ScanCode::DataSet:
                break;
            case ScanCode::EndOfFile:
                // The scanner counts every set that reached "*TOP", so sets skipped for too few
                // points are included in this total.
                io.console << CountLine(scanner.DataSetCount(), " data sets processed in this run");
                return kExitOk;
            // The cut-off set is not written; only the sets before it are on disk.
            case ScanCode::EndInsideSet:
                io.console << "\n\n  error during data reading - end of file\n\n";
                io.console << CountLine(scanner.DataSetCount(), " data sets processed in this run");
                return kExitFailure;
            case ScanCode::BadNumber:
                // Flushing the console first keeps the echo ahead of the error message when both
                // streams go to one terminal.
                io.console.flush();
                io.errors << "halvoren: " << rawName << ", line " << result.line << ", column "
                          << result.column << ": not a number; data set #" << set->number
                          << " not written\n";
                return kExitFailure;
            case ScanCode::TooManyPoints:
                io.console.flush();
                io.errors << "halvoren: data set #" << set->number << " has more than "
                          << kMaxPoints << " points (" << rawName << ", line " << result.line
                          << "); stopped, the data set is not written\n";
                return kExitFailure;
        }
        // CheckGrid divides by pointCount - 1 and reads the second angle, so a set needs at least
        // two points; a skipped set still uses up its number.
        if (set->pointCount < 2) {
            io.console << " Data set #" << fixedio::FormatInt(fixedio::I(2), set->number) << " has "
                       << set->pointCount
                       << " data point(s), too few for a step width - not written\n";
            continue;
        }
        // Angles 10.00, 10.02, 10.04 give a mean step of 0.02 equal to the first step, so the grid
        // counts as even; an uneven grid is only reported and the set is still written with the
        // mean step.
        const GridCheck grid = CheckGrid(*set);
        if (!grid.isEven) {
            io.console << StepWidthMessage(grid);
        }
        // Any status other than kExitOk ends the run at once; later sets in the raw file are not
        // read.
        if (const int status = WriteDataSet(io, *set, grid.step); status != kExitOk) {
            return status;
        }
    }
}

}  // namespace reformat
