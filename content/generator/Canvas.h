#pragma once

#include <cairo.h>

#include <string>

namespace contentgen {

// The game shows a picture of p pixels as p / 0.83333 points, so art drawn in points is
// rendered at this many pixels per point.
constexpr double kContentScale = 0.83333;

// A transparent ARGB picture. The cairo context is scaled so that drawing happens in points
// with y pointing down; `pixelWidth` x `pixelHeight` is the file's size.
class Canvas {
public:
    Canvas(double widthPoints, double heightPoints, double pixelsPerPoint = kContentScale);
    Canvas(int pixelWidth, int pixelHeight, double pixelsPerPoint, bool exactPixels);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* get() const { return cr_; }
    cairo_surface_t* getSurface() const { return surface_; }
    int getPixelWidth() const { return pixelWidth_; }
    int getPixelHeight() const { return pixelHeight_; }
    double getWidth() const { return pixelWidth_ / pixelsPerPoint_; }    // points
    double getHeight() const { return pixelHeight_ / pixelsPerPoint_; }  // points

    // PNG bytes of the picture; the same pixels always give the same bytes.
    std::string encodePng() const;

private:
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    double pixelsPerPoint_ = kContentScale;
};

int toPixels(double points, double pixelsPerPoint);

}  // namespace contentgen
