// SPDX-License-Identifier: GPL-3.0-or-later

#include "strategy/console.h"

#include <istream>
#include <ostream>

namespace strategy {

void Console::Write(std::string_view text) {
    out_ << text;
}

void Console::WriteLine(std::string_view text) {
    out_ << text << '\n';
}

bool Console::ReadLine(std::string& line) {
    // Prompts are written without a line end, so the stream is flushed before getline blocks and
    // the question is visible first.
    out_.flush();
    if (!std::getline(in_, line)) {
        return false;
    }
    // Dropping a trailing CR makes a CRLF answer read the same as an LF one.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return true;
}

}  // namespace strategy
