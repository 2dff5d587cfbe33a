// SPDX-License-Identifier: GPL-3.0-or-later
// The headless backend: script parsing and the four kinds of waiting on the virtual clock.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "tests/platform/pc_fixture.h"
#include "tests/support/golden.h"
#include "tests/support/headless_pc.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::BiosKey;
using platform::Pc;
using platformtest::MakePc;

// How a run on the virtual PC ended, and what it wrote to standard error.
struct RunEnd {
    std::optional<int> status;  // nullopt: the run did not end
    // Everything the body wrote to standard error.
    std::string err;
};

// Capture starts before the body and is collected after it. EndStatusOf reports the exit status if
// the body ended the run, and nullopt if it returned normally.
template <typename Body>
RunEnd EndOf(Body&& body) {
    ::testing::internal::CaptureStderr();
    RunEnd end;
    end.status = testsupport::EndStatusOf(std::forward<Body>(body));
    end.err = ::testing::internal::GetCapturedStderr();
    return end;
}

TEST(HeadlessScript, BadLineIsReportedWithItsNumberAndStatus2) {
    struct Case {
        const char* script;
        const char* line;
    };
    // Each script has exactly one bad line. The cases cover an unknown command, an unknown key, a
    // mouse move with one coordinate, a bad click argument, an extra argument, an up with no
    // button, negative and oversized waits, an unknown held key, ahead before wait, and snap with
    // no file.
    const Case cases[] = {
        {"key a\n# fine\nfrobnicate 3\n", "script line 3:"},
        {"key a\nkey NoSuchKey\n", "script line 2:"},
        {"mouse 10\n", "script line 1:"},
        {"key a\n\nclick sideways\n", "script line 3:"},
        {"press left 5\n", "script line 1:"},
        {"press left\nup\n", "script line 2:"},
        {"wait -4\n", "script line 1:"},
        {"key Esc\nwait 99999999999\n", "script line 2:"},
        {"hold Meta\n", "script line 1:"},
        {"ahead wait 3\n", "script line 1:"},
        {"snap\n", "script line 1:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        platform::PcOptions options;
        options.backend = "headless";
        options.scriptText = c.script;
        std::string error;
        int status = 0;
        // Create reports failure through error and status and returns null, rather than ending the
        // process.
        EXPECT_EQ(Pc::Create(options, error, status), nullptr);
        EXPECT_EQ(status, platform::kExitBadScript);
        // Line numbers count from 1, with comment lines and blank lines included.
        EXPECT_NE(error.find(c.line), std::string::npos) << error;
    }
}

TEST(HeadlessScript, IsReadFromTheFileVpcScriptNames) {
    const testsupport::TempDir dir("platform_");
    // The lines mix CRLF and LF endings, and both are expected to read the same.
    testsupport::WriteFileBytes(dir / "run.script", "# comment\r\nkey F1\r\ntype ok\n");
    platform::PcOptions options;
    options.backend = "headless";
    options.scriptPath = (dir / "run.script").string();
    std::string error;
    int status = 0;
    auto pc = Pc::Create(options, error, status);
    ASSERT_TRUE(pc) << error;
    // F1 arrives as ASCII 0 with scan code 59.
    EXPECT_EQ(pc->keyboard.ReadKey(), (BiosKey{0, 59}));
    EXPECT_EQ(pc->keyboard.ReadKey().ascii, 'o');
    EXPECT_EQ(pc->keyboard.ReadKey().ascii, 'k');

    // The same options are reused, now with a path that does not exist.
    options.scriptPath = (dir / "missing.script").string();
    EXPECT_EQ(Pc::Create(options, error, status), nullptr);
    EXPECT_EQ(status, platform::kExitBadScript);
    EXPECT_NE(error.find("cannot read the script"), std::string::npos);
}

TEST(HeadlessScript, BadScriptEndsBeforeTheProgramRuns) {
    platform::PcOptions options;
    options.backend = "headless";
    options.scriptText = "key a\nbogus\n";
    // Unlike Create, Start ends the run itself, so EndOf captures a status of 2 and the message.
    const RunEnd end = EndOf([&] { (void)Pc::Start(options); });
    EXPECT_EQ(end.status, 2);
    // rfind at position 0 checks that the message starts with this text.
    EXPECT_EQ(end.err.rfind("script line 2: unknown command", 0), 0U) << end.err;
}

// The run ends as a result that reaches the test, not as the end of the test program.
TEST(HeadlessScript, ScriptEndingWhileWaitingEndsTheRunWithStatus3) {
    auto pc = MakePc("key a\n");
    platform::BiosKey first{};
    const RunEnd end = EndOf([&] {
        first = pc->keyboard.ReadKey();
        // This second read finds the script empty. The run ends with status 3 instead of blocking
        // forever.
        pc->keyboard.ReadKey();
    });
    EXPECT_EQ(first, (BiosKey{'a', 0x1E}));
    EXPECT_EQ(end.status, 3);
    EXPECT_EQ(end.err, "script ended while waiting for input\n");
}

TEST(Headless, BlockingReadCarriesOutWaitsAndSnapshotsOnTheWay) {
    const testsupport::TempDir dir("platform_");
    const std::string script =
        "key a\nwait 10\ntext " + (dir / "after_a.txt").string() + "\nkey b\n";
    auto pc = MakePc(script);
    const std::uint32_t start = pc->clock.Ticks();
    EXPECT_EQ(pc->keyboard.ReadKey(), (BiosKey{'a', 0x1E}));
    // The first key is handed over without moving the clock. The wait and the snapshot after it
    // run only when the next read blocks, so the snapshot shows the program's reaction.
    EXPECT_EQ(pc->clock.Ticks(), start);
    // The program reacts to `a` before the snapshot is taken.
    pc->text.WriteCells(0, 0, "reacted to a", 0x07);
    EXPECT_EQ(pc->keyboard.ReadKey(), (BiosKey{'b', 0x30}));
    // The 10-tick wait passed during the second read.
    EXPECT_EQ(pc->clock.Ticks(), start + 10);
    const std::string text = testsupport::ReadFileBytes(dir / "after_a.txt");
    EXPECT_EQ(text.substr(0, 12), "reacted to a");
}

TEST(Headless, TimedWaitEndsAtItsTickAndKeepsTheRestOfALongerWait) {
    const testsupport::TempDir dir("platform_");
    auto pc = MakePc("text " + (dir / "t.txt").string() + "\nwait 100\nkey x\n");
    const std::uint32_t start = pc->clock.Ticks();
    // The deadline of 50 ticks falls inside the script's 100-tick wait. The call returns false at
    // exactly start + 50, having already taken the text snapshot.
    EXPECT_FALSE(pc->WaitForInputUntil(start + 50));
    EXPECT_EQ(pc->clock.Ticks(), start + 50);
    EXPECT_TRUE(std::filesystem::exists(dir / "t.txt"));
    EXPECT_FALSE(pc->keyboard.KeyAvailable());
    EXPECT_EQ(pc->keyboard.ReadKey().ascii, 'x');
    // The rest of the wait, 50 ticks, is used up by the next read: 50 + 50 = 100.
    EXPECT_EQ(pc->clock.Ticks(), start + 100);
}

TEST(Headless, TimedWaitTakesTheNextInputOrJumpsToItsEnd) {
    auto pc = MakePc("wait 5\nkey q\n");
    const std::uint32_t start = pc->clock.Ticks();
    EXPECT_TRUE(pc->WaitForInputUntil(start + 50));
    // The 5-tick wait ends before the 50-tick deadline, so the key arrives at start + 5 and the
    // call returns true.
    EXPECT_EQ(pc->clock.Ticks(), start + 5);
    EXPECT_TRUE(pc->keyboard.KeyAvailable());
    EXPECT_EQ(pc->keyboard.ReadKey().ascii, 'q');
    // Script empty: the clock jumps to the end of the wait.
    EXPECT_FALSE(pc->WaitForInputUntil(start + 80));
    EXPECT_EQ(pc->clock.Ticks(), start + 80);
}

TEST(Headless, PollSeesOnlyKeysTypedAhead) {
    auto pc = MakePc("key a\n");
    const std::int64_t before = pc->clock.NowMicros();
    // A poll neither runs script commands nor advances the clock, so a plain key line is reached
    // only by a blocking read.
    EXPECT_FALSE(pc->keyboard.KeyAvailable());
    EXPECT_EQ(pc->clock.NowMicros(), before);

    auto ahead = MakePc("ahead key Esc\nahead type hi\nkey z\n");
    // Lines marked ahead are queued at once and are visible to a poll.
    EXPECT_TRUE(ahead->keyboard.KeyAvailable());
    EXPECT_EQ(ahead->keyboard.ReadKey(), (BiosKey{27, 1}));
    EXPECT_EQ(ahead->keyboard.ReadKey().ascii, 'h');
    EXPECT_EQ(ahead->keyboard.ReadKey().ascii, 'i');
    EXPECT_FALSE(ahead->keyboard.KeyAvailable());
    EXPECT_EQ(ahead->keyboard.ReadKey().ascii, 'z');
}

TEST(Headless, KeysArrivingFasterThanReadAreNeitherLostNorDuplicated) {
    auto pc = MakePc("ahead type abc\nahead key Enter\n");
    // Two polls must not queue the ahead keys twice. Enter arrives as ASCII 13, '\r'.
    pc->PollInput();
    pc->PollInput();
    std::string got;
    while (pc->keyboard.KeyAvailable()) {
        got.push_back(static_cast<char>(pc->keyboard.ReadKey().ascii));
    }
    EXPECT_EQ(got, "abc\r");
}

TEST(Headless, HeldKeysSetTheShiftStateAndCombineWithKeys) {
    auto pc = MakePc("hold Ctrl\nkey a\nhold Shift+Alt\nclick left\nrelease\nkey b\n");
    EXPECT_EQ(pc->keyboard.ShiftState(), 0);
    pc->WaitForInput();  // hold Ctrl
    // The mask keeps the low bits that hold the Shift, Ctrl and Alt state.
    EXPECT_EQ(pc->keyboard.ShiftState() & 0x0F, platform::kShiftCtrl);
    // Ctrl+a gives ASCII 1 with the scan code of a.
    EXPECT_EQ(pc->keyboard.ReadKey(), (BiosKey{1, 0x1E}));
    pc->WaitForInput();  // hold Shift+Alt
    pc->mouse.Reset();
    pc->WaitForInput();  // click left
    // A held Shift is reported as the left Shift bit.
    EXPECT_EQ(pc->keyboard.ShiftState() & 0x0F, platform::kShiftLeft | platform::kShiftAlt);
    pc->WaitForInput();  // the click's release
    pc->WaitForInput();  // release
    // The release line clears every held key.
    EXPECT_EQ(pc->keyboard.ShiftState(), 0);
    EXPECT_EQ(pc->keyboard.ReadKey(), (BiosKey{'b', 0x30}));
}

TEST(Headless, TypeSendsEveryCharacterOfTheRestOfTheLine) {
    // After the one separating space, type sends the rest of the line as it stands: the leading
    // space, '#' (not a comment here) and é, which becomes 0x82. That makes six keys.
    auto pc = MakePc("type  a#b \xC3\xA9\n");  // " a#b é"
    std::string got;
    for (int i = 0; i < 6; ++i) {
        got.push_back(static_cast<char>(pc->keyboard.ReadKey().ascii));
    }
    EXPECT_EQ(got, " a#b \x82");
}

}  // namespace

namespace {

TEST(PcStart, WindowWithoutADisplayOrOnAnUnreachableOneEndsWithAClearMessage) {
    const struct {
        const char* display;
        const char* message;
    } cases[] = {
        {nullptr, "no display for the window"},
        {":987", "cannot open a window on the display"},
    };
    // The other variables that could point at a display are cleared, so only DISPLAY decides the
    // outcome.
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display != nullptr ? c.display : "unset");
        if (c.display != nullptr) {
            setenv("DISPLAY", c.display, 1);
        } else {
            unsetenv("DISPLAY");
        }
        platform::PcOptions options;
        options.backend = "sdl";
        const RunEnd end = EndOf([&] { (void)Pc::Start(options); });
        // DISPLAY is cleared after each case so it does not leak into later tests.
        unsetenv("DISPLAY");
        EXPECT_EQ(end.status, 1);
        EXPECT_EQ(end.err.rfind(c.message, 0), 0U) << end.err;
        // The message must be a single line ending in exactly one newline.
        EXPECT_EQ(end.err.find('\n'), end.err.size() - 1) << end.err;
    }
}

TEST(PcStart, UnknownBackendOrVideoIsRefused) {
    for (const auto& [backend, video] :
         {std::pair{"curses", "vga"}, std::pair{"headless", "cga"}}) {
        platform::PcOptions options;
        options.backend = backend;
        options.video = video;
        options.scriptText = "";
        std::string error;
        int status = 0;
        EXPECT_EQ(Pc::Create(options, error, status), nullptr);
        EXPECT_EQ(status, platform::kExitStartFailure);
        EXPECT_FALSE(error.empty());
    }
}

TEST(PcStart, DefaultIsHeadlessWithoutADisplayAndMdaHasNoGraphics) {
    unsetenv("VPC_BACKEND");
    platform::PcOptions options;
    // Terminal is not available here and VPC_BACKEND is unset, so without a display Create is
    // expected to fall back to headless.
    options.preferred = platform::DefaultBackend::Terminal;  // not linked into this program
    options.video = "mda";
    options.scriptText = "";
    std::string error;
    int status = 0;
    auto pc = Pc::Create(options, error, status);
    ASSERT_TRUE(pc) << error;
    // The mda adapter refuses graphics mode.
    EXPECT_FALSE(pc->SetVideoMode(platform::VideoMode::Graphics));
    EXPECT_EQ(pc->video.GetVideoConfig().adapter, platform::kAdapterMda);
}

TEST(PcStart, FallbackToHeadlessNeedsAScriptUnlessTheRunReadsNoInput) {
    unsetenv("VPC_BACKEND");
    unsetenv("VPC_SCRIPT");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    platform::PcOptions options;
    options.preferred = platform::DefaultBackend::Sdl;
    options.programPath = "/opt/bin/torvik";
    std::string error;
    int status = 0;
    // SDL is preferred but no display is set, so the fallback to headless needs a script, and none
    // is given.
    EXPECT_EQ(Pc::Create(options, error, status), nullptr);
    EXPECT_EQ(status, platform::kExitBadScript);
    // The error starts with the file name of programPath and a colon, and stays on one line.
    EXPECT_EQ(error.rfind("torvik: ", 0), 0U) << error;
    EXPECT_NE(error.find("DISPLAY"), std::string::npos);
    EXPECT_NE(error.find("VPC_SCRIPT"), std::string::npos);
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // A run that reads no input may fall back to headless without a script.
    options.readsInput = false;
    EXPECT_NE(Pc::Create(options, error, status), nullptr) << error;
    // Asked for by name, headless runs without a script as before.
    options.readsInput = true;
    options.backend = "headless";
    EXPECT_NE(Pc::Create(options, error, status), nullptr) << error;
}

TEST(Headless, SnapshotThatCannotBeWrittenEndsTheRunWithStatus2) {
    for (const char* command : {"snap", "text"}) {
        SCOPED_TRACE(command);
        auto pc = MakePc("key a\n" + std::string(command) + " /nonexistent-folder/x\nkey b\n");
        int keys = 0;
        const RunEnd end = EndOf([&] {
            for (; keys < 2; ++keys) {
                pc->keyboard.ReadKey();
            }
        });
        EXPECT_EQ(keys, 1);  // the end comes where the snapshot is met, before `key b`
        EXPECT_EQ(end.status, 2);
        EXPECT_EQ(end.err.rfind("script line 2: ", 0), 0U) << end.err;
    }
}

}  // namespace
