#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The narrow interface every backend (sdl, headless, terminal) implements, and the registry
// through which backends plug in. Program code never uses this header; it goes through Pc.
//
// Adding a backend without touching platform/: build it as a CMake OBJECT library (so the
// linker keeps its registration object) that links `platform`, and register a factory from a
// namespace-scope object in one of its .cpp files:
//
//     namespace {
//     std::unique_ptr<platform::Backend> MakeTerminal(const platform::BackendContext& context,
//                                                     std::string& error) { ... }
//     const platform::BackendRegistrar kRegistrar("terminal", &MakeTerminal);
//     }  // namespace
//
// A program that links the library (vctesd links `platform_terminal`) can then be started
// with VPC_BACKEND=terminal, and PcOptions::preferred = DefaultBackend::Terminal picks it when
// standard input and output are terminals.

#include <array>
#include <csignal>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/text_screen.h"
#include "platform/video.h"

namespace platform {

enum class EventKind {
    Key,          // `key` pressed, with `shiftState`
    MouseMove,    // pointer moved to (x, y)
    MouseButton,  // the buttons held changed to `buttons` (kButton...Bit), at (x, y)
    Shift,        // the shift state changed to `shiftState` (no key)
    Close,        // the user closed the window
    Drop,         // a file was dropped on the window: `path`
};

// One input event. Positions are mouse-driver coordinates: graphics mode pixels, or in text mode
// the 640x200 grid (cell * 8). Every event carries the shift state that holds from it on.
struct PcEvent {
    EventKind kind = EventKind::Key;
    BiosKey key{};
    int shiftState = 0;
    int x = 0;
    int y = 0;
    int buttons = 0;
    std::string path;  // Drop
};

// How long NextEvent may wait.
enum class WaitKind {
    Poll,   // never wait: only events already there (headless: `ahead` events)
    Block,  // wait until an event comes
    Until,  // wait for an event or until the clock reaches `untilMicros`
};
struct Wait {
    WaitKind kind = WaitKind::Poll;
    std::int64_t untilMicros = 0;
};

// Everything a backend needs to show the machine.
struct Screen {
    bool isGraphics = false;
    // Graphics mode.
    int width = 0;
    int height = 0;
    std::span<const std::uint8_t> pixels;  // width * height colour indices
    int numColors = 16;
    std::array<Rgb63, 16> palette{};
    // Text mode.
    const std::array<TextCell, kTextCols* kTextRows>* cells = nullptr;
    int cursorCol = 0;
    int cursorRow = 0;
    bool isCursorVisible = true;
    CursorShape cursorShape{};
    bool isBlinkOn = true;
    // The mouse driver's pointer (mouse-driver coordinates).
    bool isPointerVisible = false;
    int pointerX = 0;
    int pointerY = 0;
};

// Settings a backend factory gets.
struct BackendContext {
    std::string scriptPath;  // headless: VPC_SCRIPT
    std::string scriptText;  // headless: the script itself, when given directly (tests)
    bool hasScriptText = false;
    std::string startTime;  // headless: VPC_TIME, "YYYY-MM-DD HH:MM:SS[.hh]"
    int scale = 0;          // sdl: VPC_SCALE, 0 = largest that fits
    int screenWidth = 640;  // size of the graphics mode, for the window
    int screenHeight = 480;
    std::string title;  // window title
    // Non-zero once Ctrl+C (SIGINT) has asked the program to end; a backend that blocks on the
    // host gives its waits back within a fraction of a second when it is. Null: never.
    const volatile std::sig_atomic_t* interrupted = nullptr;
};

class Backend {
public:
    virtual ~Backend() = default;

    // The next input event, waiting as `wait` allows; nullopt when there is none.
    virtual std::optional<PcEvent> NextEvent(const Wait& wait) = 0;
    // Show the screen (called when the program waits for input or delays, and at mode changes).
    virtual void Present(const Screen& screen) = 0;
    // Start a square-wave tone of the given length (the caller waits for it with Sleep). A
    // backend without audio does nothing.
    virtual void Tone(int frequencyHz, int hundredths) = 0;
    // Microseconds of civil (local) time since 1970-01-01 00:00; see RealTimeMicros.
    virtual std::int64_t NowMicros() = 0;
    // Let `micros` pass without taking input away from the program: input that arrives is kept
    // for later NextEvent calls. Headless: the virtual clock moves on.
    virtual void Sleep(std::int64_t micros) = 0;
    virtual bool HasMouse() const = 0;
    // True when the host shows a pointer of its own over the screen (the window), which
    // WarpPointer moves to a position in driver coordinates; the move gives no mickeys.
    virtual bool HasHostPointer() const { return false; }
    // True while the host's pointer is over the screen (the window, or headless once the script
    // has placed the pointer). A pointer outside gives no positions.
    virtual bool IsPointerInside() const { return false; }
    // Moves the host's pointer, but only while it is inside the window and the window has the
    // input focus: a pointer that has left, or only sweeps across a window that does not have
    // the focus, is the user's. True when it moved.
    virtual bool WarpPointer(int /*x*/, int /*y*/) { return false; }
    // The window's title (nothing where there is no window).
    virtual void SetTitle(const std::string& /*title*/) {}
    // Restore the host (terminal modes, window) before the process ends; may be called more
    // than once and is also called on every exit path of Pc.
    virtual void Shutdown() {}
};

using BackendFactory = std::unique_ptr<Backend> (*)(const BackendContext& context,
                                                    std::string& error);

// Registers a backend under `name` (first registration of a name wins).
void RegisterBackend(std::string_view name, BackendFactory factory);
BackendFactory FindBackend(std::string_view name);

struct BackendRegistrar {
    BackendRegistrar(std::string_view name, BackendFactory factory) {
        RegisterBackend(name, factory);
    }
};

// Host local time as the backends report it (microseconds of civil time since 1970-01-01).
std::int64_t RealTimeMicros();
// Monotonic microseconds, for measuring waits.
std::int64_t MonotonicMicros();

}  // namespace platform
