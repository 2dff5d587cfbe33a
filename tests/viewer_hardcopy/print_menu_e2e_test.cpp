// SPDX-License-Identifier: GPL-3.0-or-later
// torvik run headless on the bundled example: the Print menu's plot outputs write their files
// into the current folder, the real interpreters render them, and the files match the reviewed
// goldens of the example plot.

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render.h"
#include "tests/support/golden.h"
#include "tests/support/run_configuration.h"
#include "tests/viewer_hardcopy/interpreters.h"
#include "tests/viewer_hardcopy/marker_probe.h"
#include "tests/viewer_hardcopy/pcl_decoder.h"

namespace {

namespace fs = std::filesystem;

// `env` holds extra VAR=value words for the run, such as the files behind the printer ports.
fs::path RunTorvik(const std::string& name,
                   const std::string& script,
                   int& status,
                   const std::string& env = "") {
    const fs::path dir = fs::path(TEST_BINARY_DIR) / "viewer_hardcopy_e2e" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(fs::path(EXAMPLES_DIR) / "plotinfo", dir / "plotinfo");
    fs::copy_file(fs::path(EXAMPLES_DIR) / "plotinfo.bin", dir / "plotinfo.bin");
    testsupport::WriteFileBytes(dir / "script", script);
    const std::string command = "cd '" + dir.string() + "' && TORVIK_CONFIG='" +
                                testsupport::RunConfigurationPath(name) + "' " + env +
                                " VPC_BACKEND=headless VPC_SCRIPT=script VPC_LOG=beeps.log "
                                "VPC_TIME=2024-01-01T12:00:00 '" TORVIK_BIN
                                "' plotinfo >stdout.txt 2>stderr.txt";
    const int raw = std::system(command.c_str());
    status = raw >= 0 ? (raw >> 8) & 0xFF : -1;
    return dir;
}

// One Bragg marker as a page draws it: a stroke down from (x, y) by `drop`, in the page's own
// units (points for EPS, plotter units for HP-GL).
struct PageMarker {
    double x = 0.0;
    double y = 0.0;
    double drop = 0.0;
};

// A number alone in `text`, blanks around it allowed.
bool ParseNumber(const std::string& text, double& value) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    if (first == std::string::npos) {
        return false;
    }
    const char* end = text.data() + last + 1;
    const auto [ptr, ec] = std::from_chars(text.data() + first, end, value);
    return ec == std::errc() && ptr == end;
}

// The markers of the EPS page: the lines between the last line width set before the drawing's
// "grestore" and that "grestore", which must all be "x y mv", "0.00 dy rln", "stroke".
std::vector<PageMarker> EpsMarkers(const std::string& page) {
    const std::size_t end = page.find("\r\ngrestore\r\n/Helvetica findfont\r\n");
    const std::size_t width = page.rfind(" setlinewidth\r\n", end);
    if (end == std::string::npos || width == std::string::npos) {
        ADD_FAILURE() << "no line width before the drawing's grestore";
        return {};
    }
    const std::size_t begin = width + std::string(" setlinewidth\r\n").size();
    std::istringstream in(page.substr(begin, end - begin));
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    std::vector<PageMarker> markers;
    for (std::size_t i = 0; i + 7 <= words.size(); i += 7) {
        PageMarker m;
        double across = 1.0;
        if (!ParseNumber(words[i], m.x) || !ParseNumber(words[i + 1], m.y) ||
            words[i + 2] != "mv" || !ParseNumber(words[i + 3], across) || across != 0.0 ||
            !ParseNumber(words[i + 4], m.drop) || words[i + 5] != "rln" ||
            words[i + 6] != "stroke") {
            ADD_FAILURE() << "not a marker at word " << i << ": " << words[i] << " ...";
            return markers;
        }
        m.drop = -m.drop;
        markers.push_back(m);
    }
    EXPECT_EQ(words.size() % 7, 0U) << "a marker cut short";
    return markers;
}

// The point of an HP-GL command "NAx,y" with the two letters `name`.
bool ReadPoint(const std::string& command, const char* name, double& x, double& y) {
    const std::size_t comma = command.find(',');
    return command.compare(0, 2, name) == 0 && comma != std::string::npos &&
           ParseNumber(command.substr(2, comma - 2), x) &&
           ParseNumber(command.substr(comma + 1), y);
}

// The markers of the HP-GL plot: after the last pen 1 selection, pairs "PU x,y;PD x,y';" and
// nothing else.
std::vector<PageMarker> HpglMarkers(const std::string& plot) {
    const std::size_t pen = plot.rfind("SP1;");
    if (pen == std::string::npos) {
        ADD_FAILURE() << "no pen 1 for the markers";
        return {};
    }
    std::istringstream in(plot.substr(pen + 4));
    std::vector<PageMarker> markers;
    for (std::string up, down; std::getline(in, up, ';');) {
        PageMarker m;
        double x = 0.0;
        double y = 0.0;
        if (!std::getline(in, down, ';') || !ReadPoint(up, "PU", m.x, m.y) ||
            !ReadPoint(down, "PD", x, y) || x != m.x) {
            ADD_FAILURE() << "not a marker: " << up << ";" << down << ";";
            return markers;
        }
        m.drop = m.y - y;
        markers.push_back(m);
    }
    return markers;
}

// A reflection of the example and where its marker belongs on each page.
struct ExpectedMarker {
    const char* reflection;
    int count;  // markers at that place: the two reflections at 94.950 share it
    double epsX, epsY, epsDrop;
    double hpglX, hpglY, hpglDrop;
};

// The example's pattern, 4000 points 0.03 degrees apart from 10, puts the window at 10 to
// 129.97 degrees. Worked out from the default profiles, with the markers at the top:
// - EPS, frame xa = 106 to xb = 754, yb = 506.8, c = 12: x = 106 + (2-theta - 10) / 119.97 *
//   648; marker rows of m = 0.6c = 7.2, phase 1 from yb - 0.2m = 505.36, phase 2 a row below
//   at 498.16; K-alpha1 down by 0.75m = 5.4, K-alpha2 by 0.5m = 3.6.
// - HP-GL, frame x1 = 900 to x2 = 10100, y2 = 6928, c = 3: x = NINT(900 + (2-theta - 10) /
//   119.97 * 9200); phase 1 from INT(y2 - 8c) = 6904, phase 2 from 6904 - 40c = 6784;
//   K-alpha1 down by 30c = 90, K-alpha2 by 20c = 60.
// clang-format off
const ExpectedMarker kExpectedMarkers[] = {
    {"Si (111) K-alpha1 at 28.442",           1, 205.61, 505.36, 5.4, 2314, 6904, 90},
    {"Si (111) K-alpha2 at 28.514",           1, 206.00, 505.36, 3.6, 2320, 6904, 60},
    {"MgO (111) K-alpha1 at 36.937",          1, 251.50, 498.16, 5.4, 2966, 6784, 90},
    {"Si (333) and (511) K-alpha1 at 94.950", 2, 564.85, 505.36, 5.4, 7414, 6904, 90},
    {"MgO (422) K-alpha2 at 127.852",         1, 742.56, 498.16, 3.6, 9938, 6784, 60},
};
// clang-format on

// The example has 22 reflections of Si and 18 of MgO, half of each K-alpha2 lines; `tolerance`
// is 0.1 mm in the page's units.
void ExpectExampleMarkers(const std::vector<PageMarker>& markers,
                          bool isEps,
                          double tolerance,
                          double longDrop,
                          double shortDrop) {
    EXPECT_EQ(markers.size(), 40U);
    int longOnes = 0;
    int shortOnes = 0;
    for (const PageMarker& m : markers) {
        longOnes += std::abs(m.drop - longDrop) < 0.01 ? 1 : 0;
        shortOnes += std::abs(m.drop - shortDrop) < 0.01 ? 1 : 0;
    }
    EXPECT_EQ(longOnes, 20);
    EXPECT_EQ(shortOnes, 20);
    for (const ExpectedMarker& e : kExpectedMarkers) {
        SCOPED_TRACE(e.reflection);
        const double x = isEps ? e.epsX : e.hpglX;
        const double y = isEps ? e.epsY : e.hpglY;
        const double drop = isEps ? e.epsDrop : e.hpglDrop;
        int found = 0;
        double nearest = 1e9;
        for (const PageMarker& m : markers) {
            if (std::abs(m.y - y) < 0.01 && std::abs(m.drop - drop) < 0.01) {
                found += std::abs(m.x - x) <= tolerance ? 1 : 0;
                nearest = std::abs(m.x - x) < std::abs(nearest - x) ? m.x : nearest;
            }
        }
        EXPECT_EQ(found, e.count) << std::fixed << std::setprecision(2) << "expected at x " << x
                                  << ", the nearest in that row at " << nearest;
    }
}

TEST(PrintMenu, PScriptWritesTheExamplePlotAsEps) {
    int status = -1;
    // "p" opens the Print menu, "p" again chooses PScript, Enter on Start writes the page.
    const fs::path dir =
        RunTorvik("pscript", "wait 60\nkey p\nkey p\nkey Enter\nwait 2\nkey Esc\nkey y\n", status);
    ASSERT_EQ(status, 0) << testsupport::ReadFileBytes(dir / "stderr.txt");
    ASSERT_TRUE(fs::exists(dir / "torvik00.ps"));
    const std::string page = testsupport::ReadFileBytes(dir / "torvik00.ps");
    const hardcopytest::Rendering r = hardcopytest::RenderEps(page, dir, 100);
    EXPECT_TRUE(r.ok) << r.messages;
    testsupport::ExpectMatchesGolden("viewer_hardcopy/golden/plotinfo.eps", page);

    // What is right in it, worked out from the default landscape profile (9.0 x 5.9 inches,
    // margins 0, characters of 12 points): the drawing 30..758 x 30..534.8, the frame
    // 106..754 x 82..506.8, the title centred at (394, 506.8 + 0.7 * 12), the intensity
    // caption at ((82 + 506.8) / 2, -(30 + 2 * 12)) once turned.
    const auto has = [&page](const std::string& lines) {
        return page.find(lines) != std::string::npos;
    };
    EXPECT_TRUE(has("\r\n%%BoundingBox:   30   30  534  758\r\n"));
    EXPECT_TRUE(has("\r\nlandscape\r\n"));
    EXPECT_TRUE(
        has("\r\n106.00  82.00 mv\r\n754.00  82.00 ln\r\n754.00 506.80 ln\r\n"
            "106.00 506.80 ln\r\n"));
    std::string title = testsupport::ReadFileBytes(fs::path(EXAMPLES_DIR) / "plotinfo");
    title = title.substr(0, title.find_last_not_of(" \r\n", title.find('\n')) + 1);
    std::string escaped;
    for (const char ch : title) {
        escaped += ch == '(' || ch == ')' ? std::string("\\") + ch : std::string(1, ch);
    }
    EXPECT_TRUE(has("\r\n394.00 515.20 mv\r\n(" + escaped + ") center show\r\n")) << escaped;
    EXPECT_TRUE(has("\r\n  294.40   -54.00 mv\r\n(Intensity [cps]) center show\r\n"));
    // Ghostscript's page at 100 dpi, cropped to the box from (30, 30) up to (534, 758) and
    // turned: the frame's sides at x (564 - 506.8 - 30) and (564 - 82 - 30) points, y
    // (758 - 754) and (758 - 106) points from the top, times 100 / 72.
    const hardcopytest::InkFrame frame = hardcopytest::FindInkFrame(r.image);
    EXPECT_NEAR(frame.left, 37.8, 2.0);
    EXPECT_NEAR(frame.right, 627.8, 2.0);
    EXPECT_NEAR(frame.top, 5.6, 2.0);
    EXPECT_NEAR(frame.bottom, 905.6, 2.0);
    // The Bragg markers, 0.1 mm being 72 / 254 points.
    ExpectExampleMarkers(EpsMarkers(page), true, 72.0 / 254.0, 5.4, 3.6);
}

}  // namespace

namespace {

TEST(PrintMenu, HpglWritesTheExamplePlotForAPlotter) {
    int status = -1;
    const fs::path dir =
        RunTorvik("hpgl", "wait 60\nkey p\nkey h\nkey Enter\nwait 2\nkey Esc\nkey y\n", status);
    ASSERT_EQ(status, 0) << testsupport::ReadFileBytes(dir / "stderr.txt");
    ASSERT_TRUE(fs::exists(dir / "torvik00.hgl"));
    const std::string plot = testsupport::ReadFileBytes(dir / "torvik00.hgl");
    const hardcopytest::Rendering r = hardcopytest::RenderHpgl(plot, dir);
    EXPECT_TRUE(r.ok) << r.messages;
    testsupport::ExpectMatchesGolden("viewer_hardcopy/golden/plotinfo.hgl", plot);

    // What is right in it, worked out from the default plotter profile (23 x 16 cm, margins 0,
    // characters c = 3 mm), in plotter units of 1/400 cm: the frame from x1 = 300c = 900,
    // y1 = 176c = 528 to x2 = x1 + 9200, y2 = y1 + 6400; the captions and the title placed
    // from them.
    const auto has = [&plot](const std::string& commands) {
        return plot.find(commands) != std::string::npos;
    };
    EXPECT_TRUE(has("PU  900,  528;EA10100, 6928;"));
    EXPECT_TRUE(has("DI0,1;PU  204, 3053;LBINTENSITY\x03;DI1,0;"));  // (x1 - 232c, 3728 - 225c)
    EXPECT_TRUE(has("PU 4825,   48;LB2-THETA\x03;"));                // (5500 - 225c, y1 - 160c)
    // The title of 66 characters, centred at 5500 - 50c * 66 / 2, above the frame by 40c.
    EXPECT_TRUE(
        has("PU  550, 7048;LBSi + MgO (periclase), Cu Ka, simulated 2-phase Rietveld "
            "refinement\x03;"));
    // hp2xx's picture: the frame keeps the axes' proportions, 9200 by 6400.
    const hardcopytest::InkFrame frame = hardcopytest::FindInkFrame(r.image);
    ASSERT_GT(frame.bottom, frame.top);
    const double ratio = static_cast<double>(frame.right - frame.left) / (frame.bottom - frame.top);
    EXPECT_NEAR(ratio > 1.0 ? ratio : 1.0 / ratio, 9200.0 / 6400.0, 0.03)
        << frame.left << " " << frame.right << " " << frame.top << " " << frame.bottom;
    // The Bragg markers, 0.1 mm being 4 plotter units.
    ExpectExampleMarkers(HpglMarkers(plot), false, 4.0, 90.0, 60.0);
}

}  // namespace

namespace {

TEST(PrintMenu, ProfileASetUpAsPclDumpsTheScreenIntoAFile) {
    int status = -1;
    // Config: PCL mono as the type, the output stepped from LPT1 to FILE; Esc brings the Print
    // menu back with printA chosen; "a" dumps.
    std::string script = "wait 60\nkey p\nkey c\n";
    for (int k = 0; k < 6; ++k) {
        script += "key Down\n";
    }
    // The highlight keeps its row across: up from row 6 to "Output file :".
    script += "key Enter\nkey Right\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\n";
    script += "key Enter\nkey Enter\nkey Enter\nkey Esc\n";
    // The snap shows the screen as the Print menu waits, the picture the dump reads.
    script += "snap dump.png\nkey a\nkey Esc\nkey y\n";
    const fs::path dir = RunTorvik("dump", script, status);
    ASSERT_EQ(status, 0) << testsupport::ReadFileBytes(dir / "stderr.txt");
    ASSERT_TRUE(fs::exists(dir / "torvik00.prn"));
    const hardcopytest::PclPicture picture =
        hardcopytest::DecodePcl(testsupport::ReadFileBytes(dir / "torvik00.prn"), 1);
    ASSERT_TRUE(picture.ok);
    platform::RgbImage screen;
    std::string error;
    ASSERT_TRUE(platform::ReadPng((dir / "dump.png").string(), screen, error)) << error;
    // The background is the screen's commonest colour.
    std::map<std::uint32_t, int> counts;
    const auto rgbAt = [&screen](int x, int y) {
        const auto i = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(screen.width) +
                            static_cast<std::size_t>(x));
        return (std::uint32_t{screen.rgb[i]} << 16) | (std::uint32_t{screen.rgb[i + 1]} << 8) |
               screen.rgb[i + 2];
    };
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            ++counts[rgbAt(x, y)];
        }
    }
    std::uint32_t background = 0;
    int most = 0;
    for (const auto& [rgb, n] : counts) {
        if (n > most) {
            most = n;
            background = rgb;
        }
    }
    const auto& rows = picture.planes[0];
    ASSERT_EQ(static_cast<int>(rows.size()), 480 - 19 - 1);  // above the status line
    int mismatches = 0;
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (int x = 0; x < screen.width; ++x) {
            const bool printed = rows[y][static_cast<std::size_t>(x)];
            mismatches += printed != (rgbAt(x, static_cast<int>(y)) != background) ? 1 : 0;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace

namespace {

// Config from the Print menu, the other profile shown, Esc: the menu is back with that
// profile's item chosen, so a bare Enter dumps with it. Profile A prints Portrait on LPT1,
// profile B (shown as LPT2) Landscape; the dot-matrix header's column count tells the two
// pictures apart: 640 screen columns across in Portrait, 460 rows across in Landscape.
TEST(PrintMenu, EnterAfterTheSetUpPrintsWithTheProfileShownLast) {
    int status = -1;
    std::string script = "wait 60\n";
    // To B and out with Esc, Enter; then Config again (it opens on B) back to A, Esc, Enter.
    script += "key p\nkey c\nkey Right\nkey Enter\nkey Esc\nkey Enter\n";
    script += "key p\nkey c\nkey Enter\nkey Esc\nkey Enter\n";
    script += "key Esc\nkey y\n";
    const fs::path dir =
        RunTorvik("profiles", script, status, "VPC_LPT1=lpt1.prn VPC_LPT2=lpt2.prn");
    ASSERT_EQ(status, 0) << testsupport::ReadFileBytes(dir / "stderr.txt");
    const std::string reset = "\x1B@\x11";
    const std::string portrait = "\x1B*\x04\x80\x02";
    const std::string landscape = "\x1B*\x04\xCC\x01";
    const std::string a = testsupport::ReadFileBytes(dir / "lpt1.prn");
    const std::string b = testsupport::ReadFileBytes(dir / "lpt2.prn");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(a.rfind(reset, 0), 0U);
    EXPECT_EQ(b.rfind(reset, 0), 0U);
    EXPECT_EQ(a.find(reset, 1), std::string::npos) << "one dump on LPT1";
    EXPECT_EQ(b.find(reset, 1), std::string::npos) << "one dump on LPT2";
    EXPECT_NE(a.find(portrait), std::string::npos);
    EXPECT_EQ(a.find(landscape), std::string::npos);
    EXPECT_NE(b.find(landscape), std::string::npos);
    EXPECT_EQ(b.find(portrait), std::string::npos);
}

}  // namespace
