// SPDX-License-Identifier: GPL-3.0-or-later

#include "fixedio/lines.h"

#include <cstring>

namespace fixedio {

LineCursor::LineCursor(std::string_view image) : image_(image) {
    // DOS text files end at the first Ctrl-Z; whatever follows is not part of the file.
    const std::size_t z = image_.find(kCtrlZ);
    if (z != std::string_view::npos) {
        image_ = image_.substr(0, z);
    }
}

bool LineCursor::AtEnd() const {
    return pos_ >= image_.size();
}

bool LineCursor::Next(std::string_view& line) {
    if (AtEnd()) {
        line = {};
        return false;
    }
    const std::size_t lf = image_.find('\n', pos_);
    std::size_t end = lf == std::string_view::npos ? image_.size() : lf;
    std::size_t next = lf == std::string_view::npos ? image_.size() : lf + 1;
    // CR LF is one line end; a lone CR as the file's last byte is a line end too.
    if (end > pos_ && image_[end - 1] == '\r' &&
        (lf != std::string_view::npos || end == image_.size())) {
        --end;
    }
    line = image_.substr(pos_, end - pos_);
    pos_ = next;
    ++lineNo_;
    return true;
}

std::string_view Columns(std::string_view line, int first, int last) {
    if (first < 1) {
        first = 1;
    }
    if (last < first) {
        return {};
    }
    const auto begin = static_cast<std::size_t>(first - 1);
    if (begin >= line.size()) {
        return {};
    }
    return line.substr(begin, static_cast<std::size_t>(last) - begin);
}

}  // namespace fixedio
