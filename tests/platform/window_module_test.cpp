// SPDX-License-Identifier: GPL-3.0-or-later
// Where torvik looks for its window module.

#include "platform/window_module.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The two layouts torvik runs from: a build tree keeps the module beside the program, an
// installation (cmake --install, the Debian package) under lib/torvik/ of its prefix.
TEST(WindowModule, IsLookedForBesideTheProgramThenUnderLibTorvikOfItsPrefix) {
    struct Case {
        std::string program;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"/usr/bin/torvik", {"/usr/bin/torvik-sdl.so", "/usr/lib/torvik/torvik-sdl.so"}},
        {"/opt/powder/bin/torvik",
         {"/opt/powder/bin/torvik-sdl.so", "/opt/powder/lib/torvik/torvik-sdl.so"}},
        {"/home/ann/src/torvik/build/bin/torvik",
         {"/home/ann/src/torvik/build/bin/torvik-sdl.so",
          "/home/ann/src/torvik/build/lib/torvik/torvik-sdl.so"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(platform::WindowModuleCandidates(c.program), c.expected);
    }
}

}  // namespace
