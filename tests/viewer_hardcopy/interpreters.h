#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The real interpreters of the plot outputs, run on what a test wrote: Ghostscript for EPS and
// hp2xx for HP-GL, each rendering to a PNG that the test reads back.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/render.h"
#include "tests/support/golden.h"

namespace hardcopytest {

struct Rendering {
    bool ok = false;
    std::string messages;  // what the interpreter said on its outputs
    platform::RgbImage image;
};

inline Rendering RunRenderer(const std::string& command,
                             const std::filesystem::path& png,
                             const std::filesystem::path& log) {
    Rendering r;
    const int raw = std::system((command + " >'" + log.string() + "' 2>&1").c_str());
    r.messages = testsupport::ReadFileBytes(log);
    std::string error;
    r.ok = raw == 0 && platform::ReadPng(png.string(), r.image, error);
    if (!error.empty()) {
        r.messages += error;
    }
    return r;
}

// Renders the EPS at `dpi` cropped to its bounding box. Any message of Ghostscript counts as
// an error: a clean file renders silently with -q.
inline Rendering RenderEps(std::string_view eps, const std::filesystem::path& dir, int dpi = 72) {
    const auto in = dir / "page.eps";
    const auto png = dir / "page.png";
    testsupport::WriteFileBytes(in, eps);
    std::filesystem::remove(png);
    Rendering r =
        RunRenderer("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=png16m -r" +
                        std::to_string(dpi) + " -o '" + png.string() + "' '" + in.string() + "'",
                    png, dir / "gs.log");
    r.ok = r.ok && r.messages.empty();
    return r;
}

// Renders HP-GL with hp2xx as a PNG. hp2xx names its own output; it reports trouble on
// standard error with "Error" or "unknown" commands.
inline Rendering RenderHpgl(std::string_view hpgl, const std::filesystem::path& dir) {
    const auto in = dir / "plot.hgl";
    const auto png = dir / "plot.png";
    testsupport::WriteFileBytes(in, hpgl);
    std::filesystem::remove(png);
    Rendering r = RunRenderer("hp2xx -q -m png -f '" + png.string() + "' '" + in.string() + "'",
                              png, dir / "hp2xx.log");
    r.ok = r.ok && r.messages.find("rror") == std::string::npos &&
           r.messages.find("nknown") == std::string::npos;
    return r;
}

inline bool IsInk(const platform::RgbImage& image, int x, int y) {
    const auto i = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                        static_cast<std::size_t>(x));
    return image.rgb[i] + image.rgb[i + 1] + image.rgb[i + 2] < 3 * 128;
}

}  // namespace hardcopytest
