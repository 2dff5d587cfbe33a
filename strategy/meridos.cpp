// SPDX-License-Identifier: GPL-3.0-or-later

#include "strategy/meridos.h"

#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

#include "fixedio/files.h"
#include "fixedio/options.h"
#include "strategy/allocation.h"
#include "strategy/dialogue.h"
#include "strategy/report.h"
#include "strategy/text_format.h"

namespace strategy {

namespace {

constexpr std::string_view kReportName = "MERIDOS.OUT";
constexpr std::string_view kCommandName = "COMMAND.LIS";

int FileError(std::ostream& errors, const std::string& detail) {
    errors << "meridos: file error - " << detail << '\n';
    return 1;
}

int DialogueError(std::ostream& errors, const DialogueStatus& status) {
    if (status.code == DialogueCode::BadNumber) {
        errors << "meridos: input conversion error - the answer \"" << status.answer
               << "\" is not a number\n";
    } else {
        errors << "meridos: end of input - the dialogue ended before all questions were "
                  "answered\n";
    }
    return 1;
}

// Asks a yes/no question; `answer` is the first letter, or `blankMeans` for an empty answer.
DialogueStatus AskLetter(Console& console, std::string_view prompt, char blankMeans, char& answer) {
    console.Write(prompt);
    std::string line;
    if (!console.ReadLine(line)) {
        return {DialogueCode::EndOfInput, {}};
    }
    answer = line.empty() || line[0] == ' ' ? blankMeans : line[0];
    return {};
}

std::string SystemText(const fixedio::WriteResult& result) {
    return result.code == fixedio::WriteCode::Exists ? std::string("no free temporary name")
                                                     : std::strerror(result.systemError);
}

// Where a fixed file name of the program lives: DOS names are case-blind, so an old
// "meridos.out" is the report to replace. False, with the message, when two names differ from
// it only in case.
bool FindOutputName(const std::filesystem::path& directory,
                    std::string_view name,
                    std::filesystem::path& path,
                    std::string& error) {
    const fixedio::NameResolution found = fixedio::ResolveCaseBlind(directory / name);
    if (found.code == fixedio::NameCode::Ambiguous) {
        error = "cannot create " + (directory / name).string() + ": " +
                fixedio::AmbiguousNameText(std::string(name), found.candidates);
        return false;
    }
    path = found.path;
    return true;
}

// Writes `text` as the new file `path`: into a temporary file beside it, then renamed over the
// old one, so that nobody ever finds half a report or half a program. Not flushed to the disk:
// a run lost to a power cut is made again from the same answers.
bool ReplaceFile(const std::filesystem::path& path, std::string_view text, std::string& error) {
    const fixedio::WriteResult result =
        fixedio::ReplaceFile(path, text, fixedio::Durability::Atomic);
    if (!result.IsOk()) {
        error = "cannot create " + path.string() + ": " + SystemText(result);
        return false;
    }
    return true;
}

// The step times of the command file are written in six columns.
bool StepTimesFit(const BlockTable& blocks, std::string& error) {
    for (int i = 1; i <= blocks.blockCount; ++i) {
        const float stepTime = BlockAt(blocks, i).stepTime;
        if (stepTime > kLongestStepTime) {
            error = "the step time of block " + std::to_string(i) + " (" + F(stepTime, 10, 2) +
                    " sec) does not fit the command file - choose a smaller total time";
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<int> HandleOptions(std::span<const std::string_view> args,
                                 std::ostream& out,
                                 std::ostream& errors) {
    return fixedio::HandleHelpOption("meridos", kMeridosHelp, args, out, errors);
}

int RunMeridos(Console& console,
               std::ostream& errors,
               const std::filesystem::path& directory,
               const std::function<RunClock()>& clock,
               MeridosState& state) {
    RunParameters& params = state.params;
    BlockTable& blocks = state.blocks;

    std::filesystem::path reportPath;
    std::string error;
    if (!FindOutputName(directory, kReportName, reportPath, error)) {
        return FileError(errors, error);
    }
    // The report is kept in memory and only replaces the old one when the run is complete; a
    // run that is interrupted or fails leaves the old report as it was. Whether it can be
    // written is found out now, before the questions, not after them.
    {
        fixedio::PendingFile probe;
        if (const fixedio::WriteResult result = probe.OpenReplacing(reportPath); !result.IsOk()) {
            return FileError(errors,
                             "cannot create " + reportPath.string() + ": " + SystemText(result));
        }
    }

    const DialogueStatus status = RunDialogue(console, params);
    if (!status.IsOk()) {
        return DialogueError(errors, status);
    }
    params.runClock = clock();

    std::string report = ReportHeader(params);
    // The dialogue has refused every scan that cannot be divided.
    if (!DivideIntoBlocks(params, blocks)) {
        errors << "meridos: the scan cannot be divided into blocks\n";
        return 1;
    }
    console.Write(BlockDivisionAnnouncement(params, blocks));
    console.Write(PointTotalAnnouncement(blocks));

    ComputeFactors(params, state.factors);
    AverageBlocks(params, state.factors, blocks);
    report += BlockAverageTable(blocks);

    float actualTotal = 0.0F;
    if (!AllocateTimes(params, blocks, actualTotal)) {
        errors << "meridos: the expected block intensities are zero or out of range - no "
                  "counting times can be shared out; "
               << kReportName << " is left as it was\n";
        return 1;
    }
    report += StepTimeTable(blocks, actualTotal);
    if (!ReplaceFile(reportPath, report, error)) {
        return FileError(errors, error);
    }

    console.WriteLine();
    char letter = ' ';
    DialogueStatus answer = AskLetter(console,
                                      " Do you wish to write these conditions to"
                                      " PW1710 compatible files Y/N [D:n> ",
                                      'N', letter);
    if (!answer.IsOk()) {
        return DialogueError(errors, answer);
    }
    if (letter != 'y' && letter != 'Y') {
        return 0;
    }

    std::string program = VariableCountTimeProgram(params, blocks);
    console.WriteLine();
    answer =
        AskLetter(console, " Do you want to collect  FIXED TIME  data Y/N [D:Y> ", 'Y', letter);
    if (!answer.IsOk()) {
        return DialogueError(errors, answer);
    }
    if (letter == 'y' || letter == 'Y') {
        program += FixedTimeProgram(params);
    }
    if (!StepTimesFit(blocks, error)) {
        errors << "meridos: " << kCommandName << " not written - " << error << "\n";
        return 1;
    }
    std::filesystem::path commandPath;
    if (!FindOutputName(directory, kCommandName, commandPath, error) ||
        !ReplaceFile(commandPath, program, error)) {
        return FileError(errors, error);
    }
    return 0;
}

}  // namespace strategy
