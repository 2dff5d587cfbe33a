// SPDX-License-Identifier: GPL-3.0-or-later
// Every reader on damaged images: cut at every line (every byte of the binary files), random
// bytes, absurd counts, a 10 000-character line. Each must return a status and leave counts
// inside the capacities; the sanitizer build catches any read out of bounds.

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/viewer_input/bruker_raw_images.h"
#include "tests/viewer_input/reader_test_support.h"
#include "viewer/input/bruker_raw_reader.h"
#include "viewer/input/column_reader.h"
#include "viewer/input/fullprof_reader.h"
#include "viewer/input/gsas_raw_reader.h"
#include "viewer/input/gsas_reader.h"
#include "viewer/input/pdcif_reader.h"
#include "viewer/input/raw_data_reader.h"
#include "viewer/input/riet7_plot_reader.h"
#include "viewer/input/sr4_reader.h"
#include "viewer/input/xrdml_reader.h"
#include "viewer/input/xy_reader.h"

namespace viewer {
namespace {

using testing::Fixture;
using testing::Reading;
using ReaderCall = std::function<fixedio::ReadStatus(std::string_view, Reading&)>;

// One entry per reader variant. The name is used in SCOPED_TRACE, `good` is an image that must
// read without error, and `read` wraps the reader call with its options. `isBinary` makes the cut
// test cut at every byte instead of only at each newline.
struct Reader {
    const char* name;
    std::string good;
    ReaderCall read;
    bool isBinary = false;
};

// Returns the text up to and including the count-th newline by moving past one newline per pass.
// For example, a count of 2 on "a\nb\nc" gives "a\nb\n".
std::string FirstLines(const std::string& text, int count) {
    std::size_t end = 0;
    for (int n = 0; n < count; ++n) {
        end = text.find('\n', end) + 1;
    }
    return text.substr(0, end);
}

// Fixtures used by more than one entry are read once here. Several good images are shortened to
// 2000 or 3000 bytes, or to 20 or 30 lines. The cut test runs the reader once per newline, or once
// per byte for binary images, so the image length sets the number of runs.
std::vector<Reader> Readers() {
    const std::string sr4Plot = Fixture("generated/sr4f.plt");
    const std::string gsasRefl = Fixture("generated/x.r01");
    const std::string uxd = Fixture("real/BT86_.UXD");
    const std::string xrdml = Fixture("real/empyrean.xrdml");
    return {
        {"raw x", "   10.00    0.02   10.40\n      1       2       3\n    4 5\n",
         [](std::string_view image, Reading& r) {
             return r.Run(ReadRawPattern, testing::Image(image, 'x'), 2);
         }},
        {"raw n", Fixture("real/PBSO4_CWN_noBANK_DBWS_neutron.dat").substr(0, 2000),
         [](std::string_view image, Reading& r) {
             return r.Run(ReadRawPattern, testing::Image(image, 'n'), 1);
         }},
        {"xy", "# t\n10 1 1\n10.5 2 1\n11 3 1\n",
         [](std::string_view image, Reading& r) {
             return r.Run(ReadXyPattern, testing::Image(image), 3);
         }},
        {"named columns", FirstLines(Fixture("columns/refined.csv"), 20),
         [](std::string_view image, Reading& r) {
             return r.Run(ReadNamedColumnFile, testing::Image(image, 'o'));
         }},
        {"named columns as text columns", FirstLines(Fixture("columns/refined.dat"), 30),
         [](std::string_view image, Reading& r) {
             return r.Run(ReadXyPattern, testing::Image(image, 'c'), 2);
         }},
        {"riet7", Fixture("generated/riet7.plt"),
         [](std::string_view image, Reading& r) {
             return r.Run(ReadRiet7PlotFile, testing::Image(image));
         }},
        {"sr4 data", Fixture("generated/sr4v.dat"),
         [](std::string_view image, Reading& r) {
             return r.Run(ReadSr4Files, testing::Image(image, 'v', std::nullopt));
         }},
        {"sr4 plot", sr4Plot,
         [](std::string_view image, Reading& r) {
             // The data file is read once, on the first call, and stays whole. Only the plot image
             // given by the test is damaged.
             static const std::string data = Fixture("generated/sr4f.dat");
             return r.Run(ReadSr4Files, testing::Image(data, 'f', image));
         }},
        {"gsas plot", Fixture("generated/x.p01"),
         [gsasRefl](std::string_view image, Reading& r) {
             // `gsasRefl` is captured by value, so the whole reflection file outlives `Readers()`.
             // Only the plot image is cut or spoilt.
             return r.Run(ReadGsasFiles, testing::Image(image, 'g', gsasRefl));
         },
         true},
        {"gsas reflections", gsasRefl,
         [](std::string_view image, Reading& r) {
             // Mirror of the gsas plot entry: the plot fixture stays whole and the reflection
             // image is the one damaged.
             static const std::string plot = Fixture("generated/x.p01");
             return r.Run(ReadGsasFiles, testing::Image(plot, 'g', image));
         },
         true},
        {"fullprof fixed", Fixture("real/FullProf620_pbso4_D1A_2019-10-22.prf"),
         [](std::string_view image, Reading& r) {
             return r.Run(ReadFullProfFile, testing::Image(image));
         }},
        {"fullprof columns", Fixture("generated/columns.prf"),
         [](std::string_view image, Reading& r) {
             return r.Run(ReadFullProfFile, testing::Image(image));
         }},
        {"gsas raw std", Fixture("real/garnet.raw").substr(0, 3000),
         [](std::string_view image, Reading& r) {
             return r.Run(ReadGsasRawFile, testing::Image(image, 'e'));
         }},
        {"gsas raw esd", Fixture("real/LaMnO3_50k.gsas").substr(0, 3000),
         [](std::string_view image, Reading& r) {
             return r.Run(ReadGsasRawFile, testing::Image(image, 'e'));
         }},
        {"gsas raw fxye",
         "t\nBANK 1 4 4 CONS 500 10 0 0 FXYE\n500 1 1\n510 2 1\n520 3 1\n530 4 1\n"
         "BANK 2 1 1 CONS 500 10 0 0 FXY\n500 1\n",
         [](std::string_view image, Reading& r) {
             return r.Run(ReadGsasRawFile, testing::Image(image, 'e'));
          }},
        {"bruker raw 3", Fixture("real/format1.raw"),
         [](std::string_view image, Reading& r) {
             return r.Run(ReadBrukerRawFile, testing::Image(image, 'b'));
         },
         true},
        {"bruker raw 2", testing::RawV2({{10.0F, 0.5F, {1, 2, 3}}, {20.0F, 1.0F, {4, 5}}}, 52),
         [](std::string_view image, Reading& r) {
             return r.Run(ReadBrukerRawFile, testing::Image(image, 'b'), 2);
         },
         true},
        {"bruker raw 1",
         testing::RawV1({{10.0F, 0.5F, {1, 2, 3}}, {20.0F, 1.0F, {4, 5}}}, 1.54F, 1.544F, true),
         [](std::string_view image, Reading& r) {
             return r.Run(ReadBrukerRawFile, testing::Image(image, 'b'));
         },
         true},
        {"uxd", uxd.substr(0, uxd.find('\n', 2000) + 1) + "_2THETA=50\n_COUNTS\n1 2 3\n",
         [](std::string_view image, Reading& r) {
             // The image is the fixture cut after the first newline past byte 2000. A second range
             // with three counts is then appended to it.
             return r.Run(ReadUxdFile, testing::Image(image, 'u'), 3);
         }},
        {"xrdml", xrdml,
         [](std::string_view image, Reading& r) {
             return r.Run(ReadXrdmlFile, testing::Image(image, 'm'));
         }},
        {"pdcif", Fixture("pdcif/two_phases.cif"),
         [](std::string_view image, Reading& r) {
             return r.Run(ReadPdCifFile, testing::Image(image, 'i'));
         }},
    };
}

// Bounds every reader must keep, whatever status it returned. `plotCount` may be -1 after a
// refused read. `lastPoint` and each plot's last point are 0-based indices, so they must stay
// below `kMaxPatternPoints`. Plots are indexed from 1 to `kMaxRawPlots`.
void ExpectSane(const Reading& r) {
    const ViewerState& s = *r.state;
    EXPECT_GE(s.main.plotCount, -1);
    EXPECT_LE(s.main.plotCount, kMaxRawPlots);
    EXPECT_GE(s.scan.lastPoint, 0);
    EXPECT_LT(s.scan.lastPoint, kMaxPatternPoints);
    EXPECT_GE(s.reflections.phaseCount, 0);
    EXPECT_LE(s.reflections.phaseCount, kMaxPhases);
    EXPECT_LE(r.reflectionCount, kMaxReflections);
    EXPECT_LE(s.reflections.TotalCount(), kMaxReflections);
    for (int k = 1; k <= kMaxRawPlots; ++k) {
        EXPECT_GE(s.plots.PlotLastPoint(k), 0);
        EXPECT_LT(s.plots.PlotLastPoint(k), kMaxPatternPoints);
    }
    // A positive step is required only when the read succeeded and left `plotCount` at 0. A failed
    // read may leave any step behind.
    if (r.status.IsOk() && s.main.plotCount == 0) {
        EXPECT_GT(s.scan.stepWidth, 0.0F);
    }
}

// The whole good image must read first, and ASSERT stops the test on the first reader that fails.
// For text readers, a cut is taken at the offset of each '\n', so `substr(0, n)` drops that
// newline and everything after it. Binary readers are cut at every length from 0 to `size - 1`.
TEST(DamagedFiles, GoodFilesReadAndEveryCutGivesAStatus) {
    for (const Reader& reader : Readers()) {
        SCOPED_TRACE(reader.name);
        Reading whole;
        whole.status = reader.read(reader.good, whole);
        ASSERT_TRUE(whole.status.IsOk()) << whole.status.detail;
        std::vector<std::size_t> cuts;
        for (std::size_t n = 0; n < reader.good.size(); ++n) {
            if (reader.isBinary || reader.good[n] == '\n') {
                cuts.push_back(n);
            }
        }
        for (const std::size_t n : cuts) {
            Reading r;
            r.status = reader.read(std::string_view(reader.good).substr(0, n), r);
            ExpectSane(r);
            // `HasFailure` stays true for the rest of the test once any check fails. FAIL
            // therefore ends the test at the first cut that broke a bound and names its offset;
            // otherwise every later cut would report too.
            if (::testing::Test::HasFailure()) {
                FAIL() << "cut at " << n;
            }
        }
    }
}

TEST(DamagedFiles, RandomBytesLongLinesAndAbsurdCounts) {
    // The fixed seed gives the same spoilt images on every run, so a failure can be repeated.
    std::mt19937 random(20240611);
    for (const Reader& reader : Readers()) {
        SCOPED_TRACE(reader.name);
        // Fixed images: a line of 10000 digits before the good file, a line of 10000 spaces after
        // it, three letters of no format, and an empty image.
        std::vector<std::string> images = {
            std::string(10000, '9') + "\n" + reader.good,
            reader.good + std::string(10000, ' ') + "x\n",
            "abc",
            "",
        };
        for (int trial = 0; trial < 30; ++trial) {
            std::string image = reader.good;
            // Each of the 30 trials overwrites 8 bytes, at random positions, with random values
            // from 0 to 255. A position may be hit twice.
            for (int n = 0; n < 8; ++n) {
                image[random() % image.size()] = static_cast<char>(random() % 256);
            }
            images.push_back(image);
        }
        // Counts and grids made absurd: every run of digits replaced by a huge one.
        std::string absurd = reader.good;
        // Every 37th byte that is a digit starts a five-byte overwrite with "99999". For example,
        // "10.00" there becomes "99999". The `i + 5 < size` bound keeps each replace inside the
        // string, and the replace may also swallow separators.
        for (std::size_t i = 0; i + 5 < absurd.size(); i += 37) {
            if (absurd[i] >= '0' && absurd[i] <= '9') {
                absurd.replace(i, 5, "99999");
            }
        }
        images.push_back(absurd);
        for (const std::string& image : images) {
            Reading r;
            r.status = reader.read(image, r);
            ExpectSane(r);
            if (::testing::Test::HasFailure()) {
                FAIL() << "image of " << image.size() << " bytes";
            }
        }
    }
}

int LineOf(std::string_view text, std::size_t offset) {
    return 1 + static_cast<int>(
                   std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
}

// A column file whose header names its columns: cut or spoilt by a junk byte at each tenth of
// its length, a row with a value missing, rows with too few columns. A damaged line is named.
TEST(DamagedFiles, NamedColumnsCutJunkMissingValuesAndLostColumns) {
    const std::string good = Fixture("columns/refined.csv");
    const auto read = [](std::string_view image, Reading& r) {
        return r.Run(ReadNamedColumnFile, testing::Image(image, 'o'));
    };
    for (int tenth = 1; tenth < 10; ++tenth) {
        // For example, a 1000-byte file with `tenth` 3 gives `at` 300. The same offset is used for
        // the cut and for the junk byte.
        const std::size_t at = good.size() * static_cast<std::size_t>(tenth) / 10;
        SCOPED_TRACE(at);
        const std::string cut = good.substr(0, at);
        Reading r;
        r.status = read(cut, r);
        ExpectSane(r);
        if (r.status.IsOk()) {  // cut after a whole line or a whole last item
            EXPECT_EQ(r.state->scan.lastPoint, LineOf(cut, cut.size() - 1) - 2);
        } else {
            EXPECT_EQ(r.status.code, fixedio::ReadCode::BadField);
            EXPECT_EQ(r.status.line, LineOf(cut, cut.size() - 1));
        }
        // The junk includes NUL, a high byte, a letter and the comma separator. The reader may
        // accept some of these, so code and line are checked only when it refuses the file.
        for (const char junk : {'\0', '\x01', '\xff', 'x', ','}) {
            std::string spoilt = good;
            spoilt[at] = junk;
            Reading j;
            j.status = read(spoilt, j);
            ExpectSane(j);
            if (!j.status.IsOk()) {
                EXPECT_EQ(j.status.code, fixedio::ReadCode::BadField);
                EXPECT_EQ(j.status.line, LineOf(spoilt, at));
            }
        }
    }
    // Line 30 without its observed value (two separators in a row count as one).
    std::string missing = good;
    const std::size_t line30 = [&good] {
        std::size_t start = 0;
        for (int n = 1; n < 30; ++n) {
            start = good.find('\n', start) + 1;
        }
        return start;
    }();
    const std::size_t obs = good.find(',', line30) + 1;
    missing.erase(obs, good.find(',', obs) - obs);
    Reading m;
    m.status = read(missing, m);
    EXPECT_EQ(m.status.code, fixedio::ReadCode::BadField);
    EXPECT_EQ(m.status.line, 30);
    EXPECT_EQ(m.state->main.plotCount, kNothingLoaded);
    // Every row cut to its first three columns while the header names six.
    std::string narrow;
    std::size_t start = 0;
    for (int lineNo = 1; start < good.size(); ++lineNo) {
        const std::size_t end = good.find('\n', start);
        std::string row = good.substr(start, end - start);
        if (lineNo > 1) {
            // Three nested finds locate the first, second and third commas. The row is cut just
            // before the third comma, keeping three items. The header row is kept whole.
            row = row.substr(0, row.find(',', row.find(',', row.find(',') + 1) + 1));
        }
        narrow += row + "\n";
        start = end + 1;
    }
    Reading n;
    n.status = read(narrow, n);
    EXPECT_EQ(n.status.code, fixedio::ReadCode::BadField);
    EXPECT_EQ(n.status.line, 2);
    EXPECT_EQ(n.status.detail, "a data line holds 3 items where the header names 6");
}

// The archived powder CIF file (100 KB), damaged as a transfer or an editor would: cut at each
// tenth, a junk byte in the pattern, absurd counts, its pattern loop or its grid taken out. The
// file declares its number of points, so even a cut between two rows is seen.
TEST(DamagedFiles, PowderCifCutJunkAbsurdOrWithoutItsPatternIsRefused) {
    const std::string good = Fixture("real/COD_1517474.cif");
    // Removes the text from the first `from` up to, but not including, the first `to` after it.
    const auto without = [](const std::string& image, std::string_view from, std::string_view to) {
        const std::size_t start = image.find(from);
        const std::size_t end = image.find(to, start);
        return image.substr(0, start) + image.substr(end);
    };
    // Replaces the first occurrence of `what` in a copy of the good file.
    const auto replaced = [&good](std::string_view what, std::string_view by) {
        std::string image = good;
        return image.replace(image.find(what), what.size(), by);
    };
    std::vector<std::pair<std::string, std::string>> images;
    for (int tenth = 1; tenth <= 9; ++tenth) {
        images.emplace_back("cut at " + std::to_string(tenth) + "/10",
                            good.substr(0, good.size() * static_cast<std::size_t>(tenth) / 10));
    }
    std::string junk = good;
    // A control byte is inserted three bytes into that value in the pattern.
    junk.insert(good.find("2049(94)") + 3, 1, '\x01');
    images.emplace_back("junk byte", junk);
    images.emplace_back("absurd count", replaced("_pd_meas_number_of_points        3296",
                                                 "_pd_meas_number_of_points        99999999"));
    images.emplace_back("absurd step", replaced("_pd_proc_2theta_range_inc        0.05",
                                                "_pd_proc_2theta_range_inc        1e-30"));
    images.emplace_back("no pattern loop",
                        without(good, "loop_\n_pd_meas_intensity_total", "#BEGIN Loops that"));
    // Both the measured and the corrected increment blocks are removed, so no grid is left.
    images.emplace_back("no grid",
                        without(without(good, "_pd_meas_2theta_range_inc", "_pd_meas_number_of"),
                                "_pd_proc_2theta_range_inc", "_pd_proc_info"));
    // Each damaged image must be refused with a detail, leave nothing loaded and keep every bound.
    for (const auto& [name, image] : images) {
        SCOPED_TRACE(name);
        Reading r;
        r.status = r.Run(ReadPdCifFile, testing::Image(image, 'i'));
        EXPECT_FALSE(r.status.IsOk());
        EXPECT_FALSE(r.status.detail.empty());
        EXPECT_EQ(r.state->main.plotCount, kNothingLoaded);
        ExpectSane(r);
    }
    // Without its corrected grid the file is read on the measured one.
    Reading r;
    // Only the corrected grid is removed. The measured grid then gives a first 2-theta of 1.5.
    r.status =
        r.Run(ReadPdCifFile,
              testing::Image(without(good, "_pd_proc_2theta_range_inc", "_pd_proc_info"), 'i'));
    ASSERT_TRUE(r.status.IsOk()) << r.status.detail;
    EXPECT_FLOAT_EQ(r.state->scan.twoThetaMin, 1.5F);
}

}  // namespace
}  // namespace viewer
