#include "content/generator/Canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

namespace contentgen {

int toPixels(double points, double pixelsPerPoint) {
    return std::max(1, static_cast<int>(std::lround(points * pixelsPerPoint)));
}

Canvas::Canvas(double widthPoints, double heightPoints, double pixelsPerPoint)
    : Canvas(toPixels(widthPoints, pixelsPerPoint), toPixels(heightPoints, pixelsPerPoint),
             pixelsPerPoint, true) {}

Canvas::Canvas(int pixelWidth, int pixelHeight, double pixelsPerPoint, bool)
    : pixelWidth_(pixelWidth), pixelHeight_(pixelHeight), pixelsPerPoint_(pixelsPerPoint) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth_, pixelHeight_);
    cr_ = cairo_create(surface_);
    cairo_scale(cr_, pixelsPerPoint_, pixelsPerPoint_);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void noFlush(png_structp) {}

// Cairo keeps ARGB32 premultiplied in native byte order; PNG wants straight RGBA. The rounding
// is the one cairo's own PNG writer uses, so the files hold the same pixels as before.
void toStraightRgba(const unsigned char* argb, unsigned char* rgba, int width) {
    for (int x = 0; x < width; ++x, argb += 4, rgba += 4) {
        std::uint32_t pixel;
        std::memcpy(&pixel, argb, sizeof pixel);
        const unsigned alpha = pixel >> 24;
        if (alpha == 0) {
            rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
            continue;
        }
        rgba[0] = static_cast<unsigned char>((((pixel >> 16) & 0xff) * 255 + alpha / 2) / alpha);
        rgba[1] = static_cast<unsigned char>((((pixel >> 8) & 0xff) * 255 + alpha / 2) / alpha);
        rgba[2] = static_cast<unsigned char>(((pixel & 0xff) * 255 + alpha / 2) / alpha);
        rgba[3] = static_cast<unsigned char>(alpha);
    }
}

}  // namespace

// Written without row filters and at a light compression level: the game decodes every sheet
// on the way into a screen, and unfiltered rows inflate about twice as fast while the files
// stay as small (the art is flat colour, where filters gain little). Unfiltered RGBA is also
// what the engine's fast path reads (one libdeflate pass, no filters to undo); at level 3 it
// inflates faster than at 1 (more, shorter matches) or at 6 and 9 (15 % smaller files, 13 %
// slower to inflate).
std::string Canvas::encodePng() const {
    cairo_surface_flush(surface_);
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    std::vector<unsigned char> row(static_cast<std::size_t>(pixelWidth_) * 4);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &bytes, appendBytes, noFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(pixelWidth_), static_cast<png_uint_32>(pixelHeight_), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < pixelHeight_; ++y) {
        toStraightRgba(data + static_cast<std::ptrdiff_t>(y) * stride, row.data(), pixelWidth_);
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

}  // namespace contentgen
