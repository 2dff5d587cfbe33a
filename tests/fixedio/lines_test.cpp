// SPDX-License-Identifier: GPL-3.0-or-later

#include "fixedio/lines.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace fixedio {
namespace {

// Collects every line of an image and checks the cursor along the way: LineNo equals the count
// delivered so far, and AtEnd holds once Next has answered false.
std::vector<std::string> AllLines(std::string_view image) {
    LineCursor lines(image);
    std::vector<std::string> out;
    std::string_view line;
    while (lines.Next(line)) {
        out.emplace_back(line);
        EXPECT_EQ(lines.LineNo(), static_cast<int>(out.size()));
    }
    EXPECT_TRUE(lines.AtEnd());
    return out;
}

struct SplitCase {
    std::string_view name;
    std::string_view image;
    std::vector<std::string> lines;
};

// The rows show the splitting rules: LF and CRLF both end a line and are dropped, a CR not
// followed by LF stays in its line unless it is the last byte, Ctrl-Z ends the image even in
// mid-line, and empty lines and blanks are kept.
TEST(LineCursor, SplitsLikeDosTextFiles) {
    using V = std::vector<std::string>;
    // clang-format off
    const SplitCase cases[] = {
        {"empty file",             "",                        V{}},
        {"LF",                     "a\nbb\n",                 V{"a", "bb"}},
        {"CRLF",                   "a\r\nbb\r\n",             V{"a", "bb"}},
        {"no final newline",       "a\r\nbb",                 V{"a", "bb"}},
        {"empty lines kept",       "\n\r\nx\n",               V{"", "", "x"}},
        {"Ctrl-Z ends the file",   "a\r\nb\r\n\x1A" "junk\n", V{"a", "b"}},
        {"Ctrl-Z inside a line",   "a\r\nbc\x1A" "d\n",       V{"a", "bc"}},
        {"Ctrl-Z first",           "\x1A" "a\n",              V{}},
        {"lone CR inside a line",  "a\rb\n",                  V{"a\rb"}},
        {"lone CR at file end",    "a\r",                     V{"a"}},
        {"blanks kept",            "  x  \r\n",               V{"  x  "}},
    };
    // clang-format on
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AllLines(c.image), c.lines);
    }
}

// After the last line LineNo stays at 2; Rewind resets it and the read position, and an Offset of
// 4 after "one" is the byte just past its "\n".
TEST(LineCursor, RewindStartsAgainAtLineOne) {
    LineCursor lines("one\ntwo\n");
    std::string_view line;
    ASSERT_TRUE(lines.Next(line));
    ASSERT_TRUE(lines.Next(line));
    EXPECT_FALSE(lines.Next(line));
    EXPECT_EQ(lines.LineNo(), 2);
    lines.Rewind();
    ASSERT_TRUE(lines.Next(line));
    EXPECT_EQ(line, "one");
    EXPECT_EQ(lines.LineNo(), 1);
    EXPECT_EQ(lines.Offset(), 4U);
}

TEST(LineCursor, VeryLongLinesAndManyLinesAreWalkedOnce) {
    // 4 MB in one line, then 200000 short lines: linear work keeps this instant.
    std::string image(4'000'000, 'x');
    image += "\r\n";
    for (int i = 0; i < 200'000; ++i) {
        image += "12345678\r\n";
    }
    LineCursor lines(image);
    std::string_view line;
    ASSERT_TRUE(lines.Next(line));
    EXPECT_EQ(line.size(), 4'000'000U);
    int count = 1;
    while (lines.Next(line)) {
        ++count;
        ASSERT_EQ(line, "12345678");
    }
    EXPECT_EQ(count, 200'001);
}

// Columns takes 1-based inclusive columns, so (1, 6) gives six characters; an end past the line is
// clipped, a start past the line or after the end gives "", and a start of 0 reads as 1.
TEST(Columns, CutsToWhatTheLineHolds) {
    EXPECT_EQ(Columns(" NPTSZ 1234", 1, 6), " NPTSZ");
    EXPECT_EQ(Columns(" NPTSZ 1234", 8, 11), "1234");
    EXPECT_EQ(Columns(" NPTSZ 12", 8, 11), "12");
    EXPECT_EQ(Columns("short", 8, 11), "");
    EXPECT_EQ(Columns("abc", 3, 2), "");
    EXPECT_EQ(Columns("abc", 0, 2), "ab");
}

}  // namespace
}  // namespace fixedio
