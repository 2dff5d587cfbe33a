// SPDX-License-Identifier: GPL-3.0-or-later
// Preferences kept across runs of the whole viewer: a value that the configuration file cannot
// hold, typed into any entry whose value the file keeps, is refused there and asked for again,
// so the file written at the end holds no asterisks and the next start finds every preference.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "tests/support/golden.h"
#include "tests/support/headless_pc.h"
#include "viewer/app/main_loop.h"
#include "viewer/core/state.h"
#include "viewer/input/config_file.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;

// The preferences of an earlier run: every one differs from its start value.
std::string SavedPreferences() {
    auto state = std::make_unique<ViewerState>();
    ReadConfigurationText("", *state);
    state->colors.Item(1) = 9;
    state->input.keyDelay = 11;
    state->input.anodeSymbol.Assign("Mo");
    state->display.curveOffset = 7;
    state->plotter.charHeight[2] = 9.0F;
    state->plotter.xAxisLength[0] = 20.0F;
    state->printers.Get(PrinterParameter::PrinterType, 0) = 6;
    state->extensions.Entry(5).Assign("xye");
    state->extensions.intensityCutOff = 25.0F;
    return ConfigurationText(*state);
}

struct Entry {
    const char* what;
    // From the main loop back to it: the absurd value, then the one taken.
    const char* keys;
    std::function<void(const ViewerState&)> expectTaken;
};

// Runs torvik on the example with `keys` after the title panel, then Esc and "y" to end; the
// run must end normally (status 0).
void RunWith(const fs::path& data, const std::string& keys, ViewerState& state) {
    testsupport::HeadlessPc h("wait 60\n" + keys + "key Esc\nkey y\n");
    state.reading.args = {data.string()};
    std::optional<int> ended;
    int status = -1;
    ended = testsupport::EndStatusOf([&] { status = RunViewer(*h.pc, state); });
    ASSERT_FALSE(ended.has_value()) << "the run ended with status " << *ended;
    EXPECT_EQ(status, 0);
}

TEST(Preferences, AbsurdTypedValuesAreAskedForAgainAndEveryOtherPreferenceIsKept) {
    const char* own = std::getenv("TORVIK_CONFIG");
    ASSERT_NE(own, nullptr);
    const fs::path config = own;
    const fs::path folder = config.parent_path();
    fs::create_directories(folder);
    for (const char* name : {"plotinfo", "plotinfo.bin"}) {
        fs::copy_file(fs::path(EXAMPLES_DIR) / name, folder / name,
                      fs::copy_options::overwrite_existing);
    }
    const Entry kEntries[] = {
        {"refined background offset", "key F5\nkey o\ntype -200\nkey Enter\ntype -12\nkey Enter\n",
         [](const ViewerState& s) { EXPECT_EQ(s.display.curveOffset, -12); }},
        {"refined background offset above",
         "key F5\nkey o\ntype 1000\nkey Enter\ntype 999\nkey Enter\n",
         [](const ViewerState& s) { EXPECT_EQ(s.display.curveOffset, 999); }},
        {"wavelength", "key x\nkey m\ntype 150\nkey Enter\ntype 1.5\nkey Enter\nkey Esc\nkey Esc\n",
         [](const ViewerState& s) {
             EXPECT_FLOAT_EQ(s.scan.Wavelength(1), 1.5F);
             EXPECT_EQ(s.input.anodeSymbol.View(), "  ");
         }},
        {"PostScript character height",
         "key p\nkey p\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\n"
         "key Down\nkey Down\nkey 9\ntype 999\nkey Enter\nkey Backspace\ntype 12\nkey Enter\n"
         "key Esc\n",
         [](const ViewerState& s) { EXPECT_FLOAT_EQ(s.plotter.charHeight[2], 12.0F); }},
        {"HP-GL axis length",
         "key p\nkey h\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\n"
         "key -\ntype 999\nkey Enter\nkey Backspace\ntype 30\nkey Enter\nkey Esc\n",
         [](const ViewerState& s) { EXPECT_FLOAT_EQ(s.plotter.xAxisLength[0], 30.0F); }},
        {"cut-off", "key f\nkey c\nkey 0\ntype 1e30\nkey Enter\nkey Esc\n",
         [](const ViewerState& s) { EXPECT_FLOAT_EQ(s.extensions.intensityCutOff, 99999992.0F); }},
    };
    const std::string saved = SavedPreferences();
    for (const Entry& e : kEntries) {
        SCOPED_TRACE(e.what);
        {
            std::ofstream out(config, std::ios::binary | std::ios::trunc);
            out << saved;
        }
        auto first = std::make_unique<ViewerState>();
        RunWith(folder / "plotinfo", e.keys, *first);
        e.expectTaken(*first);
        const std::string written = testsupport::ReadFileBytes(config);
        EXPECT_EQ(written.find('*'), std::string::npos) << written;

        auto next = std::make_unique<ViewerState>();
        RunWith(folder / "plotinfo", "", *next);
        e.expectTaken(*next);
        EXPECT_EQ(next->colors.Item(1), 9);
        EXPECT_EQ(next->input.keyDelay, 11);
        EXPECT_EQ(next->printers.Get(PrinterParameter::PrinterType, 0), 6);
        EXPECT_EQ(next->extensions.Entry(5).Trimmed(), "xye");
        // The run before changed only the value typed: the second one writes the same file.
        EXPECT_EQ(testsupport::ReadFileBytes(config), written);
    }
}

}  // namespace
}  // namespace viewer
