// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/backend/sdl/sdl_backend.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>
#include <cctype>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <deque>

#include <SDL.h>

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#define TORVIK_LSAN_SCOPE 1
// Caches that libraries loaded by SDL keep until the process ends.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libX11.so\n";
}
#endif

#include "platform/backend/sdl/x11_errors.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/render.h"

namespace platform {

namespace {

// The X, D-Bus and GL libraries keep caches for the life of the process that the leak checker
// of sanitizer builds would report at exit; allocations made while the window opens are not ours.
class IgnoreLibraryLeaks {
public:
    IgnoreLibraryLeaks() {  // NOLINT(modernize-use-equals-default): empty without sanitizers
#ifdef TORVIK_LSAN_SCOPE
        __lsan_disable();
#endif
    }
    ~IgnoreLibraryLeaks() {  // NOLINT(modernize-use-equals-default)
#ifdef TORVIK_LSAN_SCOPE
        __lsan_enable();
#endif
    }
    IgnoreLibraryLeaks(const IgnoreLibraryLeaks&) = delete;
    IgnoreLibraryLeaks& operator=(const IgnoreLibraryLeaks&) = delete;
};

// Square wave for the speaker, filled in by SDL's audio thread.
struct ToneState {
    int sampleRate = 44100;
    double phase = 0.0;
    double step = 0.0;  // cycles per sample
    long samplesLeft = 0;
};

void FillAudio(void* userdata, Uint8* stream, int len) {
    auto* tone = static_cast<ToneState*>(userdata);
    auto* out = reinterpret_cast<Sint16*>(stream);
    const int count = len / 2;
    for (int i = 0; i < count; ++i) {
        if (tone->samplesLeft <= 0) {
            out[i] = 0;
            continue;
        }
        --tone->samplesLeft;
        tone->phase += tone->step;
        tone->phase -= static_cast<double>(static_cast<long>(tone->phase));
        out[i] = static_cast<Sint16>(tone->phase < 0.5 ? 4000 : -4000);
    }
}

int ShiftStateOf(SDL_Keymod mod) {
    int s = 0;
    if ((mod & KMOD_RSHIFT) != 0) {
        s |= kShiftRight;
    }
    if ((mod & KMOD_LSHIFT) != 0) {
        s |= kShiftLeft;
    }
    if ((mod & KMOD_CTRL) != 0) {
        s |= kShiftCtrl;
    }
    if ((mod & KMOD_ALT) != 0) {
        s |= kShiftAlt;
    }
    if ((mod & KMOD_NUM) != 0) {
        s |= 0x20;
    }
    if ((mod & KMOD_CAPS) != 0) {
        s |= 0x40;
    }
    return s;
}

bool IsModifierKey(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_NUMLOCKCLEAR:
        case SDLK_CAPSLOCK:
        case SDLK_LGUI:
        case SDLK_RGUI:
        case SDLK_MODE:
            return true;
        default:
            return false;
    }
}

// Named keys; KeyName::None for character keys and keys the PC does not have.
KeyName NamedKeyOf(SDL_Keycode sym, bool numLock) {
    switch (sym) {
        case SDLK_RETURN:
            return KeyName::Enter;
        case SDLK_KP_ENTER:
            return KeyName::KeypadEnter;
        case SDLK_ESCAPE:
            return KeyName::Esc;
        case SDLK_TAB:
            return KeyName::Tab;
        case SDLK_BACKSPACE:
            return KeyName::Backspace;
        case SDLK_UP:
            return KeyName::Up;
        case SDLK_DOWN:
            return KeyName::Down;
        case SDLK_LEFT:
            return KeyName::Left;
        case SDLK_RIGHT:
            return KeyName::Right;
        case SDLK_HOME:
            return KeyName::Home;
        case SDLK_END:
            return KeyName::End;
        case SDLK_PAGEUP:
            return KeyName::PgUp;
        case SDLK_PAGEDOWN:
            return KeyName::PgDn;
        case SDLK_INSERT:
            return KeyName::Ins;
        case SDLK_DELETE:
            return KeyName::Del;
        case SDLK_KP_PLUS:
            return KeyName::KeypadPlus;
        case SDLK_KP_MINUS:
            return KeyName::KeypadMinus;
        case SDLK_KP_MULTIPLY:
            return KeyName::KeypadStar;
        case SDLK_KP_DIVIDE:
            return KeyName::KeypadSlash;
        default:
            break;
    }
    if (numLock) {
        return KeyName::None;  // keypad digits type their characters
    }
    switch (sym) {
        case SDLK_KP_7:
            return KeyName::Home;
        case SDLK_KP_8:
            return KeyName::Up;
        case SDLK_KP_9:
            return KeyName::PgUp;
        case SDLK_KP_4:
            return KeyName::Left;
        case SDLK_KP_5:
            return KeyName::Keypad5;
        case SDLK_KP_6:
            return KeyName::Right;
        case SDLK_KP_1:
            return KeyName::End;
        case SDLK_KP_2:
            return KeyName::Down;
        case SDLK_KP_3:
            return KeyName::PgDn;
        case SDLK_KP_0:
            return KeyName::Ins;
        case SDLK_KP_PERIOD:
            return KeyName::Del;
        default:
            return KeyName::None;
    }
}

KeyName FunctionKeyOf(SDL_Keycode sym) {
    if (sym >= SDLK_F1 && sym <= SDLK_F12) {
        return static_cast<KeyName>(static_cast<int>(KeyName::F1) + (sym - SDLK_F1));
    }
    return KeyName::None;
}

class SdlBackend final : public Backend {
public:
    SdlBackend() = default;
    ~SdlBackend() override { Shutdown(); }
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool Open(const BackendContext& context, std::string& error);

    std::optional<PcEvent> NextEvent(const Wait& wait) override;
    void Present(const Screen& screen) override;
    void Tone(int frequencyHz, int hundredths) override;
    std::int64_t NowMicros() override { return RealTimeMicros(); }
    void Sleep(std::int64_t micros) override;
    bool HasMouse() const override { return true; }
    bool HasHostPointer() const override { return true; }
    bool IsPointerInside() const override {
        return window_ != nullptr && SDL_GetMouseFocus() == window_;
    }
    bool WarpPointer(int x, int y) override;
    void SetTitle(const std::string& title) override;
    void Shutdown() override;

private:
    // Translates one SDL event; false when it means nothing to the PC.
    bool Translate(const SDL_Event& event, PcEvent& out);
    bool IsInterrupted() const { return interrupted_ != nullptr && *interrupted_ != 0; }
    // Waits up to `millis` for an event, in slices that let Ctrl+C end the wait.
    int WaitSliced(SDL_Event& event, std::int64_t millis);
    void Redraw();
    // Present for a graphics screen like the one shown: false when it must be drawn whole.
    bool PresentChangedRows(const Screen& screen);
    // Puts the picture's rows first..last into the window and shows them; first < 0: the
    // whole window, laid out anew.
    void DrawRows(int first, int last);
    // Puts the changed rectangles (picture pixels) of the graphics screen into the window.
    void DrawChanges(SDL_Surface* surface, const std::vector<SDL_Rect>& changes);
    void Layout(SDL_Surface* surface);
    int SourceRow(int windowY) const;
    // The key as the PC sees it; false when it means nothing to the PC (or comes as text).
    bool TranslateKey(const SDL_KeyboardEvent& key, PcEvent& out);
    // Rows the picture takes on the monitor: EGA's 350 and Hercules' 348 lines filled a 4:3
    // screen as VGA's 480 did, so graphics pictures are shown 4:3; the text screen as it is.
    int ShownHeight() const {
        return isGraphics_ ? imageWidth_ * 3 / 4 : imageHeight_;
    }
    // From the window's pixels to the driver's coordinates.
    void ToDriver(int x, int y, int& dx, int& dy) const {
        const int shown = std::max(ShownHeight(), 1);
        x = x < offsetX_ ? 0 : (x - offsetX_) / scale_;
        y = y < offsetY_ ? 0 : (y - offsetY_) / scale_;
        dx = std::clamp(x, 0, std::max(imageWidth_ - 1, 0));
        dy = std::clamp(y, 0, shown - 1) * imageHeight_ / shown;
        if (!isGraphics_) {
            dy /= 2;  // 640x400 picture, 640x200 driver grid
        }
    }

    SDL_Window* window_ = nullptr;
    // The picture's place in the window: a whole scale factor, centred.
    int scale_ = 1;
    int offsetX_ = 0;
    int offsetY_ = 0;
    int layoutWidth_ = 0;  // the window size the layout was made for
    int layoutHeight_ = 0;
    std::vector<Uint32> rowPixels_;  // one row of the window, mapped to its pixel format
    int imageWidth_ = 640;
    int imageHeight_ = 480;
    bool isGraphics_ = false;
    RgbImage image_;
    std::vector<std::uint8_t> shown_;  // the graphics screen's pixels as last presented
    std::array<Rgb63, 16> shownPalette_{};
    int shownCursor_ = -1;
    std::deque<PcEvent> pending_;
    int buttons_ = 0;
    bool suppressText_ = false;
    // Alt was taken out of the shift state of the character that AltGr typed.
    bool altGrText_ = false;
    int goneCloses_ = 0;  // closes given for a window destroyed from outside
    bool isOpen_ = false;
    SDL_AudioDeviceID audio_ = 0;
    bool audioTried_ = false;
    ToneState tone_;
    const volatile std::sig_atomic_t* interrupted_ = nullptr;
};

// How long a wait goes before it looks at Ctrl+C: the wait of the window library itself
// carries on through the signal.
constexpr std::int64_t kInterruptSliceMillis = 50;

int SdlBackend::WaitSliced(SDL_Event& event, std::int64_t millis) {
    for (;;) {
        if (IsInterrupted() || IsWindowGone()) {
            return 0;
        }
        const std::int64_t slice = std::min(millis, kInterruptSliceMillis);
        if (SDL_WaitEventTimeout(&event, static_cast<int>(slice)) != 0) {
            return 1;
        }
        millis -= slice;
        if (millis <= 0) {
            return 0;
        }
    }
}

bool SdlBackend::Open(const BackendContext& context, std::string& error) {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x == nullptr || *x == '\0') && (wayland == nullptr || *wayland == '\0')) {
        error =
            "no display for the window (DISPLAY and WAYLAND_DISPLAY are not set); "
            "set VPC_BACKEND=headless to run without one";
        return false;
    }
    const IgnoreLibraryLeaks ignore;
    interrupted_ = context.interrupted;
    // Ctrl+C is the program's own (see PcOptions::endsOnInterrupt), not a close of the window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The click that focuses the window is a click for the program too.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // A close from the window manager comes as the window's close event alone, not also as a
    // quit of the application: counted twice it would end the program at the first close.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Only the display the environment names: without it SDL would fall back to drivers that
    // show nothing (offscreen, framebuffer) and the program would wait for keys no one can type.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen == nullptr || *chosen == '\0') {
        std::string drivers;
        if (x != nullptr && *x != '\0') {
            drivers = "x11";
        }
        if (wayland != nullptr && *wayland != '\0') {
            drivers += drivers.empty() ? "wayland" : ",wayland";
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::string where;
        if (x != nullptr && *x != '\0') {
            where = std::string(" ") + x;
        } else if (wayland != nullptr && *wayland != '\0') {
            where = std::string(" ") + wayland;
        }
        error = "cannot open a window on the display" + where + ": " + SDL_GetError() +
                "; set VPC_BACKEND=headless to run without one";
        return false;
    }
    isOpen_ = true;
    // The window is sized for the graphics mode as its monitor showed it (4:3).
    const int width = context.screenWidth;
    const int height = context.screenWidth * 3 / 4;
    SDL_Rect usable{0, 0, 1024, 768};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        usable = {0, 0, 1024, 768};
    }
    // The default leaves room for the window frame; a scale asked for is held to the screen.
    const int fitsWithFrame =
        std::max(std::min((usable.w - 16) / width, (usable.h - 48) / height), 1);
    const int fits = std::max(std::min(usable.w / width, usable.h / height), 1);
    const int scale =
        std::min(context.scale <= 0 ? fitsWithFrame : std::min(context.scale, fits), 16);
    imageWidth_ = context.screenWidth;
    imageHeight_ = context.screenHeight;
    window_ = SDL_CreateWindow(context.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, width * scale, height * scale,
                               SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        Shutdown();
        return false;
    }
    SetTitle(context.title);
    // Smaller than the picture at scale 1 the picture would have to lose rows.
    SDL_SetWindowMinimumSize(window_, width, height);
    // The picture goes straight into the window's own pixels, so that a change of a few rows
    // (the cursor lines and the read-out under a moving pointer) sends those rows alone. The
    // window library would otherwise keep those pixels in a texture of its renderer and
    // present the whole window for every change.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_GetWindowSurface(window_) == nullptr) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        Shutdown();
        return false;
    }
    WatchX11Window(window_);
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    SDL_StartTextInput();
    return true;
}

void SdlBackend::SetTitle(const std::string& title) {
    if (window_ == nullptr) {
        return;
    }
    // X turns the UTF-8 title into the window properties by the character set of the locale:
    // under "C" a file name beyond ASCII (or the dash) would come out garbled, so the title is
    // set under a UTF-8 locale.
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = current != nullptr ? current : "C";
    const bool switched = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    SDL_SetWindowTitle(window_, title.c_str());
    if (switched) {
        std::setlocale(LC_CTYPE, saved.c_str());
    }
}

void SdlBackend::Shutdown() {
    if (!isOpen_) {
        return;
    }
    const IgnoreLibraryLeaks ignore;
    isOpen_ = false;
    if (audio_ != 0) {
        SDL_CloseAudioDevice(audio_);
        audio_ = 0;
    }
    if (IsWindowGone()) {
        // Taking down a window X no longer has would wait for X to confirm it, for ever; the
        // process ends next and takes the library's records with it.
        window_ = nullptr;
        return;
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    // SDL stays initialised until the process ends: quitting it would unload the X libraries it
    // opened, and the leak checker of sanitizer builds could then no longer tell their caches
    // from ours.
    SDL_PumpEvents();
}

bool SdlBackend::PresentChangedRows(const Screen& screen) {
    // Only a graphics screen of the same size and palette as the one shown can be updated in
    // parts; anything else is drawn whole.
    SDL_Surface* surface = window_ != nullptr ? SDL_GetWindowSurface(window_) : nullptr;
    if (surface == nullptr || !screen.isGraphics || !isGraphics_ ||
        screen.width != image_.width || screen.height != image_.height ||
        screen.palette != shownPalette_ || shown_.size() != screen.pixels.size() ||
        surface->w != layoutWidth_ || surface->h != layoutHeight_) {
        return false;
    }
    // The changes as rectangles: runs of rows whose changed pixels span the same columns. The
    // cursor's vertical line moved across gives one narrow rectangle the plot's height, its
    // horizontal line two rows, the read-out one band or a few.
    const auto width = static_cast<std::size_t>(screen.width);
    std::vector<SDL_Rect> changes;
    for (int y = 0; y < screen.height; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * width;
        const std::uint8_t* now = screen.pixels.data() + at;
        std::uint8_t* was = shown_.data() + at;
        if (std::memcmp(now, was, width) == 0) {
            continue;
        }
        int lo = 0;
        while (now[lo] == was[lo]) {
            ++lo;
        }
        int hi = screen.width - 1;
        while (now[hi] == was[hi]) {
            --hi;
        }
        std::memcpy(was + lo, now + lo, static_cast<std::size_t>(hi - lo + 1));
        if (!changes.empty()) {
            SDL_Rect& run = changes.back();
            // The cursor's vertical line is dotted (every second row): rows a gap of one
            // apart still make one run.
            if (y - (run.y + run.h) <= 1 && run.x == lo && run.x + run.w == hi + 1) {
                run.h = y - run.y + 1;
                continue;
            }
        }
        changes.push_back({lo, y, hi - lo + 1, 1});
    }
    if (changes.empty()) {
        return true;  // shown already
    }
    if (changes.size() > 32) {
        // Most of the screen changed (a redraw): one rectangle around it all.
        int top = changes.front().y;
        int bottom = changes.back().y + changes.back().h;
        int left = screen.width;
        int right = 0;
        for (const SDL_Rect& r : changes) {
            left = std::min(left, r.x);
            right = std::max(right, r.x + r.w);
        }
        changes.assign(1, SDL_Rect{left, top, right - left, bottom - top});
    }
    // The RGB picture follows, for a whole redraw later (an exposed window).
    for (const SDL_Rect& r : changes) {
        for (int y = r.y; y < r.y + r.h; ++y) {
            const std::size_t at = static_cast<std::size_t>(y) * width;
            std::uint8_t* dst = image_.rgb.data() + (at + static_cast<std::size_t>(r.x)) * 3;
            for (int x = r.x; x < r.x + r.w; ++x) {
                const Rgb63& c = screen.palette[screen.pixels[at + static_cast<std::size_t>(x)] & 15U];
                dst[0] = Channel8(c.r);
                dst[1] = Channel8(c.g);
                dst[2] = Channel8(c.b);
                dst += 3;
            }
        }
    }
    DrawChanges(surface, changes);
    return true;
}

void SdlBackend::DrawChanges(SDL_Surface* surface, const std::vector<SDL_Rect>& changes) {
    std::array<Uint32, 16> mapped{};
    for (std::size_t i = 0; i < mapped.size(); ++i) {
        const Rgb63& c = shownPalette_[i];
        mapped[i] = SDL_MapRGB(surface->format, Channel8(c.r), Channel8(c.g), Channel8(c.b));
    }
    const int bytes = surface->format->BytesPerPixel;
    std::vector<SDL_Rect> windowRects;
    if (SDL_MUSTLOCK(surface)) {
        SDL_LockSurface(surface);
    }
    for (const SDL_Rect& r : changes) {
        int top = -1;
        int bottom = -1;
        for (int wy = offsetY_; wy < surface->h; ++wy) {
            const int sy = SourceRow(wy);
            if (sy < 0) {
                break;
            }
            if (sy < r.y || sy >= r.y + r.h) {
                continue;
            }
            const std::uint8_t* src = shown_.data() + static_cast<std::size_t>(sy) *
                                                          static_cast<std::size_t>(image_.width);
            auto* line = static_cast<std::uint8_t*>(surface->pixels) +
                         static_cast<std::size_t>(wy) * static_cast<std::size_t>(surface->pitch);
            for (int x = r.x; x < r.x + r.w; ++x) {
                const Uint32 pixel = mapped[src[x] & 15U];
                for (int k = 0; k < scale_; ++k) {
                    const int wx = offsetX_ + x * scale_ + k;
                    if (wx >= surface->w) {
                        break;
                    }
                    std::memcpy(line + static_cast<std::size_t>(wx) * static_cast<std::size_t>(bytes),
                                &pixel, static_cast<std::size_t>(bytes));
                }
            }
            top = top < 0 ? wy : top;
            bottom = wy;
        }
        if (top >= 0) {
            windowRects.push_back({offsetX_ + r.x * scale_, top, r.w * scale_, bottom - top + 1});
        }
    }
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    if (!windowRects.empty()) {
        SDL_UpdateWindowSurfaceRects(window_, windowRects.data(),
                                     static_cast<int>(windowRects.size()));
    }
}

void SdlBackend::Layout(SDL_Surface* surface) {
    const int shownHeight = std::max(ShownHeight(), 1);
    scale_ = std::max(1, std::min(surface->w / std::max(imageWidth_, 1), surface->h / shownHeight));
    offsetX_ = std::max(0, (surface->w - imageWidth_ * scale_) / 2);
    offsetY_ = std::max(0, (surface->h - shownHeight * scale_) / 2);
    layoutWidth_ = surface->w;
    layoutHeight_ = surface->h;
}

// The picture's row that window row `windowY` shows, or -1 outside the picture.
int SdlBackend::SourceRow(int windowY) const {
    const int shownHeight = std::max(ShownHeight(), 1);
    const int shown = windowY - offsetY_;
    if (shown < 0 || shown >= shownHeight * scale_) {
        return -1;
    }
    return std::min(shown / scale_ * imageHeight_ / shownHeight, imageHeight_ - 1);
}

void SdlBackend::DrawRows(int first, int last) {
    SDL_Surface* surface = window_ != nullptr ? SDL_GetWindowSurface(window_) : nullptr;
    if (surface == nullptr || image_.width == 0) {
        return;
    }
    const bool whole = first < 0;
    if (whole) {
        Layout(surface);
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        first = 0;
        last = image_.height - 1;
    }
    const int bytes = surface->format->BytesPerPixel;
    const int shownWidth = std::min(image_.width * scale_, surface->w - offsetX_);
    rowPixels_.resize(static_cast<std::size_t>(std::max(shownWidth, 0)));
    int mappedRow = -1;
    int top = -1;
    int bottom = -1;
    if (SDL_MUSTLOCK(surface)) {
        SDL_LockSurface(surface);
    }
    for (int wy = offsetY_; wy < surface->h; ++wy) {
        const int sy = SourceRow(wy);
        if (sy < 0) {
            break;
        }
        if (sy < first || sy > last) {
            continue;
        }
        if (sy != mappedRow) {
            const std::uint8_t* src = image_.rgb.data() + static_cast<std::size_t>(sy) *
                                                              static_cast<std::size_t>(image_.width) * 3;
            // Screens are runs of few colours: a colour is mapped once per run.
            Uint32 pixel = 0;
            int lastRgb = -1;
            for (int x = 0; x < shownWidth; ++x) {
                const std::uint8_t* c = src + static_cast<std::size_t>(x / scale_) * 3;
                const int rgb = (c[0] << 16) | (c[1] << 8) | c[2];
                if (rgb != lastRgb) {
                    pixel = SDL_MapRGB(surface->format, c[0], c[1], c[2]);
                    lastRgb = rgb;
                }
                rowPixels_[static_cast<std::size_t>(x)] = pixel;
            }
            mappedRow = sy;
        }
        auto* line = static_cast<std::uint8_t*>(surface->pixels) +
                     static_cast<std::size_t>(wy) * static_cast<std::size_t>(surface->pitch) +
                     static_cast<std::size_t>(offsetX_) * static_cast<std::size_t>(bytes);
        if (bytes == 4) {
            std::memcpy(line, rowPixels_.data(), static_cast<std::size_t>(shownWidth) * 4);
        } else {
            for (int x = 0; x < shownWidth; ++x) {
                // The low bytes of the mapped value, in the machine's order.
                std::memcpy(line + static_cast<std::size_t>(x) * static_cast<std::size_t>(bytes),
                            &rowPixels_[static_cast<std::size_t>(x)], static_cast<std::size_t>(bytes));
            }
        }
        top = top < 0 ? wy : top;
        bottom = wy;
    }
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    if (whole) {
        SDL_UpdateWindowSurface(window_);
    } else if (top >= 0) {
        const SDL_Rect rows{offsetX_, top, shownWidth, bottom - top + 1};
        SDL_UpdateWindowSurfaceRects(window_, &rows, 1);
    }
}

void SdlBackend::Present(const Screen& screen) {
    if (!isOpen_) {
        return;
    }
    const int cursor = screen.isPointerVisible ? SDL_ENABLE : SDL_DISABLE;
    if (cursor != shownCursor_) {
        SDL_ShowCursor(cursor);
        shownCursor_ = cursor;
    }
    // A mouse reports motion far more often than a screen can be looked at: while more motion
    // is already waiting, the program will present again after taking it, so this frame is
    // skipped.
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION) > 0) {
        return;
    }
    // Pointer motion changes a few rows (the cursor lines, the read-out): only those are
    // converted and sent, and an unchanged screen is not presented again.
    if (PresentChangedRows(screen)) {
        return;
    }
    RenderScreen(screen, image_, true);
    isGraphics_ = screen.isGraphics;
    imageWidth_ = image_.width;
    imageHeight_ = image_.height;
    if (screen.isGraphics) {
        shown_.assign(screen.pixels.begin(), screen.pixels.end());
        shownPalette_ = screen.palette;
    } else {
        shown_.clear();
    }
    Redraw();
}

void SdlBackend::Redraw() {
    if (!isOpen_ || image_.width == 0) {
        return;
    }
    DrawRows(-1, -1);
}

bool SdlBackend::WarpPointer(int x, int y) {
    if (window_ == nullptr || SDL_GetMouseFocus() != window_ ||
        SDL_GetKeyboardFocus() != window_) {
        return false;
    }
    if (!isGraphics_) {
        y *= 2;  // the driver's text grid is half the picture's height
    }
    // The picture's row to the row as shown (4:3).
    y = y * ShownHeight() / std::max(imageHeight_, 1);
    // From the picture's pixels to the window's: the picture is centred in the window and
    // scaled by a whole factor.
    SDL_WarpMouseInWindow(window_, offsetX_ + x * scale_ + scale_ / 2,
                          offsetY_ + y * scale_ + scale_ / 2);
    return true;
}

bool SdlBackend::Translate(const SDL_Event& event, PcEvent& out) {
    out = PcEvent{};
    out.shiftState = ShiftStateOf(SDL_GetModState());
    switch (event.type) {
        case SDL_QUIT:
            out.kind = EventKind::Close;
            return true;
        case SDL_DROPFILE: {
            if (event.drop.file == nullptr) {
                return false;
            }
            out.kind = EventKind::Drop;
            out.path = event.drop.file;
            SDL_free(event.drop.file);
            return !out.path.empty();
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                out.kind = EventKind::Close;
                return true;
            }
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                Redraw();
            }
            return false;
        case SDL_KEYDOWN:
            return TranslateKey(event.key, out);
        case SDL_KEYUP:
            if (IsModifierKey(event.key.keysym.sym)) {
                out.kind = EventKind::Shift;
                out.shiftState = ShiftStateOf(static_cast<SDL_Keymod>(event.key.keysym.mod));
                return true;
            }
            return false;
        case SDL_TEXTINPUT: {
            if (suppressText_) {
                suppressText_ = false;
                return false;
            }
            if (altGrText_) {
                // The character AltGr typed is a character, not an Alt combination.
                out.shiftState &= ~kShiftAlt;
                altGrText_ = false;
            }
            const std::string cp437 = Utf8ToCp437(event.text.text);
            for (std::size_t i = 0; i < cp437.size(); ++i) {
                PcEvent key = out;
                key.kind = EventKind::Key;
                key.key = CharToBios(static_cast<std::uint8_t>(cp437[i]));
                if (i == 0) {
                    out = key;
                } else {
                    pending_.push_back(key);
                }
            }
            return !cp437.empty();
        }
        case SDL_MOUSEMOTION:
            out.kind = EventKind::MouseMove;
            ToDriver(event.motion.x, event.motion.y, out.x, out.y);
            out.buttons = buttons_;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int bit = 0;
            switch (event.button.button) {
                case SDL_BUTTON_LEFT:
                    bit = kButtonLeftBit;
                    break;
                case SDL_BUTTON_RIGHT:
                    bit = kButtonRightBit;
                    break;
                case SDL_BUTTON_MIDDLE:
                    bit = kButtonMiddleBit;
                    break;
                default:
                    return false;
            }
            buttons_ = event.type == SDL_MOUSEBUTTONDOWN ? (buttons_ | bit) : (buttons_ & ~bit);
            out.kind = EventKind::MouseButton;
            ToDriver(event.button.x, event.button.y, out.x, out.y);
            out.buttons = buttons_;
            return true;
        }
        default:
            return false;
    }
}

// The text that the key just pressed typed, when the window library has it queued already (it
// queues a key's text right behind the key).
std::string QueuedText() {
    SDL_Event next;
    SDL_PumpEvents();
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1) {
        return next.text.text;
    }
    return {};
}

bool SdlBackend::TranslateKey(const SDL_KeyboardEvent& event, PcEvent& out) {
    const SDL_Keycode sym = event.keysym.sym;
    const auto mod = static_cast<SDL_Keymod>(event.keysym.mod);
    out.shiftState = ShiftStateOf(mod);
    altGrText_ = false;
    if (IsModifierKey(sym)) {
        out.kind = EventKind::Shift;
        return true;
    }
    KeyName name = FunctionKeyOf(sym);
    if (name == KeyName::None) {
        name = NamedKeyOf(sym, (mod & KMOD_NUM) != 0);
    }
    const bool ctrlOrAlt = (mod & (KMOD_CTRL | KMOD_ALT)) != 0;
    if (name == KeyName::None && (mod & (KMOD_RALT | KMOD_MODE)) != 0 &&
        (mod & (KMOD_LALT | KMOD_CTRL)) == 0) {
        // AltGr (the right Alt of many layouts, or a level-3 shift): a key that the layout
        // turns into another printable character than its own is that character. On layouts
        // where the right Alt is a plain Alt, the text is the key's own character and the key
        // stays an Alt combination.
        const std::string text = QueuedText();
        const bool ownCharacter =
            text.size() == 1 && sym > 0 && sym < 128 &&
            std::tolower(static_cast<unsigned char>(text[0])) == static_cast<int>(sym);
        if ((mod & KMOD_MODE) != 0 || (!text.empty() && !ownCharacter)) {
            altGrText_ = true;
            suppressText_ = false;
            return false;  // the character comes as text input
        }
    }
    BiosKey key{};
    if (name != KeyName::None) {
        key = NamedKeyToBios(name, out.shiftState);
    } else if (ctrlOrAlt && sym > 0 && sym < 128) {
        key = KeyCharToBios(static_cast<char>(sym), out.shiftState);
    } else if (sym == SDLK_SPACE && ctrlOrAlt) {
        key = NamedKeyToBios(KeyName::Space, out.shiftState);
    } else {
        suppressText_ = false;  // the character comes as text input
        return false;
    }
    suppressText_ = true;  // this key may also produce text; it is done already
    if (key.ascii == 0 && key.scan == 0) {
        return false;
    }
    out.kind = EventKind::Key;
    out.key = key;
    return true;
}

std::optional<PcEvent> SdlBackend::NextEvent(const Wait& wait) {
    while (true) {
        if (IsWindowGone() && goneCloses_ < 2) {
            // No window to answer in: a close, and a second one that ends the program.
            ++goneCloses_;
            PcEvent close;
            close.kind = EventKind::Close;
            return close;
        }
        if (!pending_.empty()) {
            const PcEvent e = pending_.front();
            pending_.pop_front();
            return e;
        }
        SDL_Event event;
        int got = 0;
        switch (wait.kind) {
            case WaitKind::Poll:
                got = SDL_PollEvent(&event);
                break;
            case WaitKind::Block:
                while ((got = WaitSliced(event, 1000)) == 0) {
                    if (IsInterrupted()) {
                        return std::nullopt;
                    }
                }
                break;
            case WaitKind::Until: {
                const std::int64_t left = wait.untilMicros - NowMicros();
                if (left <= 0) {
                    got = SDL_PollEvent(&event);
                } else {
                    got = WaitSliced(event, std::min<std::int64_t>(left / 1000 + 1, 1000));
                    if (got == 0 && !IsInterrupted() && wait.untilMicros - NowMicros() > 0) {
                        continue;  // woke early: wait for the rest
                    }
                }
                break;
            }
        }
        if (got == 0) {
            return std::nullopt;
        }
        PcEvent out;
        if (Translate(event, out)) {
            return out;
        }
    }
}

void SdlBackend::Sleep(std::int64_t micros) {
    const std::int64_t end = MonotonicMicros() + micros;
    while (true) {
        const std::int64_t left = end - MonotonicMicros();
        if (left <= 0 || IsInterrupted()) {
            return;
        }
        SDL_Event event;
        if (WaitSliced(event, left / 1000 + 1) != 0) {
            PcEvent out;
            if (Translate(event, out)) {
                pending_.push_back(out);
            }
        }
    }
}

void SdlBackend::Tone(int frequencyHz, int hundredths) {
    if (!audioTried_) {
        audioTried_ = true;
        const IgnoreLibraryLeaks ignore;
        // Without an output device the speaker stays silent (and the audio library is not asked
        // to open a default device it would complain about).
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && SDL_GetNumAudioDevices(0) > 0) {
            SDL_AudioSpec want{};
            want.freq = 44100;
            want.format = AUDIO_S16SYS;
            want.channels = 1;
            want.samples = 512;
            want.callback = &FillAudio;
            want.userdata = &tone_;
            SDL_AudioSpec have{};
            audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (audio_ != 0) {
                tone_.sampleRate = have.freq;
                SDL_PauseAudioDevice(audio_, 0);
            }
        }
    }
    if (audio_ == 0) {
        return;  // no audio device: silent
    }
    SDL_LockAudioDevice(audio_);
    tone_.step = static_cast<double>(frequencyHz) / tone_.sampleRate;
    tone_.samplesLeft = static_cast<long>(tone_.sampleRate) * hundredths / 100;
    SDL_UnlockAudioDevice(audio_);
}

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend(const BackendContext& context, std::string& error) {
    auto backend = std::make_unique<SdlBackend>();
    if (!backend->Open(context, error)) {
        return nullptr;
    }
    return backend;
}

namespace {
// Linked in directly (the window tests do), the backend registers itself.
const BackendRegistrar kSdlRegistrar("sdl", &MakeSdlBackend);
}  // namespace

}  // namespace platform

platform::Backend* TorvikCreateWindowBackend(const platform::BackendContext* context,
                                             std::string* error) {
    return platform::MakeSdlBackend(*context, *error).release();
}
