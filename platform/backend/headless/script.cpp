// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/backend/headless/script.h"

#include <cctype>
#include <charconv>
#include <filesystem>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/mouse.h"

namespace platform {

namespace {

// The cast to unsigned char keeps bytes above 127 valid arguments to isspace.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())) != 0) {
        s.remove_prefix(1);
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())) != 0) {
        s.remove_suffix(1);
    }
    return s;
}

// Splits off the first blank-separated word.
std::string_view NextWord(std::string_view& rest) {
    // `rest` is left just after the word, still holding the blanks that follow it; an empty word
    // means the line is used up.
    rest = Trim(rest);
    std::size_t end = 0;
    while (end < rest.size() && std::isspace(static_cast<unsigned char>(rest[end])) == 0) {
        ++end;
    }
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

// The whole word must be the number: from_chars accepts a leading '-', but a '+', trailing text or
// an empty word fails.
bool ParseInt(std::string_view word, long& value) {
    if (word.empty()) {
        return false;
    }
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

// ASCII case-insensitive comparison; different lengths never match.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Splits on '+', so "Ctrl+Alt" gives kShiftCtrl|kShiftAlt. A leading '+', a trailing '+' or an
// unknown name fails. Empty text gives 0, which also returns false.
bool ParseShiftKeys(std::string_view text, int& shift) {
    shift = 0;
    while (!text.empty()) {
        const std::size_t plus = text.find('+');
        const std::string_view part = text.substr(0, plus);
        if (EqualsNoCase(part, "shift")) {
            shift |= kShiftLeft;
        } else if (EqualsNoCase(part, "ctrl")) {
            shift |= kShiftCtrl;
        } else if (EqualsNoCase(part, "alt")) {
            shift |= kShiftAlt;
        } else {
            return false;
        }
        if (plus == std::string_view::npos) {
            break;
        }
        text.remove_prefix(plus + 1);
        if (text.empty()) {
            return false;
        }
    }
    return shift != 0;
}

// Cuts at the first " #" or tab-'#'. A '#' with no blank before it stays in the word, so "snap
// a#b.png" names the file "a#b.png".
std::string_view StripComment(std::string_view rest) {
    const std::size_t hash = rest.find(" #");
    const std::size_t tab = rest.find("\t#");
    const std::size_t cut = std::min(hash, tab);
    return cut == std::string_view::npos ? rest : rest.substr(0, cut);
}

}  // namespace

// Reads one command per line. On failure `out` keeps the commands from the lines before the bad
// one, and `error` names that line.
bool ParseScript(std::string_view text,
                 const std::string& baseDirectory,
                 std::vector<ScriptCommand>& out,
                 std::string& error) {
    out.clear();
    int lineNo = 0;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // A last line without a newline is still read, and a trailing newline adds no empty line,
        // because the loop ends on empty text.
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        ++lineNo;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::string_view trimmed = Trim(line);
        // Blank lines and comment lines still count toward lineNo, so error messages match the
        // line numbers of the file.
        if (trimmed.empty() || trimmed.front() == '#') {
            continue;
        }
        auto fail = [&](const std::string& what) {
            error =
                "script line " + std::to_string(lineNo) + ": " + what + ": " + std::string(trimmed);
            return false;
        };
        std::string_view rest = line;
        std::string_view word = NextWord(rest);
        ScriptCommand cmd;
        cmd.line = lineNo;
        if (EqualsNoCase(word, "ahead")) {
            cmd.isAhead = true;
            word = NextWord(rest);
        }
        // The raw rest of the line is kept, so blanks and '#' inside the text are typed. Only the
        // one blank that ends the word is dropped, so "type  a" types " a". Each character becomes
        // its own Key command sharing this line's number and `ahead` flag, with empty keyText.
        if (EqualsNoCase(word, "type")) {
            // The rest of the line after the one blank that ends the command word.
            if (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) {
                rest.remove_prefix(1);
            }
            const std::string chars = Utf8ToCp437(rest);
            if (chars.empty()) {
                return fail("nothing to type");
            }
            for (const char c : chars) {
                ScriptCommand key = cmd;
                key.kind = ScriptKind::Key;
                key.key = CharToBios(static_cast<std::uint8_t>(c));
                out.push_back(key);
            }
            continue;
        }
        // The key name is taken before comments are stripped, so names containing '#' work;
        // keyText keeps the spelling for combining with held keys.
        if (EqualsNoCase(word, "key")) {
            const std::string_view name = Trim(rest);
            cmd.kind = ScriptKind::Key;
            if (name.empty() || !ParseScriptKey(name, cmd.key, cmd.keyShift)) {
                return fail("unknown key");
            }
            cmd.keyText = std::string(name);
            out.push_back(cmd);
            continue;
        }
        // From here on, a trailing " #..." comment is removed before the arguments are read.
        rest = StripComment(rest);
        if (EqualsNoCase(word, "mouse")) {
            long x = 0;
            long y = 0;
            if (!ParseInt(NextWord(rest), x) || !ParseInt(NextWord(rest), y) ||
                !Trim(rest).empty() || x < 0 || y < 0 || x > 4095 || y > 4095) {
                return fail("expected mouse X Y");
            }
            cmd.kind = ScriptKind::Mouse;
            cmd.x = static_cast<int>(x);
            cmd.y = static_cast<int>(y);
            cmd.hasPosition = true;
        } else if (EqualsNoCase(word, "click") || EqualsNoCase(word, "press") ||
                   EqualsNoCase(word, "up")) {
            const std::string command(word);
            const std::string_view button = NextWord(rest);
            if (EqualsNoCase(button, "left")) {
                cmd.buttons = kButtonLeftBit;
            } else if (EqualsNoCase(button, "right")) {
                cmd.buttons = kButtonRightBit;
            } else if (EqualsNoCase(button, "middle")) {
                cmd.buttons = kButtonMiddleBit;
            } else if (EqualsNoCase(button, "both")) {
                cmd.buttons = kButtonLeftBit | kButtonRightBit;
            } else {
                return fail("expected " + command + " left|right|middle|both [X Y]");
            }
            // The position is optional, but when X is given Y must follow; both are held to
            // 0..4095, as for `mouse`.
            const std::string_view xs = NextWord(rest);
            if (!xs.empty()) {
                long x = 0;
                long y = 0;
                if (!ParseInt(xs, x) || !ParseInt(NextWord(rest), y) || x < 0 || y < 0 ||
                    x > 4095 || y > 4095) {
                    return fail("expected " + command + " BUTTON X Y");
                }
                cmd.x = static_cast<int>(x);
                cmd.y = static_cast<int>(y);
                cmd.hasPosition = true;
            }
            if (!Trim(rest).empty()) {
                return fail("too many arguments");
            }
            cmd.kind = EqualsNoCase(word, "click")   ? ScriptKind::Click
                       : EqualsNoCase(word, "press") ? ScriptKind::Press
                                                     : ScriptKind::Up;
        } else if (EqualsNoCase(word, "hold") && !cmd.isAhead) {
            cmd.kind = ScriptKind::Hold;
            if (!ParseShiftKeys(NextWord(rest), cmd.shift) || !Trim(rest).empty()) {
                return fail("expected hold Shift, Ctrl or Alt (joined with +)");
            }
        } else if (EqualsNoCase(word, "release") && !cmd.isAhead) {
            cmd.kind = ScriptKind::Release;
            if (!Trim(rest).empty()) {
                return fail("release takes no argument");
            }
        } else if (EqualsNoCase(word, "wait") && !cmd.isAhead) {
            cmd.kind = ScriptKind::Wait;
            // At most a week of ticks, which keeps the clock arithmetic exact.
            if (!ParseInt(NextWord(rest), cmd.ticks) || cmd.ticks < 0 ||
                cmd.ticks > 7L * 0x1800B0L || !Trim(rest).empty()) {
                return fail("expected wait TICKS (0 to a week's 11011280)");
            }
        } else if ((EqualsNoCase(word, "snap") || EqualsNoCase(word, "text")) && !cmd.isAhead) {
            cmd.kind = EqualsNoCase(word, "snap") ? ScriptKind::Snap : ScriptKind::Text;
            const std::string_view file = Trim(rest);
            if (file.empty()) {
                return fail("expected a file name");
            }
            // Relative file names are joined to the base directory when one is given; absolute
            // names are kept as written.
            std::filesystem::path path{std::string(file)};
            if (path.is_relative() && !baseDirectory.empty()) {
                path = std::filesystem::path(baseDirectory) / path;
            }
            cmd.path = path.string();
        } else {
            return fail(cmd.isAhead ? "ahead needs key, type, mouse, click, press or up"
                                    : "unknown command");
        }
        out.push_back(cmd);
    }
    return true;
}

}  // namespace platform
