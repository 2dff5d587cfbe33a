#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual PC: one object owning the devices a DOS program talks to (video adapter, text
// screen, keyboard, mouse, clock, speaker, printer/serial ports, DOS files) and the backend
// that shows it. Program code gets the Pc by reference and uses its members:
//
//     auto pc = platform::Pc::Start({.preferred = platform::DefaultBackend::Sdl,
//                                    .programPath = argv[0], .title = "TORVIK"});
//     pc->SetVideoMode(platform::VideoMode::Graphics);  // (not video.SetVideoMode: see below)
//     ...
//     pc->EchoTextScreen();  // at the end: what the text screen shows goes to stdout
//
// Only main ends the process. Start on a failure, Exit, the end of a headless script and a
// second close of the window throw ProgramEnd, which main catches around all of the above to
// return its status:
//
//     } catch (const platform::ProgramEnd& end) {
//         return end.status;
//     }
//
// Environment: VPC_BACKEND=sdl|headless|terminal, VPC_VIDEO=vga|ega|herc|mda, VPC_SCALE,
// VPC_SCRIPT and VPC_TIME (headless), VPC_LOG (beep log), VPC_MOUSE=0 (no mouse driver),
// VPC_LPT1..VPC_LPT3, VPC_COM1, VPC_COM2 (see ports.h).
//
// Waiting for input never spins: a program that polls (KeyAvailable, Mouse::Presses, ...)
// calls WaitForInput() when it finds nothing and would wait, and the backend blocks there.
// Delays go through clock.DelayHundredths / speaker.Beep, never a loop on the clock (the
// headless clock only moves when the program waits or delays).
//
// Tests drive a program headless with VPC_SCRIPT (script.h in backend/headless lists the
// commands). In a window under Xvfb, xdotool reaches it with
// `xdotool windowfocus --sync WID; xdotool key --window WID F1` (there is no window manager to
// activate it).

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/ports.h"
#include "platform/program_end.h"
#include "platform/speaker.h"
#include "platform/text_screen.h"
#include "platform/video.h"

namespace platform {

// Which backend a program wants when VPC_BACKEND is not set: Sdl is used when a display is
// available (DISPLAY or WAYLAND_DISPLAY), Terminal when standard input and output are terminals
// and the terminal backend is linked in; otherwise headless.
enum class DefaultBackend { Sdl, Terminal, Headless };

struct PcOptions {
    DefaultBackend preferred = DefaultBackend::Headless;
    std::string programPath;  // argv[0], for ProgramPath when /proc is missing
    std::string title;        // window title
    // Overrides of the environment; empty means "take the variable".
    std::string backend;                    // VPC_BACKEND
    std::string video;                      // VPC_VIDEO
    std::string scriptPath;                 // VPC_SCRIPT
    std::optional<std::string> scriptText;  // the headless script itself (tests)
    std::string startTime;                  // VPC_TIME
    std::string logPath;                    // VPC_LOG
    std::optional<bool> hasMouse;           // VPC_MOUSE
    // False when the run reads no input (torvik -h): it may then fall back to headless without
    // a script. A run that reads input refuses that fallback before it starts.
    bool readsInput = true;
    // Ctrl+C (SIGINT) in the terminal that started the program ends the run with status 130
    // at its next wait for input, poll or delay (a ProgramEnd, so the program's own way out
    // runs); a second Ctrl+C before that ends the process at once. This holds even when the
    // program was started with SIGINT ignored, as a shell script's background job is. A
    // backend of its own (the terminal) may handle the signal instead.
    bool endsOnInterrupt = false;
};

// Exit statuses the platform itself uses.
constexpr int kExitStartFailure = 1;   // no display for sdl, unknown backend, ...
constexpr int kExitBadScript = 2;      // the headless script has a bad line, or there is none
constexpr int kExitScriptEnded = 3;    // the headless script ran out while the program waited
constexpr int kExitInterrupted = 130;  // Ctrl+C, as a shell reports a process ended by SIGINT

class Pc {
public:
    // Creates the machine in text mode (cleared screen, cursor home). On failure returns null,
    // with `error` holding the message and `exitStatus` the status to end with.
    static std::unique_ptr<Pc> Create(const PcOptions& options,
                                      std::string& error,
                                      int& exitStatus);
    // Create, or on failure write the message to stderr and end the run with its status (throws
    // ProgramEnd).
    static std::unique_ptr<Pc> Start(const PcOptions& options);

    ~Pc();
    Pc(const Pc&) = delete;
    Pc& operator=(const Pc&) = delete;

    Video video;
    TextScreen text;
    Keyboard keyboard;
    Mouse mouse;
    Clock clock;
    Speaker speaker;
    Ports ports;
    DosFiles dos;

    // Sets the video mode and shows it at once (text and graphics screens are separate memories;
    // both are cleared by a mode set, as the BIOS does).
    bool SetVideoMode(VideoMode mode);

    // Blocks until some input (key, mouse button, movement or shift change) has arrived and been
    // delivered to the keyboard and mouse; presents the screen first. Headless: takes the
    // script's next input event (carrying out `wait`, `snap` and `text` on the way); when the
    // script is exhausted the run ends with status 3 (ProgramEnd).
    void WaitForInput();
    // Waits for input or until the BIOS tick count reaches `tick` (of today), whichever comes
    // first. Returns true when input arrived.
    bool WaitForInputUntil(std::uint32_t tick);
    // Takes in any input that has already arrived, never waiting (headless: `ahead` events).
    void PollInput();

    // Shows the current screen now (the window is otherwise updated only when the program waits
    // or delays).
    void Present();
    // The screen as a backend sees it.
    Screen CurrentScreen() const;

    // Writes what the text screen shows to standard output as UTF-8: rows 0 to the last row that
    // holds a non-blank character, trailing blanks cut. Nothing in graphics mode. Programs call
    // it last, as they end, so that the farewell or usage text stays visible: it first shuts the
    // backend down (the window closes, the terminal is restored), then writes.
    void EchoTextScreen();
    // The same for a text longer than the screen: shuts the backend down, then writes `lines`
    // (ASCII) to standard output, each with a newline.
    void EchoLines(const std::vector<std::string>& lines);
    // Writes a fatal message to standard error (with a newline).
    static void FatalMessage(std::string_view message);
    // Writes one line to standard error (with a newline); the run goes on.
    static void ErrorLine(std::string_view message);
    // Restores the host (backend shutdown), flushes the output and ends the run with `status`:
    // throws ProgramEnd up to main, which returns the status.
    [[noreturn]] void Exit(int status);

    // Sets the window's title (nothing happens without a window).
    void SetTitle(const std::string& title);
    // The oldest file dropped on the window and not yet taken (its host path), or "" when none
    // is waiting. Each drop also puts kDroppedFileKey into the keyboard buffer.
    std::string TakeDroppedFile();
    bool HasDroppedFile() const { return !droppedFiles_.empty(); }

    // The event log file (VPC_LOG), "" when not set.
    const std::string& LogPath() const { return logPath_; }
    // Appends one line to the event log (beeps, and texts that the screen shows only for a
    // moment, such as the hard-copy status line); nothing when VPC_LOG is not set.
    void AppendLog(std::string_view line);

    // True once Ctrl+C asked the run to end (PcOptions::endsOnInterrupt): a program that
    // finishes on its own after that still ends with kExitInterrupted.
    static bool WasInterrupted();

private:
    friend class Keyboard;
    friend class Mouse;
    friend class Clock;
    friend class Speaker;
    Pc(Adapter adapter, std::unique_ptr<Backend> backend);
    void Deliver(const PcEvent& event);
    void Sleep(std::int64_t micros);
    void EndIfInterrupted();

    std::unique_ptr<Backend> backend_;
    std::string logPath_;
    int closeRequests_ = 0;
    std::deque<std::string> droppedFiles_;
    bool endsOnInterrupt_ = false;
};

}  // namespace platform
