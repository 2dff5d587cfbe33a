#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Files as the programs see them: whole files read into memory, DOS names found without regard
// to case, and the one safe way to write a file (replace atomically, create without replacing,
// or claim the first free numbered name).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fixedio {

enum class FileReadCode {
    Ok,
    Missing,     // no file of that name
    NotAFile,    // a directory or a device
    CannotOpen,  // exists but cannot be opened; the system's errno is given
    ReadError,   // failed while reading
};

// Reads the whole file at `path` into `bytes`. `systemError` receives errno for CannotOpen. A
// file larger than `maxBytes` is not read at all and gives ReadError (a reader of small files
// never takes a huge one into memory).
FileReadCode ReadWholeFile(const std::filesystem::path& path,
                           std::string& bytes,
                           int& systemError,
                           std::uintmax_t maxBytes = UINTMAX_MAX);

// Reads the first `maxBytes` bytes of the file at `path` (all of a shorter one) into `bytes`;
// codes as ReadWholeFile. For files whose beginning is all that counts, however long they grew.
FileReadCode ReadFileStart(const std::filesystem::path& path,
                           std::string& bytes,
                           int& systemError,
                           std::size_t maxBytes);

// True when `path` is a regular file that is not to be written: no write permission bit is set
// (whoever the process is), or the system would refuse this process to write it.
bool IsReadOnlyFile(const std::filesystem::path& path);

// The lines of a text file, read a piece at a time by the rules of LineCursor (LF or CR LF
// ends a line, nothing after the first Ctrl-Z, a last line without a line end is a line, a CR
// as the very last byte is a line end), for readers that take at most so many lines of a file
// of any size. Memory stays bounded: each line is given cut to its first `keepBytes` bytes,
// more than any fixed-column record of these files looks at.
class FileLines {
public:
    explicit FileLines(std::size_t keepBytes);
    ~FileLines();
    FileLines(const FileLines&) = delete;
    FileLines& operator=(const FileLines&) = delete;

    // Opens the file: Ok, or why not, as ReadWholeFile says (`systemError` for CannotOpen).
    FileReadCode Open(const std::filesystem::path& path, int& systemError);
    // The next line in `line` (valid until the next call) and true; false at the end of the
    // file, and after a read error (then Failed() is true).
    bool Next(std::string_view& line);
    // 1-based number of the line Next() gave last; 0 before the first.
    int LineNo() const { return lineNo_; }
    bool Failed() const { return isFailed_; }

private:
    bool Fill();

    int fd_ = -1;
    std::size_t keepBytes_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t length_ = 0;
    std::string line_;
    int lineNo_ = 0;
    bool isAtEnd_ = false;
    bool isFailed_ = false;
};

// --- Names ------------------------------------------------------------------------------------

enum class NameCode {
    AsTyped,    // the name exists as typed
    Resolved,   // found under another case (`path` is the name on disk)
    Missing,    // nothing of that name in any case (`path` is where a new file would go)
    Ambiguous,  // several names differ from it only in case, none exactly (see `candidates`)
};

struct NameResolution {
    NameCode code = NameCode::Missing;
    std::filesystem::path path;
    std::vector<std::string> candidates;  // Ambiguous: the names on disk, sorted
    bool Exists() const { return code == NameCode::AsTyped || code == NameCode::Resolved; }
};

// DOS names are case-blind, the host's are not: a name that does not exist as typed is
// resolved, part by part, to the one entry that matches it without regard to (ASCII) case.
// An exact match always wins; with two or more inexact ones and no exact one the name is
// ambiguous. Directories in the name are resolved the same way.
NameResolution ResolveCaseBlind(const std::filesystem::path& typed);

// "NAME matches A and B" (or "A, B and C"): the words every program uses for an ambiguous name.
std::string AmbiguousNameText(const std::string& typed, const std::vector<std::string>& candidates);

// --- Writing ----------------------------------------------------------------------------------

enum class WriteCode {
    Ok,
    Exists,  // CreateNewFile: the name is taken; ClaimNumberedFile: every number is taken
    Failed,  // the system refused; `systemError` says why
};

struct [[nodiscard]] WriteResult {
    WriteCode code = WriteCode::Ok;
    int systemError = 0;  // errno of the step that failed (0 for Exists)
    bool IsOk() const { return code == WriteCode::Ok; }
};

// How safe a finished file is made. Durable: the bytes and the folder entry are flushed to the
// disk, so even a power cut shows the old file or the whole new one. Atomic: only the rename;
// other programs and a crash of this one still see the old file or the whole new one, but a
// power cut soon after may lose the new file. Atomic suits files made again at will from
// inputs that stay (pictures, converted data files, a strategy's report and command file),
// where the two flushes would be a good part of the cost of a run in a script; what a user set
// by hand (preferences, labels, background points) stays Durable.
enum class Durability { Durable, Atomic };

// A file being written. Bytes go to a temporary name beside the target (Replace, CreateNew) or
// straight into a claimed name (ClaimNumberedFile). Until Commit succeeds nothing is visible
// under the target name; a file that is neither committed nor kept is removed when the object
// ends, so a failure never leaves a partial file behind.
class PendingFile {
public:
    PendingFile() = default;
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Opens a temporary file beside `target`; Commit renames it over `target`.
    WriteResult OpenReplacing(const std::filesystem::path& target);
    // Opens a temporary file beside `target`; Commit gives it the name `target` only if no
    // file of that name exists by then (Exists otherwise), never replacing one.
    WriteResult OpenCreatingNew(const std::filesystem::path& target);

    // Appends bytes; the first failure is kept and returned again by Commit.
    WriteResult Write(std::string_view bytes);
    // Flushes the bytes to the disk (when Durable) and puts the file under its name.
    WriteResult Commit(Durability durability = Durability::Durable);
    // Removes what was written (a claimed name is given up again).
    void Discard();

    // The name the file has (or will have) once committed.
    const std::filesystem::path& Target() const { return target_; }
    bool IsOpen() const { return fd_ >= 0; }

private:
    enum class Mode { Replace, CreateNew, Claimed };
    friend WriteResult ClaimNumberedFile(const std::filesystem::path& directory,
                                         std::string_view prefix,
                                         int digits,
                                         std::string_view suffix,
                                         PendingFile& file);
    WriteResult OpenTemporary(const std::filesystem::path& target, Mode mode);
    WriteResult Fail(int systemError);

    int fd_ = -1;
    Mode mode_ = Mode::Replace;
    std::filesystem::path target_;
    std::filesystem::path written_;  // the temporary name, or the claimed name
    WriteResult error_;
};

// Replaces (or creates) `path` with `bytes`: a temporary file in the same folder, flushed to
// the disk when Durable, then renamed, so the name shows the old file or the whole new one,
// never half.
WriteResult ReplaceFile(const std::filesystem::path& path,
                        std::string_view bytes,
                        Durability durability = Durability::Durable);

// Creates `path` with `bytes` unless a file of that name exists (then Exists, and the existing
// file is untouched, even one that appears while the bytes are written). The name only ever
// shows the complete file.
WriteResult CreateNewFile(const std::filesystem::path& path, std::string_view bytes);

// Claims the first free name prefix + number (`digits` wide, leading zeros) + suffix in
// `directory`, counting from 0, by creating it exclusively, so two writers never get the same
// name; "torvik" 2 ".prn" gives torvik00.prn, torvik01.prn, ... The caller streams into `file`
// and commits it (or lets it go, which removes the partial file).
WriteResult ClaimNumberedFile(const std::filesystem::path& directory,
                              std::string_view prefix,
                              int digits,
                              std::string_view suffix,
                              PendingFile& file);

}  // namespace fixedio
