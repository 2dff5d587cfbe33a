// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal backend: the 80x25 text screen of the virtual PC on a real terminal through
// ncurses. Code page 437 is shown as Unicode, PC attributes as terminal colours, and keys come
// back as the (ASCII, scan code) pairs of a PC keyboard. The terminal is put back as it was on
// every way out: a normal end, an error exit, Ctrl+C, SIGTERM, a hang-up or a crash.

#include <array>
#include <atomic>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <langinfo.h>
#include <unistd.h>

#ifndef NCURSES_WIDECHAR
// NCURSES_WIDECHAR has to be set before curses.h is included, or the wide-character calls used
// below (get_wch, unget_wch, setcchar, mvadd_wch, cchar_t) are not declared.
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/keys.h"

namespace platform {

namespace {

// Whether curses owns the terminal right now; read by the signal and exit handlers.
std::atomic<bool> gIsCursesActive{false};

// The constructor installs OnFatalSignal for each of these signals, and Shutdown sets each back to
// SIG_DFL.
constexpr std::array<int, 7> kCaughtSignals = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT,
                                               SIGSEGV, SIGABRT, SIGBUS};

// The exchange makes endwin run at most once, even when Shutdown, the atexit handler and a signal
// handler all get here: every later caller reads false and skips it.
void RestoreTerminal() {
    if (gIsCursesActive.exchange(false)) {
        endwin();
    }
}

// Puts the terminal back, then lets the signal do what it would have done (end the process,
// with the status a shell reports for it).
extern "C" void OnFatalSignal(int signalNumber) {
    RestoreTerminal();
    // The signal is set back to SIG_DFL before it is raised again, so the raised signal takes its
    // default action instead of coming back into this handler.
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

// OnExit is registered with atexit, so a call to exit from anywhere in the program still gives the
// terminal back.
extern "C" void OnExit() {
    RestoreTerminal();
}

// PC colour index (blue = 1, red = 4, ...) to the terminal's (red = 1, blue = 4, ...).
constexpr std::array<short, 8> kPcToCurses = {COLOR_BLACK,  COLOR_BLUE, COLOR_GREEN,
                                              COLOR_CYAN,   COLOR_RED,  COLOR_MAGENTA,
                                              COLOR_YELLOW, COLOR_WHITE};

// FromKeyCode matches an ncurses key name that is one character longer than `name` and ends in the
// modifier digit.
struct KeyByName {
    const char* name;  // ncurses name of an extended key (xterm modifier forms)
    KeyName key;
};

// xterm sends modified cursor keys with a modifier digit: 2 Shift, 3 Alt, 5 Ctrl, 6 Ctrl+Shift.
const KeyByName kModifiedKeys[] = {
    {"kUP", KeyName::Up},     {"kDN", KeyName::Down},  {"kLFT", KeyName::Left},
    {"kRIT", KeyName::Right}, {"kHOM", KeyName::Home}, {"kEND", KeyName::End},
    {"kPRV", KeyName::PgUp},  {"kNXT", KeyName::PgDn}, {"kIC", KeyName::Ins},
    {"kDC", KeyName::Del},
};

class TerminalBackend final : public Backend {
public:
    // The backend owns `screen` and frees it in the destructor with delscreen. set_term comes
    // first so that the settings below apply to this screen.
    explicit TerminalBackend(SCREEN* screen) : screen_(screen) {
        set_term(screen_);
        cbreak();  // Ctrl+C still raises SIGINT, so the user can always get out
        noecho();
        nonl();
        keypad(stdscr, TRUE);
        meta(stdscr, TRUE);
        // The escape delay is in milliseconds. A short delay keeps a lone Esc from being held back
        // for long, while the bytes of an escape sequence still arrive together.
        set_escdelay(25);
        intrflush(stdscr, FALSE);
        hasColour_ = has_colors();
        if (hasColour_) {
            start_color();
            // PairFor numbers sixteen-colour pairs 1..256 (16 x 16). Pair 0 is the terminal's
            // fixed default, so COLOR_PAIRS must be at least 257.
            hasSixteen_ = COLORS >= 16 && COLOR_PAIRS >= 257;
        }
        const char* codeset = nl_langinfo(CODESET);
        // Unicode glyphs are used only when the codeset is exactly the string "UTF-8". Any other
        // codeset makes DrawCell use AsciiFallback.
        isUtf8_ = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
        // The flag is set before the handlers are installed, so a signal that arrives straight
        // after installation finds curses marked active and restores the terminal.
        gIsCursesActive = true;
        for (const int signalNumber : kCaughtSignals) {
            std::signal(signalNumber, OnFatalSignal);
        }
        // A process-wide static flag keeps OnExit from being registered twice when more than one
        // TerminalBackend is made, since atexit cannot remove a handler.
        static bool isAtExitSet = false;
        if (!isAtExitSet) {
            std::atexit(OnExit);
            isAtExitSet = true;
        }
        // shown_ records what was last drawn in each cell, and Present redraws only the cells that
        // differ from it. Filling it with TextCell{0, 0xFF} therefore makes the first frame draw
        // every cell that holds anything else.
        shown_.fill(TextCell{0, 0xFF});
    }

    // Shutdown gives the terminal back first, and only then is the curses screen freed.
    ~TerminalBackend() override {
        Shutdown();
        if (screen_ != nullptr) {
            delscreen(screen_);
        }
    }
    TerminalBackend(const TerminalBackend&) = delete;
    TerminalBackend& operator=(const TerminalBackend&) = delete;

    std::optional<PcEvent> NextEvent(const Wait& wait) override {
        // Once Shutdown or an exit or signal handler has restored the terminal, curses no longer
        // owns it and no input is read.
        if (!gIsCursesActive) {
            return std::nullopt;
        }
        for (;;) {
            // The value given to curses timeout: -1 blocks, 0 polls, and a positive value waits
            // that many milliseconds. For Until with 2500 us left, 2500 / 1000 + 1 = 3 ms;
            // rounding up keeps the wait from ending before the deadline, and a deadline already
            // past gives 0.
            int delayMs = -1;
            if (wait.kind == WaitKind::Poll) {
                delayMs = 0;
            } else if (wait.kind == WaitKind::Until) {
                const std::int64_t left = wait.untilMicros - NowMicros();
                delayMs = left <= 0 ? 0 : static_cast<int>(left / 1000 + 1);
            }
            timeout(delayMs);
            wint_t ch = 0;
            const int kind = get_wch(&ch);
            if (kind == ERR) {
                // In Block mode curses waits with no time limit, so ERR here means input failed
                // rather than that time ran out.
                if (wait.kind == WaitKind::Block) {
                    // The terminal went away (end of input, hang-up): ask the program to end
                    // as closing a window would.
                    PcEvent close;
                    close.kind = EventKind::Close;
                    return close;
                }
                // A Poll or Until wait ended with no input.
                return std::nullopt;
            }
            // After a resize, the next Present repaints every cell and the loop keeps waiting for
            // input.
            if (kind == KEY_CODE_YES && ch == KEY_RESIZE) {
                RedrawAll();
                continue;
            }
            // KEY_CODE_YES means `ch` holds a curses key code (arrows, function keys and so on)
            // rather than a character.
            std::optional<PcEvent> event =
                kind == KEY_CODE_YES ? FromKeyCode(static_cast<int>(ch)) : FromCharacter(ch);
            if (event) {
                return event;
            }
            // Input that maps to no PC key is dropped. Poll returns after a single read. Block and
            // Until read again, and Until works out its delay again from the clock so its deadline
            // holds.
            if (wait.kind == WaitKind::Poll) {
                return std::nullopt;
            }
        }
    }

    void Present(const Screen& screen) override {
        if (!gIsCursesActive || screen.cells == nullptr) {
            return;
        }
        // Only the part of the 80x25 screen that fits in the terminal is drawn; a terminal 70
        // columns wide shows columns 0..69.
        const int rows = LINES < kTextRows ? LINES : kTextRows;
        const int cols = COLS < kTextCols ? COLS : kTextCols;
        for (int row = 0; row < rows; ++row) {
            for (int col = 0; col < cols; ++col) {
                // The index always uses kTextCols as its stride, even when fewer columns are
                // drawn, so it follows the screen's layout rather than the terminal's.
                const auto index = static_cast<std::size_t>(row * kTextCols + col);
                const TextCell cell = (*screen.cells)[index];
                // A cell is redrawn when its content has changed, or when the blink setting has
                // changed since the last frame, because blink changes how the background bit is
                // drawn.
                if (cell == shown_[index] && screen.isBlinkOn == shownBlink_) {
                    continue;
                }
                shown_[index] = cell;
                DrawCell(row, col, cell, screen.isBlinkOn);
            }
        }
        shownBlink_ = screen.isBlinkOn;
        if (screen.isGraphics) {
            // This notice is written at row 0 on each graphics frame, after the cells have been
            // drawn.
            mvaddstr(0, 0, "[graphics mode is not shown in the terminal]");
        }
        // The cursor position is checked only against the drawn rows and columns.
        const bool isCursorOnScreen = screen.cursorRow < rows && screen.cursorCol < cols;
        if (screen.isCursorVisible && isCursorOnScreen) {
            // A cursor shape whose start is 0 or 1 is shown with curs_set(2), the very visible
            // form. A later start uses the normal form 1.
            curs_set(screen.cursorShape.start <= 1 ? 2 : 1);
            move(screen.cursorRow, screen.cursorCol);
        } else {
            curs_set(0);
        }
        refresh();
    }

    // The terminal can only beep, so the frequency is ignored and the duration only decides
    // whether to beep at all. Speaker::Beep does the waiting itself.
    void Tone(int /*frequencyHz*/, int hundredths) override {
        if (gIsCursesActive && hundredths > 0) {
            beep();
        }
    }

    std::int64_t NowMicros() override { return RealTimeMicros(); }

    void Sleep(std::int64_t micros) override {
        // Keys typed meanwhile stay in the terminal's input queue for later reads.
        if (micros > 0) {
            // napms takes milliseconds, so the sub-millisecond part is dropped. For example, 1999
            // us sleeps 1 ms and anything under 1000 us sleeps 0.
            napms(static_cast<int>(micros / 1000));
        }
    }

    bool HasMouse() const override { return false; }

    void Shutdown() override {
        // A second call returns here at once, because RestoreTerminal has already cleared the
        // flag. This is why the destructor's call does nothing after an explicit Shutdown.
        if (!gIsCursesActive) {
            return;
        }
        RestoreTerminal();
        // With the terminal given back, these signals once more end the process directly, without
        // touching curses.
        for (const int signalNumber : kCaughtSignals) {
            std::signal(signalNumber, SIG_DFL);
        }
    }

private:
    static PcEvent KeyEvent(BiosKey key, int shift) {
        PcEvent event;
        event.kind = EventKind::Key;
        event.key = key;
        event.shiftState = shift;
        return event;
    }

    // NamedKeyToBios reports a key that has no BIOS code for this shift state as ascii 0 and scan
    // 0. Such keys give no event.
    static std::optional<PcEvent> Named(KeyName name, int shift) {
        const BiosKey key = NamedKeyToBios(name, shift);
        if (key.ascii == 0 && key.scan == 0) {
            return std::nullopt;
        }
        return KeyEvent(key, shift);
    }

    std::optional<PcEvent> FromCharacter(wint_t ch) {
        switch (ch) {
            case 27: {
                // Esc alone, or Alt+key sent as Esc followed by the key.
                timeout(0);
                wint_t next = 0;
                // Alt+key arrives as Esc followed by the key. The timeout(0) above means this read
                // never waits, so a lone Esc gets ERR and is reported as Esc. For example, 27 then
                // 'x' becomes x with kShiftAlt.
                const int kind = get_wch(&next);
                // Only printable ASCII 33..126 after Esc counts as an Alt combination; space is
                // excluded.
                if (kind == OK && next > 32 && next < 127) {
                    const BiosKey key = KeyCharToBios(static_cast<char>(next), kShiftAlt);
                    if (key.ascii != 0 || key.scan != 0) {
                        return KeyEvent(key, kShiftAlt);
                    }
                } else if (kind != ERR) {
                    // Other input after Esc, such as a control character or a non-ASCII character,
                    // is pushed back so that the next read returns it.
                    unget_wch(static_cast<wchar_t>(next));
                }
                return Named(KeyName::Esc, 0);
            }
            // CR and LF are both Enter, since nonl() leaves the CR of the Enter key untranslated.
            case 13:
            case 10:
                return Named(KeyName::Enter, 0);
            case 9:
                return Named(KeyName::Tab, 0);
            // Both 8 and 127 are taken as Backspace.
            case 8:
            case 127:
                return Named(KeyName::Backspace, 0);
            case 32:
                return Named(KeyName::Space, 0);
            default:
                break;
        }
        if (ch >= 1 && ch <= 26) {
            // Control characters 1..26 are Ctrl plus a letter: 3 gives 'a' + 3 - 1 = 'c', so
            // Ctrl+C. The values 8, 9, 10 and 13 are handled above and never reach this line.
            const BiosKey key = KeyCharToBios(static_cast<char>('a' + ch - 1), kShiftCtrl);
            return KeyEvent(key, kShiftCtrl);
        }
        // The control characters left over, 0 and 28..31, give no event.
        if (ch < 32) {
            return std::nullopt;
        }
        // With a fallback of 0, characters outside CP437 come back as 0 and are dropped. Typed
        // ASCII maps to itself.
        const std::uint8_t cp437 = UnicodeToCp437(static_cast<char32_t>(ch), 0);
        if (cp437 == 0) {
            return std::nullopt;
        }
        // Upper-case letters carry the left Shift flag, the way a PC keyboard reports them.
        const bool isShifted = (cp437 >= 'A' && cp437 <= 'Z');
        return KeyEvent(CharToBios(cp437), isShifted ? kShiftLeft : 0);
    }

    static std::optional<PcEvent> FromKeyCode(int code) {
        switch (code) {
            case KEY_UP:
                return Named(KeyName::Up, 0);
            case KEY_DOWN:
                return Named(KeyName::Down, 0);
            case KEY_LEFT:
                return Named(KeyName::Left, 0);
            case KEY_RIGHT:
                return Named(KeyName::Right, 0);
            case KEY_HOME:
                return Named(KeyName::Home, 0);
            case KEY_END:
                return Named(KeyName::End, 0);
            case KEY_PPAGE:
                return Named(KeyName::PgUp, 0);
            case KEY_NPAGE:
                return Named(KeyName::PgDn, 0);
            case KEY_IC:
                return Named(KeyName::Ins, 0);
            case KEY_DC:
                return Named(KeyName::Del, 0);
            case KEY_BACKSPACE:
                return Named(KeyName::Backspace, 0);
            case KEY_ENTER:
                return Named(KeyName::KeypadEnter, 0);
            case KEY_BTAB:
                return Named(KeyName::Tab, kShiftLeft);
            case KEY_B2:
                return Named(KeyName::Keypad5, 0);
            case KEY_SLEFT:
                return Named(KeyName::Left, kShiftLeft);
            case KEY_SRIGHT:
                return Named(KeyName::Right, kShiftLeft);
            case KEY_SHOME:
                return Named(KeyName::Home, kShiftLeft);
            case KEY_SEND:
                return Named(KeyName::End, kShiftLeft);
            case KEY_SDC:
                return Named(KeyName::Del, kShiftLeft);
            case KEY_SIC:
                return Named(KeyName::Ins, kShiftLeft);
            default:
                break;
        }
        // For example, KEY_F(15) gives n = 14, so 14 / 12 = 1 selects Shift and 14 % 12 = 2
        // selects F3: the result is Shift+F3. n stays in 0..59, so n / 12 stays within kShifts.
        // The code relies on KeyName::F1..F12 being consecutive.
        if (code >= KEY_F(1) && code <= KEY_F(60)) {
            // xterm numbering: F13-F24 are Shift+F1..F12, F25-F36 Ctrl+, F37-F48
            // Ctrl+Shift+ (taken as Ctrl+), F49-F60 Alt+.
            const int n = code - KEY_F(1);
            static constexpr std::array<int, 5> kShifts = {0, kShiftLeft, kShiftCtrl, kShiftCtrl,
                                                           kShiftAlt};
            const int shift = kShifts[static_cast<std::size_t>(n / 12)];
            const auto name = static_cast<KeyName>(static_cast<int>(KeyName::F1) + n % 12);
            return Named(name, shift);
        }
        // Modified keys that have no fixed curses constant are recognised by their terminfo name;
        // for example, "kUP5" is Ctrl+Up.
        const char* name = keyname(code);
        if (name == nullptr) {
            return std::nullopt;
        }
        const std::string_view text(name);
        for (const KeyByName& k : kModifiedKeys) {
            const std::string_view base(k.name);
            // A name matches only when it is exactly the base plus one character. So "kUP5"
            // matches "kUP", but neither "kUP" alone nor "kUP10" does.
            if (text.size() != base.size() + 1 || text.substr(0, base.size()) != base) {
                continue;
            }
            int shift = 0;
            // Any digit other than 2, 3, 5 or 6 gives no event.
            switch (text.back()) {
                case '2':
                    shift = kShiftLeft;
                    break;
                case '3':
                    shift = kShiftAlt;
                    break;
                case '5':
                // Ctrl+Shift is reported as Ctrl alone, the same way as the F37-F48 range.
                case '6':
                    shift = kShiftCtrl;
                    break;
                default:
                    return std::nullopt;
            }
            return Named(k.key, shift);
        }
        return std::nullopt;
    }

    // Each pair is created on first use and then remembered in pairReady_. With sixteen colours
    // the pair is 1 + fg * 16 + bg. For example, PC foreground 14 maps to COLOR_YELLOW (3) + 8 =
    // 11, and background 1 maps to COLOR_BLUE (4), giving 1 + 176 + 4 = 181. The largest pair is
    // 256.
    short PairFor(int foreground, int background) {
        const short fg = kPcToCurses[static_cast<std::size_t>(foreground & 7)];
        const short bg = kPcToCurses[static_cast<std::size_t>(background & 7)];
        if (hasSixteen_) {
            const auto fgFull = static_cast<short>(fg + ((foreground & 8) != 0 ? 8 : 0));
            const auto bgFull = static_cast<short>(bg + ((background & 8) != 0 ? 8 : 0));
            const auto pair = static_cast<short>(1 + fgFull * 16 + bgFull);
            if (!pairReady_[static_cast<std::size_t>(pair)]) {
                init_pair(pair, fgFull, bgFull);
                pairReady_[static_cast<std::size_t>(pair)] = true;
            }
            return pair;
        }
        // With eight colours the intensity bits are dropped and the pair is 1 + fg * 8 + bg, in
        // the range 1..64. When the terminal has fewer pairs than that, pair 0, the default
        // colours, is used instead.
        const auto pair = static_cast<short>(1 + fg * 8 + bg);
        if (pair < COLOR_PAIRS && !pairReady_[static_cast<std::size_t>(pair)]) {
            init_pair(pair, fg, bg);
            pairReady_[static_cast<std::size_t>(pair)] = true;
        }
        return pair < COLOR_PAIRS ? pair : 0;
    }

    // What a CP437 character looks like where the terminal cannot show Unicode.
    static wchar_t AsciiFallback(std::uint8_t ch) {
        // Within 0xB3..0xDA, four bytes are drawn as '-' or '|' and the rest as '+'. Byte 0 is a
        // blank and every other non-ASCII byte is '?'.
        if (ch >= 32 && ch < 127) {
            return static_cast<wchar_t>(ch);
        }
        if (ch == 0xCD || ch == 0xC4) {
            return L'-';
        }
        if (ch == 0xBA || ch == 0xB3) {
            return L'|';
        }
        if (ch >= 0xB3 && ch <= 0xDA) {
            return L'+';
        }
        return ch == 0 ? L' ' : L'?';
    }

    // The low nibble of attr is the foreground and the high nibble the background. For example,
    // attr 0x9E gives foreground 14 and background 9.
    void DrawCell(int row, int col, TextCell cell, bool isBlinkOn) {
        const int foreground = cell.attr & 0x0F;
        int background = (cell.attr >> 4) & 0x0F;
        attr_t attributes = A_NORMAL;
        // With blink on, bit 3 of the background means blink and the colour comes from the low
        // three bits, so background 9 blinks on colour 1. With blink off, the bit stays and
        // selects a bright background.
        if (isBlinkOn && (background & 8) != 0) {
            attributes |= A_BLINK;
            background &= 7;
        }
        short pair = 0;
        if (hasColour_) {
            pair = PairFor(foreground, background);
            // Without sixteen colours, a bright foreground is shown as bold.
            if (!hasSixteen_ && (foreground & 8) != 0) {
                attributes |= A_BOLD;
            }
        } else if (background > foreground) {
            // On a terminal without colour, a cell whose background index is above its foreground,
            // such as attr 0x70, is drawn in reverse video.
            attributes |= A_REVERSE;
        }
        std::array<wchar_t, 2> text = {L' ', L'\0'};
        const std::uint8_t ch = cell.ch;
        // Byte 0 is drawn as a space in both branches.
        if (isUtf8_) {
            text[0] = ch == 0 ? L' ' : static_cast<wchar_t>(Cp437ToUnicode(ch));
        } else {
            text[0] = AsciiFallback(ch);
        }
        cchar_t out{};
        setcchar(&out, text.data(), attributes, pair, nullptr);
        mvadd_wch(row, col, &out);
    }

    // clearok on curscr makes the next refresh clear the terminal and repaint all of it. Refilling
    // shown_ makes the next Present write every cell again.
    void RedrawAll() {
        shown_.fill(TextCell{0, 0xFF});
        clearok(curscr, TRUE);
    }

    SCREEN* screen_ = nullptr;
    bool hasColour_ = false;
    bool hasSixteen_ = false;
    bool isUtf8_ = false;
    // One flag per pair number. PairFor uses numbers up to 256.
    std::array<bool, 300> pairReady_{};
    std::array<TextCell, kTextCols * kTextRows> shown_{};
    // The blink setting of the last Present.
    bool shownBlink_ = true;
};

std::unique_ptr<Backend> MakeTerminal(const BackendContext& /*context*/, std::string& error) {
    // Curses reads keys from standard input and draws on standard output, so both must be
    // terminals.
    if (isatty(0) == 0 || isatty(1) == 0) {
        error = "the terminal backend needs a terminal on standard input and output";
        return nullptr;
    }
    // The locale comes from the environment before curses starts, so nl_langinfo(CODESET) and
    // wide-character input follow the user's settings.
    std::setlocale(LC_ALL, "");
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (screen == nullptr) {
        const char* term = std::getenv("TERM");
        error = std::string("cannot use the terminal (TERM=") + (term != nullptr ? term : "") + ")";
        return nullptr;
    }
    return std::make_unique<TerminalBackend>(screen);
}

// As a namespace-scope object, the registrar registers MakeTerminal under "terminal" during static
// initialisation.
const BackendRegistrar kRegistrar("terminal", &MakeTerminal);

}  // namespace

}  // namespace platform
