#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The video adapter: a planar 16-colour (or 2-colour Hercules) graphics screen with the
// operations of the classic DOS graphics library, and the switch to the 80x25 text mode.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

// The configured adapter (VPC_VIDEO=vga|ega|herc|mda; vga is the default). `Mda` has no
// graphics mode at all: setting the graphics mode fails, as on a monochrome card without its
// graphics driver.
enum class Adapter { Vga, Ega, Hercules, Mda };

// Which of the adapter's modes is active. `Graphics` is the adapter's one graphics mode
// (VGA 640x480x16, EGA 640x350x16, Hercules 720x348x2), "the mode of highest resolution".
enum class VideoMode { Text, Graphics };

// The eleven integers of the video configuration, in the library's order. Constants for the
// `mode`, `adapter` and `monitor` values follow below.
struct VideoInfo {
    int numXPixels = 0;
    int numYPixels = 0;
    int numTextCols = 0;
    int numTextRows = 0;
    int numColors = 0;
    int bitsPerPixel = 0;
    int numVideoPages = 0;
    int mode = 0;
    int adapter = 0;
    int monitor = 0;
    int memoryKb = 0;
};

// Mode numbers as the library reports them.
constexpr int kModeText80 = 3;         // 80x25 colour text
constexpr int kModeMono80 = 7;         // 80x25 monochrome text
constexpr int kModeHerculesMono = 11;  // 720x348x2
constexpr int kModeEgaColor = 16;      // 640x350x16
constexpr int kModeVga16 = 18;         // 640x480x16
// Adapter kinds as the library reports them.
constexpr int kAdapterMda = 0x0001;
constexpr int kAdapterEga = 0x0004;
constexpr int kAdapterVga = 0x0008;
constexpr int kAdapterHercules = 0x0020;
// Monitor kinds.
constexpr int kMonitorMono = 0x0001;
constexpr int kMonitorEnhancedColor = 0x0004;
constexpr int kMonitorAnalogColor = 0x0010;

// The put actions of the image-put operation, numbered as the library numbers them.
enum class PutAction : int { Or = 0, And = 1, PReset = 2, PSet = 3, Xor = 4 };

// One palette colour with the adapter's 6-bit channels (0..63).
struct Rgb63 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb63&, const Rgb63&) = default;
    // The library's long colour encoding: 0x00BBGGRR with 6-bit channels.
    static constexpr Rgb63 FromLong(long value) {
        return {static_cast<std::uint8_t>(value & 0x3F),
                static_cast<std::uint8_t>((value >> 8) & 0x3F),
                static_cast<std::uint8_t>((value >> 16) & 0x3F)};
    }
};

// 8-bit value of a 6-bit channel for PNG files and the window: v * 255 / 63 rounded to nearest,
// so 0 -> 0, 21 -> 85, 42 -> 170, 63 -> 255 (the EGA levels map to the usual 00/55/AA/FF).
constexpr std::uint8_t Channel8(std::uint8_t v63) {
    return static_cast<std::uint8_t>((v63 * 255 + 31) / 63);
}

// The 16 standard EGA colours (black, blue, green, cyan, red, magenta, brown, light grey, dark
// grey, light blue, light green, light cyan, light red, light magenta, yellow, white).
extern const std::array<Rgb63, 16> kEgaDefaultPalette;

// A planar image as the get/put-image operations use it: for every row, for every bit plane
// (plane 0 first), (width + 7) / 8 bytes, bit 7 of a byte = leftmost pixel. A pixel's colour is
// the sum over planes p of (its bit in plane p) << p. `planes` is the bits per pixel of the mode
// the image is meant for (4 for VGA/EGA, 1 for Hercules).
struct ImageView {
    int width = 0;
    int height = 0;
    int planes = 0;
    std::span<const std::uint8_t> bytes;  // at least height * planes * ((width + 7) / 8) bytes
    int BytesPerPlaneRow() const { return (width + 7) / 8; }
};

// An owning image as returned by GetImage.
struct Image {
    int width = 0;
    int height = 0;
    int planes = 0;
    std::vector<std::uint8_t> bytes;
    ImageView View() const { return {width, height, planes, bytes}; }
};

class Pc;

// Something that wants the drawing as drawing operations rather than pixels (a vector export of
// the screen). Video reports each operation after it has changed the pixels; colours are
// palette indices, coordinates pixels before clipping.
class DrawingRecorder {
public:
    virtual ~DrawingRecorder() = default;
    // The screen was cleared to colour 0: what was recorded before is gone.
    virtual void Cleared() = 0;
    // A line from (x0, y0) to (x1, y1), both ends drawn; `style` is the 16-bit mask.
    virtual void Line(int x0, int y0, int x1, int y1, int color, std::uint16_t style) = 0;
    // A solid rectangle, corners inclusive and ordered.
    virtual void Fill(int x1, int y1, int x2, int y2, int color) = 0;
    virtual void Pixel(int x, int y, int color) = 0;
    // An image put at (x, y); `planes` are the mode's bits per pixel.
    virtual void Image(int x, int y, const ImageView& image, PutAction action, int planes) = 0;
    // Text drawn as 8x8 glyph images put with `action` from (x, y), the glyphs' top-left
    // corner: direction 0 to the right, 1 upwards with turned glyphs, 2 downwards.
    virtual void Text(
        int x, int y, std::string_view text, int color, int direction, PutAction action) = 0;
};

// The size and the colour planes of an adapter's graphics mode (MDA, which has none: VGA's), for
// those who need them before or without a screen.
struct ModeGeometry {
    int width;
    int height;
    int planes;
};
ModeGeometry GraphicsGeometry(Adapter adapter);

// The graphics side of the adapter. Coordinates are pixels, (0, 0) top left. Everything
// outside the screen is clipped. Colours are palette indices 0..numColors-1; larger values
// are reduced to the mode's bits (colour & (numColors - 1)).
class Video {
public:
    explicit Video(Adapter adapter);

    // Sets the text mode or the adapter's graphics mode. Both clear the new screen, as the BIOS
    // does, and graphics starts with the default palette, colour = highest colour, solid line
    // style, current position (0, 0). Returns false (nothing changes) when the adapter has no
    // such mode (graphics on `Mda`).
    bool SetVideoMode(VideoMode mode);
    VideoMode Mode() const { return mode_; }
    bool IsGraphics() const { return mode_ == VideoMode::Graphics; }

    // The configuration of the current mode.
    VideoInfo GetVideoConfig() const;

    int Width() const { return width_; }
    int Height() const { return height_; }
    int NumColors() const { return numColors_; }
    int BitsPerPixel() const { return planes_; }

    // Fills the whole graphics screen with colour 0 and puts the current position at (0, 0).
    void ClearScreen();

    // Palette entry 0 becomes `color` (the background colour).
    void SetBkColor(Rgb63 color) { RemapPalette(0, color); }
    // Palette entry `index` (0..15) shows `color`. Ignored on Hercules and for bad indices.
    void RemapPalette(int index, Rgb63 color);
    // Puts the whole palette back to the EGA default.
    void ResetPalette();
    const std::array<Rgb63, 16>& Palette() const { return palette_; }

    void SetColor(int color) { color_ = static_cast<std::uint8_t>(color & (numColors_ - 1)); }
    int Color() const { return color_; }

    // 16-bit line-style mask. Lines (LineTo, rectangle borders) draw a pixel in the current
    // colour where the mask bit is 1 and leave it unchanged where it is 0. Bit 15 is used for the
    // first pixel; the mask rotates one bit per pixel and keeps rotating across successive lines
    // (so a polyline of short segments keeps its dash pattern); SetLineStyle restarts it.
    void SetLineStyle(std::uint16_t mask);
    std::uint16_t LineStyle() const { return lineStyle_; }

    void MoveTo(int x, int y) {
        curX_ = x;
        curY_ = y;
    }
    int CurrentX() const { return curX_; }
    int CurrentY() const { return curY_; }
    // Draws from the current position to (x, y) inclusive of both ends and moves there.
    void LineTo(int x, int y);

    // Rectangle with corners (x1, y1), (x2, y2) inclusive: the border in the line style, or filled
    // solid with the current colour.
    void Rectangle(bool fill, int x1, int y1, int x2, int y2);

    // Sets the pixel to the current colour; returns its previous colour (-1 off screen).
    int SetPixel(int x, int y);
    // Sets the pixel to `color` (reduced to the mode's bits); no effect off screen.
    void SetPixelColor(int x, int y, int color);
    // Sets the pixels (x, y1)..(x, y2), y1 <= y2, to the current colour, as SetPixel on each
    // would (the part on the screen; a recorder gets each pixel); the current position stays.
    void SetColumnRun(int x, int y1, int y2);
    // The same for (x1, y)..(x2, y), x1 <= x2.
    void SetRowRun(int x1, int x2, int y);
    // Colour of the pixel, -1 off screen.
    int GetPixel(int x, int y) const;

    // Bytes GetImage needs for the rectangle (x1, y1)..(x2, y2) inclusive. Images are at most
    // 4096 pixels on a side (a larger rectangle is cut at its right or bottom).
    int ImageSize(int x1, int y1, int x2, int y2) const;
    // Copies the rectangle (x1, y1)..(x2, y2) inclusive into `out` (planar, planes = bits per
    // pixel). Pixels off screen read as 0.
    void GetImage(int x1, int y1, int x2, int y2, Image& out) const;
    // Puts `image` with its top-left corner at (x, y), combining each image pixel value v with
    // the screen pixel s: PSet v, PReset ~v, Or s|v, And s&v, Xor s^v (all within the mode's
    // bits). Pixels off screen are skipped. An image with fewer planes than the mode leaves the
    // missing planes' bits 0 in v. Images larger than 4096 on a side or with too few bytes are
    // not drawn.
    void PutImage(int x, int y, const ImageView& image, PutAction action);

    // The framebuffer: Width() * Height() colour indices, row by row.
    std::span<const std::uint8_t> Pixels() const { return {pixels_.data(), pixels_.size()}; }

    // Graphics operations are also reported to `recorder` until it is set back to null.
    void SetRecorder(DrawingRecorder* recorder) { recorder_ = recorder; }
    bool IsRecording() const { return recorder_ != nullptr; }
    // Text drawn glyph by glyph: between BeginText and EndText the recorder gets the text once
    // and none of its glyph images.
    void BeginText(
        int x, int y, std::string_view text, int color, int direction, PutAction action);
    void EndText() { inText_ = false; }

private:
    void ApplyMode();

    Adapter adapter_;
    VideoMode mode_ = VideoMode::Text;
    int width_ = 640;
    int height_ = 480;
    int numColors_ = 16;
    int planes_ = 4;
    std::vector<std::uint8_t> pixels_;
    std::array<Rgb63, 16> palette_{};
    std::uint8_t color_ = 15;
    std::uint16_t lineStyle_ = 0xFFFF;
    unsigned stylePhase_ = 0;
    int curX_ = 0;
    int curY_ = 0;
    DrawingRecorder* recorder_ = nullptr;
    bool inText_ = false;
};

}  // namespace platform
