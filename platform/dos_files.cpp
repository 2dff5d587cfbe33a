// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/dos_files.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

// Lower-cases through unsigned char, because std::tolower is undefined for negative values other
// than EOF, and bytes from 0x80 up are negative in a signed char.
char Fold(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Case-blind glob where '?' takes any one character. On a mismatch it returns to the last '*' and
// lets that star take one more character of the name. Example "a*c" against "abbc": 'a' matches,
// the star records mark 1, 'c' fails against 'b' twice (mark becomes 2, then 3), then 'c' matches
// the last character and the whole pattern is used, so true.
bool Match(std::string_view p, std::string_view n) {
    // Iterative glob with backtracking to the last '*'.
    std::size_t pi = 0;
    std::size_t ni = 0;
    // npos means no '*' has been seen yet, so the first mismatch fails at once.
    std::size_t star = std::string_view::npos;
    // Name position up to which the current star has swallowed characters; each retry moves it one
    // further.
    std::size_t mark = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == '?' || Fold(p[pi]) == Fold(n[ni]))) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = ni;
        } else if (star != std::string_view::npos) {
            pi = star + 1;
            ni = ++mark;
        } else {
            return false;
        }
    }
    // Stars left at the end match the empty rest, so "abc*" matches "abc".
    while (pi < p.size() && p[pi] == '*') {
        ++pi;
    }
    return pi == p.size();
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
    if (Match(pattern, name)) {
        return true;
    }
    // "NAME.*" also finds "NAME" without an extension, as DOS does.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos) {
        // For "*.*" this retries with "*", so every dotless name matches; "DATA.*" becomes "DATA"
        // and matches "data".
        return Match(pattern.substr(0, pattern.size() - 2), name);
    }
    return false;
}

std::string DosFiles::DriveRoot() const {
    return "/";
}

std::string DosFiles::CurrentDirectory() const {
    std::error_code ec;
    const fs::path p = fs::current_path(ec);
    // Falls back to the drive root, so callers always get an absolute path.
    return ec ? std::string("/") : p.string();
}

bool DosFiles::ChangeDirectory(const std::string& path) {
    // An empty path is refused before any file-system call, so the current directory stays as it
    // was.
    if (path.empty()) {
        return false;
    }
    std::error_code ec;
    // The error_code overload reports failure through ec instead of throwing.
    fs::current_path(path, ec);
    return !ec;
}

bool DosFiles::FindFirst(const std::string& pathPattern,
                         int attributes,
                         FindState& state,
                         DirEntry& out) const {
    // Clears any earlier search, so a reused FindState carries no old entries or index.
    state = {};
    const std::size_t slash = pathPattern.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".")
                            : slash == 0               ? std::string("/")
                                                       : pathPattern.substr(0, slash);
    const std::string pattern =
        slash == std::string::npos ? pathPattern : pathPattern.substr(slash + 1);
    const bool wantDirs = (attributes & kAttrDirectory) != 0;
    const bool wantHidden = (attributes & kAttrHidden) != 0;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    // A missing or unreadable directory leaves the state empty, so FindNext also answers false.
    if (ec) {
        return false;
    }
    // directory_iterator never yields "." or "..", which is why ".." is added by hand below.
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        std::error_code statError;
        // If the entry cannot be examined, isDir is false and the entry is treated as a file.
        const bool isDir = entry.is_directory(statError);
        // Names starting with a dot count as hidden; an iterated filename is never empty, so
        // name[0] exists.
        if ((isDir && !wantDirs) || (name[0] == '.' && !wantHidden)) {
            continue;
        }
        if (!WildcardMatch(pattern, name)) {
            continue;
        }
        DirEntry e;
        e.name = name;
        // Only the directory and hidden bits are set; read-only is never reported.
        e.attributes = (isDir ? kAttrDirectory : 0) | (name[0] == '.' ? kAttrHidden : 0);
        if (!isDir) {
            const std::uintmax_t size = entry.file_size(statError);
            // A size that cannot be read is given as 0 rather than dropping the entry.
            e.size = statError ? 0 : static_cast<std::uint64_t>(size);
        }
        state.entries.push_back(std::move(e));
    }
    std::error_code canonError;
    // Makes the directory absolute and resolved, so "." or "sub/.." compare correctly against the
    // root.
    const fs::path absolute = fs::weakly_canonical(fs::absolute(dir, canonError), canonError);
    if (wantDirs && !canonError && absolute != absolute.root_path() &&
        WildcardMatch(pattern, "..")) {
        state.entries.push_back({"..", kAttrDirectory, 0});
    }
    // Byte-wise, case-sensitive order: ".." comes first, and capitals come before lower case.
    std::sort(state.entries.begin(), state.entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    // Hands out the first entry, so state.next is 1 when FindFirst returns true.
    return FindNext(state, out);
}

std::vector<DirEntry> DosFiles::ListCurrentDirectory() const {
    std::vector<DirEntry> entries;
    std::error_code ec;
    fs::directory_iterator it(".", ec);
    if (ec) {
        return entries;
    }
    for (const fs::directory_entry& entry : it) {
        std::string name = entry.path().filename().string();
        // Skips dot entries (hidden) and guards name[0] against an empty name.
        if (name.empty() || name[0] == '.') {
            continue;
        }
        std::error_code statError;
        // An entry that cannot be examined is listed as a file.
        const bool isDir = entry.is_directory(statError);
        entries.push_back({std::move(name), isDir ? kAttrDirectory : 0, 0});
    }
    // ec is clear here because of the early return above, so any error it holds comes from this
    // call.
    const fs::path here = fs::current_path(ec);
    if (!ec && here != here.root_path()) {
        entries.push_back({"..", kAttrDirectory, 0});
    }
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return entries;
}

bool DosFiles::FindNext(FindState& state, DirEntry& out) const {
    // After the last entry every call answers false and leaves `out` untouched.
    if (state.next >= state.entries.size()) {
        return false;
    }
    out = state.entries[state.next++];
    return true;
}

std::string DosFiles::ProgramPath() const {
    std::error_code ec;
    // The link to the running executable, on hosts with /proc.
    const fs::path p = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        return p.string();
    }
    // Empty until SetProgramPathHint has stored a path.
    return programPathHint_;
}

void DosFiles::SetProgramPathHint(const std::string& argv0) {
    // A bare program name keeps whatever hint was stored before.
    if (argv0.empty() || argv0.find('/') == std::string::npos) {
        return;  // found through PATH: no directory to go by
    }
    std::error_code ec;
    const fs::path absolute = fs::absolute(argv0, ec);
    // Normalised purely textually, with no links followed: "./bin/../app" run from /home/u becomes
    // "/home/u/app".
    programPathHint_ = ec ? std::string() : absolute.lexically_normal().string();
}

std::string DosFiles::ProgramDirectory() const {
    const std::string path = ProgramPath();
    // "/usr/bin/app" gives "/usr/bin"; an unknown path gives "".
    return path.empty() ? std::string() : fs::path(path).parent_path().string();
}

bool DosFiles::FileExists(const std::string& path) const {
    std::error_code ec;
    // Errors count as not existing; a directory answers false.
    return fs::is_regular_file(path, ec);
}

fixedio::NameResolution DosFiles::ResolveName(const std::string& name) const {
    return fixedio::ResolveCaseBlind(name);
}

bool DosFiles::DirectoryExists(const std::string& path) const {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool DosFiles::IsDirectoryWritable(const std::string& path) const {
    // Creating and replacing entries needs both write and search permission on the directory.
    return DirectoryExists(path) && access(path.c_str(), W_OK | X_OK) == 0;
}

std::string DosFiles::UserConfigDirectory() const {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Unset, empty or relative values fall through to HOME.
    if (xdg != nullptr && xdg[0] == '/') {
        return xdg;  // a relative value is to be ignored, as the XDG base directory rules say
    }
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset.
    if (home != nullptr && home[0] != '\0') {
        return (fs::path(home) / ".config").string();
    }
    return {};
}

}  // namespace platform
