#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// DOS file services on the host file system. Names are the host's long names; on POSIX there
// is one drive, whose root is "/".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fixedio/files.h"

namespace platform {

// Attribute bits of a directory entry.
constexpr int kAttrReadOnly = 0x01;
constexpr int kAttrHidden = 0x02;
constexpr int kAttrDirectory = 0x10;

struct DirEntry {
    std::string name;  // the name only, without its directory
    int attributes = 0;
    std::uint64_t size = 0;
};

// State of a find-first / find-next search.
struct FindState {
    std::vector<DirEntry> entries;
    std::size_t next = 0;
};

// DOS wildcard matching, case-insensitive: '?' one character, '*' any run; a pattern ending in
// ".*" also matches names without a dot ("*.*" matches everything, "DATA.*" matches "data").
bool WildcardMatch(std::string_view pattern, std::string_view name);

class DosFiles {
public:
    // The single drive's root ("/").
    std::string DriveRoot() const;
    // Absolute current directory.
    std::string CurrentDirectory() const;
    // False (nothing changes) when the directory does not exist or cannot be entered.
    bool ChangeDirectory(const std::string& path);

    // Find first: `pathPattern` is a directory part (optional) and a wildcard name, e.g.
    // "*.dat" or "/data/run1/*.*". Directories and hidden (dot) files are included only when
    // `attributes` has kAttrDirectory / kAttrHidden; "." and ".." are never returned (".." only
    // when kAttrDirectory is given and the directory is not the root, so a picker can go up).
    // Entries come sorted by name. Returns false when nothing matches.
    bool FindFirst(const std::string& pathPattern,
                   int attributes,
                   FindState& state,
                   DirEntry& out) const;
    bool FindNext(FindState& state, DirEntry& out) const;
    // One read of the current directory for a browser: every entry with its name and directory
    // bit (no sizes, so no file is looked at), sorted by name; hidden (dot) entries are left
    // out, ".." is listed unless the directory is the root. Empty when it cannot be read.
    std::vector<DirEntry> ListCurrentDirectory() const;

    // Full path of the running program (its executable), "" when unknown. The host's own answer
    // (/proc/self/exe) wins; otherwise the path given here (argv[0]) made absolute.
    std::string ProgramPath() const;
    void SetProgramPathHint(const std::string& argv0);
    // Directory holding the program.
    std::string ProgramDirectory() const;
    // True when `path` names a regular file exactly as typed.
    bool FileExists(const std::string& path) const;
    // DOS names are case-blind: a name that does not exist as typed is resolved to the one
    // entry that matches it without regard to case (folders included). With several such
    // entries the exact one wins; without an exact one the result is Ambiguous and names them
    // all. Programs open `path` of the result.
    fixedio::NameResolution ResolveName(const std::string& name) const;
    bool DirectoryExists(const std::string& path) const;
    // True when `path` is a directory in which this process may create and replace files.
    bool IsDirectoryWritable(const std::string& path) const;
    // The user's folder for program settings: $XDG_CONFIG_HOME when it is an absolute path,
    // else $HOME/.config; "" when neither is known. The folder need not exist yet.
    std::string UserConfigDirectory() const;
    // The host's path separator ('/').
    static char Separator() { return '/'; }

private:
    std::string programPathHint_;
};

}  // namespace platform
