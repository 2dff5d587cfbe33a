// SPDX-License-Identifier: GPL-3.0-or-later

#include "viewer/hardcopy/screen_dump.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fixedio/files.h"
#include "fixedio/writing.h"
#include "platform/pc.h"
#include "viewer/core/input_services.h"
#include "viewer/core/key_codes.h"
#include "viewer/core/text_services.h"

namespace viewer {

namespace {

using fixedio::I;

constexpr char kEsc = '\x1B';

// An escape sequence: ESC and the rest.
void Escape(std::string& out, std::string_view sequence) {
    // The PCL and Paint Jet commands pass only the text that follows ESC; ESC itself is always
    // added here.
    out.push_back(kEsc);
    out.append(sequence);
}

// The end of a PCL raster picture, and of the page when the profile ejects it.
void EndPclRaster(std::string& out, const PrintJob& job) {
    Escape(out, "*rB");
    // The form feed is sent only when ejectPage is exactly 1; any other stored value leaves the
    // page in the printer.
    if (job.ejectPage == 1) {
        out.push_back('\x0C');
    }
}
// The status value that the parallel-port poll in ScreenDump waits for; any other value counts as
// not ready.
constexpr std::uint8_t kReady = 0x90;
// A parallel printer that has not become ready after this many polls (one 1/100 s beep each)
// is given up, as if a key had been pressed: a port with no printer behind it would otherwise
// keep the program beeping for ever.
constexpr int kMaxReadyPolls = 3000;

// The status line of a dump, `width` characters. The main loop writes its own status line over
// it as soon as the dump ends, so the text also goes to the event log, where a test or a user
// can see what the dump did.
void ShowDumpStatus(
    platform::Pc& pc, int rowLimit, std::string text, std::size_t width, int color) {
    // The log gets the text before it is padded or cut, so it carries no trailing blanks.
    pc.AppendLog("status " + text);
    // Padding with blanks to `width` covers any longer text left in that place. For example,
    // "Printing ..." has 12 characters and is padded to 27. Longer text is cut.
    text.resize(width, ' ');
    // Row rowLimit + 1 is the first row below the dumped picture. The PrintProfile entry points
    // make this the status line.
    GraphText(pc, 4, rowLimit + 1, text, platform::PutAction::PSet, color);
}

std::string Digits(int value, int count) {
    // The value is clamped to 0..999 for three digits and to 0..9999 otherwise, so it never
    // exceeds its field and a negative margin prints as 0. For example, printTop 139 gives 72 ×
    // 139 = 10008, which is sent as 9999.
    return fixedio::FormatInt(I(count, count), std::clamp(value, 0, count == 3 ? 999 : 9999));
}

// PCL resolutions of dpiIndex 9..12; 0 for an index outside.
int PclResolution(int dpiIndex) {
    constexpr std::array<int, 4> kDpi = {75, 100, 150, 300};
    // Index 9 gives 75 and index 12 gives 300. Index 13 gives 0, which makes both PCL drivers
    // return no bytes.
    return dpiIndex >= 9 && dpiIndex <= 12 ? kDpi[static_cast<std::size_t>(dpiIndex - 9)] : 0;
}

// Esc ends the picture; other keys and buttons are taken and ignored.
bool EscBetweenLines(platform::Pc& pc, InputDevices& devices) {
    // Reading the key consumes any pending key or button, so a key pressed during the dump is not
    // left for later; only Esc stops it.
    return ReadKeyOrButton(pc, devices, false) == key::kEsc;
}

// The screen as raster rows: Portrait row y is screen row y; Landscape row x is screen column
// x read from row L-1 up to row 0. `valueAt(x, y)` gives a pixel's value, `outside` the value
// of positions beyond the picture.
struct Raster {
    int width = 0;     // W
    int rowLimit = 0;  // L
    bool landscape = false;

    // In landscape the raster axes swap. With W = 640 and L = 350 there are 640 raster rows of 350
    // columns.
    int Rows() const { return landscape ? width : rowLimit; }
    int Columns() const { return landscape ? rowLimit : width; }
    // Screen pixel of raster (row, column), or false outside the picture.
    bool Pixel(int row, int column, int& x, int& y) const {
        // In portrait, row is never out of range because callers stay below Rows(); only columns
        // past the screen width are outside.
        if (!landscape) {
            x = column;
            y = row;
            return column < width;
        }
        // Landscape example with L = 350: row 5, column 0 is pixel (5, 349), column 349 is (5, 0),
        // and column 350 gives y = -1, which is outside.
        x = row;
        y = rowLimit - 1 - column;
        return y >= 0;
    }
};

// One raster row as bytes, bit 7 first: bit set where `isSet` holds (and `outsideBit` beyond).
template <typename IsSet>
void AppendRowBytes(
    std::string& out, const Raster& raster, int row, int bytes, bool outsideBit, IsSet isSet) {
    // `bytes` is Columns() rounded up to whole bytes, so the last byte may reach past the picture.
    // For example, 350 columns give 44 bytes (352 bits); the last two bits take outsideBit.
    for (int b = 0; b < bytes; ++b) {
        unsigned byte = 0;
        for (int bit = 0; bit < 8; ++bit) {
            int x = 0;
            int y = 0;
            const bool inside = raster.Pixel(row, b * 8 + bit, x, y);
            if (inside ? isSet(x, y) : outsideBit) {
                // Bit 0 of the byte maps to 0x80 and bit 7 to 0x01.
                byte |= 0x80U >> bit;
            }
        }
        out.push_back(static_cast<char>(byte));
    }
}

}  // namespace

// The port is not part of the job; ScreenDump reads it from the same profile separately.
PrintJob JobOfProfile(const PrinterProfiles& profiles, int profile) {
    PrintJob job;
    job.printerType = profiles.Get(PrinterParameter::PrinterType, profile);
    job.dpiIndex = profiles.Get(PrinterParameter::DpiIndex, profile);
    job.printOrientation = profiles.Get(PrinterParameter::PrintOrientation, profile);
    job.printLeft = profiles.Get(PrinterParameter::PrintLeft, profile);
    job.printTop = profiles.Get(PrinterParameter::PrintTop, profile);
    job.colorRibbon = profiles.Get(PrinterParameter::ColorRibbon, profile);
    job.ejectPage = profiles.Get(PrinterParameter::EjectPage, profile);
    return job;
}

int NormalizeDpiIndex(int printerType, int dpiIndex) {
    // A stored index below 0 (the -1 of an unknown type, or a hand-edited file) goes through the
    // same arithmetic; the remainder is taken upwards, so it still lands on an offered index.
    const auto mod = [](int a, int n) { return ((a % n) + n) % n; };
    const int d = dpiIndex;
    switch (printerType) {
        case 0:
            return mod(d, 4);
        case 1:
            return mod(d, 6);
        case 2:
            return mod(d, 2) + 2;
        case 3:
            // Type 3 offers 2..4, and the offset keeps an offered index in place. d = 2 gives
            // mod(3, 3) + 2 = 2, d = 4 gives 4, and d = 5 wraps to 2.
            return mod(d + 1, 3) + 2;
        case 4:
            return mod(d, 2) + 6;
        case 5:
            return 8;
        case 6:
        case 7:
            // Types 6 and 7 offer 9..12. d = 9 gives mod(12, 4) + 9 = 9, d = 12 gives 12, and d =
            // 13 wraps to 9.
            return mod(d + 3, 4) + 9;
        default:
            return -1;
    }
}

std::string DumpPclMono(platform::Pc& pc,
                        InputDevices& devices,
                        const PrintJob& job,
                        int rowLimit) {
    std::string out;
    const int r = PclResolution(job.dpiIndex);
    if (r == 0) {
        return out;
    }
    // A negative rowLimit gives zero rows. Landscape is chosen only when printOrientation is
    // exactly 1.
    const Raster raster{pc.video.Width(), std::max(0, rowLimit), job.printOrientation == 1};
    const int bytes = (raster.Columns() + 7) / 8;
    // The reservation allows each row its data bytes plus up to 8 header bytes, and 64 bytes for
    // the fixed opening and closing sequences.
    out.reserve(static_cast<std::size_t>(raster.Rows() * (bytes + 8) + 64));
    Escape(out, "E");
    Escape(out, "&a" + Digits(72 * job.printTop, 4) + "V");
    Escape(out, "&a" + Digits(72 * job.printLeft, 4) + "H");
    Escape(out, "*t" + Digits(r, 3) + "R");
    Escape(out, "*r1A");
    // Every row has the same byte count, so the row header is built once.
    const std::string rowHeader = std::string(1, kEsc) + "*b" + Digits(bytes, 3) + "W";
    for (int row = 0; row < raster.Rows(); ++row) {
        // Esc is checked before each row. Breaking out still reaches EndPclRaster, so a shortened
        // picture is closed like a full one.
        if (EscBetweenLines(pc, devices)) {
            break;
        }
        out.append(rowHeader);
        // Any non-zero colour index prints a dot. Bits past the picture stay clear.
        AppendRowBytes(out, raster, row, bytes, false,
                       [&pc](int x, int y) { return pc.video.GetPixel(x, y) != 0; });
    }
    EndPclRaster(out, job);
    return out;
}

std::string DumpPclColor(platform::Pc& pc,
                         InputDevices& devices,
                         const PrintJob& job,
                         int rowLimit) {
    std::string out;
    const int r = PclResolution(job.dpiIndex);
    if (r == 0) {
        return out;
    }
    const Raster raster{pc.video.Width(), std::max(0, rowLimit), job.printOrientation == 1};
    const int bytes = (raster.Columns() + 7) / 8;
    // The left margin is in bytes. With r = 150, printLeft = 2 and a 640-column picture (80
    // bytes): left = 300 / 80 = 3 and right = 150 − 80 − 3 = 67. Each plane line therefore holds
    // 150 bytes, which equals r unless picture and margin are wider than that.
    const int left = std::max(0, r * job.printLeft / 80);
    const int right = std::max(0, r - bytes - left);
    const int count = right + bytes + left;
    Escape(out, "E");
    Escape(out, "&a" + Digits(72 * job.printTop, 4) + "V");
    Escape(out, "*t" + Digits(r, 3) + "R");
    Escape(out, "*r3U");
    Escape(out, "*r1A");
    // Each of the three planes is sent under this header. The row is then closed by the
    // zero-length "*b0W" after the third plane.
    const std::string planeHeader = std::string(1, kEsc) + "*b" + Digits(count, 3) + "V";
    // The background prints white and white prints black: 1 bits are light.
    const auto valueAt = [&pc](int x, int y) {
        const int index = pc.video.GetPixel(x, y);
        // Example: index 4 (binary 100) sets only plane 2. Index 0 sets all bits, and index 15
        // sets none.
        return index == 0 ? 0xFF : (index == 15 ? 0 : index);
    };
    for (int row = 0; row < raster.Rows(); ++row) {
        if (EscBetweenLines(pc, devices)) {
            break;
        }
        // Planes go out highest first: 2, then 1, then 0.
        for (int plane = 2; plane >= 0; --plane) {
            out.append(planeHeader);
            // Margin bytes of 0xFF are light, matching the outsideBit of true used for bits past
            // the picture.
            out.append(static_cast<std::size_t>(left), '\xFF');
            AppendRowBytes(out, raster, row, bytes, true, [&valueAt, plane](int x, int y) {
                return ((valueAt(x, y) >> plane) & 1) != 0;
            });
            out.append(static_cast<std::size_t>(right), '\xFF');
        }
        Escape(out, "*b0W");
    }
    EndPclRaster(out, job);
    return out;
}

std::string DumpDotMatrix(platform::Pc& pc,
                          InputDevices& devices,
                          const PrintJob& job,
                          int rowLimit) {
    std::string out;
    const int type = job.printerType;
    // Any stored index becomes one offered for the type. Types outside 0..3 are refused by the
    // range test that follows.
    const int dpi = NormalizeDpiIndex(type, job.dpiIndex);
    if (type < 0 || type > 3 || dpi < 0) {
        return out;
    }
    const int width = pc.video.Width();
    const int limit = std::max(0, rowLimit);
    const bool landscape = job.printOrientation == 1;
    const int columns = landscape ? limit : width;
    // The column count goes low byte first. For example, 640 gives 0x80 and then 0x02.
    const auto low = static_cast<char>(columns & 0xFF);
    const auto high = static_cast<char>((columns >> 8) & 0xFF);
    std::string header;
    int topFeeds = 0;
    const int top = std::max<int>(0, job.printTop);
    if (type <= 1) {
        constexpr std::array<char, 6> kMode = {'\x04', '\x06', '\x00', '\x01', '\x21', '\x26'};
        // Types 0 and 1 normalise into 0..3 and 0..5, so dpi always lies inside kMode.
        header = {'\x00', kEsc, '*', kMode[static_cast<std::size_t>(dpi)], low, high};
        // The top margin in line feeds depends on the type. For printTop 5, types 0 and 1 send 6
        // feeds, and types 2 and 3 send 5.
        topFeeds = top * 12 / 10;
    } else if (type == 2) {
        // For type 2, dpi is always 2 or 3, and it picks between the two command letters.
        header = {'\x00', '\x00', kEsc, dpi == 2 ? 'K' : 'L', low, high};
        topFeeds = top * 10 / 10;
    } else {
        // The count field holds the column count minus one, low byte first.
        const int count = std::max(0, columns - 1);
        constexpr std::array<char, 3> kMode = {'\x00', '\x01', '\x09'};
        header = {kEsc,
                  '[',
                  'g',
                  static_cast<char>(count & 0xFF),
                  static_cast<char>((count >> 8) & 0xFF),
                  kMode[static_cast<std::size_t>(dpi - 2)]};
        topFeeds = top;
    }
    // Only indices 4 and 5 use 12-pixel bands; types 1 and 3 can reach index 4, and type 1 alone
    // can reach index 5.
    const bool tall = dpi >= 4;
    const int band = tall ? 12 : 8;
    out.append({kEsc, '@', '\x11', kEsc, '5', '\x00', kEsc, 'U', '\x01', kEsc, '3', '\x12'});
    // One line feed more than topFeeds is sent, so there is at least one even with a top margin of
    // 0.
    out.append(static_cast<std::size_t>(topFeeds + 1), '\n');
    out.append({kEsc, '3', '\x18'});
    constexpr std::array<int, 3> kPassMask = {1, 2, 4};
    constexpr std::array<char, 3> kPassColour = {'\x02', '\x04', '\x01'};
    // Three passes are used only when colorRibbon is exactly 1.
    const int passes = job.colorRibbon == 1 ? 3 : 1;
    // Portrait example with limit 349 and 8-pixel bands: (349 + 7) / 8 = 44 bands. The last band
    // covers rows 344..351, and rows 349..351 print blank through the `along < limit` test.
    const int bands = ((landscape ? width : limit) + band - 1) / band;
    // The number of print columns per band equals `columns`, the count placed in the header.
    const int lines = landscape ? limit : width;
    for (int b = 0; b < bands; ++b) {
        if (EscBetweenLines(pc, devices)) {
            break;
        }
        const int first = b * band;
        for (int pass = 0; pass < passes; ++pass) {
            // A single pass prints a dot for any of the low four bits. Each colour pass tests one
            // bit, under the colour chosen just before it.
            const int mask = passes == 1 ? 0x0F : kPassMask[static_cast<std::size_t>(pass)];
            if (passes == 3) {
                out.append({kEsc, 'r', kPassColour[static_cast<std::size_t>(pass)]});
            }
            // Each pass repeats the left margin and header, because the carriage return that ends
            // a pass sends the head back to the start of the line.
            out.append(static_cast<std::size_t>(std::max<int>(0, job.printLeft)), ' ');
            out.append(header);
            for (int k = 0; k < lines; ++k) {
                // Pixel j of the band in this print column.
                const auto isSet = [&](int j) {
                    const int along = first + j;
                    // In landscape, print column k is screen row limit − 1 − k, and `along` runs
                    // across screen x.
                    if (landscape) {
                        return along < width &&
                               (pc.video.GetPixel(along, limit - 1 - k) & mask) != 0;
                    }
                    return along < limit && (pc.video.GetPixel(k, along) & mask) != 0;
                };
                if (!tall) {
                    unsigned byte = 0;
                    for (int j = 0; j < 8; ++j) {
                        byte |= isSet(j) ? 0x80U >> j : 0U;
                    }
                    out.push_back(static_cast<char>(byte));
                } else {
                    for (int part = 0; part < 3; ++part) {
                        unsigned byte = 0;
                        for (int j = 0; j < 4; ++j) {
                            // The 12 pixels go out as three bytes of four pixels each, on bits
                            // 0x40, 0x10, 0x04 and 0x01. The other four bits of each byte stay
                            // clear.
                            byte |= isSet(4 * part + j) ? 0x40U >> (2 * j) : 0U;
                        }
                        out.push_back(static_cast<char>(byte));
                    }
                }
            }
            // The carriage return lets the next colour pass print over the same band. Only after
            // all passes does the line feed at the band's end move the paper.
            out.push_back('\r');
        }
        out.push_back('\n');
    }
    out.push_back('\n');
    if (job.ejectPage == 1) {
        out.push_back('\x0C');
    }
    out.append({kEsc, '@'});
    return out;
}

namespace {

// The 8 pixels x..x+7 of row y as one byte per plane, bit 7 the pixel x; pixels beyond the
// screen count as background.
std::array<unsigned, 4> PlaneBytes(platform::Pc& pc, int x, int y) {
    std::array<unsigned, 4> planes{};
    const int width = pc.video.Width();
    for (int bit = 0; bit < 8; ++bit) {
        // Pixels at or past the screen width count as index 0. For example, a pixel of index 5 at
        // x + 0 sets 0x80 in planes 0 and 2.
        const int index = x + bit < width ? pc.video.GetPixel(x + bit, y) : 0;
        for (std::size_t p = 0; p < planes.size(); ++p) {
            if (((index >> p) & 1) != 0) {
                planes[p] |= 0x80U >> bit;
            }
        }
    }
    return planes;
}

}  // namespace

std::string DumpPaintJet(platform::Pc& pc,
                         InputDevices& devices,
                         const PrintJob& job,
                         int rowLimit) {
    constexpr std::size_t kRowBytes = 90;
    // The buffers are filled with 0xFF once and reused for every row. Positions the picture never
    // reaches, such as the left margin and beyond the screen, stay 0xFF throughout.
    std::array<std::array<char, kRowBytes>, 3> rows{};
    for (auto& row : rows) {
        row.fill('\xFF');
    }
    const int left = std::clamp<int>(job.printLeft, 0, 10);
    // For example, a 4-bit display gives 3 planes. The clamp keeps the digit in "*r#U" between 1
    // and 3.
    const int planes = std::clamp(pc.video.BitsPerPixel(), 1, 3);
    std::string out;
    Escape(out, "*b11Y");
    out.append(static_cast<std::size_t>(std::max<int>(0, job.printTop)), '\n');
    Escape(out, "*r" + std::string(1, static_cast<char>('0' + planes)) + "U");
    Escape(out, "*t090R");
    Escape(out, "*r0A");
    const int width = pc.video.Width();
    // Rows 0..rowLimit inclusive are sent, which is one more row than the PCL drivers send for the
    // same rowLimit.
    for (int y = 0; y <= std::max(0, rowLimit); ++y) {
        if (EscBetweenLines(pc, devices)) {
            break;
        }
        for (int x = 0; x <= width - 1; x += 8) {
            const std::array<unsigned, 4> bytes = PlaneBytes(pc, x, y);
            unsigned all = 0xFF;
            unsigned any = 0;
            for (int p = 0; p < planes; ++p) {
                all &= bytes[static_cast<std::size_t>(p)];
                any |= bytes[static_cast<std::size_t>(p)];
            }
            // Background becomes white in every plane, all planes set becomes black.
            const auto position = static_cast<std::size_t>(left + x / 8);
            // Bytes past 90 are dropped. With left = 10, only the first 80 bytes (640 pixels) of
            // each row print.
            if (position >= kRowBytes) {
                continue;
            }
            for (int p = 0; p < planes; ++p) {
                // For a pixel with only plane 0 set on three planes: all = 0 and any = 1, so plane
                // 0 gets 1 and planes 1 and 2 get 0. Mixed colours keep their own bits, and only
                // the extremes are turned over.
                const unsigned value = (bytes[static_cast<std::size_t>(p)] ^ all) | (~any & 0xFFU);
                rows[static_cast<std::size_t>(p)][position] = static_cast<char>(value);
            }
        }
        for (int p = planes - 1; p >= 0; --p) {
            Escape(out, "*b90V");
            out.append(rows[static_cast<std::size_t>(p)].data(), kRowBytes);
        }
        Escape(out, "*b0W");
    }
    out.push_back('\n');
    if (job.ejectPage == 1) {
        out.push_back('\x0C');
    }
    return out;
}

std::string DumpColorJet(platform::Pc& pc,
                         InputDevices& devices,
                         const PrintJob& job,
                         int rowLimit) {
    // The width is truncated to whole bytes. For example, 644 pixels give 80 bytes, and the last 4
    // pixels are not sent.
    const int bytes = pc.video.Width() / 8;
    // The count covers the five header bytes after the count field plus three planes of data. For
    // example, 80 bytes give 245.
    const int count = 3 * bytes + 5;
    const char vertical = (job.dpiIndex % 2) != 0 ? '\x48' : '\x60';  // 72 or 96
    std::string out;
    // As in the Paint Jet driver, rows 0..rowLimit inclusive are sent.
    for (int y = 0; y <= std::max(0, rowLimit); ++y) {
        if (EscBetweenLines(pc, devices)) {
            break;
        }
        out.append({kEsc, '[', 'O', static_cast<char>(count & 0xFF),
                    static_cast<char>((count >> 8) & 0xFF), '\x80', '\x1F', '\x00', '\x64',
                    vertical});
        std::array<std::string, 3> planes;
        for (int x = 0; x < bytes * 8; x += 8) {
            const std::array<unsigned, 4> plane = PlaneBytes(pc, x, y);
            for (std::size_t p = 0; p < 3; ++p) {
                planes[p].push_back(static_cast<char>(plane[p]));
            }
        }
        out.append(planes[2]).append(planes[1]).append(planes[0]);
        out.append({'\r', kEsc, '[', 'U', '\x01', '\x00', '\x00'});
    }
    out.append({'\r', kEsc, '[', 'U', '\x01', '\x00', '\x0F'});
    if (job.ejectPage == 1) {
        out.push_back('\x0C');
    }
    return out;
}

void ScreenDump(platform::Pc& pc, ViewerState& state, int rowLimit, int profile, int color) {
    const PrintJob job = JobOfProfile(state.printers, profile);
    const int port = state.printers.Get(PrinterParameter::PrintPort, profile);
    const auto runDriver = [&]() -> std::string {
        switch (job.printerType) {
            case 0:
            case 1:
            case 2:
            case 3:
                return DumpDotMatrix(pc, state.devices, job, rowLimit);
            case 4:
                return DumpColorJet(pc, state.devices, job, rowLimit);
            case 5:
                return DumpPaintJet(pc, state.devices, job, rowLimit);
            case 6:
                return DumpPclMono(pc, state.devices, job, rowLimit);
            case 7:
                return DumpPclColor(pc, state.devices, job, rowLimit);
            default:
                return {};  // an unknown type prints nothing
        }
    };
    // Ports 0..2 are parallel and 4 and 5 are serial. Any other value, including 3 and negative
    // values, writes a numbered file.
    if (port >= 0 && port <= 2) {
        constexpr std::array<platform::Port, 3> kLpt = {platform::Port::Lpt1, platform::Port::Lpt2,
                                                        platform::Port::Lpt3};
        const platform::Port lpt = kLpt[static_cast<std::size_t>(port)];
        ShowDumpStatus(pc, rowLimit, "Printing ...", 27, color);
        // Each poll that does not see kReady beeps once before checking for a key. A key, or a
        // poll count that reaches kMaxReadyPolls, abandons the dump before the driver runs.
        for (int poll = 0; pc.ports.PrinterStatus(lpt) != kReady; ++poll) {
            Beep(pc, 3000, 1);
            if (ReadKeyOrButton(pc, state.devices, false) != key::kNone || poll >= kMaxReadyPolls) {
                return;
            }
        }
        // The driver runs only after the port reports ready, and Esc can still cut the picture
        // short row by row.
        const std::string bytes = runDriver();
        if (!bytes.empty()) {
            // The port is not checked after the ready test, as a BIOS printer is not.
            (void)pc.ports.Write(lpt, bytes);
        }
        (void)pc.ports.Close(lpt);
        return;
    }
    if (port == 4 || port == 5) {
        const platform::Port com = port == 4 ? platform::Port::Com1 : platform::Port::Com2;
        ShowDumpStatus(pc, rowLimit, port == 4 ? "Writing to    COM1" : "Writing to    COM2", 26,
                       color);
        // The serial port is opened before the driver runs, so a port that fails to open costs no
        // rendering.
        if (!pc.ports.Open(com)) {
            Beep(pc, 3333, 10);  // no output; the status text stays
            return;
        }
        const std::string bytes = runDriver();
        // Empty output counts as written, so an unknown type or resolution gives no error beep.
        const bool written = bytes.empty() || pc.ports.Write(com, bytes);
        if (!pc.ports.Close(com) || !written) {
            Beep(pc, 3833, 1);
        }
        return;
    }
    fixedio::PendingFile file;
    // The file is claimed in the current directory before any rendering; if the claim fails, the
    // dump is skipped with a long beep.
    if (!fixedio::ClaimNumberedFile(".", "torvik", 2, ".prn", file).IsOk()) {
        Beep(pc, 3333, 10);
        return;
    }
    ShowDumpStatus(pc, rowLimit, "Writing to    " + file.Target().filename().string(), 26, color);
    const std::string bytes = runDriver();
    // Commit is attempted only after Write succeeds.
    if (!file.Write(bytes).IsOk() || !file.Commit().IsOk()) {
        Beep(pc, 3833, 1);  // and the partial file goes with `file`
    }
}

Next PrintProfileA(platform::Pc& pc, ViewerState& state) {
    // With rowLimit = statusLineY − 1, the dump's status text lands on row statusLineY, where the
    // main loop later writes its own status line.
    ScreenDump(pc, state, state.main.statusLineY - 1, 0, state.colors[ColorItem::Menu]);
    return Next::Wait;
}

Next PrintProfileB(platform::Pc& pc, ViewerState& state) {
    ScreenDump(pc, state, state.main.statusLineY - 1, 1, state.colors[ColorItem::Menu]);
    return Next::Wait;
}

}  // namespace viewer
