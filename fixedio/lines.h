#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Splitting a whole text-file image into lines the way DOS programs saw them:
// LF or CR LF line ends, Ctrl-Z (1A hex) ends the file, lines count from 1.

#include <cstddef>
#include <string_view>

namespace fixedio {

inline constexpr char kCtrlZ = '\x1A';

// Walks the lines of a file image held by the caller (the view must outlive
// the cursor). Each line is returned without its line end. A last line
// without a line end is still a line; nothing after the first Ctrl-Z is read.
// A CR that is not followed by LF stays part of the line, except as the very
// last byte before the end of the file. Cost is linear in the image size.
class LineCursor {
public:
    explicit LineCursor(std::string_view image);

    // Returns the next line in `line` and true, or false at the end of the file
    // (then `line` is empty and LineNo() is unchanged).
    bool Next(std::string_view& line);
    // True when Next() would return false.
    bool AtEnd() const;
    // 1-based number of the line Next() returned last; 0 before the first.
    int LineNo() const { return lineNo_; }
    // Byte offset of the next line to be returned.
    std::size_t Offset() const { return pos_; }
    // Starts again at line 1.
    void Rewind() {
        pos_ = 0;
        lineNo_ = 0;
    }

private:
    std::string_view image_;  // cut at the first Ctrl-Z
    std::size_t pos_ = 0;
    int lineNo_ = 0;
};

// Columns first..last (1-based, inclusive) of `line`, cut to what the line
// holds: shorter (or empty) when the line ends early. Never reads past the end.
std::string_view Columns(std::string_view line, int first, int last);

}  // namespace fixedio
