#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The console of meridos: prompts written without a line end, answers read one line at a time.
// One stream serves every question, so answers piped in by a script are taken in order and none
// is lost between prompts.

#include <iosfwd>
#include <string>
#include <string_view>

namespace strategy {

class Console {
public:
    Console(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

    void Write(std::string_view text);
    void WriteLine(std::string_view text = {});
    // Shows what was written so far, then reads the next answer without its line end (LF or
    // CRLF). False at the end of the input.
    [[nodiscard]] bool ReadLine(std::string& line);

private:
    std::istream& in_;
    std::ostream& out_;
};

}  // namespace strategy
