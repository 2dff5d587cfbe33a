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
//   png_probe text FILE X Y N [right|up|down]
//                               prints the graphics text of N 8 x 8 cells from (X, Y), read
//                               back against the font: in each cell the colour whose pixels
//                               form a glyph gives that character (so a highlighted item reads
//                               too), a cell of one colour a blank, any other cell "?". The
//                               cells run to the right, or up with the glyphs turned a quarter
//                               turn counter-clockwise, or down with them upright, as a label
//                               is written. A cell that the pointer crosses reads as the one
//                               glyph that fits its pixels of ink and paper.
//   png_probe size FILE         prints "WIDTH HEIGHT"
//   png_probe scaled A B N      exit status 0 when B is A with every pixel made N x N
//   png_probe ink-match A B X0 Y0 X1 Y1 PERCENT
//                               compares the drawing (every pixel not of the commonest
//                               colour) of two renderings in the rectangle X0..X1, Y0..Y1:
//                               the share of A's drawn pixels that have a pixel of about
//                               their colour (each channel within 64) in B at most 1 pixel
//                               away, and the same from B to A; prints both, exit status 0
//                               when both reach PERCENT
//   png_probe box FILE RRGGBB TOL
//                               prints "X0 Y0 X1 Y1", the box around every pixel whose channels
//                               are each within TOL of the colour (hex); status 1 for none
//   png_probe long-columns FILE RRGGBB TOL MINLEN
//                               prints the x of each column that holds a vertical run of at
//                               least MINLEN pixels of about the colour (a frame's sides)
//   png_probe column-runs FILE RRGGBB TOL Y0 Y1
//                               prints the centre of each run of neighbouring columns with a
//                               pixel of about the colour in rows Y0..Y1 (tick marks)
//   png_probe first-in-column FILE RRGGBB TOL X Y0
//                               prints the first row from Y0 down in column X with a pixel of
//                               about the colour, -1 for none
//   png_probe changed-lines A B prints "X Y": the column and the row of B with the most pixels
//                               changed from A (a cursor line drawn between two screenshots);
//                               exit status 1 when the pictures are equal or differ in size

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/fonts.h"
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

// How a line of graphics text runs: to the right; upwards with every glyph turned a quarter
// turn counter-clockwise; downwards with the glyphs upright.
enum class Direction { Right, Up, Down };

// Whether the pixel of glyph row `row`, column `col` of the cell at (x, y) is drawn in `ink`.
bool IsGlyphPixel(
    const Picture& p, int x, int y, int row, int col, Direction direction, const Rgb& ink) {
    // A turned glyph puts its row i, column j at the cell's row 7 - j, column i.
    return direction == Direction::Up ? At(p, x + row, y + 7 - col) == ink
                                      : At(p, x + col, y + row) == ink;
}

// The character whose 8 x 8 glyph is drawn in `ink` in the cell at (x, y), or 0.
char GlyphAt(const Picture& p, int x, int y, Direction direction, const Rgb& ink) {
    std::array<std::uint8_t, 8> rows{};
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            if (IsGlyphPixel(p, x, y, row, col, direction, ink)) {
                rows[static_cast<std::size_t>(row)] |= static_cast<std::uint8_t>(0x80U >> col);
            }
        }
    }
    for (int ch = 33; ch < 256; ++ch) {
        bool same = true;
        for (std::size_t row = 0; row < 8 && same; ++row) {
            same = platform::kFont8x8[static_cast<std::size_t>(ch) * 8 + row] == rows[row];
        }
        if (same) {
            return static_cast<char>(ch);
        }
    }
    return 0;
}

// The one character whose glyph fits the cell at (x, y) where the pixels are `ink` or `paper`,
// whatever it has at the pixels of any other colour; 0 when none or more than one fits. The
// pointer drawn by XOR across a line of text leaves such pixels of a third colour.
char GlyphAround(
    const Picture& p, int x, int y, Direction direction, const Rgb& ink, const Rgb& paper) {
    char found = 0;
    for (int ch = 33; ch < 256; ++ch) {
        bool fits = true;
        for (int row = 0; row < 8 && fits; ++row) {
            const std::uint8_t bits = platform::kFont8x8[static_cast<std::size_t>(ch) * 8 +
                                                         static_cast<std::size_t>(row)];
            for (int col = 0; col < 8 && fits; ++col) {
                const bool set = (bits & (0x80U >> col)) != 0;
                fits = !(IsGlyphPixel(p, x, y, row, col, direction, ink) && !set) &&
                       !(IsGlyphPixel(p, x, y, row, col, direction, paper) && set);
            }
        }
        if (fits && found != 0) {
            return 0;
        }
        found = fits ? static_cast<char>(ch) : found;
    }
    return found;
}

int Text(const Picture& p, int x, int y, int count, Direction direction) {
    const int dx = direction == Direction::Right ? 8 : 0;
    const int dy = direction == Direction::Up ? -8 : direction == Direction::Down ? 8 : 0;
    const int lastX = x + dx * (count - 1);
    const int lastY = y + dy * (count - 1);
    if (count < 1 || std::min(x, lastX) < 0 || std::min(y, lastY) < 0 ||
        std::max(x, lastX) + 8 > p.width || std::max(y, lastY) + 8 > p.height) {
        return 2;
    }
    std::string text;
    for (int cell = 0; cell < count; ++cell) {
        const int cx = x + dx * cell;
        const int cy = y + dy * cell;
        std::vector<Rgb> colours;
        for (int row = 0; row < 8; ++row) {
            for (int col = 0; col < 8; ++col) {
                const Rgb c = At(p, cx + col, cy + row);
                if (std::find(colours.begin(), colours.end(), c) == colours.end()) {
                    colours.push_back(c);
                }
            }
        }
        std::vector<int> counts(colours.size(), 0);
        for (int row = 0; row < 8; ++row) {
            for (int col = 0; col < 8; ++col) {
                const Rgb c = At(p, cx + col, cy + row);
                ++counts[static_cast<std::size_t>(std::find(colours.begin(), colours.end(), c) -
                                                  colours.begin())];
            }
        }
        char found = colours.size() == 1 ? ' ' : '?';
        for (std::size_t k = 0; k < colours.size() && found == '?'; ++k) {
            const char ch = GlyphAt(p, cx, cy, direction, colours[k]);
            found = ch != 0 ? ch : found;
        }
        // With three colours or more, the commonest one that is not the ink is the paper.
        for (std::size_t k = 0; k < colours.size() && found == '?' && colours.size() > 2; ++k) {
            std::size_t paper = k == 0 ? 1 : 0;
            for (std::size_t j = 0; j < colours.size(); ++j) {
                paper = j != k && counts[j] > counts[paper] ? j : paper;
            }
            const char ch = GlyphAround(p, cx, cy, direction, colours[k], colours[paper]);
            found = ch != 0 ? ch : found;
        }
        // The graphics characters (a half-covered cell at the edge of a highlight reads as a
        // half block) print as "#", so the line stays ASCII.
        text += static_cast<unsigned char>(found) >= 128 ? '#' : found;
    }
    std::printf("%s\n", text.c_str());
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

bool Near(const Rgb& c, const Rgb& want, int tolerance) {
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
           std::abs(c.b - want.b) <= tolerance;
}

Rgb FromHex(const std::string& text) {
    unsigned value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return {static_cast<int>((value >> 16U) & 0xFFU), static_cast<int>((value >> 8U) & 0xFFU),
            static_cast<int>(value & 0xFFU)};
}

int Box(const Picture& p, const Rgb& want, int tolerance) {
    int x0 = p.width;
    int y0 = p.height;
    int x1 = -1;
    int y1 = -1;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (Near(At(p, x, y), want, tolerance)) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) {
        return 1;
    }
    std::printf("%d %d %d %d\n", x0, y0, x1, y1);
    return 0;
}

int LongColumns(const Picture& p, const Rgb& want, int tolerance, int minLength) {
    for (int x = 0; x < p.width; ++x) {
        int run = 0;
        int longest = 0;
        for (int y = 0; y < p.height; ++y) {
            run = Near(At(p, x, y), want, tolerance) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest >= minLength) {
            std::printf("%d\n", x);
        }
    }
    return 0;
}

int ColumnRuns(const Picture& p, const Rgb& want, int tolerance, int y0, int y1) {
    int start = -1;
    for (int x = 0; x <= p.width; ++x) {
        bool hit = false;
        for (int y = std::max(y0, 0); x < p.width && y <= y1 && y < p.height && !hit; ++y) {
            hit = Near(At(p, x, y), want, tolerance);
        }
        if (hit && start < 0) {
            start = x;
        } else if (!hit && start >= 0) {
            std::printf("%.1f\n", (start + x - 1) / 2.0);
            start = -1;
        }
    }
    return 0;
}

int FirstInColumn(const Picture& p, const Rgb& want, int tolerance, int x, int y0) {
    int found = -1;
    for (int y = std::max(y0, 0); x >= 0 && x < p.width && y < p.height && found < 0; ++y) {
        if (Near(At(p, x, y), want, tolerance)) {
            found = y;
        }
    }
    std::printf("%d\n", found);
    return 0;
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
    if ((args.size() == 6 || args.size() == 7) && args[1] == "text" && ReadPng(argv[2], picture)) {
        const std::string way = args.size() == 7 ? args[6] : "right";
        if (way != "right" && way != "up" && way != "down") {
            std::fprintf(stderr, "text runs right, up or down, not %s\n", way.c_str());
            return 2;
        }
        const Direction direction = way == "up"     ? Direction::Up
                                    : way == "down" ? Direction::Down
                                                    : Direction::Right;
        return Text(picture, ToInt(args[3]), ToInt(args[4]), ToInt(args[5]), direction);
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
    if (args.size() == 5 && args[1] == "box" && ReadPng(argv[2], picture)) {
        return Box(picture, FromHex(args[3]), ToInt(args[4]));
    }
    if (args.size() == 6 && args[1] == "long-columns" && ReadPng(argv[2], picture)) {
        return LongColumns(picture, FromHex(args[3]), ToInt(args[4]), ToInt(args[5]));
    }
    if (args.size() == 7 && args[1] == "column-runs" && ReadPng(argv[2], picture)) {
        return ColumnRuns(picture, FromHex(args[3]), ToInt(args[4]), ToInt(args[5]),
                          ToInt(args[6]));
    }
    if (args.size() == 7 && args[1] == "first-in-column" && ReadPng(argv[2], picture)) {
        return FirstInColumn(picture, FromHex(args[3]), ToInt(args[4]), ToInt(args[5]),
                             ToInt(args[6]));
    }
    std::fprintf(stderr,
                 "usage: png_probe rows FILE Y0 Y1 | grab FILE | help-frame FILE [SCALE] | "
                 "same A B | text FILE X Y N [right|up|down] | changed-lines A B | "
                 "count-colour FILE R G B | size FILE | scaled A B N | "
                 "ink-match A B X0 Y0 X1 Y1 PERCENT | box FILE RRGGBB TOL | "
                 "long-columns FILE RRGGBB TOL MINLEN | column-runs FILE RRGGBB TOL Y0 Y1 | "
                 "first-in-column FILE RRGGBB TOL X Y0\n");
    return 2;
}
