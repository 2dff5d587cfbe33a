// SPDX-License-Identifier: GPL-3.0-or-later

#include "fixedio/files.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixedio/lines.h"
#include "fixedio/memory.h"
#include "tests/support/golden.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using fixedio::NameCode;
using fixedio::WriteCode;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

using Names = std::vector<std::string>;

// Fixture giving each test the folder dir_; the tests compare dir_.Names() with the exact list of
// names they expect, so every file a test leaves behind, a stray temporary one included, shows up
// as a failure.
class SafeWrite : public ::testing::Test {
protected:
    testsupport::TempDir dir_{"fixedio_files_"};
};

TEST_F(SafeWrite, ReplaceFileWritesNewAndReplacesOldLeavingNoTemporaryFile) {
    // ReplaceFile also creates the target when no file of that name exists yet; IsOk is the
    // success check the tests use on every WriteResult.
    ASSERT_TRUE(fixedio::ReplaceFile(dir_ / "OUT", "first\n").IsOk());
    EXPECT_EQ(ReadFileBytes(dir_ / "OUT"), "first\n");
    // The second call replaces the content whole: "second" is shorter than "first\n", and no
    // trailing byte of the old file survives.
    ASSERT_TRUE(fixedio::ReplaceFile(dir_ / "OUT", "second").IsOk());
    EXPECT_EQ(ReadFileBytes(dir_ / "OUT"), "second");
    // Someone else's file under the first temporary name is neither used nor removed.
    WriteFileBytes(dir_ / "OUT.tmp0", "not ours");
    // With OUT.tmp0 already present, the call must write under another temporary name; afterwards
    // OUT.tmp0 is still there and the listing shows no second temporary file.
    ASSERT_TRUE(fixedio::ReplaceFile(dir_ / "OUT", "third").IsOk());
    EXPECT_EQ(ReadFileBytes(dir_ / "OUT"), "third");
    EXPECT_EQ(dir_.Names(), (Names{"OUT", "OUT.tmp0"}));
}

// Flushed or not, a replacement puts a new file under the name: a second name of the old file
// keeps the old bytes, a symbolic link is replaced by the file (its target left alone), and no
// temporary file stays (someone else's under the first temporary name is left too).
TEST_F(SafeWrite, AtomicAndDurableReplacementsLeaveTheSameFiles) {
    // Each durability mode runs in its own subfolder, "a" or "d", so the files one pass sets up
    // and checks are never seen by the other.
    for (const fixedio::Durability durability :
         {fixedio::Durability::Atomic, fixedio::Durability::Durable}) {
        SCOPED_TRACE(durability == fixedio::Durability::Atomic ? "atomic" : "durable");
        const fs::path folder = dir_ / (durability == fixedio::Durability::Atomic ? "a" : "d");
        fs::create_directory(folder);
        WriteFileBytes(folder / "OUT", "old");
        // LINK and OUT name the same file; LINK still reads "old" afterwards, so ReplaceFile must
        // put a new file under OUT rather than overwrite the old file's bytes.
        fs::create_hard_link(folder / "OUT", folder / "LINK");
        WriteFileBytes(folder / "REAL", "real");
        // The link target is relative, so SYM resolves to REAL in the same folder; after the call
        // SYM is a plain file holding "through" while REAL keeps "real".
        fs::create_symlink("REAL", folder / "SYM");
        WriteFileBytes(folder / "OUT.tmp0", "not ours");
        ASSERT_TRUE(fixedio::ReplaceFile(folder / "OUT", "new", durability).IsOk());
        ASSERT_TRUE(fixedio::ReplaceFile(folder / "SYM", "through", durability).IsOk());
        // NEW does not exist yet, so both modes must create it as well.
        ASSERT_TRUE(fixedio::ReplaceFile(folder / "NEW", "fresh", durability).IsOk());
        EXPECT_EQ(ReadFileBytes(folder / "OUT"), "new");
        EXPECT_EQ(ReadFileBytes(folder / "LINK"), "old");
        EXPECT_FALSE(fs::is_symlink(folder / "SYM"));
        EXPECT_EQ(ReadFileBytes(folder / "SYM"), "through");
        EXPECT_EQ(ReadFileBytes(folder / "REAL"), "real");
        EXPECT_EQ(ReadFileBytes(folder / "NEW"), "fresh");
        EXPECT_EQ(ReadFileBytes(folder / "OUT.tmp0"), "not ours");
        // directory_iterator gives no set order, so the names are sorted before they are compared
        // with the sorted expectation.
        const std::vector<std::string> names = [&] {
            std::vector<std::string> all;
            for (const auto& entry : fs::directory_iterator(folder)) {
                all.push_back(entry.path().filename().string());
            }
            std::sort(all.begin(), all.end());
            return all;
        }();
        EXPECT_EQ(names, (Names{"LINK", "NEW", "OUT", "OUT.tmp0", "REAL", "SYM"}));
    }
}

// Two failing targets: a name that is a folder, reported as EISDIR, and a file in a folder that
// does not exist, reported as ENOENT; systemError carries that errno value alongside
// WriteCode::Failed.
TEST_F(SafeWrite, FailuresLeaveTheOldFileAndNoPartialFile) {
    WriteFileBytes(dir_ / "OLD", "keep");
    fs::create_directory(dir_ / "DIR");
    struct Case {
        const char* name;
        fs::path path;
        int systemError;
    };
    const Case cases[] = {
        {"a folder of that name", dir_ / "DIR", EISDIR},
        {"no such folder", dir_ / "nodir" / "OUT", ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fixedio::WriteResult result = fixedio::ReplaceFile(c.path, "new");
        EXPECT_EQ(result.code, WriteCode::Failed);
        EXPECT_EQ(result.systemError, c.systemError);
    }
    // OLD is never a target here; checking it together with the listing shows that the failed
    // calls touched nothing else and left no temporary file next to DIR or OLD.
    EXPECT_EQ(ReadFileBytes(dir_ / "OLD"), "keep");
    EXPECT_EQ(dir_.Names(), (Names{"DIR", "OLD"}));
}

TEST_F(SafeWrite, CreateNewFileNeverReplaces) {
    // CreateNewFile succeeds only when the name is free.
    ASSERT_TRUE(fixedio::CreateNewFile(dir_ / "NEW", "data").IsOk());
    EXPECT_EQ(ReadFileBytes(dir_ / "NEW"), "data");
    // A second call for a taken name answers Exists and leaves the first content, "data", as it
    // was.
    const fixedio::WriteResult again = fixedio::CreateNewFile(dir_ / "NEW", "other");
    EXPECT_EQ(again.code, WriteCode::Exists);
    EXPECT_EQ(ReadFileBytes(dir_ / "NEW"), "data");
    // A missing folder gives Failed, not Exists, and the final listing shows that it left nothing
    // behind.
    EXPECT_EQ(fixedio::CreateNewFile(dir_ / "nodir" / "X", "x").code, WriteCode::Failed);
    EXPECT_EQ(dir_.Names(), (Names{"NEW"}));
}

TEST_F(SafeWrite, ANameTakenWhileWritingIsNotReplaced) {
    // PendingFile splits the write into steps: OpenCreatingNew names the target, Write adds bytes
    // and Commit puts the file under its name; here another writer takes the name between Write
    // and Commit.
    fixedio::PendingFile file;
    ASSERT_TRUE(file.OpenCreatingNew(dir_ / "RACE").IsOk());
    ASSERT_TRUE(file.Write("mine").IsOk());
    WriteFileBytes(dir_ / "RACE", "theirs");
    // Commit refuses to replace the file that appeared meanwhile, answers Exists, keeps "theirs"
    // and leaves no pending file in the folder.
    EXPECT_EQ(file.Commit().code, WriteCode::Exists);
    EXPECT_EQ(ReadFileBytes(dir_ / "RACE"), "theirs");
    EXPECT_EQ(dir_.Names(), (Names{"RACE"}));
}

TEST_F(SafeWrite, NumberedNamesAreClaimedInOrderAndAPartialFileIsRemoved) {
    // torvik00.prn is taken in advance, so with two digits the first free number is 01.
    WriteFileBytes(dir_ / "torvik00.prn", "old");
    {
        fixedio::PendingFile first;
        // The name is built as prefix, number padded with zeros to the given two digits, then
        // suffix; Target() already reports the claimed name before anything is written.
        ASSERT_TRUE(fixedio::ClaimNumberedFile(dir_.Path(), "torvik", 2, ".prn", first).IsOk());
        EXPECT_EQ(first.Target(), dir_ / "torvik01.prn");
        // Consecutive Write calls append, so the committed file holds "page 1, page 2".
        ASSERT_TRUE(first.Write("page 1").IsOk());
        ASSERT_TRUE(first.Write(", page 2").IsOk());
        ASSERT_TRUE(first.Commit().IsOk());

        // A second writer meanwhile gets the next number; it fails and lets its file go.
        fixedio::PendingFile second;
        // 01 is now held by the committed file, so the next claim gets 02.
        ASSERT_TRUE(fixedio::ClaimNumberedFile(dir_.Path(), "torvik", 2, ".prn", second).IsOk());
        EXPECT_EQ(second.Target(), dir_ / "torvik02.prn");
        ASSERT_TRUE(second.Write("half a pa").IsOk());
    }
    EXPECT_EQ(ReadFileBytes(dir_ / "torvik01.prn"), "page 1, page 2");
    EXPECT_EQ(dir_.Names(), (Names{"torvik00.prn", "torvik01.prn"}));

    // Every number taken.
    for (int i = 0; i < 10; ++i) {
        std::string name = "d";
        name += std::to_string(i);
        name += ".x";
        WriteFileBytes(dir_ / name, "");
    }
    fixedio::PendingFile full;
    // With every number taken the claim answers Exists, and the PendingFile is left unopened.
    EXPECT_EQ(fixedio::ClaimNumberedFile(dir_.Path(), "d", 1, ".x", full).code, WriteCode::Exists);
    EXPECT_FALSE(full.IsOpen());
}

// Reuses SafeWrite's dir_ folder for the case-blind name tests.
class CaseBlindName : public SafeWrite {};

// The codes expected below: AsTyped when the typed name exists exactly, Resolved when exactly one
// name differs from it only in case, Ambiguous when two or more do and none matches exactly,
// Missing when none does. Folder parts are matched the same way, so "runs/a.esd" becomes
// Runs/A.ESD, and a missing file keeps its typed name inside the folder that was found, as
// runs/b.esd does.
TEST_F(CaseBlindName, ResolvesToTheOneNameThatDiffersOnlyInCase) {
    WriteFileBytes(dir_ / "scan1.vct", "");
    WriteFileBytes(dir_ / "Both.dat", "");
    WriteFileBytes(dir_ / "BOTH.DAT", "");
    WriteFileBytes(dir_ / "three.x", "");
    WriteFileBytes(dir_ / "Three.x", "");
    WriteFileBytes(dir_ / "THREE.X", "");
    fs::create_directory(dir_ / "Runs");
    WriteFileBytes(dir_ / "Runs" / "A.ESD", "");
    struct Case {
        const char* typed;
        NameCode code;
        const char* path;  // relative to the folder; "" when not checked
    };
    // clang-format off
    const Case cases[] = {
        {"scan1.vct",  NameCode::AsTyped,   "scan1.vct"},
        {"SCAN1.VCT",  NameCode::Resolved,  "scan1.vct"},
        {"Scan1.Vct",  NameCode::Resolved,  "scan1.vct"},
        {"BOTH.DAT",   NameCode::AsTyped,   "BOTH.DAT"},   // the exact one wins
        {"both.dat",   NameCode::Ambiguous, ""},
        {"three.X",    NameCode::Ambiguous, ""},
        {"runs/a.esd", NameCode::Resolved,  "Runs/A.ESD"},
        {"runs/b.esd", NameCode::Missing,   "Runs/b.esd"},  // a new file goes in the folder found
        {"scan2.vct",  NameCode::Missing,   "scan2.vct"},
        {"scan1.vc",   NameCode::Missing,   "scan1.vc"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const fixedio::NameResolution found = fixedio::ResolveCaseBlind(dir_ / c.typed);
        EXPECT_EQ(found.code, c.code);
        // Ambiguous rows carry an empty expected path, and only rows with a path are compared.
        if (c.path[0] != '\0') {
            EXPECT_EQ(found.path, dir_ / c.path);
        }
    }
    const fixedio::NameResolution both = fixedio::ResolveCaseBlind(dir_ / "both.dat");
    // The candidates come back as full paths in byte order: "BOTH.DAT" before "Both.dat", because
    // upper-case letters sort before lower-case ones.
    EXPECT_EQ(both.candidates, (Names{(dir_ / "BOTH.DAT").string(), (dir_ / "Both.dat").string()}));
    // The message joins two candidates with "and", and three or more with commas and a final
    // "and", in the order they are given.
    EXPECT_EQ(fixedio::AmbiguousNameText("both.dat", {"BOTH.DAT", "Both.dat"}),
              "both.dat matches BOTH.DAT and Both.dat");
    EXPECT_EQ(fixedio::AmbiguousNameText("three.X", {"THREE.X", "Three.x", "three.x"}),
              "three.X matches THREE.X, Three.x and three.x");
}

TEST_F(CaseBlindName, RelativeNamesResolveInTheCurrentFolder) {
    WriteFileBytes(dir_ / "Data.Vct", "");
    // The current folder belongs to the whole process, so it is restored right after the call and
    // before any expectation, leaving later tests unaffected.
    const fs::path before = fs::current_path();
    fs::current_path(dir_.Path());
    const fixedio::NameResolution found = fixedio::ResolveCaseBlind("DATA.VCT");
    fs::current_path(before);
    EXPECT_EQ(found.code, NameCode::Resolved);
    // A relative typed name gives a relative result: the resolved spelling, with no folder put in
    // front of it.
    EXPECT_EQ(found.path, fs::path("Data.Vct"));
}

// FileLines gives what LineCursor gives for the whole image, each line cut to its first
// `keep` bytes, whatever the pieces the file is read in (64 KiB) cut through.
TEST(FileLines, SameLinesAsTheLineCursorCutToTheirFirstBytes) {
    // 70000 bytes is more than one 64 KiB piece, so this line must be joined across pieces before
    // it is cut.
    const std::string longLine(70000, 'x');
    const std::string spanning = std::string(65534, 'a') + "\r\n" + "b\r\n";
    struct Case {
        const char* name;
        std::string image;
    };
    // Each image covers a rule of the line cursor: LF or CRLF ends a line, a lone CR stays inside
    // its line unless it is the last byte, Ctrl-Z ends the data wherever it stands, and the last
    // line needs no line end. The last case puts 65535 bytes before the CR, so the CR is the final
    // byte of the first 64 KiB piece and the Ctrl-Z the first byte of the next.
    const Case cases[] = {
        {"empty", ""},
        {"one line end", "\n"},
        {"LF and CRLF", "a1\nb2\r\nc3\n"},
        {"no final line end", "a1\nb2"},
        {"CR as the last byte", "a1\nb2\r"},
        {"CR inside a line stays", "a\rb\n\r\rc\n"},
        {"Ctrl-Z ends the file",
         "a1\nb2\x1A"
         "c3\nd4\n"},
        {"Ctrl-Z after a CR",
         "a1\r\x1A"
         "b\n"},
        {"Ctrl-Z first",
         "\x1A"
         "a\n"},
        {"empty lines", "\n\n\na\n\n"},
        {"a line longer than a piece", longLine + "\r\nshort\n" + longLine},
        {"CR LF across two pieces", spanning},
        {"CR LF and Ctrl-Z across", std::string(65535, 'c') + "\r\x1A"},
    };
    testsupport::TempDir dir("fixedio_lines_");
    for (const Case& c : cases) {
        // A keep of 2 cuts nearly every line, 256 cuts only the 70000-byte lines, and 100000 cuts
        // none, so paths that cut and paths that do not are both compared.
        for (const std::size_t keep : {std::size_t{2}, std::size_t{256}, std::size_t{100000}}) {
            SCOPED_TRACE(std::string(c.name) + ", keep " + std::to_string(keep));
            WriteFileBytes(dir / "lines.txt", c.image);
            std::vector<std::string> expected;
            fixedio::LineCursor cursor(c.image);
            std::string_view line;
            while (cursor.Next(line)) {
                // substr stops at the line's end, so a line shorter than keep is taken whole.
                expected.emplace_back(line.substr(0, keep));
            }
            fixedio::FileLines lines(keep);
            int systemError = 0;
            ASSERT_EQ(lines.Open(dir / "lines.txt", systemError), fixedio::FileReadCode::Ok);
            std::vector<std::string> got;
            while (lines.Next(line)) {
                got.emplace_back(line);
                // LineNo counts from 1 and equals the number of lines delivered so far, even when
                // lines are cut.
                EXPECT_EQ(lines.LineNo(), static_cast<int>(got.size()));
            }
            EXPECT_EQ(got, expected);
            // After the last line Next keeps answering false, and Failed stays false because the
            // end came from the data and not from a read error.
            EXPECT_FALSE(lines.Next(line));
            EXPECT_FALSE(lines.Failed());
        }
    }
    fixedio::FileLines lines(10);
    int systemError = 0;
    // A name that does not exist answers Missing, and a folder answers NotAFile.
    EXPECT_EQ(lines.Open(dir / "missing.txt", systemError), fixedio::FileReadCode::Missing);
    EXPECT_EQ(lines.Open(dir.Path(), systemError), fixedio::FileReadCode::NotAFile);
}

// Growing a large buffer into populated memory is resize all the same: what it held stays, the
// rest is zero, at any alignment, and small or shrinking sizes too.
TEST(ResizePopulated, IsResize) {
    // The sizes go from 3 down to 2, up to 100000 and 3000000, then down to 5, so growing from a
    // size of 2 must show the dropped third value as 0, not as 3.25.
    std::vector<float> values = {1.5F, -2.0F, 3.25F};
    for (const std::size_t size :
         {std::size_t{2}, std::size_t{100000}, std::size_t{3000000}, std::size_t{5}}) {
        const std::vector<float> before = values;
        fixedio::ResizePopulated(values, size);
        ASSERT_EQ(values.size(), size);
        for (std::size_t i = 0; i < size; ++i) {
            // Each size is compared with the contents just before the call: the first min(old,
            // new) values are kept and every later one is 0.
            ASSERT_EQ(values[i], i < before.size() ? before[i] : 0.0F) << i;
        }
    }
    std::string text = "header";
    // A string grows the same way: 1 << 20 is 1048576 characters, and every new one must be '\0'.
    fixedio::ResizePopulated(text, 1 << 20);
    // Comparing seven bytes takes in the first new one: "header" followed by a zero.
    EXPECT_EQ(text.substr(0, 7), std::string("header\0", 7));
    // From index 6, the end of "header", nothing but zero bytes follows.
    EXPECT_EQ(text.find_first_not_of('\0', 6), std::string::npos);
    std::vector<char> odd(300000, 'x');
    // The range starts one byte in and ends two bytes short, so neither end is page-aligned; the
    // bytes outside it must keep their 'x'.
    fixedio::PopulateForWriting(odd.data() + 1, odd.size() - 3);  // not on page boundaries
    // A null start with a non-zero size must be accepted without a crash.
    fixedio::PopulateForWriting(nullptr, 1 << 20);
    EXPECT_EQ(odd.front(), 'x');
    EXPECT_EQ(odd.back(), 'x');
}

}  // namespace
