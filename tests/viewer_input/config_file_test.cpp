// Where the configuration file and the other files kept beside the program live.

#include "viewer/input/config_file.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "tests/support/headless_pc.h"
#include "tests/support/viewer_geometry.h"

namespace viewer {
namespace {

TEST(ProgramFilePath, BesideTheProgramElseInTheUserSettingsFolder) {
    struct Case {
        const char* what;
        const char* programDirectory;
        bool isWritable;
        const char* userConfig;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {"writable program folder", "/opt/torvik/bin", true,  "/home/u/.config",
         "/opt/torvik/bin/torvik.cfg"},
        {"read-only program folder", "/usr/bin",       false, "/home/u/.config",
         "/home/u/.config/torvik/torvik.cfg"},
        {"unknown program folder",   "",               true,  "/cfg",
         "/cfg/torvik/torvik.cfg"},
        {"nowhere to go",            "/usr/bin",       false, "",
         "torvik.cfg"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            ChooseProgramFilePath("torvik.cfg", c.programDirectory, c.isWritable, c.userConfig),
            c.expected);
    }
}

TEST(ConfigurationPath, TorvikConfigNamesTheFileElseBesideTheProgram) {
    testsupport::HeadlessPc h("");
    const char* old = std::getenv("TORVIK_CONFIG");
    const std::string saved = old != nullptr ? old : "";
    setenv("TORVIK_CONFIG", "/tmp/elsewhere/my.cfg", 1);
    EXPECT_EQ(ConfigurationPath(*h.pc), "/tmp/elsewhere/my.cfg");
    unsetenv("TORVIK_CONFIG");
    // The test program's own folder is the build folder, which is writable.
    EXPECT_EQ(ConfigurationPath(*h.pc), h.pc->dos.ProgramDirectory() + "/torvik.cfg");
    if (old != nullptr) {
        setenv("TORVIK_CONFIG", saved.c_str(), 1);
    }
}

}  // namespace
}  // namespace viewer
