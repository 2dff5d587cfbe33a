// SPDX-License-Identifier: GPL-3.0-or-later

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>

#include "fixedio/reading.h"
#include "fixedio/reading_detail.h"

namespace fixedio {

using detail::DescribeFailure;

// The cursor always advances by the full width, even past the end of the line, so later fields
// keep their columns. For a 10-character line at position 8, a width of 4 gives a 2-character view
// and position 12; a start past the end gives an empty view. A negative width counts as 0.
std::string_view FieldCursor::Take(int width) {
    const std::size_t start = pos_;
    const auto w = static_cast<std::size_t>(width < 0 ? 0 : width);
    pos_ += w;
    if (start >= line_.size()) {
        return {};
    }
    // A view made by hand: substr's check of the start, done just above, costs a call here.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic): start < size
    return {line_.data() + start, std::min(w, line_.size() - start)};
}

// Only the first failure is kept. The column is 1-based, so a fieldStart of 0 is column 1, and the
// quoted text is cut short at the end of the line.
void FieldCursor::Fail(FieldResult result, Field field, std::size_t fieldStart) {
    if (!status_.IsOk()) {
        return;
    }
    const int column = static_cast<int>(fieldStart) + 1;
    status_.code = ReadCode::BadField;
    status_.line = lineNo_;
    status_.column = column;
    const std::string_view text =
        fieldStart < line_.size() ? line_.substr(fieldStart, static_cast<std::size_t>(field.width))
                                  : std::string_view{};
    status_.detail = DescribeFailure(result, field, column, text);
}

void FieldCursor::ReadFull(Field field, float& value) {
    const std::size_t start = pos_;
    const std::string_view text = Take(field.width);
    // Once a failure is recorded, fields are still taken, so positions stay in step, but they are
    // no longer parsed.
    if (!status_.IsOk()) {
        return;
    }
    const FieldResult r = ReadReal(text, field, blanks_, value);
    if (!r.IsOk()) {
        Fail(r, field, start);
    }
}
void FieldCursor::ReadFull(Field field, double& value) {
    const std::size_t start = pos_;
    const std::string_view text = Take(field.width);
    if (!status_.IsOk()) {
        return;
    }
    const FieldResult r = ReadReal(text, field, blanks_, value);
    if (!r.IsOk()) {
        Fail(r, field, start);
    }
}
void FieldCursor::Read(Field field, std::int32_t& value) {
    const std::size_t start = pos_;
    const std::string_view text = Take(field.width);
    // When the plain-integer path accepts the text, it has already stored the value; otherwise the
    // full rules decide and report.
    if (!status_.IsOk() || detail::PlainIntegerField(text, field, value)) {
        return;
    }
    const FieldResult r = ReadInt(text, field, blanks_, value);
    if (!r.IsOk()) {
        Fail(r, field, start);
    }
}
void FieldCursor::Read(Field field, std::int16_t& value) {
    const std::size_t start = pos_;
    const std::string_view text = Take(field.width);
    if (!status_.IsOk()) {
        return;
    }
    // The plain path reads into an int; what an int16 does not hold takes the full rules, which
    // say so.
    std::int32_t plain = 0;
    if (detail::PlainIntegerField(text, field, plain) &&
        plain >= std::numeric_limits<std::int16_t>::min() &&
        plain <= std::numeric_limits<std::int16_t>::max()) {
        value = static_cast<std::int16_t>(plain);
        return;
    }
    const FieldResult r = ReadInt(text, field, blanks_, value);
    if (!r.IsOk()) {
        Fail(r, field, start);
    }
}
void FieldCursor::Read(Field field, char& value) {
    std::array<char, 1> one{};
    one[0] = value;
    // The current value is copied in first and copied back only for a text field, so a wrong-kind
    // descriptor leaves `value` as it was. A bare A reads one character.
    Read(field.kind == FieldKind::Text && field.width == 0 ? A(1) : field, std::span<char>(one));
    if (field.kind == FieldKind::Text) {
        value = one[0];
    }
}
void FieldCursor::Read(Field field, std::span<char> target) {
    const std::size_t start = pos_;
    if (field.kind != FieldKind::Text) {
        // A descriptor of the wrong kind still takes its width before WrongKind is recorded, so
        // the fields after it stay in their columns.
        Take(field.width);
        Fail({FieldCode::WrongKind, -1, false}, field, start);
        return;
    }
    // A without a width takes as many columns as the target holds, and ReadText is given that
    // width explicitly.
    const int width = field.width > 0 ? field.width : static_cast<int>(target.size());
    const std::string_view text = Take(width);
    if (status_.IsOk()) {
        ReadText(text, A(width), target);
    }
}
void FieldCursor::Read(Field field, std::string_view& columns) {
    const std::size_t start = pos_;
    if (field.kind != FieldKind::Text) {
        Take(field.width);
        Fail({FieldCode::WrongKind, -1, false}, field, start);
        return;
    }
    // A bare A takes the rest of the line and moves to the line's end, unless the cursor is
    // already past it.
    if (field.width == 0) {
        if (status_.IsOk()) {
            columns = Rest();
        }
        pos_ = pos_ > line_.size() ? pos_ : line_.size();
        return;
    }
    const std::string_view taken = Take(field.width);
    if (status_.IsOk()) {
        columns = taken;
    }
}
void FieldCursor::Skip(Field field) {
    Take(field.width);
}
void FieldCursor::Tab(int column) {
    // Tab turns a 1-based column into a 0-based position, so Tab(10) gives 9 and any column of 1
    // or less gives 0. It can move backwards.
    pos_ = column > 1 ? static_cast<std::size_t>(column - 1) : 0;
}
std::string_view FieldCursor::Rest() const {
    // The rest is empty once the position is at or past the end of the line.
    return pos_ < line_.size() ? line_.substr(pos_) : std::string_view{};
}

}  // namespace fixedio
