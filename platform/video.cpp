// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/video.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "fixedio/memory.h"

namespace platform {

// clang-format off
const std::array<Rgb63, 16> kEgaDefaultPalette = {{
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
    {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
}};
// clang-format on

ModeGeometry GraphicsGeometry(Adapter adapter) {
    // MDA has no graphics mode, so it shares VGA's 640x480 geometry with 4 planes.
    switch (adapter) {
        case Adapter::Ega:
            return {640, 350, 4};
        case Adapter::Hercules:
            return {720, 348, 1};
        case Adapter::Vga:
        case Adapter::Mda:
            break;
    }
    return {640, 480, 4};
}

Video::Video(Adapter adapter) : adapter_(adapter) {
    const ModeGeometry g = GraphicsGeometry(adapter);
    width_ = g.width;
    height_ = g.height;
    planes_ = g.planes;
    // The colour count follows the planes: 4 planes give 16 colours and Hercules' 1 plane gives 2.
    // Every colour mask below is numColors_ - 1.
    numColors_ = 1 << planes_;
    // One byte per pixel holding a colour index, not packed planes: 640 * 480 = 307200 bytes on
    // VGA.
    fixedio::ResizePopulated(pixels_,
                             static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    ResetPalette();
}

void Video::ResetPalette() {
    palette_ = kEgaDefaultPalette;
    // With one plane only indices 0 and 1 exist, so entry 1 becomes white instead of the EGA blue.
    if (planes_ == 1) {
        palette_[1] = {63, 63, 63};
    }
}

bool Video::SetVideoMode(VideoMode mode) {
    // The call is rejected before mode_ changes, so a failed call leaves the mode, the pixels and
    // the palette as they were.
    if (mode == VideoMode::Graphics && adapter_ == Adapter::Mda) {
        return false;
    }
    mode_ = mode;
    ApplyMode();
    return true;
}

void Video::ApplyMode() {
    // This runs for both modes, so switching to text also blanks the graphics pixels and restores
    // the palette.
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    ResetPalette();
    // The highest colour is 15 with 16 colours and 1 on Hercules.
    color_ = static_cast<std::uint8_t>(numColors_ - 1);
    lineStyle_ = 0xFFFF;
    stylePhase_ = 0;
    curX_ = 0;
    curY_ = 0;
}

VideoInfo Video::GetVideoConfig() const {
    VideoInfo info;
    const bool mono = adapter_ == Adapter::Hercules || adapter_ == Adapter::Mda;
    switch (adapter_) {
        case Adapter::Vga:
            info.adapter = kAdapterVga;
            info.monitor = kMonitorAnalogColor;
            info.memoryKb = 256;
            break;
        case Adapter::Ega:
            info.adapter = kAdapterEga;
            info.monitor = kMonitorEnhancedColor;
            info.memoryKb = 256;
            break;
        case Adapter::Hercules:
            info.adapter = kAdapterHercules;
            info.monitor = kMonitorMono;
            info.memoryKb = 64;
            break;
        case Adapter::Mda:
            info.adapter = kAdapterMda;
            info.monitor = kMonitorMono;
            info.memoryKb = 4;
            break;
    }
    // In text mode the pixel counts stay 0. Monochrome adapters report 2 colours, 1 page and mode
    // 7; colour adapters report 16 colours, 8 pages and mode 3.
    if (mode_ == VideoMode::Text) {
        info.numTextCols = 80;
        info.numTextRows = 25;
        info.numColors = mono ? 2 : 16;
        info.bitsPerPixel = 0;
        info.numVideoPages = mono ? 1 : 8;
        info.mode = mono ? kModeMono80 : kModeText80;
        return info;
    }
    // The graphics values come from the geometry taken in the constructor, for example EGA gives
    // 640x350 with 16 colours and 4 bits per pixel.
    info.numXPixels = width_;
    info.numYPixels = height_;
    info.numColors = numColors_;
    info.bitsPerPixel = planes_;
    switch (adapter_) {
        case Adapter::Ega:
            info.numTextCols = 80;
            info.numTextRows = 25;
            info.numVideoPages = 2;
            info.mode = kModeEgaColor;
            break;
        case Adapter::Hercules:
            info.numTextCols = 90;
            info.numTextRows = 25;
            info.numVideoPages = 2;
            info.mode = kModeHerculesMono;
            break;
        case Adapter::Vga:
        case Adapter::Mda:
            info.numTextCols = 80;
            info.numTextRows = 30;
            info.numVideoPages = 1;
            info.mode = kModeVga16;
            break;
    }
    return info;
}

// Palette, colour and line style are kept. Only the pixels and the current position reset, and a
// recorder is told to drop what it holds.
void Video::ClearScreen() {
    std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
    curX_ = 0;
    curY_ = 0;
    if (recorder_ != nullptr) {
        recorder_->Cleared();
    }
}

void Video::BeginText(
    int x, int y, std::string_view text, int color, int direction, PutAction action) {
    // Without a recorder inText_ stays false. The colour is masked as SetColor would mask it, so
    // 20 becomes 4 in a 16-colour mode.
    if (recorder_ != nullptr) {
        recorder_->Text(x, y, text, color & (numColors_ - 1), direction, action);
        inText_ = true;
    }
}

void Video::RemapPalette(int index, Rgb63 color) {
    if (planes_ == 1 || index < 0 || index >= 16) {
        return;
    }
    // Each channel keeps its low six bits, so 64 becomes 0 and 70 becomes 6.
    palette_[static_cast<std::size_t>(index)] = {static_cast<std::uint8_t>(color.r & 0x3F),
                                                 static_cast<std::uint8_t>(color.g & 0x3F),
                                                 static_cast<std::uint8_t>(color.b & 0x3F)};
}

void Video::SetLineStyle(std::uint16_t mask) {
    // Resetting the phase makes the next pixel drawn use bit 15 of the new mask.
    lineStyle_ = mask;
    stylePhase_ = 0;
}

namespace {

// Integer division truncates toward zero, so negatives are handled by sign: CeilDiv(7, 2) = 4 and
// CeilDiv(-7, 2) = -3.
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {  // b > 0
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

// FloorDivPos(7, 2) = 3 and FloorDivPos(-7, 2) = -4.
std::int64_t FloorDivPos(std::int64_t a, std::int64_t b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Steps k in [lo, hi] for which start + step * k lies in [0, limit).
void ClipMajor(
    std::int64_t start, int step, std::int64_t limit, std::int64_t& lo, std::int64_t& hi) {
    // Going forward needs 0 <= start + k <= limit - 1; going backward needs the same for start -
    // k. With start -10, step 1 and limit 640, lo becomes at least 10 and hi at most 649.
    if (step > 0) {
        lo = std::max(lo, -start);
        hi = std::min(hi, limit - 1 - start);
    } else {
        lo = std::max(lo, start - (limit - 1));
        hi = std::min(hi, start);
    }
}

}  // namespace

void Video::LineTo(int x, int y) {
    // Bresenham along the major axis: at step k the minor offset is k * minor / major rounded
    // half up. The visible steps are found once per segment, so long lines that run far off the
    // screen (zoomed plots) cost only their visible pixels; the style mask still turns for the
    // hidden ones.
    const std::int64_t x0 = curX_;
    const std::int64_t y0 = curY_;
    // The current position moves to the end even when nothing is visible. The recorder gets the
    // unclipped line, starting from the position read before the move.
    curX_ = x;
    curY_ = y;
    if (recorder_ != nullptr) {
        recorder_->Line(static_cast<int>(x0), static_cast<int>(y0), x, y, color_, lineStyle_);
    }
    // Differences are taken in 64 bits so that int endpoints far apart cannot overflow.
    const std::int64_t adx = x >= x0 ? x - x0 : x0 - x;
    const std::int64_t ady = y >= y0 ? y - y0 : y0 - y;
    // Only a solid style takes this run path. Dashed axis-parallel lines go through the stepping
    // loop, where each pixel tests its mask bit.
    if (lineStyle_ == 0xFFFF && (adx == 0 || ady == 0)) {
        // A solid vertical or horizontal segment, the most common ones (a long curve drawn a
        // column at a time, frames, ticks): the same pixels as the steps below, set as a run.
        stylePhase_ += static_cast<unsigned>(adx + ady + 1);
        // limit is the screen extent along the segment and across is its fixed coordinate. If the
        // fixed coordinate is off screen, nothing is drawn, but the phase has already advanced.
        const std::int64_t limit = adx == 0 ? height_ : width_;
        const std::int64_t across = adx == 0 ? x0 : y0;
        if (across < 0 || across >= (adx == 0 ? width_ : height_)) {
            return;
        }
        // from and to are the ordered ends clipped to the screen; a solid run does not depend on
        // direction. (5, 10) to (5, 3) sets rows 3..10 of column 5. Ends both off the same side
        // give from > to, and no pixel is set.
        const std::int64_t from = std::max<std::int64_t>(
            adx == 0 ? std::min<std::int64_t>(y0, y) : std::min<std::int64_t>(x0, x), 0);
        const std::int64_t to = std::min<std::int64_t>(
            adx == 0 ? std::max<std::int64_t>(y0, y) : std::max<std::int64_t>(x0, x), limit - 1);
        const std::ptrdiff_t stride = width_;
        const std::ptrdiff_t step = adx == 0 ? stride : 1;
        const std::uint8_t color = color_;  // a local: a byte stored may alias any member
        std::uint8_t* p = adx == 0 ? pixels_.data() + from * stride + across
                                   : pixels_.data() + across * stride + from;
        for (std::int64_t k = from; k <= to; ++k) {
            *p = color;
            p += step;
        }
        return;
    }
    // The axis with the larger change is the major one and advances every step. The minor axis
    // advances only when the error term carries.
    const int sx = x >= x0 ? 1 : -1;
    const int sy = y >= y0 ? 1 : -1;
    const bool xMajor = adx >= ady;
    const std::int64_t major = xMajor ? adx : ady;
    const std::int64_t minor = xMajor ? ady : adx;
    const std::int64_t majorStart = xMajor ? x0 : y0;
    const std::int64_t minorStart = xMajor ? y0 : x0;
    const int majorStep = xMajor ? sx : sy;
    const int minorStep = xMajor ? sy : sx;
    const std::int64_t majorLimit = xMajor ? width_ : height_;
    const std::int64_t minorLimit = xMajor ? height_ : width_;
    // phaseBase is the phase of step 0. Step k uses phaseBase + k even when the steps before lo
    // are clipped away.
    const unsigned phaseBase = stylePhase_;
    stylePhase_ += static_cast<unsigned>(major + 1);

    std::int64_t lo = 0;
    std::int64_t hi = major;
    ClipMajor(majorStart, majorStep, majorLimit, lo, hi);
    // Minor offset q(k) = floor((2 k minor + major) / (2 major)) must keep the minor coordinate
    // on the screen: q in [qLo, qHi].
    const std::int64_t qLo = minorStep > 0 ? -minorStart : minorStart - (minorLimit - 1);
    const std::int64_t qHi = minorStep > 0 ? minorLimit - 1 - minorStart : minorStart;
    // With no minor change, q(k) is 0 for every k, so the minor coordinate is either wholly on the
    // screen or wholly off it. major == 0 is a single point.
    if (major == 0 || minor == 0) {
        if (qLo > 0 || qHi < 0) {
            return;
        }
    } else {
        const std::int64_t twoMajor = 2 * major;
        const std::int64_t twoMinor = 2 * minor;
        // q(k) >= qLo means 2k*minor + major >= 2*major*qLo. When qLo <= 0 this holds from k = 0,
        // since q is never negative.
        if (qLo > 0) {
            lo = std::max(lo, CeilDiv(twoMajor * qLo - major, twoMinor));
        }
        // q(k) <= qHi means 2k*minor < (2*qHi + 1)*major, so k <= CeilDiv(...) - 1. A negative qHi
        // pushes hi below 0. Example: (0, 0) to (4, 2) gives q = 0, 1, 1, 2, 2 for k = 0..4, where
        // k = 1 sits at exactly one half and rounds up.
        hi = std::min(hi, CeilDiv((2 * qHi + 1) * major, twoMinor) - 1);
    }
    if (lo > hi) {
        return;
    }

    const std::ptrdiff_t stride = width_;
    const std::ptrdiff_t majorDelta = xMajor ? majorStep : majorStep * stride;
    const std::ptrdiff_t minorDelta = xMajor ? minorStep * stride : minorStep;
    // At least 1, so a single-point line (major 0) does not divide by zero.
    const std::int64_t twoMajor = 2 * std::max<std::int64_t>(major, 1);
    const std::int64_t twoMinor = 2 * minor;
    // The error term restarts at the first visible step: rem is (2*lo*minor + major) mod 2*major.
    // Each step adds 2*minor and carries one minor step on reaching 2*major. Because minor <=
    // major, at most one carry happens per step.
    std::int64_t q = FloorDivPos(twoMinor * lo + major, twoMajor);
    std::int64_t rem = twoMinor * lo + major - q * twoMajor;
    // The pointer starts at the first visible pixel and then moves only by deltas. lo..hi was
    // narrowed on both axes so that both coordinates stay on the screen.
    const std::int64_t px = xMajor ? majorStart + majorStep * lo : minorStart + minorStep * q;
    const std::int64_t py = xMajor ? minorStart + minorStep * q : majorStart + majorStep * lo;
    std::uint8_t* p = pixels_.data() + py * stride + px;
    const std::uint8_t color = color_;
    // Solid lines skip the per-pixel mask test.
    if (lineStyle_ == 0xFFFF) {
        for (std::int64_t k = lo; k <= hi; ++k) {
            *p = color;
            p += majorDelta;
            rem += twoMinor;
            if (rem >= twoMajor) {
                rem -= twoMajor;
                p += minorDelta;
            }
        }
        return;
    }
    for (std::int64_t k = lo; k <= hi; ++k) {
        // Step k uses mask bit 15 - (phase mod 16): bit 15 for the first pixel of a fresh style,
        // bit 0 for the sixteenth, then bit 15 again.
        const unsigned phase = phaseBase + static_cast<unsigned>(k);
        if (((lineStyle_ >> (15U - (phase & 15U))) & 1U) != 0) {
            *p = color;
        }
        p += majorDelta;
        rem += twoMinor;
        if (rem >= twoMajor) {
            rem -= twoMajor;
            p += minorDelta;
        }
    }
}

// Corners are ordered first, so any pair of opposite corners gives the same rectangle.
void Video::Rectangle(bool fill, int x1, int y1, int x2, int y2) {
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    if (y1 > y2) {
        std::swap(y1, y2);
    }
    // Each LineTo draws both of its ends, so corner pixels are set twice and the phase advances by
    // each side's length plus one. The position is restored afterwards because LineTo moves it.
    if (!fill) {
        // The border is reported as its four lines.
        const int saveX = curX_;
        const int saveY = curY_;
        MoveTo(x1, y1);
        LineTo(x2, y1);
        LineTo(x2, y2);
        LineTo(x1, y2);
        LineTo(x1, y1);
        curX_ = saveX;
        curY_ = saveY;
        return;
    }
    // The fill is clipped to the screen, but the recorder still gets the ordered, unclipped
    // corners, even when nothing is visible.
    const int left = std::max(x1, 0);
    const int right = std::min(x2, width_ - 1);
    const int top = std::max(y1, 0);
    const int bottom = std::min(y2, height_ - 1);
    if (recorder_ != nullptr) {
        recorder_->Fill(x1, y1, x2, y2, color_);
    }
    if (left > right || top > bottom) {
        return;
    }
    for (int row = top; row <= bottom; ++row) {
        std::uint8_t* line = pixels_.data() + static_cast<std::ptrdiff_t>(row) * width_;
        std::fill(line + left, line + right + 1, color_);
    }
}

// The old colour is read before the write, so the pixel's previous value is returned.
int Video::SetPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return -1;
    }
    std::uint8_t& p = pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                              static_cast<std::size_t>(x)];
    const int old = p;
    p = color_;
    if (recorder_ != nullptr) {
        recorder_->Pixel(x, y, color_);
    }
    return old;
}

// Only y is clipped. If y1 > y2, or the run lies wholly off screen, no pixel is set and none is
// reported. The recorder is called per pixel after the whole run is written.
void Video::SetColumnRun(int x, int y1, int y2) {
    if (x < 0 || x >= width_) {
        return;
    }
    const int from = std::max(y1, 0);
    const int to = std::min(y2, height_ - 1);
    // Locals: a byte stored through p may alias any member.
    const std::uint8_t color = color_;
    const std::ptrdiff_t stride = width_;
    std::uint8_t* p = pixels_.data() + static_cast<std::ptrdiff_t>(from) * stride + x;
    for (int y = from; y <= to; ++y) {
        *p = color;
        p += stride;
    }
    if (recorder_ != nullptr) {
        for (int y = from; y <= to; ++y) {
            recorder_->Pixel(x, y, color);
        }
    }
}

void Video::SetRowRun(int x1, int x2, int y) {
    if (y < 0 || y >= height_) {
        return;
    }
    const int from = std::max(x1, 0);
    const int to = std::min(x2, width_ - 1);
    const std::uint8_t color = color_;
    std::uint8_t* p = pixels_.data() + static_cast<std::ptrdiff_t>(y) * width_ + from;
    for (int x = from; x <= to; ++x) {
        *p++ = color;
    }
    if (recorder_ != nullptr) {
        for (int x = from; x <= to; ++x) {
            recorder_->Pixel(x, y, color);
        }
    }
}

// Unlike SetPixel, color_ stays unchanged and nothing is returned. Colour 17 is stored as 1 on
// both 16-colour and 2-colour modes.
void Video::SetPixelColor(int x, int y, int color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
            static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(color & (numColors_ - 1));
    if (recorder_ != nullptr) {
        recorder_->Pixel(x, y, color & (numColors_ - 1));
    }
}

int Video::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return -1;
    }
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
}

namespace {

// Image sides are limited so that sizes stay far inside int and nothing absurd is allocated.
constexpr std::int64_t kMaxImageSide = 4096;

std::int64_t ImageSide(int a, int b) {
    // The inclusive side length is taken in 64 bits and then capped, so 0 to 5000 gives 5001,
    // which is cut to 4096.
    const std::int64_t side = std::abs(static_cast<std::int64_t>(b) - a) + 1;
    return std::min(side, kMaxImageSide);
}

}  // namespace

int Video::ImageSize(int x1, int y1, int x2, int y2) const {
    const std::int64_t w = ImageSide(x1, x2);
    const std::int64_t h = ImageSide(y1, y2);
    // Rows times planes times bytes per plane row: a 10 by 3 rectangle on 4 planes needs 3 * 4 * 2
    // = 24 bytes.
    return static_cast<int>(h * planes_ * ((w + 7) / 8));
}

void Video::GetImage(int x1, int y1, int x2, int y2, Image& out) const {
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    if (y1 > y2) {
        std::swap(y1, y2);
    }
    // With the corners ordered, the cap keeps the left and top edges, so an oversized rectangle
    // loses its right or bottom part.
    out.width = static_cast<int>(ImageSide(x1, x2));
    out.height = static_cast<int>(ImageSide(y1, y2));
    out.planes = planes_;
    const int bpr = (out.width + 7) / 8;
    out.bytes.assign(static_cast<std::size_t>(out.height) * static_cast<std::size_t>(planes_ * bpr),
                     0);
    for (int row = 0; row < out.height; ++row) {
        for (int col = 0; col < out.width; ++col) {
            const int v = GetPixel(x1 + col, y1 + row);
            // Colour 0 and off-screen pixels (-1) leave all their bits zero, which the assign
            // above already wrote.
            if (v <= 0) {
                continue;
            }
            // Column 9 lands in byte 1 of its plane row, with bit 0x40.
            const auto bit = static_cast<std::uint8_t>(0x80U >> (col & 7));
            for (int p = 0; p < planes_; ++p) {
                if (((v >> p) & 1) != 0) {
                    const std::size_t index = static_cast<std::size_t>(row * planes_ + p) *
                                                  static_cast<std::size_t>(bpr) +
                                              static_cast<std::size_t>(col / 8);
                    out.bytes[index] |= bit;
                }
            }
        }
    }
}

namespace {

// Groups of 8 pixels are handled as one 64-bit word, pixel i in byte i.
static_assert(std::endian::native == std::endian::little);

// Byte i of kSpread[b] is bit (7 - i) of b: one plane byte spread to 8 pixels, leftmost first.
constexpr std::array<std::uint64_t, 256> MakeSpread() {
    std::array<std::uint64_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        std::uint64_t v = 0;
        for (unsigned i = 0; i < 8; ++i) {
            // Pixel i takes bit 7 - i, so the leftmost pixel is byte 0. For example, b = 0xA0
            // gives 0x10001.
            v |= static_cast<std::uint64_t>((b >> (7U - i)) & 1U) << (8U * i);
        }
        table[b] = v;
    }
    return table;
}
constexpr std::array<std::uint64_t, 256> kSpread = MakeSpread();

// This works on 8 pixel bytes at once because no action carries between bytes. PReset inverts and
// masks back to the mode's bits, so v = 5 with mask 15 gives 10. An unlisted action falls back to
// PSet.
std::uint64_t Combine(std::uint64_t s, std::uint64_t v, std::uint64_t mask, PutAction action) {
    switch (action) {
        case PutAction::PSet:
            return v;
        case PutAction::PReset:
            return ~v & mask;
        case PutAction::Or:
            return s | v;
        case PutAction::And:
            return s & v;
        case PutAction::Xor:
            return s ^ v;
    }
    return v;
}

}  // namespace

void Video::PutImage(int x, int y, const ImageView& image, PutAction action) {
    // Empty or oversized images, or images with more than 8 planes, are neither drawn nor
    // reported.
    if (image.width <= 0 || image.height <= 0 || image.planes <= 0 || image.width > kMaxImageSide ||
        image.height > kMaxImageSide || image.planes > 8) {
        return;
    }
    const int bpr = image.BytesPerPlaneRow();
    const std::size_t needed =
        static_cast<std::size_t>(image.height) * static_cast<std::size_t>(image.planes * bpr);
    if (image.bytes.size() < needed) {
        return;
    }
    // The image is reported before clipping, so even an image wholly off screen reaches the
    // recorder, except between BeginText and EndText.
    if (recorder_ != nullptr && !inText_) {
        recorder_->Image(x, y, image, action, planes_);
    }
    // Planes beyond the mode's are not read. An image with fewer planes leaves the high bits of v
    // zero.
    const int planes = std::min(image.planes, planes_);
    // Every pixel byte of a group of 8 holds the colour mask.
    const std::uint64_t mask = 0x0101010101010101ULL * static_cast<std::uint64_t>(numColors_ - 1);
    // colStart..colEnd and rowStart..rowEnd are the image columns and rows that land on the
    // screen; x = -3 skips image columns 0..2.
    const int colStart = std::max(0, -x);
    const int colEnd = std::min(image.width, width_ - x);
    const int rowStart = std::max(0, -y);
    const int rowEnd = std::min(image.height, height_ - y);
    if (colStart >= colEnd || rowStart >= rowEnd) {
        return;
    }
    const std::uint8_t* src = image.bytes.data();
    for (int row = rowStart; row < rowEnd; ++row) {
        const std::uint8_t* rowBytes = src + static_cast<std::ptrdiff_t>(row) * image.planes * bpr;
        std::uint8_t* dst = pixels_.data() + static_cast<std::ptrdiff_t>(y + row) * width_ + x;
        // Eight pixels at a time: the planes' bytes spread and shifted into place.
        for (int group = colStart / 8; group * 8 < colEnd; ++group) {
            std::uint64_t v = 0;
            for (int p = 0; p < planes; ++p) {
                v |= kSpread[rowBytes[p * bpr + group]] << static_cast<unsigned>(p);
            }
            const int first = std::max(group * 8, colStart);
            const int last = std::min(group * 8 + 8, colEnd);
            // A group wholly inside the visible columns is read, combined and written as one word.
            // The little-endian check above makes byte i pixel i.
            if (first == group * 8 && last == group * 8 + 8) {
                std::uint64_t s = 0;
                std::memcpy(&s, dst + first, 8);
                s = Combine(s, v, mask, action);
                std::memcpy(dst + first, &s, 8);
                continue;
            }
            // Edge groups go pixel by pixel; with x = -3 the first group writes only columns 3..7.
            for (int col = first; col < last; ++col) {
                const unsigned shift = 8U * static_cast<unsigned>(col - group * 8);
                const std::uint64_t pv = (v >> shift) & 0xFFU;
                const std::uint64_t ps = dst[col];
                dst[col] = static_cast<std::uint8_t>(Combine(ps, pv, mask & 0xFFU, action));
            }
        }
    }
}

}  // namespace platform
