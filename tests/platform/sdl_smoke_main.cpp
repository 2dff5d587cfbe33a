// SPDX-License-Identifier: GPL-3.0-or-later
// Opens the window, draws a known picture and reports the keys it gets until Esc, so that
// sdl_smoke.sh can check the screenshot and the key codes that xdotool sends.

#include <cstdio>

#include "platform/pc.h"
#include "platform/program_end.h"

namespace {

int RunSmoke(char** argv) {
    platform::PcOptions options;
    options.preferred = platform::DefaultBackend::Sdl;
    options.programPath = argv[0];
    options.title = "platform smoke";
    auto pc = platform::Pc::Start(options);
    if (!pc->SetVideoMode(platform::VideoMode::Graphics)) {
        return 1;
    }
    pc->video.SetColor(12);
    pc->video.Rectangle(true, 10, 10, 19, 19);  // a 10x10 light-red square
    pc->video.SetColor(14);
    pc->video.MoveTo(100, 50);
    pc->video.LineTo(100, 149);  // a 1-pixel yellow line, 100 pixels long
    pc->speaker.Beep(880, 5);    // through the audio device if there is one; logged always
    while (true) {
        const platform::BiosKey key = pc->keyboard.ReadKey();
        std::printf("key %d %d\n", key.ascii, key.scan);
        std::fflush(stdout);
        if (key.ascii == 27) {
            break;
        }
    }
    pc->SetVideoMode(platform::VideoMode::Text);
    pc->text.WriteCells(0, 0, "bye", 0x07);
    pc->EchoTextScreen();
    return 0;
}

}  // namespace

int main(int, char** argv) {
    try {
        return RunSmoke(argv);
    } catch (const platform::ProgramEnd& end) {  // a second close of the window
        return end.status;
    }
}
