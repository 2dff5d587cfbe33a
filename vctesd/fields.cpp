// SPDX-License-Identifier: GPL-3.0-or-later

#include "vctesd/fields.h"

#include <string>

#include "vctesd/crt.h"
#include "vctesd/form_key.h"
#include "vctesd/pick_list.h"

namespace vctesd {

// Works on a copy, so Esc can give back the text as it was on entry. The field is redrawn in full
// before every key, and `first` is the scroll offset into the text.
std::uint8_t EditLine(Crt& crt, std::string& text, int x, int y, int width, int maxLength) {
    const std::string start = text;
    std::string edited = start;
    std::size_t cursor = 0;
    bool isInsert = false;
    bool isFirstKey = true;
    const auto length = static_cast<std::size_t>(maxLength);
    const auto columns = static_cast<std::size_t>(width);
    // The last column the cursor may stand in: a text that cannot outgrow the field may put
    // the cursor just behind it, a longer one scrolls instead.
    const std::size_t lastColumn = length > columns ? columns - 1 : columns;
    // Each pass moves `first` so that cursor - first stays within 0..lastColumn. Example: width 10
    // and maxLength 20 give lastColumn 9; with the cursor at 15, first becomes 6 and the cursor is
    // drawn at x + 9.
    std::size_t first = 0;  // the first character shown
    crt.SetCursorShape(crt.Screen().underline);
    for (;;) {
        if (cursor < first) {
            first = cursor;
        } else if (cursor - first > lastColumn) {
            first = cursor - lastColumn;
        }
        const std::string shown =
            edited.substr(first < edited.size() ? first : edited.size(), columns);
        crt.GotoXY(x, y);
        crt.Write(shown);
        // The padding blanks out characters left on screen by a longer earlier text.
        crt.Write(std::string(columns - shown.size(), ' '));
        crt.GotoXY(x + static_cast<int>(cursor - first), y);
        const std::uint8_t key = ReadFormKey(crt);
        // Only a printable key pressed as the very first key clears the text. Any other first key,
        // such as Left or Home, means later typing edits the text.
        const bool wasFirstKey = isFirstKey;
        isFirstKey = false;
        switch (key) {
            case kKeyBackspace:
                if (cursor > 0) {
                    --cursor;
                    edited.erase(cursor, 1);
                }
                break;
            // Ctrl+R restores the text as it was on entry, not the last text accepted.
            case kKeyCtrlR:
                edited = start;
                cursor = 0;
                break;
            case kKeyHome:
                cursor = 0;
                break;
            case kKeyCtrlY:
                edited.clear();
                cursor = 0;
                break;
            // Esc writes the entry text back into `text`, so all edits are lost.
            case kKeyEsc:
                text = start;
                return key;
            // These four keys keep the edits and return the key, so the form can move to another
            // field.
            case kKeyEnter:
            case kKeyF2:
            case kKeyUp:
            case kKeyDown:
                text = edited;
                return key;
            case kKeyLeft:
                cursor = cursor > 0 ? cursor - 1 : 0;
                break;
            case kKeyRight:
                cursor = cursor < edited.size() ? cursor + 1 : cursor;
                break;
            case kKeyEnd:
                cursor = edited.size();
                break;
            case kKeyIns:
                isInsert = !isInsert;
                crt.SetCursorShape(isInsert ? crt.Screen().block : crt.Screen().underline);
                break;
            case kKeyDel:
                if (cursor < edited.size()) {
                    edited.erase(cursor, 1);
                }
                break;
            default:
                // Only codes 32..126 are typed; any other key not listed above is ignored. In
                // overwrite mode the character under the cursor is removed first, so a full text
                // can still be overwritten: "abcde" with maxLength 5 and the cursor at 2 becomes
                // "abXde", with the cursor at 3. In insert mode a full text refuses the key.
                if (key >= 32 && key <= 126) {
                    if (wasFirstKey) {
                        edited.clear();
                        cursor = 0;
                    }
                    if (!isInsert && cursor < edited.size()) {
                        edited.erase(cursor, 1);
                    }
                    if (edited.size() < length) {
                        edited.insert(cursor, 1, static_cast<char>(key));
                        ++cursor;
                    }
                }
                break;
        }
    }
}

// A maxLength below width, the default 0 included, becomes width; one above 255 becomes 255, the
// most the length byte can hold. Example: width 10 gives 10 for 0 and 255 for 300.
StringField::StringField(int column, int row, std::string_view label, int width, int maxLength)
    : Field(column, row, label),
      width_(width),
      maxLength_(maxLength < width ? width : (maxLength > 255 ? 255 : maxLength)) {}

// Blanks over the whole width first, so a shorter value leaves nothing of the old one on screen.
void StringField::Display(Crt& crt) {
    crt.GotoXY(column_, row_);
    crt.Write(label_);
    crt.Write(std::string(static_cast<std::size_t>(width_), ' '));
    crt.GotoXY(column_ + static_cast<int>(label_.size()), row_);
    crt.Write(value_.substr(0, static_cast<std::size_t>(width_)));
}

// The editable area starts just after the label.
std::uint8_t StringField::Edit(Crt& crt) {
    return EditLine(crt, value_, column_ + static_cast<int>(label_.size()), row_, width_,
                    maxLength_);
}

// The data is a length byte followed by characters. The length is cut to the bytes that follow it
// and to maxLength: {7, 'a', 'b', 'c'} gives "abc".
void StringField::SetData(std::span<const std::uint8_t> data) {
    std::size_t n = data.empty() ? 0 : data[0];
    n = n < data.size() ? n : data.size() - 1;
    n = n < static_cast<std::size_t>(maxLength_) ? n : static_cast<std::size_t>(maxLength_);
    value_.assign(reinterpret_cast<const char*>(data.data() + 1), n);  // NOLINT
}

// Writes the length byte, then the characters, filling the rest of the span with zeros.
void StringField::GetData(std::span<std::uint8_t> data) const {
    if (data.empty()) {
        return;
    }
    data[0] = static_cast<std::uint8_t>(value_.size());
    for (std::size_t i = 0; i + 1 < data.size(); ++i) {
        data[i + 1] = i < value_.size() ? static_cast<std::uint8_t>(value_[i]) : 0;
    }
}

// width_ is the pick list window's width less 4.
ChoiceField::ChoiceField(int column, int row, std::string_view label, PickList& pickList)
    : Field(column, row, label), pickList_(pickList), width_(pickList.Window().Width() - 4) {}

void ChoiceField::Display(Crt& crt) {
    crt.GotoXY(column_, row_);
    crt.Write(label_);
    // A negative width_ writes no blanks.
    crt.Write(std::string(static_cast<std::size_t>(width_ > 0 ? width_ : 0), ' '));
    crt.GotoXY(column_ + static_cast<int>(label_.size()), row_);
    crt.Write(pickList_.ItemText(value_));
}

// The value is not edited in place: the item text is shown with the cursor hidden and one key is
// read. Only Enter opens the pick list at the current item. A result of 0 from Run keeps the old
// value. Every key, Enter included, goes back to the form.
std::uint8_t ChoiceField::Edit(Crt& crt) {
    crt.GotoXY(column_ + static_cast<int>(label_.size()), row_);
    crt.Write(pickList_.ItemText(value_));
    crt.SetCursorShape(crt.Screen().hidden);
    const std::uint8_t key = ReadFormKey(crt);
    if (key == kKeyEnter) {
        pickList_.SetCurrent(value_);
        pickList_.Show();
        const int chosen = pickList_.Run();
        if (chosen != 0) {
            value_ = chosen;
        }
        pickList_.Close();
    }
    return key;
}

void ChoiceField::SetData(std::span<const std::uint8_t> data) {
    // An empty slice gives item 1, the same as a new field.
    value_ = data.empty() ? 1 : data[0];
}

void ChoiceField::GetData(std::span<std::uint8_t> data) const {
    // Only one byte is stored, so item numbers above 255 do not survive the round trip.
    if (!data.empty()) {
        data[0] = static_cast<std::uint8_t>(value_);
    }
}

}  // namespace vctesd
