// SPDX-License-Identifier: GPL-3.0-or-later
// Figures drawn through cairo: the words of the axes in the SVG, the same bytes from the same
// data, and the figures that cannot be drawn.

#include "viewer/figure/figure_drawing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace viewer {
namespace {

// A peak on a flat background with one phase of two reflections.
FigureData SmallRefinement() {
    // The grid has 401 points from 20 to 40 degrees in steps of 0.05. The calculated curve is a
    // Gaussian 900 high on a background of 100.
    FigureData data;
    for (int i = 0; i <= 400; ++i) {
        const double t = 20.0 + 0.05 * i;
        // At t = 30 (i = 200) this gives 1000. At t = 30.2 it gives 100 + 900/e, about 431.
        const double calc = 100.0 + 900.0 * std::exp(-std::pow((t - 30.0) / 0.2, 2.0));
        data.x.push_back(t);
        data.calc.push_back(calc);
        // Every third point, starting at i = 0, lies 12 above the calculated curve and the others
        // lie 8 below, so the difference is only ever 12 or -8.
        data.obs.push_back(calc + (i % 3 == 0 ? 12.0 : -8.0));
        data.diff.push_back(data.obs.back() - calc);
        data.back.push_back(100.0);
    }
    data.phases.push_back({{25.0, 30.0}, "Corundum  R -3 c"});
    // The second phase has one reflection and an empty name; the test below expects it labelled
    // "Phase 2".
    data.phases.push_back({{32.5}, ""});
    data.xTitle = "2\u03b8 (\u00b0)";
    data.yTitle = "Intensity (counts)";
    return data;
}

// Any failed drawing counts as a non-fatal test failure showing the error text, and the bytes are
// still returned so the caller's later checks run.
std::string Draw(const FigureData& data, FigureStyle style) {
    std::string bytes;
    std::string error;
    EXPECT_TRUE(DrawFigure(data, style, bytes, error)) << error;
    return bytes;
}

TEST(DrawFigure, SvgNamesItsAxesAndPhases) {
    FigureStyle style;
    style.format = FigureFormat::Svg;
    style.legend = true;
    const std::string svg = Draw(SmallRefinement(), style);
    ASSERT_EQ(svg.rfind("<?xml", 0), 0U);
    // Each text is wrapped in > and < so that it matches the whole content of a text element
    // rather than part of an attribute or a longer string.
    for (const char* words :
         {">2\u03b8 (\u00b0)<", ">Intensity (counts)<", ">Corundum  R -3 c<", ">Phase 2<",
          ">observed<", ">calculated<", ">background<", ">difference<", ">1000<"}) {
        EXPECT_NE(svg.find(words), std::string::npos) << words;
    }
    // The phase is named by its row and in the legend; a title is drawn when one is given
    // (escaped for XML).
    const auto count = [](const std::string& text, const std::string& what) {
        int n = 0;
        // The search moves on by one byte, so overlapping occurrences are counted too.
        for (std::size_t at = text.find(what); at != std::string::npos;
             at = text.find(what, at + 1)) {
            ++n;
        }
        return n;
    };
    // The name appears twice: once beside the phase's row and once in the legend.
    EXPECT_EQ(count(svg, ">Corundum  R -3 c<"), 2);
    FigureData titled = SmallRefinement();
    titled.title = "Al2O3 & friends";
    EXPECT_EQ(count(Draw(titled, style), ">Al2O3 &amp; friends<"), 1);
}

TEST(DrawFigure, SameDataGiveTheSameBytesInEveryFormat) {
    for (const FigureFormat format :
         {FigureFormat::Pdf, FigureFormat::Svg, FigureFormat::Eps, FigureFormat::Png}) {
        SCOPED_TRACE(static_cast<int>(format));
        FigureStyle style;
        style.format = format;
        style.dpi = 100;
        const std::string first = Draw(SmallRefinement(), style);
        EXPECT_GT(first.size(), 1000U);
        const std::string second = Draw(SmallRefinement(), style);
        // The four-iterator std::mismatch stops at the shorter string. Output of different lengths
        // therefore fails too, and the message shows 40 bytes from the first difference.
        const auto differ = std::mismatch(first.begin(), first.end(), second.begin(), second.end());
        EXPECT_TRUE(differ.first == first.end() && differ.second == second.end())
            << "first difference at byte " << (differ.first - first.begin()) << ": \""
            << first.substr(static_cast<std::size_t>(differ.first - first.begin()), 40)
            << "\" against \""
            << second.substr(static_cast<std::size_t>(differ.second - second.begin()), 40) << "\"";
    }
    FigureStyle pdf;
    // A default FigureStyle is expected to give PDF. Its creation date must be the fixed one, so
    // two runs give the same bytes.
    const std::string bytes = Draw(SmallRefinement(), pdf);
    EXPECT_EQ(bytes.rfind("%PDF-", 0), 0U);
    EXPECT_NE(bytes.find("/CreationDate (20000101000000Z)"), std::string::npos);
}

TEST(DrawFigure, RefusesWhatHasNothingToDraw) {
    FigureStyle style;
    std::string bytes;
    std::string error;
    style.hasWindow = true;
    // The 70 to 80 window lies wholly past the data, which ends at 40.
    style.windowLow = 70.0;
    style.windowHigh = 80.0;
    EXPECT_FALSE(DrawFigure(SmallRefinement(), style, bytes, error));
    EXPECT_EQ(error, "no data in the window");

    // The observed and calculated values become negative and the background becomes -1, so none of
    // these curves has a value above 0.
    FigureData negative = SmallRefinement();
    for (double& v : negative.obs) {
        v = -v;
    }
    for (double& v : negative.calc) {
        v = -v;
    }
    for (double& v : negative.back) {
        v = -1.0;
    }
    FigureStyle log;
    log.yScale = YScale::Log;
    EXPECT_FALSE(DrawFigure(negative, log, bytes, error));
    EXPECT_EQ(error, "no intensity above 0 to draw on a log scale");
    // Empty data with the default style must also fail; the error text is not checked here.
    EXPECT_FALSE(DrawFigure(FigureData{}, FigureStyle{}, bytes, error));
}

TEST(FigurePalette, MonoIsBlackAndColoursAreApartInGrey) {
    const FigurePalette mono = PaletteOf(true);
    EXPECT_EQ(mono.calculated, 0x000000U);
    EXPECT_EQ(mono.phases, (std::vector<unsigned>{0x000000}));
    // Each phase colour printed in grey (Rec. 709 luma) stays apart from the white page and
    // from the calculated line next to the observed circles.
    const auto grey = [](unsigned rgb) {
        // These are Rec. 709 weights on 0 to 255 channels; white 0xFFFFFF gives 255 and black
        // gives 0.
        return 0.2126 * ((rgb >> 16U) & 0xFFU) + 0.7152 * ((rgb >> 8U) & 0xFFU) +
               0.0722 * (rgb & 0xFFU);
    };
    const FigurePalette colour = PaletteOf(false);
    // The calculated line must be more than 60 grey levels lighter than the observed circles.
    EXPECT_GT(grey(colour.calculated) - grey(colour.observed), 60.0);
    for (const unsigned phase : colour.phases) {
        // Each phase colour must stay below 200 of 255 so it stands apart from the white page.
        EXPECT_LT(grey(phase), 200.0) << std::hex << phase;
    }
}

}  // namespace
}  // namespace viewer
