#include "platform/render.h"

#include <cstdio>
#include <memory>

#include <png.h>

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

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

void RenderScreen(const Screen& screen, RgbImage& out, bool withCursor) {
    if (screen.isGraphics) {
        RenderGraphics(screen, out);
    } else {
        RenderText(screen, out, withCursor);
    }
}

bool WritePng(const std::string& path, const RgbImage& image, std::string& error) {
    const std::string temp = path + ".tmp";
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(temp.c_str(), "wb"));
    if (!file) {
        error = "cannot create " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory writing " + path;
        return false;
    }
    // libpng reports errors by longjmp; nothing with a destructor lives between here and the end.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        file.reset();
        std::remove(temp.c_str());
        error = "cannot write " + path;
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(image.width) * 3;
    for (int y = 0; y < image.height; ++y) {
        png_write_row(png, image.rgb.data() + static_cast<std::size_t>(y) * stride);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    const bool flushed = std::fflush(file.get()) == 0;
    file.reset();
    if (!flushed || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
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
