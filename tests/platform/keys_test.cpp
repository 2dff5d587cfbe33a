// SPDX-License-Identifier: GPL-3.0-or-later
// Keys as the BIOS delivers them: (ASCII, scan code) for script key names and host keys.

#include "platform/keys.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(Keys, ScriptNamesGiveTheBiosCodes) {
    struct Case {
        const char* name;
        int ascii;
        int scan;
    };
    // clang-format off
    const Case cases[] = {
        {"a", 'a', 0x1E},       {"A", 'A', 0x1E},         {"5", '5', 0x06},
        {"Enter", 13, 0x1C},    {"Esc", 27, 0x01},        {"Tab", 9, 0x0F},
        {"Backspace", 8, 0x0E}, {"Space", ' ', 0x39},     {"+", '+', 0x0D},
        {"F1", 0, 59},          {"F10", 0, 68},           {"F12", 0, 0x86},
        {"Home", 0, 71},        {"Up", 0, 72},            {"PgUp", 0, 73},
        {"Left", 0, 75},        {"Right", 0, 77},         {"End", 0, 79},
        {"Down", 0, 80},        {"PgDn", 0, 81},          {"Ins", 0, 82},
        {"Del", 0, 83},         {"Shift+F8", 0, 91},      {"Shift+F9", 0, 92},
        {"Shift+F10", 0, 93},   {"Ctrl+F2", 0, 95},       {"Alt+F9", 0, 112},
        {"Alt+1", 0, 120},      {"Alt+9", 0, 128},        {"Alt+0", 0, 129},
        {"Alt+minus", 0, 130},  {"Alt+x", 0, 0x2D},       {"Ctrl+a", 1, 0x1E},
        {"Ctrl+Z", 26, 0x2C},   {"Shift+a", 'A', 0x1E},   {"shift+TAB", 0, 0x0F},
        {"minus", '-', 0x0C},   {"Ctrl+Left", 0, 0x73},   {"ctrl+alt+F1", 0, 0x68},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::BiosKey key;
        int shift = 0;
        // Modifier names and named keys ignore case ("shift+TAB", "ctrl+alt+F1"), but a single
        // letter keeps its case. Shift+a gives 'A', Ctrl+letter gives a control code, and Alt or
        // function-key combinations give ASCII 0 with an extended scan code.
        ASSERT_TRUE(platform::ParseScriptKey(c.name, key, shift));
        EXPECT_EQ(key.ascii, c.ascii);
        EXPECT_EQ(key.scan, c.scan);
    }
}

TEST(Keys, UnknownNamesAreRejected) {
    // Rejected names: an empty name, a modifier with no key, F13, an unknown modifier, a non-ASCII
    // character, and an unknown key after Alt.
    for (const char* name : {"", "Shift+", "F13", "Hyper+a", "\xC3\xA9", "Alt+Nothing"}) {
        SCOPED_TRACE(name);
        platform::BiosKey key;
        int shift = 0;
        EXPECT_FALSE(platform::ParseScriptKey(name, key, shift));
    }
}

TEST(Keys, KeypadAndTypedCharacters) {
    // Alt with keypad minus keeps scan code 0x4A but drops the ASCII code.
    EXPECT_EQ(platform::NamedKeyToBios(platform::KeyName::KeypadMinus, platform::kShiftAlt),
              (platform::BiosKey{0, 0x4A}));
    EXPECT_EQ(platform::NamedKeyToBios(platform::KeyName::KeypadEnter, 0),
              (platform::BiosKey{13, 0x1C}));
    EXPECT_EQ(platform::CharToBios(0x82), (platform::BiosKey{0x82, 0}));  // é has no key
    // A character on a key gets that key's scan code, as '?' gets 0x35.
    EXPECT_EQ(platform::CharToBios('?'), (platform::BiosKey{'?', 0x35}));
}

}  // namespace
