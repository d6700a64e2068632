#include "content/generator/Canvas.h"

#include <algorithm>
#include <cmath>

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

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string Canvas::encodePng() const {
    cairo_surface_flush(surface_);
    std::string bytes;
    cairo_surface_write_to_png_stream(surface_, appendBytes, &bytes);
    return bytes;
}

}  // namespace contentgen
