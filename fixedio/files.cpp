// SPDX-License-Identifier: GPL-3.0-or-later

#include "fixedio/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "fixedio/lines.h"
#include "fixedio/memory.h"

// The safe writes need what the C++ library does not offer: exclusive creation with a file
// descriptor, fsync and hard links. They are POSIX calls, kept to this file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fixedio {

namespace fs = std::filesystem;

FileReadCode ReadWholeFile(const std::filesystem::path& path,
                           std::string& bytes,
                           int& systemError,
                           std::uintmax_t maxBytes) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::filesystem::exists(path, error) ? FileReadCode::NotAFile
                                                    : FileReadCode::Missing;
    }
    if (maxBytes != UINTMAX_MAX) {
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        if (error || size > maxBytes) {
            return FileReadCode::ReadError;
        }
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        systemError = errno;
        return FileReadCode::CannotOpen;
    }
    // Read straight into one string of the file's size (and one byte more, to see a file that
    // grew): a copy through a buffer into a string that doubles would touch every page of a
    // large file three or four times, and a page first touched is costly.
    struct stat info {};
    const std::size_t expected =
        ::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
    ResizePopulated(bytes, expected + 1);
    std::size_t total = 0;
    bool isRead = true;
    for (;;) {
        if (total == bytes.size()) {
            if (total > maxBytes) {
                isRead = false;  // grew past the cap while being read
                break;
            }
            ResizePopulated(bytes, total * 2);
        }
        const ssize_t n = ::read(fd, bytes.data() + total, bytes.size() - total);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            isRead = n == 0;
            break;
        }
        total += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(isRead ? total : 0);
    return isRead && total <= maxBytes ? FileReadCode::Ok : FileReadCode::ReadError;
}

FileReadCode ReadFileStart(const std::filesystem::path& path,
                           std::string& bytes,
                           int& systemError,
                           std::size_t maxBytes) {
    bytes.clear();
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::filesystem::exists(path, error) ? FileReadCode::NotAFile
                                                    : FileReadCode::Missing;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        systemError = errno;
        return FileReadCode::CannotOpen;
    }
    bytes.resize(maxBytes);
    std::size_t total = 0;
    bool isRead = true;
    while (total < maxBytes) {
        const ssize_t n = ::read(fd, bytes.data() + total, maxBytes - total);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            isRead = n == 0;
            if (n < 0) {
                systemError = errno;
            }
            break;
        }
        total += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(isRead ? total : 0);
    return isRead ? FileReadCode::Ok : FileReadCode::ReadError;
}

bool IsReadOnlyFile(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    // The write bits count even where the system would let this process write (root): they
    // are how the user said the file is to stay as it is.
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

FileLines::FileLines(std::size_t keepBytes) : keepBytes_(keepBytes), buffer_(1U << 16) {}

FileLines::~FileLines() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

FileReadCode FileLines::Open(const fs::path& path, int& systemError) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        return fs::exists(path, error) ? FileReadCode::NotAFile : FileReadCode::Missing;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        systemError = errno;
        return FileReadCode::CannotOpen;
    }
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = fd;
    pos_ = 0;
    length_ = 0;
    lineNo_ = 0;
    isAtEnd_ = false;
    isFailed_ = false;
    return FileReadCode::Ok;
}

bool FileLines::Fill() {
    if (fd_ < 0) {
        return false;
    }
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            isFailed_ = n < 0;
            ::close(fd_);
            fd_ = -1;
            return false;
        }
        pos_ = 0;
        length_ = static_cast<std::size_t>(n);
        return true;
    }
}

bool FileLines::Next(std::string_view& line) {
    line = {};
    if (isAtEnd_) {
        return false;
    }
    line_.clear();
    std::size_t seen = 0;  // bytes of the line, kept or not
    char last = '\0';
    bool hasEnded = false;  // at the end of the file rather than at a LF
    for (;;) {
        if (pos_ == length_ && !Fill()) {
            hasEnded = true;
            break;
        }
        std::size_t stop = pos_;
        while (stop < length_ && buffer_[stop] != '\n' && buffer_[stop] != kCtrlZ) {
            ++stop;
        }
        if (stop > pos_) {
            const std::size_t room = keepBytes_ - std::min(keepBytes_, line_.size());
            line_.append(&buffer_[pos_], std::min(room, stop - pos_));
            seen += stop - pos_;
            last = buffer_[stop - 1];
        }
        if (stop == length_) {
            pos_ = length_;
            continue;
        }
        if (buffer_[stop] == '\n') {
            pos_ = stop + 1;
            break;
        }
        // Ctrl-Z: the file ends here, whatever follows.
        pos_ = length_;
        hasEnded = true;
        break;
    }
    if (hasEnded) {
        isAtEnd_ = true;
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        if (seen == 0) {
            return false;
        }
    }
    // CR LF is one line end, and so is a CR as the file's last byte.
    if (last == '\r' && line_.size() == seen) {
        line_.pop_back();
    }
    ++lineNo_;
    line = line_;
    return true;
}

// --- Names ------------------------------------------------------------------------------------

namespace {

char FoldAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

bool EntryExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// The names in `directory` ("" is the current one) equal to `name` but for case, sorted.
std::vector<std::string> CaseBlindMatches(const fs::path& directory, const std::string& name) {
    std::vector<std::string> matches;
    std::error_code error;
    fs::directory_iterator it(directory.empty() ? fs::path(".") : directory, error);
    if (error) {
        return matches;
    }
    for (const fs::directory_entry& entry : it) {
        const std::string entryName = entry.path().filename().string();
        if (EqualIgnoringCase(entryName, name)) {
            matches.push_back(entryName);
        }
    }
    std::sort(matches.begin(), matches.end());
    return matches;
}

}  // namespace

NameResolution ResolveCaseBlind(const std::filesystem::path& typed) {
    NameResolution result;
    result.path = typed;
    if (typed.empty()) {
        return result;
    }
    if (EntryExists(typed)) {
        result.code = NameCode::AsTyped;
        return result;
    }
    fs::path resolved = typed.root_path();
    bool isChanged = false;
    const fs::path relative = typed.relative_path();
    for (auto part = relative.begin(); part != relative.end(); ++part) {
        const std::string name = part->string();
        if (name.empty() || name == "." || name == ".." || EntryExists(resolved / *part)) {
            resolved /= *part;
            continue;
        }
        const std::vector<std::string> matches = CaseBlindMatches(resolved, name);
        if (matches.size() == 1) {
            resolved /= matches.front();
            isChanged = true;
            continue;
        }
        if (matches.empty()) {
            // Where a new file of this name would go: the folders as found on disk.
            for (; part != relative.end(); ++part) {
                resolved /= *part;
            }
            result.path = resolved;
            return result;
        }
        result.code = NameCode::Ambiguous;
        for (const std::string& match : matches) {
            result.candidates.push_back((resolved / match).string());
        }
        return result;
    }
    result.code = isChanged ? NameCode::Resolved : NameCode::AsTyped;
    result.path = resolved;
    return result;
}

std::string AmbiguousNameText(const std::string& typed,
                              const std::vector<std::string>& candidates) {
    std::string text = typed + " matches ";
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (i > 0) {
            text += i + 1 == candidates.size() ? " and " : ", ";
        }
        text += candidates[i];
    }
    return text;
}

// --- Writing ----------------------------------------------------------------------------------

namespace {

// How many temporary names beside one target are tried before giving up.
constexpr int kTemporaryAttempts = 100;

// The one temporary-name scheme: the target's name with ".tmp" and a number, in its folder, so
// that the rename stays within one file system.
fs::path TemporaryName(const fs::path& target, int attempt) {
    fs::path name = target;
    name += ".tmp" + std::to_string(attempt);
    return name;
}

int CreateExclusive(const fs::path& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

// Makes a rename or link in `directory` survive a crash; the data are on disk already.
void SyncDirectory(const fs::path& file) {
    const fs::path directory = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        (void)::close(fd);
    }
}

WriteResult Failure(WriteCode code, int systemError) {
    WriteResult result;
    result.code = code;
    result.systemError = systemError;
    return result;
}

}  // namespace

PendingFile::~PendingFile() {
    Discard();
}

WriteResult PendingFile::Fail(int systemError) {
    if (error_.IsOk()) {
        error_ = Failure(WriteCode::Failed, systemError);
    }
    return error_;
}

WriteResult PendingFile::OpenTemporary(const fs::path& target, Mode mode) {
    Discard();
    error_ = {};
    mode_ = mode;
    target_ = target;
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        const fs::path temporary = TemporaryName(target, attempt);
        fd_ = CreateExclusive(temporary);
        if (fd_ >= 0) {
            written_ = temporary;
            return {};
        }
        if (errno != EEXIST) {
            return Fail(errno);
        }
    }
    return Fail(EEXIST);
}

WriteResult PendingFile::OpenReplacing(const fs::path& target) {
    // A folder of that name cannot be replaced; say so now, not after the bytes are written.
    std::error_code error;
    if (fs::is_directory(target, error)) {
        Discard();
        error_ = {};
        return Fail(EISDIR);
    }
    return OpenTemporary(target, Mode::Replace);
}

WriteResult PendingFile::OpenCreatingNew(const fs::path& target) {
    return OpenTemporary(target, Mode::CreateNew);
}

WriteResult PendingFile::Write(std::string_view bytes) {
    if (!error_.IsOk()) {
        return error_;
    }
    if (fd_ < 0) {
        return Fail(EBADF);
    }
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Fail(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

namespace {

// Puts the file `from` under the name `to` of an existing regular file and the old file under
// `from`, in one step; false, changing nothing, where that cannot be done (no such file, another
// kind of entry, a file system or system without the exchange). A rename over an existing file
// makes some file systems (ext4's replace-via-rename rule) start writing the new file's data out
// at once, which costs the writer a quarter of a millisecond or more; a replacement that is not
// meant to reach the disk now has no need of it.
bool ExchangeWithFile(const fs::path& from, const fs::path& to) {
#if defined(__linux__) && defined(RENAME_EXCHANGE)
    struct stat info {};
    return ::lstat(to.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0;
#else
    (void)from;
    (void)to;
    return false;
#endif
}

}  // namespace

WriteResult PendingFile::Commit(Durability durability) {
    const bool durable = durability == Durability::Durable;
    if (!error_.IsOk()) {
        Discard();
        return error_;
    }
    if (fd_ < 0) {
        return Fail(EBADF);
    }
    const bool isSynced = !durable || ::fsync(fd_) == 0;
    const int syncError = errno;
    const bool isClosed = ::close(fd_) == 0;
    const int closeError = errno;
    fd_ = -1;
    if (!isSynced || !isClosed) {
        const WriteResult failure = Fail(isSynced ? closeError : syncError);
        Discard();
        return failure;
    }
    switch (mode_) {
        case Mode::Claimed:
            break;
        case Mode::Replace:
            if (!durable && ExchangeWithFile(written_, target_)) {
                (void)::unlink(written_.c_str());  // the old file, now under the temporary name
                break;
            }
            if (::rename(written_.c_str(), target_.c_str()) != 0) {
                const WriteResult failure = Fail(errno);
                Discard();
                return failure;
            }
            break;
        case Mode::CreateNew:
            // A hard link fails when the name exists, even one made since the question was
            // asked, and shows the complete file at once.
            if (::link(written_.c_str(), target_.c_str()) != 0) {
                const int linkError = errno;
                if (linkError == EEXIST) {
                    Discard();
                    error_ = Failure(WriteCode::Exists, 0);
                    return error_;
                }
                if (linkError != EPERM && linkError != ENOTSUP && linkError != EOPNOTSUPP &&
                    linkError != EMLINK && linkError != ENOSYS) {
                    const WriteResult failure = Fail(linkError);
                    Discard();
                    return failure;
                }
                // A file system without hard links: the name is reserved exclusively, then the
                // complete file renamed over the reservation.
                const int reserved = CreateExclusive(target_);
                if (reserved < 0) {
                    const int reserveError = errno;
                    Discard();
                    error_ = reserveError == EEXIST ? Failure(WriteCode::Exists, 0)
                                                    : Failure(WriteCode::Failed, reserveError);
                    return error_;
                }
                (void)::close(reserved);
                if (::rename(written_.c_str(), target_.c_str()) != 0) {
                    const WriteResult failure = Fail(errno);
                    (void)::unlink(target_.c_str());
                    Discard();
                    return failure;
                }
            } else {
                (void)::unlink(written_.c_str());
            }
            break;
    }
    written_.clear();
    if (durable) {
        SyncDirectory(target_);
    }
    return {};
}

void PendingFile::Discard() {
    if (fd_ >= 0) {
        (void)::close(fd_);
        fd_ = -1;
    }
    if (!written_.empty()) {
        (void)::unlink(written_.c_str());
        written_.clear();
    }
}

WriteResult ReplaceFile(const std::filesystem::path& path,
                        std::string_view bytes,
                        Durability durability) {
    PendingFile file;
    if (WriteResult result = file.OpenReplacing(path); !result.IsOk()) {
        return result;
    }
    if (WriteResult result = file.Write(bytes); !result.IsOk()) {
        return result;
    }
    return file.Commit(durability);
}

WriteResult CreateNewFile(const std::filesystem::path& path, std::string_view bytes) {
    if (EntryExists(path)) {
        return Failure(WriteCode::Exists, 0);
    }
    PendingFile file;
    if (WriteResult result = file.OpenCreatingNew(path); !result.IsOk()) {
        return result;
    }
    if (WriteResult result = file.Write(bytes); !result.IsOk()) {
        return result;
    }
    return file.Commit();
}

WriteResult ClaimNumberedFile(const std::filesystem::path& directory,
                              std::string_view prefix,
                              int digits,
                              std::string_view suffix,
                              PendingFile& file) {
    file.Discard();
    file.error_ = {};
    file.mode_ = PendingFile::Mode::Claimed;
    int limit = 1;
    for (int i = 0; i < digits && limit < 1000000; ++i) {
        limit *= 10;
    }
    for (int number = 0; number < limit; ++number) {
        std::string text = std::to_string(number);
        if (static_cast<int>(text.size()) < digits) {
            text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
        }
        const fs::path name = directory / (std::string(prefix) + text + std::string(suffix));
        file.fd_ = CreateExclusive(name);
        if (file.fd_ >= 0) {
            file.target_ = name;
            file.written_ = name;
            return {};
        }
        if (errno != EEXIST) {
            return file.Fail(errno);
        }
    }
    file.error_ = Failure(WriteCode::Exists, 0);
    return file.error_;
}

}  // namespace fixedio
