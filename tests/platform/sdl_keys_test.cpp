// SPDX-License-Identifier: GPL-3.0-or-later
// The window backend's keys as a German layout (setxkbmap de) types them: what AltGr makes of a
// key is the character, a plain Alt makes Alt commands. The window library runs on its dummy
// video driver here, and the test feeds it the events X gives for each key: the key with its
// modifiers, then the text the layout made of it.

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/backend/sdl/sdl_backend.h"

namespace platform {
namespace {

struct LayoutKey {
    const char* name;
    SDL_Keycode sym;  // the key's own symbol
    Uint16 mod;       // modifiers held
    const char* text;  // what the layout types ("" for none)
    BiosKey expected;  // an Alt command by its BIOS scan code; a character by its code
};

// clang-format off
const LayoutKey kGermanKeys[] = {
    // AltGr (right Alt on a German keyboard): the third character of the key.
    {"AltGr+Q is @",          SDLK_q,     KMOD_RALT, "@",  {'@', 0}},
    {"AltGr+7 is {",          SDLK_7,     KMOD_RALT, "{",  {'{', 0}},
    {"AltGr+8 is [",          SDLK_8,     KMOD_RALT, "[",  {'[', 0}},
    {"AltGr+9 is ]",          SDLK_9,     KMOD_RALT, "]",  {']', 0}},
    {"AltGr+0 is }",          SDLK_0,     KMOD_RALT, "}",  {'}', 0}},
    {"AltGr+sharp s is \\",   SDLK_MINUS, KMOD_RALT, "\\", {'\\', 0}},
    {"AltGr+plus is ~",       SDLK_RIGHTBRACKET, KMOD_RALT, "~", {'~', 0}},
    {"AltGr+< is |",          SDLK_LESS,  KMOD_RALT, "|",  {'|', 0}},
    {"AltGr+2 is superscript two", SDLK_2, KMOD_RALT, "\xC2\xB2", {0xFD, 0}},
    // The left Alt makes Alt commands, whatever the text.
    {"Alt+Q",                 SDLK_q,     KMOD_LALT, "q",  {0, 0x10}},
    {"Alt+8 (a subrange)",    SDLK_8,     KMOD_LALT, "8",  {0, 0x7F}},
    // A right Alt that the layout leaves a plain Alt (the key types itself) stays one.
    {"right Alt on a plain layout", SDLK_q, KMOD_RALT, "q", {0, 0x10}},
    {"level-3 shift key",     SDLK_e,     KMOD_MODE, "e",  {'e', 0}},
    // Plain keys are their characters.
    {"z",                     SDLK_z,     KMOD_NONE, "z",  {'z', 0}},
};
// clang-format on

class SdlKeys : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (std::getenv("DISPLAY") == nullptr) {
            setenv("DISPLAY", ":0", 1);  // only asked for; the dummy driver opens nothing
        }
        BackendContext context;
        context.title = "keys";
        std::string error;
        backend = MakeSdlBackend(context, error);
        ASSERT_NE(backend, nullptr) << error;
    }
    void TearDown() override {
        backend.reset();
        unsetenv("SDL_VIDEODRIVER");
    }
    std::unique_ptr<Backend> backend;
};

TEST_F(SdlKeys, GermanLayoutTypesItsAltGrCharactersAndAltMakesCommands) {
    for (const LayoutKey& k : kGermanKeys) {
        SCOPED_TRACE(k.name);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_Event down{};
        down.type = SDL_KEYDOWN;
        down.key.state = SDL_PRESSED;
        down.key.keysym.sym = k.sym;
        down.key.keysym.scancode = SDL_GetScancodeFromKey(k.sym);
        down.key.keysym.mod = k.mod;
        ASSERT_EQ(SDL_PushEvent(&down), 1);
        if (*k.text != '\0') {
            SDL_Event text{};
            text.type = SDL_TEXTINPUT;
            std::strncpy(text.text.text, k.text, sizeof(text.text.text) - 1);
            ASSERT_EQ(SDL_PushEvent(&text), 1);
        }
        std::optional<PcEvent> event;
        do {
            event = backend->NextEvent({WaitKind::Poll, 0});
        } while (event && event->kind != EventKind::Key);
        ASSERT_TRUE(event.has_value());
        EXPECT_EQ(event->key.ascii, k.expected.ascii);
        if (k.expected.ascii == 0) {
            EXPECT_EQ(event->key.scan, k.expected.scan);  // the BIOS code of the Alt command
        } else {
            // A character typed with AltGr carries no Alt for the program.
            EXPECT_EQ(event->shiftState & kShiftAlt, 0);
        }
        // Nothing more: the text of a key taken as an Alt command is not typed as well.
        std::optional<PcEvent> more;
        while ((more = backend->NextEvent({WaitKind::Poll, 0})) && more->kind != EventKind::Key) {
        }
        EXPECT_FALSE(more.has_value());
    }
}

}  // namespace
}  // namespace platform
