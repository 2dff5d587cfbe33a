// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/backend/headless/headless_backend.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/backend/headless/script.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/pc.h"
#include "platform/program_end.h"
#include "platform/render.h"

namespace platform {

namespace {

// Parses exactly `len` characters at `pos` into `value`. A field that runs past the end of the
// text fails before anything is read, and from_chars must consume the whole field, so a field like
// "1a" fails instead of yielding 1.
bool ParseField(std::string_view text, std::size_t pos, std::size_t len, int& value) {
    if (pos + len > text.size()) {
        return false;
    }
    const char* begin = text.data() + pos;
    const auto result = std::from_chars(begin, begin + len, value);
    return result.ec == std::errc() && result.ptr == begin + len;
}

// "YYYY-MM-DD HH:MM:SS" with an optional ".hh"; 'T' may separate date and time.
bool ParseStartTime(std::string_view text, std::int64_t& micros) {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int hundredths = 0;
    // 19 characters is the form without hundredths and 22 the form with ".hh", so every separator
    // and field sits at a fixed offset: year 0-3, month 5-6, day 8-9, hour 11-12, minute 14-15,
    // second 17-18 and hundredths 20-21.
    if (text.size() != 19 && text.size() != 22) {
        return false;
    }
    if (text[4] != '-' || text[7] != '-' || (text[10] != ' ' && text[10] != 'T') ||
        text[13] != ':' || text[16] != ':' || (text.size() == 22 && text[19] != '.')) {
        return false;
    }
    if (!ParseField(text, 0, 4, year) || !ParseField(text, 5, 2, month) ||
        !ParseField(text, 8, 2, day) || !ParseField(text, 11, 2, hour) ||
        !ParseField(text, 14, 2, minute) || !ParseField(text, 17, 2, second) ||
        (text.size() == 22 && !ParseField(text, 20, 2, hundredths))) {
        return false;
    }
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) {
        return false;
    }
    // `micros` is written only here, on success, so a caller's default value survives every failed
    // parse.
    micros = CivilMicros(year, month, day, hour, minute, second, hundredths);
    return true;
}

// Plays the parsed script back as input events on a virtual clock. The clock starts at `start` and
// moves only through Sleep, the script's `wait` lines and timed waits. Present keeps the last
// screen so that `snap` and `text` lines can write it out later.
class HeadlessBackend final : public Backend {
public:
    // The commands move into a deque so that NextEvent and TakeInput can pop them from the front
    // as they are used.
    HeadlessBackend(std::vector<ScriptCommand> script, std::int64_t start)
        : script_(script.begin(), script.end()), now_(start) {}

    std::optional<PcEvent> NextEvent(const Wait& wait) override;
    void Present(const Screen& screen) override {
        screen_ = screen;
        hasScreen_ = true;
    }
    void Tone(int, int) override {}
    std::int64_t NowMicros() override { return now_; }
    // A negative or zero sleep leaves the clock where it is, so virtual time never runs backwards.
    void Sleep(std::int64_t micros) override { now_ += micros > 0 ? micros : 0; }
    bool HasMouse() const override { return true; }
    // The script's pointer is on the screen from its first position on.
    bool IsPointerInside() const override { return hasPosition_; }

private:
    // Commands that become events; Wait, Snap and Text are handled inside NextEvent and never
    // reach TakeInput.
    bool IsInput(const ScriptCommand& c) const {
        return c.kind == ScriptKind::Key || c.kind == ScriptKind::Mouse ||
               c.kind == ScriptKind::Click || c.kind == ScriptKind::Press ||
               c.kind == ScriptKind::Up || c.kind == ScriptKind::Hold ||
               c.kind == ScriptKind::Release;
    }
    PcEvent TakeInput();
    // Moves the clock by whole ticks through the clock's tick-of-day count, so a script's `wait N`
    // is measured in ticks, not microseconds.
    void AdvanceTicks(long ticks) {
        now_ = TickStart(now_, TicksOfDay(now_) + static_cast<std::uint32_t>(ticks));
    }
    void CarryOut(const ScriptCommand& c);

    std::deque<ScriptCommand> script_;
    std::deque<PcEvent> deferred_;  // the release half of a click
    std::int64_t now_;
    // Shift bits set by `hold`, carried on every event until `release` clears them.
    int held_ = 0;
    // Buttons reported with the next event; after a click's press it falls back to `pressed_`.
    int buttons_ = 0;
    int pressed_ = 0;  // buttons kept down by `press`
    int x_ = 0;
    int y_ = 0;
    // Set by the first command that gives a position, and never cleared afterwards;
    // IsPointerInside reports it.
    bool hasPosition_ = false;
    Screen screen_{};
    bool hasScreen_ = false;
};

// Precondition: the script is not empty and its front is an input command. A button command with a
// position that differs from the pointer's takes two calls. The first returns only a MouseMove and
// clears the command's position; the second returns the button event. For example, with the
// pointer at (0,0), "click left 80 16" first gives a MouseMove to (80,16) with buttons 0, then a
// MouseButton with the left bit.
PcEvent HeadlessBackend::TakeInput() {
    PcEvent e;
    e.shiftState = held_;
    ScriptCommand& front = script_.front();
    const bool isButton = front.kind == ScriptKind::Click || front.kind == ScriptKind::Press ||
                          front.kind == ScriptKind::Up;
    if (isButton && front.hasPosition && (front.x != x_ || front.y != y_)) {
        // The pointer gets there first, with the buttons as they were; the button acts at the
        // next look, where the pointer now is.
        x_ = front.x;
        y_ = front.y;
        hasPosition_ = true;
        front.hasPosition = false;
        e.kind = EventKind::MouseMove;
        e.x = x_;
        e.y = y_;
        e.buttons = buttons_;
        return e;
    }
    const ScriptCommand c = front;
    script_.pop_front();
    switch (c.kind) {
        case ScriptKind::Key:
            e.kind = EventKind::Key;
            e.key = c.key;
            e.shiftState = held_ | c.keyShift;
            // Only `key` lines carry keyText; characters from `type` keep their own codes. For
            // example, `hold Ctrl` followed by `key F2` reparses "Ctrl+F2". When the combination
            // does not parse, the plain key is kept. Held Shift is always spelled as the left
            // Shift.
            if (held_ != 0 && !c.keyText.empty()) {
                // Keys held with `hold` combine with the key as the keyboard would.
                std::string combined;
                if ((held_ & kShiftLeft) != 0) {
                    combined += "Shift+";
                }
                if ((held_ & kShiftCtrl) != 0) {
                    combined += "Ctrl+";
                }
                if ((held_ & kShiftAlt) != 0) {
                    combined += "Alt+";
                }
                BiosKey key{};
                int shift = 0;
                if (ParseScriptKey(combined + c.keyText, key, shift)) {
                    e.key = key;
                }
            }
            break;
        case ScriptKind::Mouse:
            x_ = c.x;
            y_ = c.y;
            e.kind = EventKind::MouseMove;
            break;
        // The press reports `pressed_` plus the clicked buttons, and the queued release reports
        // `pressed_` alone, so buttons kept down by `press` stay down through the click.
        case ScriptKind::Click: {
            if (c.hasPosition) {
                x_ = c.x;
                y_ = c.y;
            }
            e.kind = EventKind::MouseButton;
            buttons_ = pressed_ | c.buttons;
            PcEvent up;
            up.kind = EventKind::MouseButton;
            up.shiftState = held_;
            up.x = x_;
            up.y = y_;
            up.buttons = pressed_;
            deferred_.push_back(up);
            break;
        }
        case ScriptKind::Press:
        case ScriptKind::Up:
            if (c.hasPosition) {
                x_ = c.x;
                y_ = c.y;
            }
            e.kind = EventKind::MouseButton;
            // Buttons pressed this way stay down across the following movements.
            pressed_ =
                c.kind == ScriptKind::Press ? (pressed_ | c.buttons) : (pressed_ & ~c.buttons);
            buttons_ = pressed_;
            break;
        case ScriptKind::Hold:
            held_ = c.shift;
            e.kind = EventKind::Shift;
            e.shiftState = held_;
            break;
        case ScriptKind::Release:
            held_ = 0;
            e.kind = EventKind::Shift;
            e.shiftState = 0;
            break;
        case ScriptKind::Wait:
        case ScriptKind::Snap:
        case ScriptKind::Text:
            break;
    }
    hasPosition_ = hasPosition_ || c.kind == ScriptKind::Mouse || c.hasPosition;
    e.x = x_;
    e.y = y_;
    e.buttons = buttons_;
    // A click has just queued its release, so `buttons_` returns to `pressed_` once the press is
    // built. Events taken before the release arrives then report the buttons as they will be after
    // it.
    if (!deferred_.empty() && c.kind == ScriptKind::Click) {
        buttons_ = pressed_;
    }
    return e;
}

// Nothing is written until the program has presented at least one screen. A failed write prints
// the script line and ends the run with kExitBadScript.
void HeadlessBackend::CarryOut(const ScriptCommand& c) {
    if (!hasScreen_) {
        return;
    }
    if (c.kind == ScriptKind::Snap) {
        std::string error;
        if (!WriteScreenPng(c.path, screen_, 1, error)) {
            // A snapshot the script asked for and did not get fails the run.
            std::fprintf(stderr, "script line %d: %s\n", c.line, error.c_str());
            std::fflush(nullptr);
            throw ProgramEnd{kExitBadScript};
        }
        return;
    }
    // A presented screen without text cells makes a `text` line write nothing.
    if (c.kind == ScriptKind::Text && screen_.cells != nullptr) {
        const std::string text = TextSnapshot(*screen_.cells);
        // The text goes to a .tmp file that is renamed over the target, so the target is replaced
        // only by a complete file; on any failure the temporary file is removed.
        const std::string temp = c.path + ".tmp";
        bool ok = false;
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out << text;
            out.flush();
            ok = static_cast<bool>(out);
        }
        if (!ok || std::rename(temp.c_str(), c.path.c_str()) != 0) {
            std::remove(temp.c_str());
            std::fprintf(stderr, "script line %d: cannot write %s\n", c.line, c.path.c_str());
            std::fflush(nullptr);
            throw ProgramEnd{kExitBadScript};
        }
    }
}

// The order matters. A pending click release answers any wait that is not a poll. A poll sees only
// `ahead` input. Blocking and timed waits carry out snapshots and script waits until input or the
// deadline comes.
std::optional<PcEvent> HeadlessBackend::NextEvent(const Wait& wait) {
    // The release of a click comes with the program's next wait, not with a poll, so every look
    // at the mouse before it waits again sees the button down and pressed once.
    if (!deferred_.empty() && wait.kind != WaitKind::Poll) {
        PcEvent e = deferred_.front();
        deferred_.pop_front();
        return e;
    }
    if (wait.kind == WaitKind::Poll) {
        // A poll never moves the clock and never runs snapshots or waits; only input marked
        // `ahead` is returned.
        if (!script_.empty() && script_.front().isAhead) {
            // Input typed ahead after a click comes after that click's release, so a second
            // click of the same button is a second press.
            if (!deferred_.empty()) {
                PcEvent e = deferred_.front();
                deferred_.pop_front();
                return e;
            }
            return TakeInput();
        }
        return std::nullopt;
    }
    while (true) {
        if (script_.empty()) {
            // Once the script is used up, a timed wait still moves the clock to its deadline, and
            // a blocking wait returns nullopt at once instead of waiting for ever.
            if (wait.kind == WaitKind::Until && now_ < wait.untilMicros) {
                now_ = wait.untilMicros;
            }
            return std::nullopt;
        }
        ScriptCommand& c = script_.front();
        if (c.kind == ScriptKind::Snap || c.kind == ScriptKind::Text) {
            CarryOut(c);
            script_.pop_front();
            continue;
        }
        if (IsInput(c)) {
            return TakeInput();
        }
        // wait N
        if (wait.kind == WaitKind::Block) {
            AdvanceTicks(c.ticks);
            script_.pop_front();
            continue;
        }
        if (now_ >= wait.untilMicros) {
            return std::nullopt;
        }
        const std::uint32_t current = TicksOfDay(now_);
        const std::int64_t target = TickStart(now_, current + static_cast<std::uint32_t>(c.ticks));
        // For example, at tick 100 a `wait 5` targets the start of tick 105. If that is before the
        // deadline, the clock jumps there and the wait is used up.
        if (target < wait.untilMicros) {
            now_ = target;
            script_.pop_front();
            continue;
        }
        // The timed wait ends inside this `wait`: the rest of it still lies ahead.
        const std::uint32_t reached = TicksOfDay(wait.untilMicros);
        const long used = reached >= current ? static_cast<long>(reached - current) : c.ticks;
        now_ = wait.untilMicros;
        c.ticks = used >= c.ticks ? 0 : c.ticks - used;
        if (c.ticks == 0) {
            script_.pop_front();
        }
        return std::nullopt;
    }
}

}  // namespace

// Script text given directly takes precedence over the path, and with neither the script is empty.
// The file is read in 4096-byte chunks, and a read error fails the factory with `error` set.
std::unique_ptr<Backend> MakeHeadlessBackend(const BackendContext& context, std::string& error) {
    std::string text;
    if (context.hasScriptText) {
        text = context.scriptText;
    } else if (!context.scriptPath.empty()) {
        std::FILE* in = std::fopen(context.scriptPath.c_str(), "rb");
        if (in == nullptr) {
            error = "cannot read the script " + context.scriptPath;
            return nullptr;
        }
        std::array<char, 4096> buffer{};
        std::size_t got = 0;
        while ((got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) {
            text.append(buffer.data(), got);
        }
        const bool failed = std::ferror(in) != 0;
        std::fclose(in);
        if (failed) {
            error = "cannot read the script " + context.scriptPath;
            return nullptr;
        }
    }
    std::error_code ec;
    // Relative snapshot names resolve against the working directory at the time the backend is
    // made. If that directory cannot be read, the base is empty and the names stay relative.
    const std::string base = std::filesystem::current_path(ec).string();
    std::vector<ScriptCommand> script;
    if (!ParseScript(text, ec ? std::string() : base, script, error)) {
        return nullptr;
    }
    // The start time used when VPC_TIME is empty; a VPC_TIME that is set but malformed is an
    // error, not a fallback.
    std::int64_t start = CivilMicros(2000, 1, 1, 12, 0, 0, 0);
    if (!context.startTime.empty() && !ParseStartTime(context.startTime, start)) {
        error = "VPC_TIME must read YYYY-MM-DD HH:MM:SS[.hh], not \"" + context.startTime + "\"";
        return nullptr;
    }
    return std::make_unique<HeadlessBackend>(std::move(script), start);
}

}  // namespace platform
