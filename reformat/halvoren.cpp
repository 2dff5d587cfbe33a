#include "reformat/halvoren.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "fixedio/fixedio.h"
#include "reformat/raw_scanner.h"
#include "reformat/vct_writer.h"

namespace reformat {

namespace {

constexpr std::size_t kNameWidth = 30;

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// One answer line without its line end; false when the input has ended.
bool ReadAnswer(HalvorenIo& io, std::string& answer) {
    io.console.flush();
    if (!std::getline(io.answers, answer)) {
        return false;
    }
    if (!answer.empty() && answer.back() == '\r') {
        answer.pop_back();
    }
    return true;
}

std::filesystem::path Resolve(const HalvorenIo& io, std::string_view name) {
    const std::filesystem::path path(name);
    return path.is_absolute() ? path : io.workDir / path;
}

std::string CountLine(int count, std::string_view text) {
    return "\n     " + fixedio::FormatInt(fixedio::I(6), count) + std::string(text) + "\n\n";
}

enum class CreateResult { Written, Exists, Failed };

// Writes `bytes` to a temporary file beside `path`, then links it in under `path`. The link
// fails when `path` exists, even one that appeared between the question and the write, so no
// file is ever replaced; and the name only ever shows a complete file, even when the program is
// interrupted while writing. Where the file system has no hard links, the file is created
// exclusively under its name and removed again if the write fails.
CreateResult CreateNewFile(const std::filesystem::path& path,
                           const std::string& bytes,
                           std::string& reason) {
    const auto writeTo = [&bytes, &reason](const std::filesystem::path& target) {
        std::FILE* file = std::fopen(target.c_str(), "wbx");
        if (file == nullptr) {
            reason = std::strerror(errno);
            return errno == EEXIST ? CreateResult::Exists : CreateResult::Failed;
        }
        const bool isWritten = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        const int writeError = errno;
        const bool isClosed = std::fclose(file) == 0;
        if (!isWritten || !isClosed) {
            reason = std::strerror(isWritten ? errno : writeError);
            std::error_code ignored;
            std::filesystem::remove(target, ignored);
            return CreateResult::Failed;
        }
        return CreateResult::Written;
    };
    std::filesystem::path temporary;
    CreateResult written = CreateResult::Exists;
    for (int attempt = 0; attempt < 100 && written == CreateResult::Exists; ++attempt) {
        temporary = path;
        temporary += ".halvoren-" + std::to_string(attempt) + ".tmp";
        written = writeTo(temporary);
    }
    if (written != CreateResult::Written) {
        return CreateResult::Failed;
    }
    std::error_code error;
    std::filesystem::create_hard_link(temporary, path, error);
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    if (!error) {
        return CreateResult::Written;
    }
    if (error == std::errc::file_exists) {
        return CreateResult::Exists;
    }
    if (error == std::errc::operation_not_permitted || error == std::errc::not_supported ||
        error == std::errc::function_not_supported) {
        return writeTo(path);
    }
    reason = error.message();
    return CreateResult::Failed;
}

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

int NoAnswer(HalvorenIo& io) {
    io.errors << "halvoren: no answer (end of input)\n";
    return kExitFailure;
}

// Asks for the output name and the title, then writes the file. Returns kExitOk or the status
// that ends the program.
int WriteDataSet(HalvorenIo& io, DataSet& set, float step) {
    std::filesystem::path path;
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
        path = Resolve(io, name);
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
            io.console << " File " << name << " already exists - TRY AGAIN\n";
            continue;
        }
        break;
    }
    io.console << "\n enter TITLE for this data set   ";
    std::string title;
    if (!ReadAnswer(io, title)) {
        return NoAnswer(io);
    }
    set.title = title.substr(0, kTitleWidth);
    set.title.resize(kTitleWidth, ' ');

    int overflows = 0;
    const std::string bytes = WriteVctFile(set, step, &overflows);
    std::string reason;
    switch (CreateNewFile(path, bytes, reason)) {
        case CreateResult::Written:
            break;
        case CreateResult::Exists:
            io.errors << "halvoren: output file " << path.string()
                      << " appeared meanwhile; not overwritten\n";
            return kExitFailure;
        case CreateResult::Failed:
            io.errors << "halvoren: cannot write output file " << path.string() << ": " << reason
                      << "\n";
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

int RunHalvoren(HalvorenIo& io) {
    io.console << " Enter name of raw data file,  default = COMMAND.RES  ";
    std::string answer;
    if (!ReadAnswer(io, answer)) {
        return NoAnswer(io);
    }
    std::string_view name = Trimmed(std::string_view(answer).substr(0, kNameWidth));
    if (name.empty()) {
        name = "COMMAND.RES";
    }
    const std::string rawName(name);
    std::string raw;
    std::string reason;
    if (!ReadWholeFile(Resolve(io, rawName), raw, reason)) {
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
        io.console << console;
        switch (result.code) {
            case ScanCode::DataSet:
                break;
            case ScanCode::EndOfFile:
                io.console << CountLine(scanner.DataSetCount(), " data sets processed in this run");
                return kExitOk;
            case ScanCode::EndInsideSet:
                io.console << "\n\n  error during data reading - end of file\n\n";
                io.console << CountLine(scanner.DataSetCount(), " data sets processed in this run");
                return kExitFailure;
            case ScanCode::BadNumber:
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
        if (set->pointCount < 2) {
            io.console << " Data set #" << fixedio::FormatInt(fixedio::I(2), set->number) << " has "
                       << set->pointCount
                       << " data point(s), too few for a step width - not written\n";
            continue;
        }
        const GridCheck grid = CheckGrid(*set);
        if (!grid.isEven) {
            io.console << StepWidthMessage(grid);
        }
        if (const int status = WriteDataSet(io, *set, grid.step); status != kExitOk) {
            return status;
        }
    }
}

}  // namespace reformat
