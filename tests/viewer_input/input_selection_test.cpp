#include "viewer/input/input_selection.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/support/headless_pc.h"
#include "tools/readerfiles/reader_files_gen.h"
#include "viewer/core/state.h"

namespace viewer {
namespace {

TEST(FormatOfExtension, TestsInOrderLaterMatchesWin) {
    ViewerState state;
    state.extensions.Entry(2).Assign("dat");
    state.extensions.Entry(4).Assign("r50");
    // clang-format off
    const struct { const char* name; char current; char expected; } kCases[] = {
        {"x.p01", ' ', 'g'},
        {"x.p00", ' ', ' '},       // not a GSAS extension
        {"X.PRF", ' ', 'p'},       // lower-cased first
        {"a.r50", ' ', 'g'},       // RIET7 by the table, then GSAS by the range
        {"a.dat", ' ', 'x'},
        {"a.DAT", 'n', 'x'},
        {"b.neu", 'x', 'n'},
        {"b.txt", 'n', 'n'},       // no match keeps the previous file's code
        {"noext", 'x', 'x'},
        {"p.xy", ' ', 'c'},
        {"p.xye", ' ', 'c'},
        {"/some.dir/p.prf", ' ', 'p'},  // the extension of the name, not of a folder
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatOfExtension(state, c.name, c.current), c.expected);
    }
}

class ReadDataFileTest : public ::testing::Test {
protected:
    testsupport::TempDir dir{"input_selection_"};
    std::unique_ptr<ViewerState> state = std::make_unique<ViewerState>();

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // An X-ray raw file whose first count is `first`.
    std::string Raw(const std::string& name, int first) {
        return Write(name, "   10.00    1.00   12.00\n" + std::to_string(first) + "\n");
    }
    void Run(std::vector<std::string> args, const std::string& script = "") {
        testsupport::HeadlessPc headless(script);
        state->reading.args = std::move(args);
        ReadDataFile(*headless.pc, *state);
    }
};

TEST_F(ReadDataFileTest, SwitchStaysInForceForLaterRawFiles) {
    Run({"-x", Raw("a.dat", 1), Raw("b.raw", 2)});
    EXPECT_EQ(state->main.plotCount, 2);
    EXPECT_EQ(state->pattern.yObs[0], 1.0F);
    EXPECT_EQ(state->pattern.yCalc[0], 2.0F);
    EXPECT_EQ(state->plots.PlotFileName(2).Trimmed(), "b.raw");
}

TEST_F(ReadDataFileTest, ExtensionThenSwitchChooseEachFilesLayout) {
    state->extensions.Entry(2).Assign("dat");
    const std::string neutron = Write("b.dat", "   10.00    1.00   11.00\n 1   7 1   8\n");
    Run({Raw("a.dat", 5), "-n", neutron});
    EXPECT_EQ(state->main.plotCount, 2);
    EXPECT_EQ(state->pattern.yObs[0], 5.0F);
    EXPECT_EQ(state->pattern.yCalc[1], 8.0F);
}

TEST_F(ReadDataFileTest, FifthRawFileIsNotRead) {
    std::vector<std::string> args = {"-x"};
    for (int i = 1; i <= 5; ++i) {
        args.push_back(Raw("r" + std::to_string(i) + ".dat", i));
    }
    Run(args);
    EXPECT_EQ(state->main.plotCount, 4);
    EXPECT_EQ(state->pattern.yBack[0], 4.0F);
    EXPECT_EQ(state->plots.PlotFileName(4).Trimmed(), "r4.dat");
}

TEST_F(ReadDataFileTest, GsasPairFromEitherNameAndRereadName) {
    readerfiles::Pattern p;
    Write("x.p01", readerfiles::GsasPlotFile(p));
    Write("x.r01", readerfiles::GsasReflectionFile(readerfiles::GsasReflections(p)));
    Run({(dir / "x.p01").string()});
    EXPECT_EQ(state->main.plotCount, 0);
    EXPECT_EQ(state->reading.reflectionCount, 10);
    EXPECT_EQ(state->reading.dataFileName, (dir / "x.r01").string());
}

TEST_F(ReadDataFileTest, VariableTimeSwitchReadsAHalvorenFileByItsOwnName) {
    readerfiles::Pattern p;
    const std::string vct = Write("SET1.VCT", readerfiles::Sr4DataFile(p, 'v'));
    Run({"-v", vct});
    EXPECT_EQ(state->main.plotCount, 1);
    EXPECT_EQ(state->plots.PlotLastPoint(1), 100);
    EXPECT_EQ(state->plots.PlotFileName(1).Trimmed(), "SET1.VCT");
}

TEST_F(ReadDataFileTest, MissingFileLoadsNothing) {
    Run({(dir / "nothing.dat").string(), Raw("later.dat", 1)});
    EXPECT_EQ(state->main.plotCount, -1);
    EXPECT_EQ(state->reading.argIndex, 1);  // later arguments wait for the next call
}

TEST_F(ReadDataFileTest, DamagedRawFileKeepsTheEarlierPlots) {
    const std::string bad = Write("bad.dat", "   10.00    1.00   12.00\n   12x\n");
    Run({"-x", Raw("a.dat", 3), bad}, "key Enter\n");
    EXPECT_EQ(state->main.plotCount, 1);
    EXPECT_EQ(state->reading.currentPlot, 1);
    EXPECT_EQ(state->pattern.yObs[0], 3.0F);
}

}  // namespace
}  // namespace viewer
