#include "strategy/meridos.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>

#include "strategy/allocation.h"
#include "strategy/dialogue.h"
#include "strategy/report.h"

namespace strategy {

namespace {

constexpr std::string_view kReportName = "MERIDOS.OUT";
constexpr std::string_view kCommandName = "COMMAND.LIS";

// A text file written in sections; the first failure is kept with its system error text.
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { Close(); }

    // `exclusive` refuses to open a file that exists already.
    bool Open(const std::filesystem::path& path, bool exclusive) {
        path_ = path;
        error_.clear();
        file_ = std::fopen(path.c_str(), exclusive ? "wbx" : "wb");
        if (file_ == nullptr) {
            Fail("cannot create");
            return false;
        }
        return true;
    }

    // Writes `text` and hands it to the system at once, so that what was written stays on disk
    // if the run ends early.
    bool Write(std::string_view text) {
        if (file_ == nullptr) {
            return false;
        }
        if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() ||
            std::fflush(file_) != 0) {
            Fail("cannot write");
            return false;
        }
        return true;
    }

    bool Close() {
        if (file_ == nullptr) {
            return error_.empty();
        }
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        if (!closed) {
            Fail("cannot write");
        }
        return closed;
    }

    const std::string& Error() const { return error_; }

private:
    void Fail(std::string_view what) {
        if (error_.empty()) {
            error_ = std::string(what) + " " + path_.string() + ": " + std::strerror(errno);
        }
    }

    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    std::string error_;
};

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

// Writes `text` as the new COMMAND.LIS: first into a file of its own beside it, then renamed over
// the old one, so that the controller never finds half a program.
bool ReplaceFile(const std::filesystem::path& path, std::string_view text, std::string& error) {
    OutputFile temporary;
    std::filesystem::path temporaryPath;
    bool opened = false;
    for (int attempt = 0; attempt < 100 && !opened; ++attempt) {
        temporaryPath = path;
        temporaryPath += ".tmp" + std::to_string(attempt);
        opened = temporary.Open(temporaryPath, true);
        if (!opened && errno != EEXIST) {
            break;
        }
    }
    if (!opened) {
        error = temporary.Error();
        return false;
    }
    if (!temporary.Write(text) || !temporary.Close()) {
        error = temporary.Error();
        std::error_code ignored;
        std::filesystem::remove(temporaryPath, ignored);
        return false;
    }
    std::error_code renameError;
    std::filesystem::rename(temporaryPath, path, renameError);
    if (renameError) {
        error = "cannot create " + path.string() + ": " + renameError.message();
        std::error_code ignored;
        std::filesystem::remove(temporaryPath, ignored);
        return false;
    }
    return true;
}

}  // namespace

int RunMeridos(Console& console,
               std::ostream& errors,
               const std::filesystem::path& directory,
               const std::function<RunClock()>& clock,
               MeridosState& state) {
    RunParameters& params = state.params;
    BlockTable& blocks = state.blocks;

    OutputFile report;
    if (!report.Open(directory / kReportName, false)) {
        return FileError(errors, report.Error());
    }

    const DialogueStatus status = RunDialogue(console, params);
    if (!status.IsOk()) {
        return DialogueError(errors, status);
    }
    params.runClock = clock();

    if (!report.Write(ReportHeader(params))) {
        return FileError(errors, report.Error());
    }
    // The dialogue has refused every scan that cannot be divided.
    if (!DivideIntoBlocks(params, blocks)) {
        errors << "meridos: the scan cannot be divided into blocks\n";
        return 1;
    }
    console.Write(BlockDivisionAnnouncement(params, blocks));
    console.Write(PointTotalAnnouncement(blocks));

    ComputeFactors(params, state.factors);
    AverageBlocks(params, state.factors, blocks);
    if (!report.Write(BlockAverageTable(blocks))) {
        return FileError(errors, report.Error());
    }

    float actualTotal = 0.0F;
    if (!AllocateTimes(params, blocks, actualTotal)) {
        errors << "meridos: the expected block intensities in " << kReportName
               << " are zero or out of range - no counting times can be shared out\n";
        return 1;
    }
    if (!report.Write(StepTimeTable(blocks, actualTotal)) || !report.Close()) {
        return FileError(errors, report.Error());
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
    std::string error;
    if (!ReplaceFile(directory / kCommandName, program, error)) {
        return FileError(errors, error);
    }
    return 0;
}

}  // namespace strategy
