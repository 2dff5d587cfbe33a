#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A form: a text window holding a ring of fields that the user walks with Enter, Up and Down,
// ending with F2 (confirm) or Esc (quit).

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "vctesd/fields.h"
#include "vctesd/text_window.h"

namespace vctesd {

class InputForm {
public:
    InputForm(Crt& crt, int width, int height, const WindowStyle& style);
    ~InputForm();
    InputForm(const InputForm&) = delete;
    InputForm& operator=(const InputForm&) = delete;

    // Fields are kept in the order added; after the last comes the first.
    void Add(std::unique_ptr<Field> field);
    // Total size of the fields' data, in order.
    int DataSize() const;
    // The fields take (or give) their data from consecutive slices of the record.
    void SetData(std::span<const std::uint8_t> record);
    void GetData(std::span<std::uint8_t> record) const;

    void Show();
    // Returns kKeyF2 or kKeyEsc.
    std::uint8_t Run();
    // Closes the window (if shown) and drops the fields.
    void Done();
    TextWindow& Window() { return window_; }

private:
    Crt& crt_;
    TextWindow window_;
    std::vector<std::unique_ptr<Field>> ring_;
};

}  // namespace vctesd
