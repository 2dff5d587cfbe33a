// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/pc.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <signal.h>
#include <unistd.h>

#include "platform/backend/headless/headless_backend.h"
#include "platform/cp437.h"
#include "platform/program_end.h"
#include "platform/window_module.h"

namespace platform {

namespace {

// Ctrl+C noted by the handler, for the next wait, poll or delay to act on.
volatile std::sig_atomic_t interruptRequests = 0;

// Runs in signal context, so it only reads and writes the sig_atomic_t flag and calls signal and
// raise. The first Ctrl+C just sets the flag for the next wait to act on; only a second one
// arriving while the flag is still set ends the process.
extern "C" void OnInterrupt(int /*signalNumber*/) {
    if (interruptRequests != 0) {
        // The program has not come to a wait since the first one (a long computation): the
        // second ends the process at once, as Ctrl+C would without us.
        std::signal(SIGINT, SIG_DFL);
        std::raise(SIGINT);
        return;
    }
    // Nothing in this file clears the flag except WatchForInterrupt, so once set it stays set:
    // WasInterrupted keeps reporting it, and each later wait, poll or delay ends the run.
    interruptRequests = 1;
}

// sigaction replaces whatever disposition SIGINT had, an inherited SIG_IGN included. The flag is
// cleared first so that a new machine does not start out already interrupted. The empty mask
// blocks no other signals while the handler runs.
void WatchForInterrupt() {
    interruptRequests = 0;
    struct sigaction action {};
    action.sa_handler = &OnInterrupt;
    sigemptyset(&action.sa_mask);
    // Reads and writes in progress go on: the program ends at its own next wait, never half
    // way through writing a file.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

// A non-empty option always wins over the variable. An unset variable and an empty one both give
// "". For example, with given "" and VPC_VIDEO=ega the result is "ega".
std::string EnvOr(const std::string& given, const char* name) {
    if (!given.empty()) {
        return given;
    }
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// The comparison is exact, so "VGA" is rejected. An empty name means the vga default. On an
// unknown name `adapter` is left as it was and false is returned.
bool ParseAdapter(const std::string& name, Adapter& adapter) {
    if (name.empty() || name == "vga") {
        adapter = Adapter::Vga;
    } else if (name == "ega") {
        adapter = Adapter::Ega;
    } else if (name == "herc") {
        adapter = Adapter::Hercules;
    } else if (name == "mda") {
        adapter = Adapter::Mda;
    } else {
        return false;
    }
    return true;
}

// A variable that is set but empty counts as no display.
bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
}

// Picks the hint from the preferred backend. Headless breaks out of the switch to the general
// message.
std::string NoInputMessage(DefaultBackend preferred) {
    switch (preferred) {
        case DefaultBackend::Sdl:
            // With a display, what was missing is the window module (said just before).
            if (HasDisplay()) {
                return "no window to run in: install the window module, or run headless with "
                       "VPC_BACKEND=headless and VPC_SCRIPT=FILE";
            }
            return "no display to open a window on: set DISPLAY, or run headless with "
                   "VPC_BACKEND=headless and VPC_SCRIPT=FILE";
        case DefaultBackend::Terminal:
            return "not on a terminal: run it in one, or headless with VPC_BACKEND=headless and "
                   "VPC_SCRIPT=FILE";
        case DefaultBackend::Headless:
            break;
    }
    return "no input: run headless with VPC_BACKEND=headless and VPC_SCRIPT=FILE";
}

// Only headless is registered here. sdl comes from LoadWindowBackend, and terminal is found only
// if it is linked in.
void RegisterBuiltInBackends() {
    RegisterBackend("headless", &MakeHeadlessBackend);
}

}  // namespace

// Members are built in declaration order, so keyboard, mouse, clock and speaker receive *this
// before backend_ is set, and Ports reads its environment variables here.
Pc::Pc(Adapter adapter, std::unique_ptr<Backend> backend)
    : video(adapter),
      text(adapter),
      keyboard(*this),
      mouse(*this),
      clock(*this),
      speaker(*this),
      backend_(std::move(backend)) {}

// Exit, EchoLines, EchoTextScreen and a second close also call Shutdown, so a backend can see
// Shutdown twice.
Pc::~Pc() {
    if (backend_) {
        backend_->Shutdown();
    }
}

std::unique_ptr<Pc> Pc::Create(const PcOptions& options, std::string& error, int& exitStatus) {
    RegisterBuiltInBackends();
    // Set before any check, so every early return that sets no status of its own reports a start
    // failure. It becomes 0 only on success.
    exitStatus = kExitStartFailure;
    Adapter adapter = Adapter::Vga;
    const std::string videoName = EnvOr(options.video, "VPC_VIDEO");
    if (!ParseAdapter(videoName, adapter)) {
        error = "VPC_VIDEO must be vga, ega, herc or mda, not \"" + videoName + "\"";
        return nullptr;
    }
    std::string backendName = EnvOr(options.backend, "VPC_BACKEND");
    // Recorded before the name is replaced by "headless": the no-script refusal below applies only
    // to a backend that was chosen by default, not one that was named.
    const bool isFallback = backendName.empty();
    if (backendName.empty()) {
        backendName = "headless";
        // A run that reads no input (a usage text) has nothing to show in a window.
        if (options.preferred == DefaultBackend::Sdl && HasDisplay() && options.readsInput) {
            std::string moduleError;
            if (LoadWindowBackend(options.programPath, moduleError)) {
                backendName = "sdl";
            } else {
                std::fprintf(stderr, "no window backend (%s): running headless\n",
                             moduleError.c_str());
            }
        } else if (options.preferred == DefaultBackend::Terminal && isatty(0) != 0 &&
                   isatty(1) != 0 && FindBackend("terminal") != nullptr) {
            backendName = "terminal";
        }
    }
    // Here sdl was named explicitly, so a module that will not load is an error rather than a
    // fallback.
    if (backendName == "sdl" && FindBackend("sdl") == nullptr) {
        std::string moduleError;
        if (!LoadWindowBackend(options.programPath, moduleError)) {
            error = "no window backend: " + moduleError;
            return nullptr;
        }
    }
    const BackendFactory factory = FindBackend(backendName);
    if (factory == nullptr) {
        error = "VPC_BACKEND \"" + backendName + "\" is not available in this program";
        return nullptr;
    }
    BackendContext context;
    context.scriptPath = EnvOr(options.scriptPath, "VPC_SCRIPT");
    // hasScriptText marks the text as given, so even an empty text counts as a script in the check
    // below.
    if (options.scriptText) {
        context.scriptText = *options.scriptText;
        context.hasScriptText = true;
    }
    // For example, a programPath of "/usr/bin/torvik" with no display gives "torvik: no display to
    // open a window on: ..." and status 2. An empty path gives the message with no prefix. A
    // headless backend named explicitly passes this check.
    if (isFallback && backendName == "headless" && options.readsInput &&
        context.scriptPath.empty() && !context.hasScriptText) {
        // Without a script a headless run could only end at its first question.
        const std::string program =
            std::filesystem::path(options.programPath).filename().string();
        error = (program.empty() ? std::string() : program + ": ") +
                NoInputMessage(options.preferred);
        exitStatus = kExitBadScript;
        return nullptr;
    }
    context.startTime = EnvOr(options.startTime, "VPC_TIME");
    // VPC_SCALE has no option override and is checked only for sdl, so other backends ignore even
    // a bad value. from_chars must consume the whole string: "2x" is rejected by the end check,
    // "0" and "-1" by the lower bound, " 2" by the parse error, and a value too large by the range
    // error.
    const std::string scale = EnvOr("", "VPC_SCALE");
    if (!scale.empty() && backendName == "sdl") {
        int scaleValue = 0;
        const auto parsed =
            std::from_chars(scale.data(), scale.data() + scale.size(), scaleValue);
        if (parsed.ec != std::errc() || parsed.ptr != scale.data() + scale.size() ||
            scaleValue < 1) {
            error = "VPC_SCALE must be a whole number from 1 up, not \"" + scale + "\"";
            return nullptr;
        }
        context.scale = scaleValue;
    }
    // The screen size given to the backend is the adapter's graphics geometry, even though the
    // machine starts in text mode.
    const ModeGeometry geometry = GraphicsGeometry(adapter);
    context.screenWidth = geometry.width;
    context.screenHeight = geometry.height;
    context.title = options.title.empty() ? std::string("Virtual PC") : options.title;
    if (options.endsOnInterrupt) {
        // Before the backend, so that one with a handler of its own (the terminal) replaces it.
        WatchForInterrupt();
        // The backend receives the flag's address, not a copy of it.
        context.interrupted = &interruptRequests;
    }
    const bool endsOnInterrupt = options.endsOnInterrupt;
    std::unique_ptr<Backend> backend = factory(context, error);
    if (!backend) {
        // A headless backend that fails reports a bad script (status 2). Other backends keep the
        // start-failure status.
        if (backendName == "headless") {
            exitStatus = kExitBadScript;
        }
        return nullptr;
    }
    // Built with new because the constructor is private.
    std::unique_ptr<Pc> pc(new Pc(adapter, std::move(backend)));
    pc->logPath_ = EnvOr(options.logPath, "VPC_LOG");
    pc->endsOnInterrupt_ = endsOnInterrupt;
    // The backend's HasMouse is the upper limit. The option can only switch the mouse off, and
    // when the option is absent only VPC_MOUSE=0 does so. For example, backend true with option
    // false gives false, and backend true with no option and VPC_MOUSE=1 gives true.
    bool hasMouse = pc->backend_->HasMouse();
    const std::string mouseVar = EnvOr("", "VPC_MOUSE");
    if (options.hasMouse) {
        hasMouse = hasMouse && *options.hasMouse;
    } else if (mouseVar == "0") {
        hasMouse = false;
    }
    pc->mouse.knownPresent_ = hasMouse;
    pc->dos.SetProgramPathHint(options.programPath);
    // Also presents the first frame, so the backend shows a cleared text screen from the start.
    pc->SetVideoMode(VideoMode::Text);
    exitStatus = 0;
    return pc;
}

// Turns Create's null result into a message on stderr and a ProgramEnd carrying Create's status.
std::unique_ptr<Pc> Pc::Start(const PcOptions& options) {
    std::string error;
    int status = 0;
    std::unique_ptr<Pc> pc = Create(options, error, status);
    if (!pc) {
        FatalMessage(error);
        throw ProgramEnd{status};
    }
    return pc;
}

bool Pc::SetVideoMode(VideoMode mode) {
    // When the mode set fails, the text screen, the mouse and the display are left untouched.
    if (!video.SetVideoMode(mode)) {
        return false;
    }
    if (mode == VideoMode::Text) {
        text.Reset();
    }
    // The driver's coordinate range follows the mode.
    mouse.SetPosition(mouse.x_, mouse.y_);
    Present();
    return true;
}

// cells points into the text screen's own storage, so a Screen is only meaningful while this Pc is
// alive. The pointer is shown only when a mouse is present and its pointer is visible.
Screen Pc::CurrentScreen() const {
    Screen s;
    s.isGraphics = video.IsGraphics();
    s.width = video.Width();
    s.height = video.Height();
    s.pixels = video.Pixels();
    s.numColors = video.NumColors();
    s.palette = video.Palette();
    s.cells = &text.Cells();
    s.cursorCol = text.CursorCol();
    s.cursorRow = text.CursorRow();
    s.isCursorVisible = text.IsCursorVisible();
    s.cursorShape = text.Shape();
    s.isBlinkOn = text.IsBlinkOn();
    s.isPointerVisible = mouse.IsPresent() && mouse.IsPointerVisible();
    s.pointerX = mouse.x_;
    s.pointerY = mouse.y_;
    return s;
}

void Pc::Present() {
    backend_->Present(CurrentScreen());
}

void Pc::Deliver(const PcEvent& event) {
    // Every kind of event carries the shift state, so a Shift event needs no case of its own.
    keyboard.shiftState_ = event.shiftState;
    switch (event.kind) {
        case EventKind::Key:
            keyboard.buffer_.push_back(event.key);
            break;
        case EventKind::MouseMove:
            mouse.ApplyMove(event.x, event.y);
            break;
        case EventKind::MouseButton:
            // The move comes first, so a press or release happens at the event's position.
            mouse.ApplyMove(event.x, event.y);
            mouse.ApplyButtons(event.buttons);
            break;
        case EventKind::Shift:
            break;
        case EventKind::Close:
            // The first close asks the program to end as Esc would; a second one insists.
            if (++closeRequests_ >= 2) {
                backend_->Shutdown();
                std::fflush(nullptr);
                throw ProgramEnd{0, true};
            }
            keyboard.buffer_.push_back({0x1B, 0x01});
            break;
        case EventKind::Drop:
            // Paths queue in order and are taken back in the same order by TakeDroppedFile, one
            // per kDroppedFileKey pushed here.
            droppedFiles_.push_back(event.path);
            keyboard.buffer_.push_back(kDroppedFileKey);
            break;
    }
}

void Pc::SetTitle(const std::string& title) {
    backend_->SetTitle(title);
}

std::string Pc::TakeDroppedFile() {
    if (droppedFiles_.empty()) {
        return {};
    }
    std::string path = std::move(droppedFiles_.front());
    droppedFiles_.pop_front();
    return path;
}

// Reads the flag whatever endsOnInterrupt_ is.
bool Pc::WasInterrupted() {
    return interruptRequests != 0;
}

// Exit throws, so nothing after this call in the caller runs once the run ends.
void Pc::EndIfInterrupted() {
    if (endsOnInterrupt_ && interruptRequests != 0) {
        Exit(kExitInterrupted);
    }
}

void Pc::PollInput() {
    EndIfInterrupted();
    // Keeps asking with Poll until the backend has nothing left, so every pending event is
    // delivered before this returns.
    while (const std::optional<PcEvent> event = backend_->NextEvent({WaitKind::Poll, 0})) {
        Deliver(*event);
    }
}

void Pc::WaitForInput() {
    // Checked before and after blocking: a Ctrl+C during the wait ends the run before the event
    // that woke the wait is delivered. Present comes first so the screen is current while the
    // program waits.
    EndIfInterrupted();
    Present();
    const std::optional<PcEvent> event = backend_->NextEvent({WaitKind::Block, 0});
    EndIfInterrupted();
    // No event from a blocking wait means the headless script ran out: status 3.
    if (!event) {
        FatalMessage("script ended while waiting for input");
        Exit(kExitScriptEnded);
    }
    Deliver(*event);
}

bool Pc::WaitForInputUntil(std::uint32_t tick) {
    const std::int64_t now = backend_->NowMicros();
    const std::int64_t until = TickStart(now, tick);
    // When the tick has already passed, this polls and returns false even if the poll delivered
    // input.
    if (until <= now) {
        PollInput();
        return false;
    }
    EndIfInterrupted();
    Present();
    const std::optional<PcEvent> event = backend_->NextEvent({WaitKind::Until, until});
    EndIfInterrupted();
    // No event means the time ran out.
    if (!event) {
        return false;
    }
    Deliver(*event);
    return true;
}

void Pc::Sleep(std::int64_t micros) {
    EndIfInterrupted();
    backend_->Sleep(micros);
    EndIfInterrupted();
}

void Pc::AppendLog(std::string_view line) {
    if (logPath_.empty()) {
        return;
    }
    // The file is opened in append mode on every call and closed at the end of it, so each line is
    // written out at once. A file that cannot be opened is ignored without an error.
    std::ofstream out(logPath_, std::ios::app | std::ios::binary);
    out << line << '\n';
}

void Pc::EchoLines(const std::vector<std::string>& lines) {
    // The backend is shut down before anything is written, so the window closes or the terminal is
    // restored first. The whole text is then written in a single fwrite.
    Present();
    backend_->Shutdown();
    std::string out;
    for (const std::string& line : lines) {
        out += line;
        out.push_back('\n');
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

void Pc::EchoTextScreen() {
    Present();
    backend_->Shutdown();
    if (video.IsGraphics()) {
        return;
    }
    // Both space and 0 count as blank. On an all-blank screen lastRow stays -1 and nothing is
    // written. Blank rows above the last non-blank row come out as empty lines.
    int lastRow = -1;
    for (int row = 0; row < kTextRows; ++row) {
        for (int col = 0; col < kTextCols; ++col) {
            const std::uint8_t ch = text.Cell(col, row).ch;
            if (ch != ' ' && ch != 0) {
                lastRow = row;
            }
        }
    }
    std::string out;
    for (int row = 0; row <= lastRow; ++row) {
        int end = kTextCols;
        // Cuts trailing blanks: a row starting "AB" followed only by blanks gets end 2 and is
        // written as "AB\n".
        while (end > 0 && (text.Cell(end - 1, row).ch == ' ' || text.Cell(end - 1, row).ch == 0)) {
            --end;
        }
        for (int col = 0; col < end; ++col) {
            AppendUtf8(out, Cp437ToUnicode(text.Cell(col, row).ch));
        }
        out.push_back('\n');
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

void Pc::ErrorLine(std::string_view message) {
    // Writes exactly what FatalMessage writes but does not end the run.
    FatalMessage(message);
}

void Pc::FatalMessage(std::string_view message) {
    // stdout is flushed first so that earlier normal output appears before the message.
    std::fflush(stdout);
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void Pc::Exit(int status) {
    backend_->Shutdown();
    // Flushes every stdio stream before the throw, because main returns without further writes.
    std::fflush(nullptr);
    throw ProgramEnd{status};
}

}  // namespace platform
