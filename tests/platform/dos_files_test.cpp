// SPDX-License-Identifier: GPL-3.0-or-later
// DOS file services: wildcards, find first / next, names in any case, directories.

#include "platform/dos_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

namespace {

// The process-wide current directory is restored at 116, before any expectation runs, so a failed
// check cannot leave later tests working in the temporary folder or in the root.
TEST(DosFiles, ListingTheCurrentDirectoryGivesSortedNamesAndFolders) {
    testsupport::TempDir dir("dos_files_");
    std::filesystem::create_directories(dir / "SUB");
    std::ofstream(dir / "b.dat") << "x";
    std::ofstream(dir / "A long name.prf") << "x";
    // A name starting with a dot is expected to be left out of the listing, as the expected vector
    // below shows.
    std::ofstream(dir / ".hidden") << "x";
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    const std::vector<platform::DirEntry> entries = platform::DosFiles().ListCurrentDirectory();
    std::filesystem::current_path("/");
    // The root is listed only to check that it gets no ".." entry.
    const std::vector<platform::DirEntry> root = platform::DosFiles().ListCurrentDirectory();
    std::filesystem::current_path(previous);
    std::vector<std::string> names;
    for (const platform::DirEntry& e : entries) {
        // A trailing slash marks entries with the directory bit, so one vector compares names and
        // attributes together; ".." carries that bit and shows as "../".
        names.push_back(e.name + ((e.attributes & platform::kAttrDirectory) != 0 ? "/" : ""));
    }
    // "A long name.prf" comes before "SUB/", which comes before "b.dat". Upper-case letters sort
    // before lower-case, so the order is by bytes, with case kept; ".." is always first.
    EXPECT_EQ(names, (std::vector<std::string>{"../", "A long name.prf", "SUB/", "b.dat"}));
    for (const platform::DirEntry& e : root) {
        EXPECT_NE(e.name, "..");  // the root has no parent to list
    }
}

TEST(DosFiles, WildcardsMatchCaseInsensitivelyAsDosDoes) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // clang-format off
    const Case cases[] = {
        {"*.*", "anything", true},        {"*.*", "a.b.c", true},
        {"*.dat", "RUN1.DAT", true},      {"*.dat", "run1.data", false},
        {"run?.dat", "run7.dat", true},   {"run?.dat", "run10.dat", false},
        {"DATA.*", "data", true},         {"data.*", "database", false},
        {"*", "x.y", true},               {"*.", "noext", false},
        {"a*b*c", "aXXbYYc", true},       {"a*b*c", "aXXbYY", false},
        {"long*name.xy", "Long file name.xy", true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + c.name);
        // "DATA.*" matches "data", so ".*" also accepts a name with no extension. "*." rejects
        // "noext", "?" takes exactly one character, and "*" may take dots.
        EXPECT_EQ(platform::WildcardMatch(c.pattern, c.name), c.matches);
    }
}

TEST(DosFiles, FindFirstAndNextListMatchingNamesSorted) {
    const testsupport::TempDir temp("platform_");
    const std::filesystem::path& dir = temp.Path();
    std::filesystem::create_directories(dir / "Sub.DAT");
    // ".hid.dat" fits the pattern but starts with a dot, so it is expected to be skipped.
    // "Sub.DAT" is a directory, so the attribute mask 0 keeps it out of the first search.
    for (const char* name : {"b-run.DAT", "a run with a long name.dat", "notes.txt", ".hid.dat"}) {
        std::ofstream(dir / name) << "12345";
    }
    platform::DosFiles dos;
    platform::FindState state;
    platform::DirEntry entry;
    std::vector<std::string> names;
    // FindFirst fills entry with the first match and keeps the position in state; FindNext moves
    // on until it returns false. Every file was written with 5 bytes.
    for (bool ok = dos.FindFirst((dir / "*.dat").string(), 0, state, entry); ok;
         ok = dos.FindNext(state, entry)) {
        names.push_back(entry.name);
        EXPECT_EQ(entry.size, 5U);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a run with a long name.dat", "b-run.DAT"}));

    names.clear();
    // The directory attribute adds folders, including "..", to the plain files. Dot-named files
    // stay hidden.
    for (bool ok = dos.FindFirst((dir / "*.*").string(), platform::kAttrDirectory, state, entry);
         ok; ok = dos.FindNext(state, entry)) {
        names.push_back(entry.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"..", "Sub.DAT", "a run with a long name.dat",
                                               "b-run.DAT", "notes.txt"}));
    // A pattern with no match and a folder that does not exist both make FindFirst return false.
    EXPECT_FALSE(dos.FindFirst((dir / "*.xyz").string(), 0, state, entry));
    EXPECT_FALSE(dos.FindFirst((dir / "missing" / "*.*").string(), 0, state, entry));
}

// The resolution rules themselves are tested with fixedio; here that the PC's service follows
// them: one match in another case is found, the exact one wins, two inexact ones are named.
TEST(DosFiles, NamesAreResolvedWithoutRegardToCase) {
    const testsupport::TempDir temp("platform_");
    const std::filesystem::path& dir = temp.Path();
    // "Two.Dat" and "TWO.DAT" differ only in case, so "two.dat" has two inexact candidates.
    for (const char* name : {"scan1.vct", "Two.Dat", "TWO.DAT"}) {
        std::ofstream(dir / name) << "x";
    }
    const platform::DosFiles dos;
    // Only "scan1.vct" matches "SCAN1.VCT", so the lookup resolves to the name as stored on disk.
    const fixedio::NameResolution one = dos.ResolveName((dir / "SCAN1.VCT").string());
    EXPECT_EQ(one.code, fixedio::NameCode::Resolved);
    EXPECT_EQ(one.path, dir / "scan1.vct");
    // An exact match is taken as typed even though another file differs from it only in case.
    EXPECT_EQ(dos.ResolveName((dir / "TWO.DAT").string()).code, fixedio::NameCode::AsTyped);
    const fixedio::NameResolution two = dos.ResolveName((dir / "two.dat").string());
    EXPECT_EQ(two.code, fixedio::NameCode::Ambiguous);
    EXPECT_EQ(two.candidates.size(), 2U);
    EXPECT_EQ(dos.ResolveName((dir / "none.vct").string()).code, fixedio::NameCode::Missing);
}

TEST(DosFiles, DirectoriesAndProgramPath) {
    platform::DosFiles dos;
    // Saved so that the change at 203 can be undone at 206.
    const std::string start = dos.CurrentDirectory();
    const testsupport::TempDir temp("platform_");
    const std::filesystem::path& dir = temp.Path();
    EXPECT_TRUE(dos.ChangeDirectory(dir.string()));
    // The canonical form is compared, so CurrentDirectory is expected to report the resolved path
    // rather than the string it was given.
    EXPECT_EQ(std::filesystem::path(dos.CurrentDirectory()), std::filesystem::canonical(dir));
    EXPECT_FALSE(dos.ChangeDirectory((dir / "nope").string()));
    EXPECT_TRUE(dos.ChangeDirectory(start));
    EXPECT_EQ(dos.DriveRoot(), "/");
    EXPECT_TRUE(dos.FileExists(dos.ProgramPath()));
    EXPECT_TRUE(dos.DirectoryExists(dos.ProgramDirectory()));
    // FileExists is false for a directory.
    EXPECT_FALSE(dos.FileExists(dir.string()));
}

TEST(DosFiles, WritableFoldersAndTheUserSettingsFolder) {
    platform::DosFiles dos;
    const testsupport::TempDir temp("platform_");
    const std::filesystem::path& dir = temp.Path();
    std::ofstream(dir / "file.txt") << "x";
    EXPECT_TRUE(dos.IsDirectoryWritable(dir.string()));
    // Only an existing directory counts as writable; a regular file or a missing path does not.
    EXPECT_FALSE(dos.IsDirectoryWritable((dir / "file.txt").string()));
    EXPECT_FALSE(dos.IsDirectoryWritable((dir / "missing").string()));
    const std::filesystem::path locked = dir / "locked";
    std::filesystem::create_directories(locked);
    std::filesystem::permissions(
        locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const bool lockedWritable = dos.IsDirectoryWritable(locked.string());
    // Full permissions are restored before any assertion, so the temporary folder can still be
    // removed if the check fails.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    // The superuser may write anywhere; everyone else is kept out of a read-only folder.
    if (getuid() != 0) {
        EXPECT_FALSE(lockedWritable);
    }

    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    const char* oldHome = std::getenv("HOME");
    // The values are copied into strings because the getenv pointers may not survive the setenv
    // calls that follow.
    const std::string savedXdg = oldXdg != nullptr ? oldXdg : "";
    const std::string savedHome = oldHome != nullptr ? oldHome : "";
    setenv("HOME", "/home/someone", 1);
    setenv("XDG_CONFIG_HOME", "/settings", 1);
    EXPECT_EQ(dos.UserConfigDirectory(), "/settings");
    setenv("XDG_CONFIG_HOME", "relative/settings", 1);  // not absolute: ignored
    EXPECT_EQ(dos.UserConfigDirectory(), "/home/someone/.config");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(dos.UserConfigDirectory(), "/home/someone/.config");
    unsetenv("HOME");
    // With neither HOME nor XDG_CONFIG_HOME set, the result is empty.
    EXPECT_EQ(dos.UserConfigDirectory(), "");
    // A variable that was unset at the start stays unset, since only the ones that were set are
    // restored.
    if (oldXdg != nullptr) {
        setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    }
    if (oldHome != nullptr) {
        setenv("HOME", savedHome.c_str(), 1);
    }
}

}  // namespace
