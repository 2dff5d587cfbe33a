#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Small shared value types of all programs: blank-padded text, fixed-capacity
// lists and the status value every reader returns instead of throwing.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace fixedio {

// Text of exactly N characters, padded with blanks on the right and never
// NUL-terminated, as the records of the programs keep their names and titles.
template <std::size_t N>
struct FixedText {
    static constexpr std::size_t kSize = N;
    std::array<char, N> chars;

    constexpr FixedText() { chars.fill(' '); }
    constexpr explicit FixedText(std::string_view text) { Assign(text); }

    // Copies the first N characters of `text` and pads the rest with blanks.
    constexpr void Assign(std::string_view text) {
        const std::size_t n = text.size() < N ? text.size() : N;
        for (std::size_t i = 0; i < n; ++i) {
            chars[i] = text[i];
        }
        for (std::size_t i = n; i < N; ++i) {
            chars[i] = ' ';
        }
    }
    // All N characters, trailing blanks included.
    constexpr std::string_view View() const { return {chars.data(), N}; }
    // The text without its trailing blanks.
    constexpr std::string_view Trimmed() const {
        std::size_t n = N;
        while (n > 0 && chars[n - 1] == ' ') {
            --n;
        }
        return {chars.data(), n};
    }
    constexpr bool IsBlank() const { return Trimmed().empty(); }
    std::span<char> Span() { return chars; }

    friend constexpr bool operator==(const FixedText&, const FixedText&) = default;
};

// `text` without the leading and trailing characters of `blanks` (by default the blank).
constexpr std::string_view TrimBlanks(std::string_view text, std::string_view blanks = " ") {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A list of at most N entries held in place; appending to a full list fails
// instead of growing, so "keep the first N and say so" is one `if`.
template <typename T, std::size_t N>
class FixedList {
public:
    static constexpr std::size_t kCapacity = N;

    // Appends `item`; returns false and changes nothing when the list is full.
    [[nodiscard]] bool TryAppend(const T& item) {
        if (count_ >= N) {
            return false;
        }
        items_[count_] = item;
        ++count_;
        return true;
    }
    std::size_t Size() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }
    bool IsFull() const { return count_ >= N; }
    void Clear() { count_ = 0; }

    // 0-based; the index must be below Size() (asserted by _GLIBCXX_ASSERTIONS builds).
    T& operator[](std::size_t index) { return items_[index]; }
    const T& operator[](std::size_t index) const { return items_[index]; }

    std::span<T> Items() { return std::span<T>(items_).first(count_); }
    std::span<const T> Items() const { return std::span<const T>(items_).first(count_); }
    auto begin() { return Items().begin(); }
    auto end() { return Items().end(); }
    auto begin() const { return Items().begin(); }
    auto end() const { return Items().end(); }

private:
    std::array<T, N> items_{};
    std::size_t count_ = 0;
};

enum class ReadCode { Ok, NotRecognised, BadField, TooShort, Truncated };

// Outcome of a read. Readers return it rather than throwing: a damaged file
// is an expected outcome that the caller branches on.
struct [[nodiscard]] ReadStatus {
    ReadCode code = ReadCode::Ok;
    int line = 0;        // 1-based; 0 when not tied to a line
    int column = 0;      // 1-based first column of the bad field; 0 when none
    long offset = -1;    // byte offset in a binary file; -1 when none
    std::string detail;  // for logs and tests; the calling screen chooses what the user sees
    bool IsOk() const { return code == ReadCode::Ok; }
};

// The status of a failed read tied to a line (0 when none).
inline ReadStatus ReadFailure(ReadCode code, int line, std::string detail) {
    ReadStatus status;
    status.code = code;
    status.line = line;
    status.detail = std::move(detail);
    return status;
}

}  // namespace fixedio
