// SPDX-License-Identifier: GPL-3.0-or-later
// The screen dump: resolutions per printer type, the PCL drivers decoded back into the screen
// pixel for pixel in both orientations, their padding, every driver's closing sequence after
// Esc, and the dump into numbered files.

#include "viewer/hardcopy/screen_dump.h"

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/headless_pc.h"
#include "tests/support/temp_dir.h"
#include "tests/viewer_display/display_fixture.h"
#include "tests/viewer_hardcopy/pcl_decoder.h"
#include "viewer/display/plot_drawing.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;

TEST(NormalizeDpiIndex, StepsThroughTheIndicesOfferedForEachType) {
    struct Case {
        int type;
        std::vector<int> cycle;  // from the first offered index, +1 and normalise each time
    };
    const Case cases[] = {
        {0, {0, 1, 2, 3, 0}},    {1, {0, 1, 2, 3, 4, 5, 0}},
        {2, {2, 3, 2}},          {3, {2, 3, 4, 2}},
        {4, {6, 7, 6}},          {5, {8, 8}},
        {6, {9, 10, 11, 12, 9}}, {7, {9, 10, 11, 12, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        for (std::size_t k = 0; k + 1 < c.cycle.size(); ++k) {
            EXPECT_EQ(NormalizeDpiIndex(c.type, c.cycle[k]), c.cycle[k]);
            EXPECT_EQ(NormalizeDpiIndex(c.type, c.cycle[k] + 1), c.cycle[k + 1]);
        }
    }
    EXPECT_EQ(NormalizeDpiIndex(8, 3), -1);
}

// The index an unknown type left behind (-1), or any negative one from a hand-edited file, goes
// through the same arithmetic and lands on an index offered for the type, counted by hand:
// type 6: ((-1 + 3) mod 4) + 9 = 11; type 3: ((-1 + 1) mod 3) + 2 = 2.
TEST(NormalizeDpiIndex, NegativeIndicesFollowTheSameArithmetic) {
    // clang-format off
    const struct { int type; int index; int expected; } kCases[] = {
        {6, -1, 11}, {7, -1, 11}, {6, -4, 12}, {3, -1, 2}, {1, -1, 5}, {0, -1, 3}, {0, -5, 3},
        {2, -1, 3},  {4, -1, 7},  {5, -1, 8},
    };
    // clang-format on
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.index));
        EXPECT_EQ(NormalizeDpiIndex(c.type, c.index), c.expected);
    }
}

TEST(PrinterProfiles, ProfileBStartsLandscapeOnCom2) {
    const PrinterProfiles profiles;
    EXPECT_EQ(profiles.Get(PrinterParameter::PrintOrientation, 1), 1);
    EXPECT_EQ(profiles.Get(PrinterParameter::PrintPort, 1), 5);
    EXPECT_EQ(profiles.Get(PrinterParameter::PrintOrientation, 0), 0);
    EXPECT_EQ(profiles.Get(PrinterParameter::PrintPort, 0), 0);
}

class PclDumpTest : public ::testing::Test {
protected:
    // The drawing looks at the keyboard too: a test of keys typed during the dump leaves it out.
    void Start(const std::string& script, bool draw = true) {
        headless = std::make_unique<testsupport::HeadlessPc>(script);
        headless->pc->SetVideoMode(platform::VideoMode::Graphics);
        state = testing::MakeState(*headless->pc);
        if (draw) {
            RedrawPlot(*headless->pc, *state);
        }
        rowLimit = state->main.statusLineY - 1;
    }
    platform::Pc& Pc() { return *headless->pc; }
    // The screen pixel of picture (row, column) in the orientation, or -1 outside the picture.
    int ScreenAt(bool landscape, int row, int column) {
        const int width = Pc().video.Width();
        if (!landscape) {
            return column < width ? Pc().video.GetPixel(column, row) : -1;
        }
        const int y = rowLimit - 1 - column;
        return y >= 0 ? Pc().video.GetPixel(row, y) : -1;
    }
    std::unique_ptr<testsupport::HeadlessPc> headless;
    std::unique_ptr<ViewerState> state;
    int rowLimit = 0;
};

TEST_F(PclDumpTest, MonochromeDecodesToTheScreenInBothOrientations) {
    Start("");
    for (const int orientation : {0, 1}) {
        SCOPED_TRACE(orientation);
        PrintJob job;
        job.printerType = 6;
        job.dpiIndex = 10;
        job.printOrientation = static_cast<std::int16_t>(orientation);
        job.printTop = 5;
        job.printLeft = 12;
        const std::string bytes = DumpPclMono(Pc(), state->devices, job, rowLimit);
        EXPECT_EQ(bytes.rfind("\x1B"
                              "E\x1B&a0360V\x1B&a0864H\x1B*t100R\x1B*r1A",
                              0),
                  0U);
        const hardcopytest::PclPicture picture = hardcopytest::DecodePcl(bytes, 1);
        ASSERT_TRUE(picture.ok);
        EXPECT_TRUE(picture.endsRaster);
        const bool landscape = orientation == 1;
        const auto& rows = picture.planes[0];
        ASSERT_EQ(static_cast<int>(rows.size()), landscape ? Pc().video.Width() : rowLimit);
        int mismatches = 0;
        for (std::size_t row = 0; row < rows.size(); ++row) {
            for (std::size_t column = 0; column < rows[row].size(); ++column) {
                const int pixel =
                    ScreenAt(landscape, static_cast<int>(row), static_cast<int>(column));
                mismatches += rows[row][column] != (pixel > 0) ? 1 : 0;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST_F(PclDumpTest, ColourDecodesToTheScreenWithItsPadding) {
    Start("");
    PrintJob job;
    job.printerType = 7;
    job.dpiIndex = 9;  // 75 dpi
    job.printLeft = 10;
    for (const int orientation : {0, 1}) {
        SCOPED_TRACE(orientation);
        job.printOrientation = static_cast<std::int16_t>(orientation);
        const std::string bytes = DumpPclColor(Pc(), state->devices, job, rowLimit);
        const bool landscape = orientation == 1;
        if (!landscape) {
            // 640 pixels are 80 bytes; 9 bytes of left margin; no right padding.
            EXPECT_NE(bytes.find("\x1B*b089V" + std::string(9, '\xFF')), std::string::npos);
        }
        const hardcopytest::PclPicture picture = hardcopytest::DecodePcl(bytes, 3);
        ASSERT_TRUE(picture.ok);
        const int margin = 9;
        int mismatches = 0;
        const std::size_t rows = picture.planes[0].size();
        ASSERT_EQ(static_cast<int>(rows), landscape ? Pc().video.Width() : rowLimit);
        for (std::size_t row = 0; row < rows; ++row) {
            const auto width = static_cast<int>(picture.planes[0][row].size()) - 8 * margin;
            for (int column = 0; column < width; ++column) {
                const int pixel = ScreenAt(landscape, static_cast<int>(row), column);
                const int value = pixel < 0 || pixel == 0 ? 7 : (pixel == 15 ? 0 : pixel & 7);
                int printed = 0;
                for (int p = 0; p < 3; ++p) {
                    const auto bit = static_cast<std::size_t>(8 * margin + column);
                    printed |= picture.planes[static_cast<std::size_t>(p)][row][bit] ? 1 << p : 0;
                }
                mismatches += printed != value ? 1 : 0;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST_F(PclDumpTest, OutsideThePclResolutionsNothingIsSent) {
    Start("");
    PrintJob job;
    for (const int dpi : {-1, 0, 8, 13}) {
        job.dpiIndex = static_cast<std::int16_t>(dpi);
        EXPECT_EQ(DumpPclMono(Pc(), state->devices, job, rowLimit), "");
        EXPECT_EQ(DumpPclColor(Pc(), state->devices, job, rowLimit), "");
    }
}

TEST_F(PclDumpTest, EscEndsThePictureButNotItsClosingSequence) {
    Start("ahead key Esc\nahead key Esc\n", false);
    PrintJob job;
    job.dpiIndex = 12;
    job.ejectPage = 1;
    const std::string mono = DumpPclMono(Pc(), state->devices, job, rowLimit);
    EXPECT_EQ(mono.find("\x1B*b"), std::string::npos);
    EXPECT_EQ(mono.substr(mono.size() - 5), "\x1B*rB\x0C");
    const std::string colour = DumpPclColor(Pc(), state->devices, job, rowLimit);
    EXPECT_EQ(colour.substr(colour.size() - 5), "\x1B*rB\x0C");
}

TEST_F(PclDumpTest, DumpToFileTakesTheNextFreeNumber) {
    testsupport::TempDir dir("dump_");
    const fs::path home = fs::current_path();
    fs::current_path(dir.Path());
    testsupport::WriteFileBytes(dir.Path() / "torvik00.prn", "x");
    testsupport::WriteFileBytes(dir.Path() / "torvik01.prn", "x");
    Start("");
    PrinterProfiles& profiles = state->printers;
    profiles.Get(PrinterParameter::PrinterType, 0) = 6;
    profiles.Get(PrinterParameter::DpiIndex, 0) = 9;
    profiles.Get(PrinterParameter::PrintPort, 0) = 3;
    ScreenDump(Pc(), *state, rowLimit, 0, 9);
    fs::current_path(home);
    ASSERT_TRUE(fs::exists(dir.Path() / "torvik02.prn"));
    const std::string bytes = testsupport::ReadFileBytes(dir.Path() / "torvik02.prn");
    const hardcopytest::PclPicture picture = hardcopytest::DecodePcl(bytes, 1);
    EXPECT_TRUE(picture.ok);
    EXPECT_EQ(static_cast<int>(picture.planes[0].size()), rowLimit);
    EXPECT_EQ(headless->Log(), "status Writing to    torvik02.prn\n");
}

// A parallel printer that is not ready gets a 3000 Hz beep of one hundredth at every poll; a key
// ends the dump without output, and a printer that never gets ready is given up all the same.
TEST_F(PclDumpTest, APrinterThatNeverGetsReadyIsGivenUp) {
    for (const bool keyPressed : {true, false}) {
        SCOPED_TRACE(keyPressed);
        Start(keyPressed ? "ahead key x\n" : "", false);
        Pc().ports.SetTarget(platform::Port::Lpt2, "");  // nothing behind LPT2
        state->printers.Get(PrinterParameter::PrintPort, 0) = 1;
        state->printers.Get(PrinterParameter::PrinterType, 0) = 6;
        const std::int64_t before = Pc().clock.Ticks();
        ScreenDump(Pc(), *state, rowLimit, 0, 9);
        const std::string log = headless->Log();
        ASSERT_EQ(log.rfind("status Printing ...\nbeep 3000 1\n", 0), 0U) << log.substr(0, 200);
        const std::string beeps = headless->Beeps();
        const std::size_t count = beeps.size() / std::string("beep 3000 1\n").size();
        std::string expected;
        for (std::size_t i = 0; i < count; ++i) {
            expected += "beep 3000 1\n";
        }
        EXPECT_EQ(beeps, expected);
        if (keyPressed) {
            EXPECT_EQ(count, 1U);  // the key is seen at the first poll
        } else {
            // Polled for half a minute at least, one beep of 1/100 s each, before giving up.
            EXPECT_GE(count, 3000U);
            EXPECT_GE(Pc().clock.Ticks() - before, 30 * 18);
        }
    }
}

// COM1 and COM2 are opened as DOS opens a device; one that cannot be opened gets the long low
// beep and no dump, one that can gets the picture without a beep.
TEST_F(PclDumpTest, ASerialPortThatCannotBeOpenedBeepsLong) {
    testsupport::TempDir dir("dumpcom_");
    Start("");
    PrinterProfiles& profiles = state->printers;
    profiles.Get(PrinterParameter::PrinterType, 1) = 6;
    profiles.Get(PrinterParameter::DpiIndex, 1) = 9;
    profiles.Get(PrinterParameter::PrintPort, 1) = 5;  // COM2
    Pc().ports.SetTarget(platform::Port::Com2, "");    // nothing behind it
    ScreenDump(Pc(), *state, rowLimit, 1, 9);
    EXPECT_EQ(headless->Log(), "status Writing to    COM2\nbeep 3333 10\n");
    Pc().ports.SetTarget(platform::Port::Com2, (dir.Path() / "no" / "such" / "com2").string());
    ScreenDump(Pc(), *state, rowLimit, 1, 9);
    EXPECT_EQ(headless->Beeps(), "beep 3333 10\nbeep 3333 10\n");
    EXPECT_TRUE(fs::is_empty(dir.Path()));

    Pc().ports.SetTarget(platform::Port::Com2, (dir.Path() / "com2").string());
    ScreenDump(Pc(), *state, rowLimit, 1, 9);
    EXPECT_EQ(headless->Beeps(), "beep 3333 10\nbeep 3333 10\n");
    EXPECT_TRUE(hardcopytest::DecodePcl(testsupport::ReadFileBytes(dir.Path() / "com2"), 1).ok);
}

}  // namespace
}  // namespace viewer

namespace viewer {
namespace {

// Reads a dot-matrix stream back: after the start sequence and its line feeds, each band is
// per pass [ESC r c] blanks, the 6-byte header, the columns and CR, then one LF. Returns the
// pixels [pass][row][column] of the printed picture, or an empty result when the stream is
// not in that shape.
std::vector<std::vector<std::vector<bool>>> DecodeDotMatrix(
    const std::string& bytes, int columns, int band, int passes, int left, int& bandCount) {
    const int perColumn = band == 12 ? 3 : 1;
    std::vector<std::vector<std::vector<bool>>> picture(static_cast<std::size_t>(passes));
    std::size_t at = 12;
    while (at < bytes.size() && bytes[at] == '\n') {
        ++at;
    }
    at += 3;  // ESC 3 24
    bandCount = 0;
    while (at + 3 < bytes.size() && bytes[at] != '\n') {
        for (int pass = 0; pass < passes; ++pass) {
            if (passes == 3) {
                at += 3;
            }
            at += static_cast<std::size_t>(left) + 6;
            auto& rows = picture[static_cast<std::size_t>(pass)];
            const std::size_t base = rows.size();
            rows.resize(base + static_cast<std::size_t>(band),
                        std::vector<bool>(static_cast<std::size_t>(columns)));
            for (int c = 0; c < columns; ++c) {
                for (int part = 0; part < perColumn; ++part) {
                    const auto byte = static_cast<unsigned char>(bytes[at++]);
                    const int bits = perColumn == 1 ? 8 : 4;
                    for (int j = 0; j < bits; ++j) {
                        const unsigned bit = perColumn == 1 ? 0x80U >> j : 0x40U >> (2 * j);
                        rows[base + static_cast<std::size_t>(part * 4 + j)]
                            [static_cast<std::size_t>(c)] = (byte & bit) != 0;
                    }
                }
            }
            if (bytes[at++] != '\r') {
                return {};
            }
        }
        if (bytes[at++] != '\n') {
            return {};
        }
        ++bandCount;
    }
    return picture;
}

TEST(DotMatrixDump, EgaPortraitSends42BandsTheLastWithSixEmptyRows) {
    testsupport::HeadlessPc headless("", "ega");
    platform::Pc& pc = *headless.pc;
    pc.SetVideoMode(platform::VideoMode::Graphics);
    auto state = testing::MakeState(pc);
    RedrawPlot(pc, *state);
    // Something in the rows under the limit that must not print.
    pc.video.SetColor(15);
    pc.video.MoveTo(0, 332);
    pc.video.LineTo(639, 332);
    const int limit = state->main.statusLineY - 1;
    ASSERT_EQ(limit, 330);
    PrintJob job;
    job.printLeft = 3;
    job.printTop = 10;
    const std::string bytes = DumpDotMatrix(pc, state->devices, job, limit);
    EXPECT_EQ(bytes.substr(0, 12), std::string("\x1B@\x11\x1B"
                                               "5\0\x1BU\x01\x1B"
                                               "3\x12",
                                               12));
    EXPECT_EQ(bytes.substr(12, 14), std::string(13, '\n') + "\x1B");  // 12 line feeds + 1
    EXPECT_EQ(bytes.substr(bytes.size() - 3), "\n\x1B@");
    int bands = 0;
    const auto picture = DecodeDotMatrix(bytes, 640, 8, 1, 3, bands);
    ASSERT_EQ(picture.size(), 1U);
    EXPECT_EQ(bands, 42);
    int mismatches = 0;
    for (int y = 0; y < 42 * 8; ++y) {
        for (int x = 0; x < 640; ++x) {
            const bool want = y < limit && pc.video.GetPixel(x, y) != 0;
            mismatches +=
                picture[0][static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] != want;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(DotMatrixDump, TwentyFourPinLandscapeInThreeColourPasses) {
    testsupport::HeadlessPc headless("");
    platform::Pc& pc = *headless.pc;
    pc.SetVideoMode(platform::VideoMode::Graphics);
    auto state = testing::MakeState(pc);
    RedrawPlot(pc, *state);
    const int limit = state->main.statusLineY - 1;
    PrintJob job;
    job.printerType = 1;
    job.dpiIndex = 4;
    job.printOrientation = 1;
    job.colorRibbon = 1;
    job.ejectPage = 1;
    const std::string bytes = DumpDotMatrix(pc, state->devices, job, limit);
    EXPECT_EQ(bytes.substr(bytes.size() - 4), "\n\x0C\x1B@");
    int bands = 0;
    const auto picture = DecodeDotMatrix(bytes, limit, 12, 3, 0, bands);
    ASSERT_EQ(picture.size(), 3U);
    EXPECT_EQ(bands, (640 + 11) / 12);
    int mismatches = 0;
    for (int pass = 0; pass < 3; ++pass) {
        for (int x = 0; x < 640; ++x) {
            for (int k = 0; k < limit; ++k) {
                const bool want = (pc.video.GetPixel(x, limit - 1 - k) & (1 << pass)) != 0;
                mismatches += picture[static_cast<std::size_t>(pass)][static_cast<std::size_t>(x)]
                                     [static_cast<std::size_t>(k)] != want;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace viewer

namespace viewer {
namespace {

class InkJetDumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc().SetVideoMode(platform::VideoMode::Graphics);
        state = testing::MakeState(pc());
        RedrawPlot(pc(), *state);
        limit = state->main.statusLineY - 1;
    }
    platform::Pc& pc() { return *headless.pc; }
    testsupport::HeadlessPc headless{""};
    std::unique_ptr<ViewerState> state;
    int limit = 0;
};

TEST_F(InkJetDumpTest, PaintJetRowsFillTenToEightyNineWithWhiteBackground) {
    PrintJob job;
    job.printerType = 5;
    job.printLeft = 25;  // more than ten bytes is cut to ten
    job.printTop = 2;
    const std::string bytes = DumpPaintJet(pc(), state->devices, job, limit);
    EXPECT_EQ(bytes.substr(0, 25), "\x1B*b11Y\n\n\x1B*r3U\x1B*t090R\x1B*r0A");
    std::size_t at = 25;
    int mismatches = 0;
    for (int y = 0; y <= limit; ++y) {
        for (int p = 2; p >= 0; --p) {
            ASSERT_EQ(bytes.substr(at, 6), "\x1B*b90V") << y;
            at += 6;
            const std::string plane = bytes.substr(at, 90);
            at += 90;
            EXPECT_EQ(plane.substr(0, 10), std::string(10, '\xFF'));
            for (int x = 0; x < 640; ++x) {
                const int index = pc().video.GetPixel(x, y) & 7;
                const int all = index == 7 ? 1 : 0;
                const int any = index != 0 ? 1 : 0;
                const int want = (((index >> p) & 1) ^ all) | (1 - any);
                const auto byte =
                    static_cast<unsigned char>(plane[static_cast<std::size_t>(10 + x / 8)]);
                mismatches += static_cast<int>((byte >> (7 - x % 8)) & 1U) != want;
            }
        }
        ASSERT_EQ(bytes.substr(at, 5), "\x1B*b0W");
        at += 5;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(bytes.substr(at), "\n");
}

TEST_F(InkJetDumpTest, ColorJetSendsEveryRowInThreePlanes) {
    PrintJob job;
    job.printerType = 4;
    job.dpiIndex = 7;  // odd: 72 lines per inch
    job.ejectPage = 1;
    const std::string bytes = DumpColorJet(pc(), state->devices, job, limit);
    const std::size_t rowSize = 10 + 3 * 80 + 7;
    ASSERT_EQ(bytes.size(), rowSize * static_cast<std::size_t>(limit + 1) + 8);
    int mismatches = 0;
    for (int y = 0; y <= limit; ++y) {
        const std::string row = bytes.substr(rowSize * static_cast<std::size_t>(y), rowSize);
        ASSERT_EQ(row.substr(0, 10), std::string("\x1B[O\xF5\x00\x80\x1F\x00\x64\x48", 10));
        for (int x = 0; x < 640; ++x) {
            for (int p = 0; p < 3; ++p) {
                const auto byte = static_cast<unsigned char>(
                    row[static_cast<std::size_t>(10 + (2 - p) * 80 + x / 8)]);
                const int want = (pc().video.GetPixel(x, y) >> p) & 1;
                mismatches += static_cast<int>((byte >> (7 - x % 8)) & 1U) != want;
            }
        }
        EXPECT_EQ(row.substr(250), std::string("\r\x1B[U\x01\x00\x00", 7));
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(bytes.substr(bytes.size() - 8), std::string("\r\x1B[U\x01\x00\x0F\x0C", 8));
}

}  // namespace
}  // namespace viewer

namespace viewer {
namespace {

// Counts the non-overlapping occurrences of `part` in `bytes`.
int CountOf(const std::string& bytes, const std::string& part) {
    int n = 0;
    for (std::size_t at = bytes.find(part); at != std::string::npos;
         at = bytes.find(part, at + part.size())) {
        ++n;
    }
    return n;
}

// Esc typed while the picture goes out ends it after the line in hand, and the printer still
// gets the driver's closing sequence: a dot-matrix printer left in graphics mode, or a Paint
// Jet left in raster mode, would print the next job as garbage. The screen is left blank, so
// that no data byte can look like a line header.
TEST(RasterDumpEsc, EveryDriverStillSendsItsClosingSequence) {
    using Driver = std::function<std::string(platform::Pc&, InputDevices&, const PrintJob&, int)>;
    struct Case {
        const char* name;
        Driver dump;
        PrintJob job;
        std::string lineHeader;  // starts each print line (each pass of a band)
        int headersPerLine;
        std::string startTail;  // last bytes before the first line
        std::string lineEnd;    // last bytes of a line
        std::string closing;
    };
    const auto job = [](int type, int dpi, int eject, int ribbon) {
        PrintJob j;
        j.printerType = static_cast<std::int16_t>(type);
        j.dpiIndex = static_cast<std::int16_t>(dpi);
        j.ejectPage = static_cast<std::int16_t>(eject);
        j.colorRibbon = static_cast<std::int16_t>(ribbon);
        j.printTop = 3;
        return j;
    };
    const std::string esc = "\x1B";
    const std::string dotStart = esc + "3\x18";
    // clang-format off
    const Case cases[] = {
        {"EPSON 9-pin",       DumpDotMatrix, job(0, 0, 1, 0), esc + "*\x04", 1, dotStart, "\r\n",
         "\n\x0C" + esc + "@"},
        {"EPSON 24-pin",      DumpDotMatrix, job(1, 4, 0, 0), esc + "*\x21", 1, dotStart, "\r\n",
         "\n" + esc + "@"},
        {"Proprinter 9-pin",  DumpDotMatrix, job(2, 3, 1, 0), esc + "L",      1, dotStart, "\r\n",
         "\n\x0C" + esc + "@"},
        {"Proprinter 24-pin", DumpDotMatrix, job(3, 4, 1, 1), esc + "[g",     3, dotStart, "\r\n",
         "\n\x0C" + esc + "@"},
        {"Paint Jet",         DumpPaintJet,  job(5, 8, 1, 0), esc + "*b0W",   1, esc + "*r0A",
         esc + "*b0W", "\n\x0C"},
        {"Paint Jet no eject", DumpPaintJet, job(5, 8, 0, 0), esc + "*b0W",   1, esc + "*r0A",
         esc + "*b0W", "\n"},
        {"Color Jetprinter",  DumpColorJet,  job(4, 6, 1, 0), esc + "[O",     1, "",
         std::string("\r\x1B[U\x01\x00\x00", 7), std::string("\r\x1B[U\x01\x00\x0F\x0C", 8)},
    };
    // clang-format on
    // Esc at the first look at the keyboard, and Esc after one line (the "a" is taken and
    // ignored).
    const std::pair<const char*, int> scripts[] = {{"ahead key Esc\n", 0},
                                                   {"ahead key a\nahead key Esc\n", 1}};
    for (const Case& c : cases) {
        for (const auto& [script, lines] : scripts) {
            SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(lines) + " lines");
            testsupport::HeadlessPc headless(script);
            headless.pc->SetVideoMode(platform::VideoMode::Graphics);
            InputDevices devices;
            const std::string bytes = c.dump(*headless.pc, devices, c.job, 460);
            EXPECT_EQ(CountOf(bytes, c.lineHeader), lines * c.headersPerLine);
            const std::string tail = (lines == 0 ? c.startTail : c.lineEnd) + c.closing;
            ASSERT_GE(bytes.size(), tail.size());
            EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);
        }
    }
}

}  // namespace
}  // namespace viewer
