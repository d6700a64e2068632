#pragma once

#include <cairo.h>
#include <rapidjson/document.h>

#include <memory>
#include <string>

namespace contentgen {

class Canvas;

// What an art function gets: the picture's size in points and the entry of the source that
// asked for it (its other members are the art's parameters, e.g. "role" or "label").
struct ArtArgs {
    double width;
    double height;
    const rapidjson::Value& params;
};

using ArtFunction = void (*)(cairo_t* cr, const ArtArgs& args);

// The art function registered under `name`, nullptr when there is none.
ArtFunction findArt(const std::string& name);

// Renders an entry {"art": name, "size": [w, h], ...} at `pixelsPerPoint`. nullptr with
// `error` set when the art is unknown or the size is missing.
std::unique_ptr<Canvas> renderArt(const rapidjson::Value& entry, double pixelsPerPoint,
                                  std::string& error);

}  // namespace contentgen
