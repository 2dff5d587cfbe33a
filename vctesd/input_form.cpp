// SPDX-License-Identifier: GPL-3.0-or-later

#include "vctesd/input_form.h"

#include <memory>
#include <utility>

#include "vctesd/crt.h"
#include "vctesd/form_key.h"

namespace vctesd {

InputForm::InputForm(Crt& crt, int width, int height, const WindowStyle& style)
    : crt_(crt), window_(crt, width, height, style) {}

InputForm::~InputForm() = default;

void InputForm::Add(std::unique_ptr<Field> field) {
    ring_.push_back(std::move(field));
}

// The sum of the fields' DataSize values, in the order the fields were added; it is 0 for an empty
// form.
int InputForm::DataSize() const {
    int size = 0;
    for (const auto& field : ring_) {
        size += field->DataSize();
    }
    return size;
}

// Field n reads the slice just after fields 0..n-1. If a field's slice would run past the record,
// it and every later field keep their current data.
void InputForm::SetData(std::span<const std::uint8_t> record) {
    std::size_t offset = 0;
    for (const auto& field : ring_) {
        const auto size = static_cast<std::size_t>(field->DataSize());
        if (offset + size > record.size()) {
            return;
        }
        field->SetData(record.subspan(offset, size));
        offset += size;
    }
}

// Mirrors SetData: the slices have the same offsets, and it stops at the same point when the
// record is too short.
void InputForm::GetData(std::span<std::uint8_t> record) const {
    std::size_t offset = 0;
    for (const auto& field : ring_) {
        const auto size = static_cast<std::size_t>(field->DataSize());
        if (offset + size > record.size()) {
            return;
        }
        field->GetData(record.subspan(offset, size));
        offset += size;
    }
}

void InputForm::Show() {
    window_.Show();
    for (const auto& field : ring_) {
        field->Display(crt_);
    }
}

// Editing always starts at the first field. While a field is edited, it uses the highlight
// attribute; afterwards it is redrawn in the text attribute. Enter and Down wrap from the last
// field to the first, Up wraps from the first to the last, and any other key stays on the same
// field.
std::uint8_t InputForm::Run() {
    if (ring_.empty()) {
        return kKeyEsc;
    }
    std::size_t current = 0;
    for (;;) {
        Field& field = *ring_[current];
        crt_.textAttr = window_.Style().highlightAttr;
        const std::uint8_t key = field.Edit(crt_);
        crt_.textAttr = window_.Style().textAttr;
        field.Display(crt_);
        switch (key) {
            case kKeyEnter:
            case kKeyDown:
                current = current + 1 < ring_.size() ? current + 1 : 0;
                break;
            case kKeyUp:
                current = current > 0 ? current - 1 : ring_.size() - 1;
                break;
            case kKeyF2:
            case kKeyEsc:
                return key;
            default:
                break;
        }
    }
}

// Once the fields are dropped, a later Run returns kKeyEsc at once, because the ring is empty.
void InputForm::Done() {
    window_.Close();
    ring_.clear();
}

}  // namespace vctesd
