// SPDX-License-Identifier: GPL-3.0-or-later
// Looks into PNG screenshots for the end-to-end tests of torvik.
//
//   png_probe rows FILE Y0 Y1   prints the size, then rows Y0..Y1 as runs of RGB colours
//   png_probe grab FILE         writes the whole X screen ($DISPLAY) as a PNG (status 77 when
//                               built without X11 or no display answers)
//   png_probe help-frame FILE [SCALE]
//                               finds the help screen's box (cyan) in a window screenshot,
//                               checks it is the 59 x 22 cell box scaled by a whole factor,
//                               with double lines at top and bottom and a single separator;
//                               prints the scale (which must be SCALE when given); exit
//                               status 1 when not found
//   png_probe same A B          exit status 0 when the two pictures have the same pixels
//   png_probe size FILE         prints "WIDTH HEIGHT"
//   png_probe scaled A B N      exit status 0 when B is A with every pixel made N x N
//   png_probe ink-match A B X0 Y0 X1 Y1 PERCENT
//                               compares the drawing (every pixel not of the commonest
//                               colour) of two renderings in the rectangle X0..X1, Y0..Y1:
//                               the share of A's drawn pixels that have a pixel of about
//                               their colour (each channel within 64) in B at most 1 pixel
//                               away, and the same from B to A; prints both, exit status 0
//                               when both reach PERCENT
//   png_probe changed-lines A B prints "X Y": the column and the row of B with the most pixels
//                               changed from A (a cursor line drawn between two screenshots);
//                               exit status 1 when the pictures are equal or differ in size

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/render.h"

#ifdef PNG_PROBE_HAS_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace {

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb&) const = default;
};

using Picture = platform::RgbImage;

Rgb At(const Picture& p, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                           static_cast<std::size_t>(x)) *
                          3;
    return {p.rgb[i], p.rgb[i + 1], p.rgb[i + 2]};
}

bool ReadPng(const char* path, Picture& out) {
    std::string error;
    if (!platform::ReadPng(path, out, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    return true;
}

bool WritePng(const char* path, const Picture& p) {
    std::string error;
    if (!platform::WritePng(path, p, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    return true;
}

// The root window of the X display as RGB, without any screenshot program.
int Grab(const char* path) {
#ifdef PNG_PROBE_HAS_X11
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 77;
    }
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        XCloseDisplay(display);
        std::fprintf(stderr, "cannot read the screen\n");
        return 1;
    }
    Picture p;
    p.width = attributes.width;
    p.height = attributes.height;
    p.rgb.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 3);
    std::size_t at = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            p.rgb[at++] = static_cast<std::uint8_t>((pixel & image->red_mask) >> 16);
            p.rgb[at++] = static_cast<std::uint8_t>((pixel & image->green_mask) >> 8);
            p.rgb[at++] = static_cast<std::uint8_t>(pixel & image->blue_mask);
        }
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    return WritePng(path, p) ? 0 : 1;
#else
    (void)path;
    std::fprintf(stderr, "built without X11\n");
    return 77;
#endif
}

int Rows(const Picture& p, int y0, int y1) {
    std::printf("size %dx%d\n", p.width, p.height);
    for (int y = y0; y <= y1 && y < p.height; ++y) {
        std::printf("y=%d:", y);
        int x = 0;
        while (x < p.width) {
            const Rgb c = At(p, x, y);
            int n = 1;
            while (x + n < p.width && At(p, x + n, y) == c) {
                ++n;
            }
            std::printf(" %dx%02X%02X%02X", n, c.r, c.g, c.b);
            x += n;
        }
        std::printf("\n");
    }
    return 0;
}

// Runs of non-cyan pixels down column x between y0 and y1 (exclusive).
int RunsDown(const Picture& p, const Rgb& cyan, int x, int y0, int y1) {
    int runs = 0;
    bool inRun = false;
    for (int y = y0; y < y1; ++y) {
        const bool isLine = !(At(p, x, y) == cyan);
        if (isLine && !inRun) {
            ++runs;
        }
        inRun = isLine;
    }
    return runs;
}

int HelpFrame(const Picture& p, int wantedScale) {
    const Rgb cyan{0x00, 0xAA, 0xAA};
    int minX = p.width;
    int maxX = -1;
    int minY = p.height;
    int maxY = -1;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (At(p, x, y) == cyan) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    if (maxX < 0) {
        std::printf("no cyan box on the screen\n");
        return 1;
    }
    const int width = maxX - minX + 1;
    const int height = maxY - minY + 1;
    constexpr int kBoxWidth = 59 * 8;    // columns 11..69 of the text screen
    constexpr int kBoxHeight = 22 * 16;  // rows 0..21
    if (width % kBoxWidth != 0 || height % kBoxHeight != 0 ||
        width / kBoxWidth != height / kBoxHeight) {
        std::printf("cyan box %dx%d at (%d,%d) is not the help box scaled by a whole factor\n",
                    width, height, minX, minY);
        return 1;
    }
    const int scale = width / kBoxWidth;
    const int cell = 16 * scale;
    const int middle = minX + width / 2;
    const int top = RunsDown(p, cyan, middle, minY, minY + cell);
    const int bottom = RunsDown(p, cyan, middle, maxY + 1 - cell, maxY + 1);
    const int separator = RunsDown(p, cyan, middle, minY + 17 * cell, minY + 18 * cell);
    std::printf("help box %dx%d at (%d,%d), scale %d; lines top %d, bottom %d, separator %d\n",
                width, height, minX, minY, scale, top, bottom, separator);
    if (wantedScale > 0 && scale != wantedScale) {
        return 1;
    }
    return top == 2 && bottom == 2 && separator == 1 ? 0 : 1;
}

int ChangedLines(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height) {
        std::printf("the screenshots differ in size\n");
        return 1;
    }
    std::vector<int> columns(static_cast<std::size_t>(a.width), 0);
    std::vector<int> rows(static_cast<std::size_t>(a.height), 0);
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (!(At(a, x, y) == At(b, x, y))) {
                ++columns[static_cast<std::size_t>(x)];
                ++rows[static_cast<std::size_t>(y)];
            }
        }
    }
    const auto column = std::max_element(columns.begin(), columns.end());
    const auto row = std::max_element(rows.begin(), rows.end());
    if (*column == 0) {
        std::printf("nothing changed\n");
        return 1;
    }
    std::printf("%d %d\n", static_cast<int>(column - columns.begin()),
                static_cast<int>(row - rows.begin()));
    return 0;
}

// Prints how many pixels have exactly the colour (r, g, b).
int CountColour(const Picture& p, int r, int g, int b) {
    long count = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const auto c = At(p, x, y);
            count += c.r == r && c.g == g && c.b == b ? 1 : 0;
        }
    }
    std::printf("%ld\n", count);
    return 0;
}

bool IsScaled(const Picture& a, const Picture& b, int n) {
    if (n < 1 || b.width != a.width * n || b.height != a.height * n) {
        return false;
    }
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            if (!(At(b, x, y) == At(a, x / n, y / n))) {
                return false;
            }
        }
    }
    return true;
}

bool Near(const Rgb& a, const Rgb& b) {
    return std::abs(a.r - b.r) <= 64 && std::abs(a.g - b.g) <= 64 && std::abs(a.b - b.b) <= 64;
}

Rgb Commonest(const Picture& p, int x0, int y0, int x1, int y1) {
    std::vector<std::pair<Rgb, long>> counts;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const Rgb c = At(p, x, y);
            auto it = std::find_if(counts.begin(), counts.end(),
                                   [&](const auto& entry) { return entry.first == c; });
            if (it == counts.end()) {
                counts.emplace_back(c, 1);
            } else {
                ++it->second;
            }
        }
    }
    // An empty rectangle has no commonest colour: black, which nothing compared then uses.
    Rgb commonest{};
    long most = 0;
    for (const auto& [colour, count] : counts) {
        if (count > most) {
            commonest = colour;
            most = count;
        }
    }
    return commonest;
}

// Percentage of a's drawn pixels in the rectangle found again in b.
double FoundShare(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
    const Rgb background = Commonest(a, x0, y0, x1, y1);
    long drawn = 0;
    long found = 0;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const Rgb c = At(a, x, y);
            if (Near(c, background)) {
                continue;
            }
            ++drawn;
            bool hit = false;
            for (int dy = -1; dy <= 1 && !hit; ++dy) {
                for (int dx = -1; dx <= 1 && !hit; ++dx) {
                    const int px = x + dx;
                    const int py = y + dy;
                    hit = px >= 0 && py >= 0 && px < b.width && py < b.height &&
                          Near(At(b, px, py), c);
                }
            }
            found += hit ? 1 : 0;
        }
    }
    return drawn == 0 ? 0.0 : 100.0 * static_cast<double>(found) / static_cast<double>(drawn);
}

int InkMatch(const Picture& a, const Picture& b, const std::vector<int>& box, int percent) {
    if (a.width != b.width || a.height != b.height) {
        std::printf("the pictures differ in size\n");
        return 1;
    }
    const int x0 = std::max(box[0], 0);
    const int y0 = std::max(box[1], 0);
    const int x1 = std::min(box[2], a.width - 1);
    const int y1 = std::min(box[3], a.height - 1);
    const double ab = FoundShare(a, b, x0, y0, x1, y1);
    const double ba = FoundShare(b, a, x0, y0, x1, y1);
    std::printf("%.1f %.1f\n", ab, ba);
    return ab >= percent && ba >= percent ? 0 : 1;
}

int ToInt(const std::string& text) {
    int value = -1;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    Picture picture;
    if (args.size() == 3 && args[1] == "grab") {
        return Grab(argv[2]);
    }
    if (args.size() == 5 && args[1] == "rows" && ReadPng(argv[2], picture)) {
        return Rows(picture, ToInt(args[3]), ToInt(args[4]));
    }
    if ((args.size() == 3 || args.size() == 4) && args[1] == "help-frame" &&
        ReadPng(argv[2], picture)) {
        return HelpFrame(picture, args.size() == 4 ? ToInt(args[3]) : 0);
    }
    if (args.size() == 4 && args[1] == "same" && ReadPng(argv[2], picture)) {
        Picture other;
        if (!ReadPng(argv[3], other)) {
            return 2;
        }
        const bool same = picture.width == other.width && picture.height == other.height &&
                          picture.rgb == other.rgb;
        if (!same) {
            std::printf("the pictures differ\n");
        }
        return same ? 0 : 1;
    }
    if (args.size() == 3 && args[1] == "size" && ReadPng(argv[2], picture)) {
        std::printf("%d %d\n", picture.width, picture.height);
        return 0;
    }
    if (args.size() == 5 && args[1] == "scaled" && ReadPng(argv[2], picture)) {
        Picture other;
        return ReadPng(argv[3], other) && IsScaled(picture, other, ToInt(args[4])) ? 0 : 1;
    }
    if (args.size() == 9 && args[1] == "ink-match" && ReadPng(argv[2], picture)) {
        Picture other;
        if (!ReadPng(argv[3], other)) {
            return 2;
        }
        return InkMatch(picture, other,
                        {ToInt(args[4]), ToInt(args[5]), ToInt(args[6]), ToInt(args[7])},
                        ToInt(args[8]));
    }
    if (args.size() == 4 && args[1] == "changed-lines" && ReadPng(argv[2], picture)) {
        Picture other;
        return ReadPng(argv[3], other) ? ChangedLines(picture, other) : 2;
    }
    if (args.size() == 6 && args[1] == "count-colour" && ReadPng(argv[2], picture)) {
        return CountColour(picture, ToInt(args[3]), ToInt(args[4]), ToInt(args[5]));
    }
    std::fprintf(stderr,
                 "usage: png_probe rows FILE Y0 Y1 | grab FILE | help-frame FILE [SCALE] | "
                 "same A B | changed-lines A B | count-colour FILE R G B | size FILE | "
                 "scaled A B N | ink-match A B X0 Y0 X1 Y1 PERCENT\n");
    return 2;
}
