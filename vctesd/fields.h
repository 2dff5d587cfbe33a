#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// One-line fields of a form: a text field edited with the line editor, and a choice field
// backed by a pick list. Each field copies a fixed-size slice of the form's data record.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vctesd {

class Crt;
class PickList;

// Edits `text` at window position (x, y) in at most `maxLength` characters (codes 32..126),
// shown in `width` columns. A text longer than the columns scrolls so that the cursor stays
// in them. Returns the FormKey that ended the edit: Enter, Esc (the text is then as it was),
// F2, Up or Down. The first character typed replaces the whole text; Ins switches between
// overwrite (underline cursor) and insert (block cursor).
std::uint8_t EditLine(Crt& crt, std::string& text, int x, int y, int width, int maxLength);

class Field {
public:
    Field(int column, int row, std::string_view label)
        : column_(column), row_(row), label_(label) {}
    virtual ~Field() = default;
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    // Writes the label and the value at the field's position in the current attribute.
    virtual void Display(Crt& crt) = 0;
    // Lets the user change the value; returns the FormKey that ended the edit.
    virtual std::uint8_t Edit(Crt& crt) = 0;
    virtual int DataSize() const = 0;
    virtual void SetData(std::span<const std::uint8_t> data) = 0;
    virtual void GetData(std::span<std::uint8_t> data) const = 0;

protected:
    int column_;
    int row_;
    std::string label_;
};

// A text shown in `width` columns and holding at most `maxLength` characters (at most 255;
// `width` when not given): a longer text shows its first `width` characters but is kept
// whole. Its data is a length byte and `maxLength` characters.
class StringField : public Field {
public:
    StringField(int column, int row, std::string_view label, int width, int maxLength = 0);
    void Display(Crt& crt) override;
    std::uint8_t Edit(Crt& crt) override;
    int DataSize() const override { return maxLength_ + 1; }
    void SetData(std::span<const std::uint8_t> data) override;
    void GetData(std::span<std::uint8_t> data) const override;
    const std::string& Value() const { return value_; }

private:
    int width_;
    int maxLength_;
    std::string value_;
};

// The number of the chosen item of a pick list (one byte); shown as the item's text.
class ChoiceField : public Field {
public:
    ChoiceField(int column, int row, std::string_view label, PickList& pickList);
    void Display(Crt& crt) override;
    std::uint8_t Edit(Crt& crt) override;
    int DataSize() const override { return 1; }
    void SetData(std::span<const std::uint8_t> data) override;
    void GetData(std::span<std::uint8_t> data) const override;
    int Value() const { return value_; }

private:
    PickList& pickList_;
    int width_;
    int value_ = 1;
};

}  // namespace vctesd
