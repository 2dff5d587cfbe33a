// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/render.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <png.h>
#include <zlib.h>

#include "fixedio/files.h"
#include "platform/cp437.h"
#include "platform/fonts.h"

namespace platform {

void AttributeColor(int index, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) {
    const Rgb63 c = kEgaDefaultPalette[static_cast<std::size_t>(index & 15)];
    r = Channel8(c.r);
    g = Channel8(c.g);
    b = Channel8(c.b);
}

namespace {

void RenderGraphics(const Screen& screen, RgbImage& out) {
    out.width = screen.width;
    out.height = screen.height;
    out.rgb.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 3);
    std::array<std::array<std::uint8_t, 3>, 16> lut{};
    for (std::size_t i = 0; i < 16; ++i) {
        lut[i] = {Channel8(screen.palette[i].r), Channel8(screen.palette[i].g),
                  Channel8(screen.palette[i].b)};
    }
    std::uint8_t* dst = out.rgb.data();
    for (const std::uint8_t p : screen.pixels) {
        const auto& c = lut[p & 15U];
        dst[0] = c[0];
        dst[1] = c[1];
        dst[2] = c[2];
        dst += 3;
    }
}

void RenderText(const Screen& screen, RgbImage& out, bool withCursor) {
    out.width = kTextCols * 8;
    out.height = kTextRows * 16;
    out.rgb.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 3,
                   0);
    if (screen.cells == nullptr) {
        return;
    }
    const std::size_t stride = static_cast<std::size_t>(out.width) * 3;
    // Cursor lines are given for the adapter's cell (8 lines colour, 14 monochrome), as
    // the BIOS emulates them on a 16-line cell.
    const int unit = screen.cursorShape.end > 7 || screen.cursorShape.start > 7 ? 14 : 8;
    const int cursorFirst = screen.cursorShape.start * 16 / unit;
    const int cursorLast = (screen.cursorShape.end + 1) * 16 / unit - 1;
    for (int row = 0; row < kTextRows; ++row) {
        for (int col = 0; col < kTextCols; ++col) {
            const TextCell cell = (*screen.cells)[static_cast<std::size_t>(row) * kTextCols +
                                                  static_cast<std::size_t>(col)];
            const int fg = cell.attr & 0x0F;
            const int bg = screen.isBlinkOn ? (cell.attr >> 4) & 0x07 : (cell.attr >> 4) & 0x0F;
            std::uint8_t fr = 0;
            std::uint8_t fgg = 0;
            std::uint8_t fb = 0;
            std::uint8_t br = 0;
            std::uint8_t bgg = 0;
            std::uint8_t bb = 0;
            AttributeColor(fg, fr, fgg, fb);
            AttributeColor(bg, br, bgg, bb);
            const bool cursorHere = withCursor && screen.isCursorVisible &&
                                    col == screen.cursorCol && row == screen.cursorRow;
            for (int line = 0; line < 16; ++line) {
                std::uint8_t bits = kFont8x16[static_cast<std::size_t>(cell.ch) * 16 +
                                              static_cast<std::size_t>(line)];
                if (cursorHere && line >= cursorFirst && line <= cursorLast) {
                    bits = 0xFF;
                }
                std::uint8_t* px = out.rgb.data() +
                                   static_cast<std::size_t>(row * 16 + line) * stride +
                                   static_cast<std::size_t>(col) * 24;
                for (int x = 0; x < 8; ++x) {
                    const bool on = ((bits >> (7 - x)) & 1) != 0;
                    px[0] = on ? fr : br;
                    px[1] = on ? fgg : bgg;
                    px[2] = on ? fb : bb;
                    px += 3;
                }
            }
        }
    }
}


}  // namespace

void RenderScreen(const Screen& screen, RgbImage& out, bool withCursor) {
    if (screen.isGraphics) {
        RenderGraphics(screen, out);
    } else {
        RenderText(screen, out, withCursor);
    }
}

namespace {

// A picture of at most 16 colours as palette indices, one byte a pixel.
struct IndexedPicture {
    bool isIndexed = true;
    int colors = 0;
    std::array<png_color, 16> palette{};
    std::vector<std::uint8_t> index;
};

IndexedPicture IndexColors(const RgbImage& image) {
    IndexedPicture out;
    const std::size_t pixels =
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    out.index.assign(pixels, 0);
    int last = -1;
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* rgb = image.rgb.data() + 3 * i;
        const auto same = [rgb](const png_color& c) {
            return c.red == rgb[0] && c.green == rgb[1] && c.blue == rgb[2];
        };
        if (last >= 0 && same(out.palette[static_cast<std::size_t>(last)])) {
            out.index[i] = static_cast<std::uint8_t>(last);
            continue;
        }
        int found = -1;
        for (int k = 0; k < out.colors; ++k) {
            if (same(out.palette[static_cast<std::size_t>(k)])) {
                found = k;
                break;
            }
        }
        if (found < 0) {
            if (out.colors == 16) {
                out.isIndexed = false;
                out.index.clear();
                return out;
            }
            out.palette[static_cast<std::size_t>(out.colors)] = {rgb[0], rgb[1], rgb[2]};
            found = out.colors++;
        }
        out.index[i] = static_cast<std::uint8_t>(found);
        last = found;
    }
    return out;
}

// Packs one row of palette indices (one a byte) into `out`: 8 / depth pixels a byte, the first
// in the high bits, as PNG stores them.
void PackRow(const std::uint8_t* src, int width, int depth, std::uint8_t* out) {
    if (depth == 4) {
        const int pairs = width / 2;
        for (int i = 0; i < pairs; ++i) {
            out[i] = static_cast<std::uint8_t>((static_cast<unsigned>(src[2 * i]) << 4U) |
                                               (src[2 * i + 1] & 15U));
        }
        if ((width & 1) != 0) {
            out[pairs] = static_cast<std::uint8_t>(src[width - 1] << 4U);
        }
        return;
    }
    const int bytes = (width + 7) / 8;
    for (int i = 0; i < bytes; ++i) {
        unsigned v = 0;
        for (int k = 0; k < 8; ++k) {
            const int x = 8 * i + k;
            v = (v << 1U) | (x < width ? (src[x] & 1U) : 0U);
        }
        out[i] = static_cast<std::uint8_t>(v);
    }
}

// Where the encoder takes its rows from: row y of the picture, one call a row, in order.
struct RowSource {
    const std::uint8_t* (*row)(void* context, int y);
    void* context;
};

// Rows of a picture held whole, `rowBytes` apart.
struct StoredRows {
    const std::uint8_t* first;
    std::size_t rowBytes;
};
const std::uint8_t* StoredRow(void* context, int y) {
    const auto& rows = *static_cast<const StoredRows*>(context);
    return rows.first + static_cast<std::size_t>(y) * rows.rowBytes;
}

// Rows of palette indices (one a byte, `stride` apart) packed one at a time as the encoder asks
// for them, each `scale` times wider and repeated `scale` times: no packed copy of the whole
// picture is made.
struct IndexRows {
    IndexRows(const std::uint8_t* firstRow, std::size_t rowStride, int rowWidth, int times, int bits)
        : first(firstRow),
          stride(rowStride),
          width(rowWidth),
          scale(times),
          depth(bits),
          packed(static_cast<std::size_t>((rowWidth * times * bits + 7) / 8)),
          line(times > 1 ? static_cast<std::size_t>(rowWidth * times) : 0) {}
    const std::uint8_t* first;
    std::size_t stride;
    int width;
    int scale;
    int depth;
    std::vector<std::uint8_t> packed;  // the packed row last asked for
    std::vector<std::uint8_t> line;    // a row widened by the scale
    int packedRow = -1;
};

const std::uint8_t* IndexRow(void* context, int y) {
    auto& rows = *static_cast<IndexRows*>(context);
    const int row = y / rows.scale;
    if (row != rows.packedRow) {
        // Packing keeps only the low bits of each index, as many as the depth.
        const std::uint8_t* src = rows.first + static_cast<std::size_t>(row) * rows.stride;
        if (rows.scale == 1) {
            PackRow(src, rows.width, rows.depth, rows.packed.data());
        } else {
            std::uint8_t* dst = rows.line.data();
            for (int x = 0; x < rows.width; ++x) {
                for (int k = 0; k < rows.scale; ++k) {
                    *dst++ = src[x];
                }
            }
            PackRow(rows.line.data(), rows.width * rows.scale, rows.depth, rows.packed.data());
        }
        rows.packedRow = row;
    }
    return rows.packed.data();
}

// The libpng part: nothing with a destructor lives here, since libpng reports errors by
// longjmp. An indexed picture has `depth` bits a pixel in its rows, an RGB one 8 a channel.
bool WritePngBytes(int width,
                   int height,
                   const IndexedPicture& picture,
                   int depth,
                   RowSource rows,
                   std::string& bytes) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<std::string*>(png_get_io_ptr(p))
                ->append(reinterpret_cast<const char*>(data), length);  // NOLINT
        },
        nullptr);
    if (picture.isIndexed) {
        png_set_IHDR(png, info, static_cast<png_uint_32>(width),
                     static_cast<png_uint_32>(height), depth, PNG_COLOR_TYPE_PALETTE,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, picture.palette.data(), std::max(picture.colors, 1));
        // Measured on the plots: no filter with the fastest deflate level encodes quickest and
        // stays smaller than the RGB picture with adaptive filters (7.5 KB against 8 KB for the
        // example plot; run-length matching is as fast but larger).
        png_set_filter(png, 0, PNG_FILTER_NONE);
        png_set_compression_level(png, 1);
    } else {
        png_set_IHDR(png, info, static_cast<png_uint_32>(width),
                     static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    }
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, rows.row(rows.context, y));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool Encoded(bool ok, std::string& error) {
    if (!ok) {
        error = "cannot encode the picture";
    }
    return ok;
}

}  // namespace

bool EncodePng(const RgbImage& image, std::string& bytes, std::string& error) {
    // A screen has at most 16 colours (two on Hercules): a palette image of 4 or 1 bits a pixel
    // holds the same pixels in a fraction of the bytes and encodes several times faster than
    // 8-bit RGB. Pictures with more colours (none that the programs draw) stay RGB.
    const IndexedPicture picture = IndexColors(image);
    if (!picture.isIndexed) {
        StoredRows rgb{image.rgb.data(), static_cast<std::size_t>(image.width) * 3};
        return Encoded(
            WritePngBytes(image.width, image.height, picture, 8, {&StoredRow, &rgb}, bytes),
            error);
    }
    IndexRows rows(picture.index.data(), static_cast<std::size_t>(image.width), image.width, 1,
                   picture.colors <= 2 ? 1 : 4);
    return Encoded(WritePngBytes(image.width, image.height, picture, rows.depth,
                                 {&IndexRow, &rows}, bytes),
                   error);
}

bool EncodeScreenPng(const Screen& screen, int scale, std::string& bytes, std::string& error) {
    if (!screen.isGraphics || scale < 1) {
        RgbImage image;
        RenderScreen(screen, image, false);
        return EncodePng(image, bytes, error);
    }
    // The adapter's palette as it is: 1 bit a pixel on Hercules, else 4 (entries of the same
    // colour are allowed in a PNG palette, so the indices need no translation).
    IndexedPicture picture;
    picture.colors = std::clamp(screen.numColors, 1, 16);
    for (std::size_t i = 0; i < static_cast<std::size_t>(picture.colors); ++i) {
        picture.palette[i] = {Channel8(screen.palette[i].r), Channel8(screen.palette[i].g),
                              Channel8(screen.palette[i].b)};
    }
    IndexRows rows(screen.pixels.data(), static_cast<std::size_t>(screen.width), screen.width,
                   scale, picture.colors <= 2 ? 1 : 4);
    return Encoded(WritePngBytes(screen.width * scale, screen.height * scale, picture, rows.depth,
                                 {&IndexRow, &rows}, bytes),
                   error);
}

namespace {

bool StorePng(const std::string& path, bool encoded, const std::string& bytes, std::string& error) {
    if (!encoded) {
        error = "cannot write " + path + ": " + error;
        return false;
    }
    // A picture is made again at will: replaced atomically, not flushed to the disk.
    const fixedio::WriteResult result =
        fixedio::ReplaceFile(path, bytes, fixedio::Durability::Atomic);
    if (!result.IsOk()) {
        error = "cannot create " + path + ": " + std::strerror(result.systemError);
        return false;
    }
    return true;
}

}  // namespace

bool WriteScreenPng(const std::string& path,
                    const Screen& screen,
                    int scale,
                    std::string& error) {
    std::string bytes;
    const bool encoded = EncodeScreenPng(screen, scale, bytes, error);
    return StorePng(path, encoded, bytes, error);
}

bool WritePng(const std::string& path, const RgbImage& image, std::string& error) {
    std::string bytes;
    const bool encoded = EncodePng(image, bytes, error);
    return StorePng(path, encoded, bytes, error);
}

bool ReadPng(const std::string& path, RgbImage& image, std::string& error) {
    png_image pi{};
    pi.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&pi, path.c_str()) == 0) {
        error = "cannot read " + path;
        return false;
    }
    pi.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(pi.width);
    image.height = static_cast<int>(pi.height);
    image.rgb.assign(PNG_IMAGE_SIZE(pi), 0);
    if (png_image_finish_read(&pi, nullptr, image.rgb.data(), 0, nullptr) == 0) {
        png_image_free(&pi);
        error = "cannot decode " + path;
        return false;
    }
    return true;
}

std::string TextSnapshot(const std::array<TextCell, kTextCols * kTextRows>& cells) {
    std::string out;
    out.reserve(static_cast<std::size_t>(kTextRows) * (kTextCols * 3 + 1));
    for (int row = 0; row < kTextRows; ++row) {
        for (int col = 0; col < kTextCols; ++col) {
            AppendUtf8(
                out,
                Cp437ToUnicode(
                    cells[static_cast<std::size_t>(row) * kTextCols + static_cast<std::size_t>(col)]
                        .ch));
        }
        out.push_back('\n');
    }
    return out;
}

}  // namespace platform
