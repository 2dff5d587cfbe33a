#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The syntax of a CIF file as plain records, blocks of tag-value pairs and loops, read by gemmi's
// CIF parser. The file that includes gemmi is built as C++17 (gemmi's CIF headers do not build
// as C++20 with clang: a vector of a type not yet complete, whose destructor C++20 makes
// constexpr); what lies past the syntax sees only these records. This header stays C++17.

#include <string>
#include <string_view>
#include <vector>

namespace viewer {

// One item of a data block: a pair (one tag, one value) or a loop (its tags, then its values
// row by row, a whole number of rows). Values are as written, quotes and the semicolons of a
// text field included, so that "?" (missing) and "'?'" (a question mark) stay apart. Tags,
// values and names are views into the parsed text, which must outlive them.
struct CifItem {
    bool isLoop = false;
    int line = 0;  // 1-based: of the tag, or of "loop_"
    std::vector<std::string_view> tags;
    std::vector<std::string_view> values;
};

struct CifBlock {
    std::string_view name;  // what follows "data_"
    std::vector<CifItem> items;
};

// Where and why the syntax of a file failed.
struct CifSyntaxError {
    int line = 0;        // 1-based; 0 when not tied to a line
    int column = 0;      // 1-based; 0 when none
    bool isCut = false;  // the text ends inside a text field, a string or a loop
    std::string message;
};

// Parses `text` into `blocks` (save frames are passed by). False, with `error` set, when the
// text is not CIF syntax, when a tag has no value, or when memory runs out; `blocks` then holds
// nothing usable.
bool ParseCifSyntax(std::string_view text, std::vector<CifBlock>& blocks, CifSyntaxError& error);

}  // namespace viewer
