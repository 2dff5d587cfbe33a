#include "fixedio/reading.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

namespace fixedio {
namespace {

// Mantissa digits beyond this many significant ones cannot change a double
// that is later rounded to at most 17 digits in any realistic field; they are
// dropped (their place value is kept) so the scratch buffer has a fixed size.
constexpr int kMaxMantissaDigits = 120;
// Exponents are clamped here; anything larger over- or underflows anyway.
constexpr int kExponentClamp = 100000;

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Writes a non-negative int as decimal digits; returns the new end.
char* PutInt(char* p, int v) {
    std::array<char, 12> tmp{};
    std::size_t n = 0;
    do {
        tmp[n] = static_cast<char>('0' + v % 10);
        ++n;
        v /= 10;
    } while (v > 0);
    while (n > 0) {
        --n;
        *p = tmp[n];
        ++p;  // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)
    }
    return p;
}

// The common case in data files, "-123.456" followed only by blanks, goes
// straight to std::from_chars. Trailing blanks cannot change such a number:
// behind a written point a blank read as zero adds nothing. Whole numbers
// qualify only without implied decimals and without trailing blanks that BZ
// would turn into zeros. Returns false, touching nothing, for anything else
// (exponents, inner blanks, signs with '+', errors).
template <typename T>
bool TryPlainDecimal(std::string_view s, int implied, Blanks blanks, T& value) {
    const char* const first = s.data();
    const std::size_t n = s.size();
    std::size_t i = 0;
    if (i < n && s[i] == '-') {
        ++i;
    }
    bool digit = false;
    bool point = false;
    for (; i < n; ++i) {
        const char c = s[i];
        if (IsDigit(c)) {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    const std::size_t end = i;
    for (; i < n; ++i) {
        if (s[i] != ' ') {
            return false;
        }
    }
    if (!digit || (!point && (implied != 0 || (blanks == Blanks::AsZero && end < n)))) {
        return false;
    }
    T parsed{};
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic)
    const auto res = std::from_chars(first, first + end, parsed);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic)
    if (res.ec != std::errc() || res.ptr != first + end) {
        return false;  // out of range and the like: the full path decides
    }
    value = parsed;
    return true;
}

// Parses a real field by the rules in reading.h into `value`.
template <typename T>
FieldResult ParseReal(std::string_view text, int implied, Blanks blanks, T& value) {
    FieldResult r;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') {
        ++i;
    }
    if (i == n) {
        r.isBlank = true;
        value = T(0);
        return r;
    }

    // Scratch: sign, up to kMaxMantissaDigits digits, 'e', exponent sign and digits.
    std::array<char, kMaxMantissaDigits + 16> buf;  // NOLINT: filled before it is read
    char* const begin = buf.data();
    char* p = begin;
    bool negative = false;
    int keptDigits = 0;        // significant mantissa digits in buf
    int droppedIntDigits = 0;  // integer digits beyond kMaxMantissaDigits
    int fracDigits = 0;        // digits after the point, up to the last kept one
    bool anyDigit = false;
    bool hasPoint = false;
    bool hasExponent = false;
    bool expNegative = false;
    bool expDigit = false;
    int exponent = 0;
    std::size_t expMarker = 0;  // index of the letter or sign that opened the exponent

    enum class State { Sign, Mantissa, ExpSign, ExpDigits };
    State state = State::Sign;
    const std::size_t first = i;
    for (; i < n; ++i) {
        char c = text[i];
        if (c == ' ') {
            // Between the exponent letter and its sign a blank is no digit even with BZ.
            if (blanks == Blanks::Ignore || state == State::ExpSign) {
                continue;
            }
            c = '0';
        }
        if (IsDigit(c)) {
            if (state == State::Sign || state == State::Mantissa) {
                state = State::Mantissa;
                anyDigit = true;
                if (keptDigits == 0 && c == '0') {
                    if (hasPoint) {
                        ++fracDigits;  // 0.001: the zeros still shift the point
                    }
                    continue;
                }
                if (keptDigits < kMaxMantissaDigits) {
                    *p = c;
                    ++p;  // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)
                    ++keptDigits;
                    if (hasPoint) {
                        ++fracDigits;
                    }
                } else if (!hasPoint) {
                    ++droppedIntDigits;
                }
            } else {
                state = State::ExpDigits;
                expDigit = true;
                if (exponent < kExponentClamp) {
                    exponent = exponent * 10 + (c - '0');
                }
            }
            continue;
        }
        if (c == '.' && (state == State::Sign || state == State::Mantissa) && !hasPoint) {
            hasPoint = true;
            state = State::Mantissa;
            continue;
        }
        if ((c == '+' || c == '-') && state == State::Sign && i == first) {
            negative = c == '-';
            continue;
        }
        if ((c == 'E' || c == 'e' || c == 'D' || c == 'd') && state == State::Mantissa &&
            anyDigit) {
            hasExponent = true;
            expMarker = i;
            state = State::ExpSign;
            continue;
        }
        if ((c == '+' || c == '-') &&
            ((state == State::Mantissa && anyDigit) || (state == State::ExpSign && !expDigit))) {
            // "1.0+05": a sign after the mantissa opens the exponent by itself.
            if (state == State::Mantissa) {
                hasExponent = true;
                expMarker = i;
            }
            expNegative = c == '-';
            state = State::ExpDigits;
            continue;
        }
        r.code = FieldCode::BadCharacter;
        r.badIndex = static_cast<int>(i);
        return r;
    }
    if (!anyDigit) {
        r.code = FieldCode::BadCharacter;
        r.badIndex = static_cast<int>(first);
        return r;
    }
    if (hasExponent && !expDigit) {
        r.code = FieldCode::BadCharacter;
        r.badIndex = static_cast<int>(expMarker);
        return r;
    }
    if (keptDigits == 0) {
        value = negative ? -T(0) : T(0);
        return r;
    }

    // Mantissa digits form an integer; scale it by the exponent.
    long long scale =
        static_cast<long long>(expNegative ? -exponent : exponent) + droppedIntDigits - fracDigits;
    if (!hasPoint) {
        scale -= implied;
    }
    if (scale > kExponentClamp) {
        scale = kExponentClamp;
    } else if (scale < -kExponentClamp) {
        scale = -kExponentClamp;
    }
    *p = 'e';
    ++p;  // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)
    if (scale < 0) {
        *p = '-';
        ++p;  // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic)
    }
    p = PutInt(p, static_cast<int>(scale < 0 ? -scale : scale));

    T parsed{};
    const auto [end, ec] = std::from_chars(begin, p, parsed, std::chars_format::scientific);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        // Position of the point relative to the first significant digit decides
        // between overflow and underflow; underflow reads as zero.
        if (scale + keptDigits > 0) {
            r.code = FieldCode::Overflow;
            r.badIndex = static_cast<int>(first);
            return r;
        }
        parsed = T(0);
    } else if (ec != std::errc()) {
        r.code = FieldCode::BadCharacter;
        r.badIndex = static_cast<int>(first);
        return r;
    }
    value = negative ? -parsed : parsed;
    return r;
}

template <typename Int>
FieldResult ParseInt(std::string_view text, Blanks blanks, Int& value) {
    FieldResult r;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') {
        ++i;
    }
    if (i == n) {
        r.isBlank = true;
        value = 0;
        return r;
    }
    const std::size_t first = i;
    bool negative = false;
    bool anyDigit = false;
    bool tooBig = false;
    long long acc = 0;
    constexpr long long kLimit = 1LL << 40;  // far beyond any target; stops accumulating
    for (; i < n; ++i) {
        char c = text[i];
        if (c == ' ') {
            if (blanks == Blanks::Ignore) {
                continue;
            }
            c = '0';
        }
        if (IsDigit(c)) {
            anyDigit = true;
            acc = acc * 10 + (c - '0');
            if (acc > kLimit) {
                tooBig = true;
                acc = kLimit;
            }
            continue;
        }
        if ((c == '+' || c == '-') && i == first) {
            negative = c == '-';
            continue;
        }
        r.code = FieldCode::BadCharacter;
        r.badIndex = static_cast<int>(i);
        return r;
    }
    if (!anyDigit) {
        r.code = FieldCode::BadCharacter;
        r.badIndex = static_cast<int>(first);
        return r;
    }
    const long long v = negative ? -acc : acc;
    if (tooBig || v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max()) {
        r.code = FieldCode::Overflow;
        r.badIndex = static_cast<int>(first);
        return r;
    }
    value = static_cast<Int>(v);
    return r;
}

std::string_view FieldText(std::string_view text, Field field) {
    if (field.width > 0 && text.size() > static_cast<std::size_t>(field.width)) {
        return text.substr(0, static_cast<std::size_t>(field.width));
    }
    return text;
}

template <typename T>
bool PlainRealField(std::string_view text, Field field, Blanks blanks, T& value) {
    if (!field.IsReal()) {
        return false;
    }
    text = FieldText(text, field);
    std::size_t lead = 0;
    while (lead < text.size() && text[lead] == ' ') {
        ++lead;
    }
    return lead < text.size() && TryPlainDecimal(text.substr(lead), field.decimals, blanks, value);
}

template <typename T>
FieldResult ReadRealField(std::string_view text, Field field, Blanks blanks, T& value) {
    if (!field.IsReal()) {
        return {FieldCode::WrongKind, -1, false};
    }
    return ParseReal(FieldText(text, field), field.decimals, blanks, value);
}

template <typename Int>
FieldResult ReadIntField(std::string_view text, Field field, Blanks blanks, Int& value) {
    if (field.kind != FieldKind::Integer) {
        return {FieldCode::WrongKind, -1, false};
    }
    return ParseInt(FieldText(text, field), blanks, value);
}

// Joins pieces of a message. (Chains of operator+ on std::string trip a
// false -Wrestrict of GCC 12 at -O3.)
std::string Cat(std::initializer_list<std::string_view> pieces) {
    std::string s;
    for (const std::string_view piece : pieces) {
        s.append(piece);
    }
    return s;
}

std::string DescribeField(Field f) {
    std::string s;
    switch (f.kind) {
        case FieldKind::Text:
            s = "A";
            break;
        case FieldKind::Integer:
            s = "I";
            break;
        case FieldKind::Fixed:
            s = "F";
            break;
        case FieldKind::Exponent:
            s = "E";
            break;
        case FieldKind::General:
            s = "G";
            break;
        case FieldKind::Skip:
            return std::to_string(f.width) + "X";
        case FieldKind::NextRecord:
            return "/";
    }
    if (f.width > 0) {
        s += std::to_string(f.width);
    }
    if (f.IsReal()) {
        s += Cat({".", std::to_string(f.decimals)});
    } else if (f.kind == FieldKind::Integer && f.minDigits >= 0) {
        s += Cat({".", std::to_string(f.minDigits)});
    }
    return s;
}

std::string DescribeFailure(FieldResult r, Field field, int fieldColumn, std::string_view text) {
    std::string what;
    switch (r.code) {
        case FieldCode::BadCharacter: {
            const auto idx = static_cast<std::size_t>(r.badIndex < 0 ? 0 : r.badIndex);
            const char c = idx < text.size() ? text[idx] : ' ';
            what = Cat({"bad character '", std::string_view(&c, 1), "' in column ",
                        std::to_string(fieldColumn + static_cast<int>(idx))});
            break;
        }
        case FieldCode::Overflow:
            what = "number too large";
            break;
        case FieldCode::WrongKind:
            what = "descriptor does not fit the value";
            break;
        case FieldCode::Ok:
            break;
    }
    const int width = field.width;
    return Cat({what, " (", DescribeField(field), " field, columns ", std::to_string(fieldColumn),
                "-", std::to_string(fieldColumn + (width > 0 ? width - 1 : 0)), ")"});
}

ReadStatus EndOfFile(int missingLine) {
    ReadStatus s;
    s.code = ReadCode::TooShort;
    s.line = missingLine;
    s.detail = Cat({"file ends before line ", std::to_string(missingLine)});
    return s;
}

}  // namespace

// ---------------------------------------------------------------------------

namespace detail {
bool ReadPlainReal(std::string_view text, Field field, Blanks blanks, float& value) {
    return PlainRealField(text, field, blanks, value);
}
bool ReadPlainReal(std::string_view text, Field field, Blanks blanks, double& value) {
    return PlainRealField(text, field, blanks, value);
}
FieldResult ReadRealFull(std::string_view text, Field field, Blanks blanks, float& value) {
    return ReadRealField(text, field, blanks, value);
}
FieldResult ReadRealFull(std::string_view text, Field field, Blanks blanks, double& value) {
    return ReadRealField(text, field, blanks, value);
}
}  // namespace detail
FieldResult ReadInt(std::string_view text, Field field, Blanks blanks, std::int32_t& value) {
    return ReadIntField(text, field, blanks, value);
}
FieldResult ReadInt(std::string_view text, Field field, Blanks blanks, std::int16_t& value) {
    return ReadIntField(text, field, blanks, value);
}

FieldResult ReadTypedReal(std::string_view text, float& value) {
    return ParseReal(text, 0, Blanks::Ignore, value);
}
FieldResult ReadTypedReal(std::string_view text, double& value) {
    return ParseReal(text, 0, Blanks::Ignore, value);
}
FieldResult ReadTypedInt(std::string_view text, std::int32_t& value) {
    return ParseInt(text, Blanks::Ignore, value);
}
FieldResult ReadTypedInt(std::string_view text, std::int16_t& value) {
    return ParseInt(text, Blanks::Ignore, value);
}

void ReadText(std::string_view text, Field field, std::span<char> target) {
    const std::size_t len = target.size();
    const std::size_t w =
        field.width > 0 ? static_cast<std::size_t>(field.width) : len;  // A without width
    const std::string_view content = text.substr(0, text.size() < w ? text.size() : w);
    // Character k of the blank-padded field of width w.
    const auto at = [&](std::size_t k) { return k < content.size() ? content[k] : ' '; };
    if (w >= len) {
        const std::size_t from = w - len;  // Fortran keeps the rightmost characters
        for (std::size_t k = 0; k < len; ++k) {
            target[k] = at(from + k);
        }
    } else {
        for (std::size_t k = 0; k < len; ++k) {
            target[k] = k < w ? at(k) : ' ';
        }
    }
}

// ---------------------------------------------------------------------------

std::string_view FieldCursor::Take(int width) {
    const std::size_t start = pos_;
    const auto w = static_cast<std::size_t>(width < 0 ? 0 : width);
    pos_ += w;
    if (start >= line_.size()) {
        return {};
    }
    return line_.substr(start, w);
}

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

void FieldCursor::Read(Field field, float& value) {
    const std::size_t start = pos_;
    const FieldResult r = ReadReal(Take(field.width), field, blanks_, value);
    if (!r.IsOk()) {
        Fail(r, field, start);
    }
}
void FieldCursor::Read(Field field, double& value) {
    const std::size_t start = pos_;
    const FieldResult r = ReadReal(Take(field.width), field, blanks_, value);
    if (!r.IsOk()) {
        Fail(r, field, start);
    }
}
void FieldCursor::Read(Field field, std::int32_t& value) {
    const std::size_t start = pos_;
    const FieldResult r = ReadInt(Take(field.width), field, blanks_, value);
    if (!r.IsOk()) {
        Fail(r, field, start);
    }
}
void FieldCursor::Read(Field field, std::int16_t& value) {
    const std::size_t start = pos_;
    const FieldResult r = ReadInt(Take(field.width), field, blanks_, value);
    if (!r.IsOk()) {
        Fail(r, field, start);
    }
}
void FieldCursor::Read(Field field, char& value) {
    std::array<char, 1> one{};
    one[0] = value;
    Read(field.kind == FieldKind::Text && field.width == 0 ? A(1) : field, std::span<char>(one));
    if (field.kind == FieldKind::Text) {
        value = one[0];
    }
}
void FieldCursor::Read(Field field, std::span<char> target) {
    const std::size_t start = pos_;
    if (field.kind != FieldKind::Text) {
        Take(field.width);
        Fail({FieldCode::WrongKind, -1, false}, field, start);
        return;
    }
    const int width = field.width > 0 ? field.width : static_cast<int>(target.size());
    ReadText(Take(width), A(width), target);
}
void FieldCursor::Read(Field field, std::string_view& columns) {
    const std::size_t start = pos_;
    if (field.kind != FieldKind::Text) {
        Take(field.width);
        Fail({FieldCode::WrongKind, -1, false}, field, start);
        return;
    }
    if (field.width == 0) {
        columns = Rest();
        pos_ = pos_ > line_.size() ? pos_ : line_.size();
        return;
    }
    columns = Take(field.width);
}
void FieldCursor::Skip(Field field) {
    Take(field.width);
}
void FieldCursor::Tab(int column) {
    pos_ = column > 1 ? static_cast<std::size_t>(column - 1) : 0;
}
std::string_view FieldCursor::Rest() const {
    return pos_ < line_.size() ? line_.substr(pos_) : std::string_view{};
}

// ---------------------------------------------------------------------------

ListReader::ListReader(LineCursor& lines, const Format& format, Blanks blanks)
    : lines_(lines), format_(format), blanks_(blanks) {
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
    cursor_ = FieldCursor(line, lines_.LineNo(), blanks_);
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
            if (!format_.HasDataField()) {
                status_.code = ReadCode::BadField;
                status_.line = cursor_.LineNo();
                status_.detail = "format has no data descriptor";
                return false;
            }
            // The list is longer than the format: next line, format again.
            if (!BeginLine()) {
                return false;
            }
            index_ = format_.ReuseIndex();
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
    if (!AdvanceToData(true)) {
        return;
    }
    const Field f = format_.Items()[static_cast<std::size_t>(index_)];
    ++index_;
    cursor_.Read(f, value);
    if (!cursor_.IsOk()) {
        status_ = cursor_.Status();
    }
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
            const FieldResult rc = ParseInt(item.substr(0, star), Blanks::Ignore, count);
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
