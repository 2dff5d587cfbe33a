// SPDX-License-Identifier: GPL-3.0-or-later

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fixedio/reading.h"
#include "fixedio/reading_detail.h"

namespace fixedio {
namespace {

ReadStatus EndOfFile(int missingLine) {
    return ReadFailure(ReadCode::TooShort, missingLine,
                       detail::Cat({"file ends before line ", std::to_string(missingLine)}));
}

}  // namespace

using detail::Cat;

ListReader::ListReader(LineCursor& lines, const Format& format, Blanks blanks)
    : lines_(lines),
      format_(format),
      blanks_(blanks),
      hasDataField_(format_.HasDataField()),
      reuseIndex_(format_.ReuseIndex()) {
    if (!format_.IsValid()) {
        // A cut format would read the wrong columns; refuse it rather than guess.
        status_.code = ReadCode::BadField;
        status_.detail = "format has more descriptors than it can hold";
    }
}

bool ListReader::BeginLine() {
    std::string_view line;
    if (!lines_.Next(line)) {
        status_ = EndOfFile(lines_.LineNo() + 1);
        return false;
    }
    cursor_.Begin(line, lines_.LineNo(), blanks_);
    hasLine_ = true;
    return true;
}

bool ListReader::AdvanceToData(bool mayBeginNewLine) {
    const auto items = format_.Items();
    const int size = format_.Size();
    while (true) {
        if (index_ >= size) {
            if (!mayBeginNewLine) {
                return false;
            }
            if (!hasDataField_) {
                status_.code = ReadCode::BadField;
                status_.line = cursor_.LineNo();
                status_.detail = "format has no data descriptor";
                return false;
            }
            // The list is longer than the format: next line, format again.
            if (!BeginLine()) {
                return false;
            }
            index_ = reuseIndex_;
            continue;
        }
        const Field f = items[static_cast<std::size_t>(index_)];
        if (f.IsData()) {
            return true;
        }
        ++index_;
        if (f.kind == FieldKind::Skip) {
            cursor_.Skip(f);
        } else if (!BeginLine()) {
            return false;
        }
    }
}

template <typename T>
void ListReader::ReadValue(T& value) {
    if (finished_ || !status_.IsOk()) {
        return;
    }
    if (!hasLine_ && !BeginLine()) {
        return;
    }
    // Blanks between the fields of a line are passed here; a line's end, a "/" and a format
    // without data take the general path.
    const auto items = format_.Items();
    const int size = format_.Size();
    while (index_ < size && items[static_cast<std::size_t>(index_)].kind == FieldKind::Skip) {
        cursor_.Skip(items[static_cast<std::size_t>(index_)]);
        ++index_;
    }
    if ((index_ >= size || !items[static_cast<std::size_t>(index_)].IsData()) &&
        !AdvanceToData(true)) {
        return;
    }
    const Field f = items[static_cast<std::size_t>(index_)];
    ++index_;
    cursor_.Read(f, value);
    if (!cursor_.IsOk()) {
        status_ = cursor_.Status();
    }
}

namespace {

// A field of the line that needs no more than the plain rules, read; false, touching nothing,
// for anything else.
bool ReadPlainField(std::string_view text, Field field, Blanks blanks, float& value) {
    return detail::PlainRealField(text, field, blanks, value);
}
bool ReadPlainField(std::string_view text, Field field, Blanks /*blanks*/, std::int32_t& value) {
    return detail::PlainIntegerField(text, field, value);
}

bool IsPlainKind(const Field& f, float /*target*/) {
    return f.IsReal();
}
bool IsPlainKind(const Field& f, std::int32_t /*target*/) {
    return f.kind == FieldKind::Integer;
}

// The data fields of a line begun afresh, the format from its reuse point on: the column of
// each (0-based) and its item. Usable when every item there is a skip or a field of the
// target's kind, the usual record of a long list; a whole such line is then read field by
// field without walking its skips.
struct LineLayout {
    struct Slot {
        std::size_t column;
        std::size_t index;
    };
    std::array<Slot, Format::kMaxItems> slots{};
    std::size_t count = 0;
    std::size_t end = 0;  // the column after the last item, skips included
    bool usable = false;
};

template <typename T>
LineLayout LayoutOf(const Format& format) {
    LineLayout layout;
    const auto items = format.Items();
    std::size_t column = 0;
    for (std::size_t i = static_cast<std::size_t>(format.ReuseIndex()); i < items.size(); ++i) {
        const Field& f = items[i];
        const auto width = static_cast<std::size_t>(f.width < 0 ? 0 : f.width);
        if (f.kind != FieldKind::Skip) {
            if (!IsPlainKind(f, T{}) || width == 0 || layout.count == layout.slots.size()) {
                return {};
            }
            layout.slots[layout.count] = {column, i};
            ++layout.count;
        }
        column += width;
    }
    layout.end = column;
    layout.usable = layout.count > 0;
    return layout;
}

}  // namespace

// A line begun afresh, read by its layout: true with every field read and the cursor and the
// format at the line's end; false, with both at the first field that is not a plain number
// or lies past the line's end, for the field-by-field loop to take on.
template <typename T, typename Layout>
bool ListReader::ReadWholeLine(const Layout& layout, std::span<T> out, std::size_t& n) {
    const Field* const items = format_.Items().data();
    const std::string_view line = cursor_.Rest();
    const char* const text = line.data();
    const std::size_t length = line.size();
    const std::size_t base = layout.slots[0].column;
    for (std::size_t k = 0; k < layout.count; ++k) {
        const auto& slot = layout.slots[k];
        const std::size_t pos = slot.column - base;
        // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic): slot.index < size
        const Field& f = items[slot.index];
        const auto width = static_cast<std::size_t>(f.width);
        T value{};
        // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic): pos < length
        if (pos >= length ||
            !ReadPlainField(std::string_view(text + pos, std::min(width, length - pos)), f, blanks_,
                            value)) {
            cursor_.Tab(static_cast<int>(slot.column) + 1);
            index_ = static_cast<int>(slot.index);
            return false;
        }
        if (n < out.size()) {
            out[n] = value;
        }
        ++n;
    }
    cursor_.Tab(static_cast<int>(layout.end) + 1);
    index_ = format_.Size();
    return true;
}

template <typename T>
void ListReader::ReadManyOf(std::span<T> out, std::size_t count) {
    const Field* const items = format_.Items().data();
    const auto size = static_cast<std::size_t>(format_.Size());
    const LineLayout layout = LayoutOf<T>(format_);
    std::size_t n = 0;
    while (n < count && status_.IsOk()) {
        // The rest of the line in one loop while its fields are plain numbers; the first that
        // is not, and the line's end, go to ReadValue with the cursor and the format where
        // reading the values one by one would have left them.
        if (hasLine_ && !finished_) {
            const std::string_view line = cursor_.Rest();
            const char* const text = line.data();
            const std::size_t length = line.size();
            std::size_t pos = 0;
            auto index = static_cast<std::size_t>(index_);
            bool plain = true;
            while (n < count && index < size) {
                // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic): index < size
                const Field& f = items[index];
                const auto width = static_cast<std::size_t>(f.width < 0 ? 0 : f.width);
                if (f.kind == FieldKind::Skip) {
                    pos += width;
                    ++index;
                    continue;
                }
                T value{};
                // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic): pos < length
                if (pos >= length ||
                    !ReadPlainField(std::string_view(text + pos, std::min(width, length - pos)), f,
                                    blanks_, value)) {
                    plain = false;
                    break;
                }
                pos += width;
                ++index;
                if (n < out.size()) {
                    out[n] = value;
                }
                ++n;
            }
            cursor_.Tab(cursor_.Column() + static_cast<int>(pos));
            index_ = static_cast<int>(index);
            if (n >= count) {
                break;
            }
            // The format used up by plain fields: the next line and the format again, as
            // ReadValue would take them, and on in this loop; whole lines of plain fields by
            // the layout, where the cursor and the format stand after each as the loop above
            // would leave them.
            if (plain) {
                if (!AdvanceToData(true)) {
                    break;
                }
                while (layout.usable && count - n >= layout.count &&
                       static_cast<std::size_t>(index_) == layout.slots[0].index &&
                       static_cast<std::size_t>(cursor_.Column() - 1) == layout.slots[0].column) {
                    if (!ReadWholeLine(layout, out, n) || n >= count) {
                        break;
                    }
                    if (!AdvanceToData(true)) {
                        break;
                    }
                }
                continue;
            }
        }
        T value{};
        ReadValue(value);
        if (n < out.size() && status_.IsOk()) {
            out[n] = value;
        }
        ++n;
    }
}

void ListReader::ReadMany(std::span<float> out, std::size_t count) {
    ReadManyOf(out, count);
}

void ListReader::ReadMany(std::span<std::int32_t> out, std::size_t count) {
    ReadManyOf(out, count);
}

void ListReader::Read(float& value) {
    ReadValue(value);
}
void ListReader::Read(double& value) {
    ReadValue(value);
}
void ListReader::Read(std::int32_t& value) {
    ReadValue(value);
}
void ListReader::Read(std::int16_t& value) {
    ReadValue(value);
}
void ListReader::Read(char& value) {
    ReadValue(value);
}
void ListReader::Read(std::span<char> text) {
    ReadValue(text);
}

ReadStatus ListReader::Finish() {
    if (finished_) {
        return status_;
    }
    finished_ = true;
    if (!status_.IsOk()) {
        return status_;
    }
    if (!hasLine_ && !BeginLine()) {
        return status_;
    }
    // Descriptors before the next data descriptor still act (a trailing "/" takes a line).
    (void)AdvanceToData(false);
    return status_;
}

// ---------------------------------------------------------------------------

FreeReader::FreeReader(std::string_view line, int lineNo)
    : line_(line), lineNo_(lineNo), hasLine_(true) {}

FreeReader::FreeReader(LineCursor& lines) : lines_(&lines) {}

bool FreeReader::NextItem(std::string_view& item) {
    while (true) {
        if (!hasLine_ || pos_ >= line_.size()) {
            // The end of a line separates like a blank; a free-format list may go on.
            if (lines_ == nullptr) {
                status_.code = ReadCode::TooShort;
                status_.line = lineNo_;
                status_.detail = "line holds too few values";
                return false;
            }
            if (lines_->AtEnd()) {
                status_ = EndOfFile(lines_->LineNo() + 1);
                return false;
            }
            (void)lines_->Next(line_);
            lineNo_ = lines_->LineNo();
            pos_ = 0;
            hasLine_ = true;
            afterValue_ = false;
            continue;
        }
        const char c = line_[pos_];
        if (c == ' ' || c == '\t') {
            ++pos_;
            continue;
        }
        if (c == ',') {
            ++pos_;
            if (afterValue_) {
                afterValue_ = false;  // the separator of the value before
                continue;
            }
            item = {};  // null value
            itemColumn_ = static_cast<int>(pos_);
            return true;
        }
        if (c == '/') {
            ended_ = true;
            pos_ = line_.size();
            return false;
        }
        const std::size_t start = pos_;
        while (pos_ < line_.size() && line_[pos_] != ' ' && line_[pos_] != '\t' &&
               line_[pos_] != ',' && line_[pos_] != '/') {
            ++pos_;
        }
        item = line_.substr(start, pos_ - start);
        itemColumn_ = static_cast<int>(start) + 1;
        afterValue_ = true;
        return true;
    }
}

template <typename T>
void FreeReader::ReadValue(T& value) {
    if (ended_ || !status_.IsOk()) {
        return;
    }
    std::string_view item;
    int column = 0;
    if (repeatLeft_ > 0) {
        item = repeatItem_;
        column = repeatColumn_;
        --repeatLeft_;
    } else {
        if (!NextItem(item)) {
            return;
        }
        column = itemColumn_;
        const std::size_t star = item.find('*');
        if (star != std::string_view::npos) {
            std::int32_t count = 0;
            const FieldResult rc = ReadTypedInt(item.substr(0, star), count);
            if (!rc.IsOk() || rc.isBlank || count < 1) {
                status_.code = ReadCode::BadField;
                status_.line = lineNo_;
                status_.column = column;
                status_.detail = Cat({"bad repeat count in column ", std::to_string(column)});
                return;
            }
            repeatItem_ = item.substr(star + 1);
            repeatColumn_ = column + static_cast<int>(star) + 1;
            repeatLeft_ = count - 1;
            item = repeatItem_;
            column = repeatColumn_;
        }
    }
    if (item.empty()) {
        return;  // null value: the target keeps what it had
    }
    FieldResult r;
    if constexpr (std::is_floating_point_v<T>) {
        r = ReadTypedReal(item, value);
    } else {
        r = ReadTypedInt(item, value);
    }
    if (!r.IsOk()) {
        status_.code = ReadCode::BadField;
        status_.line = lineNo_;
        status_.column = column;
        const int bad = column + (r.badIndex < 0 ? 0 : r.badIndex);
        status_.detail = r.code == FieldCode::Overflow
                             ? Cat({"number too large in column ", std::to_string(column)})
                             : Cat({"bad character in column ", std::to_string(bad)});
    }
}

void FreeReader::Read(float& value) {
    ReadValue(value);
}
void FreeReader::Read(double& value) {
    ReadValue(value);
}
void FreeReader::Read(std::int32_t& value) {
    ReadValue(value);
}
void FreeReader::Read(std::int16_t& value) {
    ReadValue(value);
}

ReadStatus FreeReader::Finish() {
    if (status_.IsOk() && !hasLine_ && lines_ != nullptr) {
        // A read that took nothing still consumes one line.
        if (!lines_->Next(line_)) {
            status_ = EndOfFile(lines_->LineNo() + 1);
        } else {
            hasLine_ = true;
            lineNo_ = lines_->LineNo();
        }
    }
    pos_ = line_.size();
    return status_;
}

}  // namespace fixedio
