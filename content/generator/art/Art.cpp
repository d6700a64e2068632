#include "content/generator/art/Art.h"

#include "content/generator/Canvas.h"
#include "content/generator/art/Registry.h"

#include <algorithm>
#include <cairo.h>
#include <map>

namespace contentgen {

namespace {

const std::map<std::string, ArtFunction>& table() {
    static const std::map<std::string, ArtFunction> kTable = [] {
        ArtTable built;
        registerUiArt(built);
        registerPatientArt(built);
        registerStickerArt(built);
        registerTeethArt(built);
        registerFaceArt(built);
        registerPropArt(built);
        registerCloseUpArt(built);
        registerToothActionArt(built);
        registerFinishArt(built);
        registerMiniGameArt(built);
        registerMiniJewelsArt(built);
        registerMiniHamsterArt(built);
        registerKrakoutArt(built);
        registerAdsArt(built);
        registerMiniFlyBirdArt(built);
        registerMiniFishingArt(built);
        registerMiniFindDiffArt(built);
        registerMiniDartArt(built);
        registerMiniAirJumpArt(built);
        return built;
    }();
    return kTable;
}

}  // namespace

ArtFunction findArt(const std::string& name) {
    auto found = table().find(name);
    return found == table().end() ? nullptr : found->second;
}

namespace {

// Art whose pictures fill their whole frame by design.
bool fillsItsFrame(const std::string& art) { return art == "background"; }
// Art whose frame size is what the game measures (a tooth's place in the row, its hit box):
// a drawing that reaches past it is drawn smaller instead of on a larger canvas.
bool keepsItsFrame(const std::string& art) { return art == "tooth" || art == "toothMark"; }

constexpr int kVisibleAlpha = 40;  // of 255: fainter anti-aliasing dust does not count

// The box of clearly visible pixels, in pixels; empty when nothing shows.
struct PixelBox {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
    bool empty() const { return right < left; }
};

PixelBox drawnBox(Canvas& canvas) {
    PixelBox box;
    cairo_surface_flush(canvas.getSurface());
    const unsigned char* data = cairo_image_surface_get_data(canvas.getSurface());
    const int stride = cairo_image_surface_get_stride(canvas.getSurface());
    if (!data)
        return box;
    box.left = canvas.getPixelWidth();
    box.top = canvas.getPixelHeight();
    for (int y = 0; y < canvas.getPixelHeight(); ++y)
        for (int x = 0; x < canvas.getPixelWidth(); ++x)
            if (data[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4 + 3] > kVisibleAlpha) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// The art drawn at its size (pixelWidth x pixelHeight) in a canvas with `marginX`, `marginY`
// pixels of room on each side.
std::unique_ptr<Canvas> drawWithMargin(const ArtFunction& art, const rapidjson::Value& entry, int pixelWidth,
                                       int pixelHeight, int marginX, int marginY, double pixelsPerPoint,
                                       double shrink = 1) {
    auto canvas = std::make_unique<Canvas>(pixelWidth + 2 * marginX, pixelHeight + 2 * marginY, pixelsPerPoint, true);
    cairo_translate(canvas->get(), marginX / pixelsPerPoint, marginY / pixelsPerPoint);
    if (shrink < 1) {
        const double cx = pixelWidth / pixelsPerPoint / 2, cy = pixelHeight / pixelsPerPoint / 2;
        cairo_translate(canvas->get(), cx, cy);
        cairo_scale(canvas->get(), shrink, shrink);
        cairo_translate(canvas->get(), -cx, -cy);
    }
    // Drawn in the exact point size of its pixels, so rounding to whole pixels never cuts an edge.
    art(canvas->get(), ArtArgs{pixelWidth / pixelsPerPoint, pixelHeight / pixelsPerPoint, entry});
    return canvas;
}

}  // namespace

std::unique_ptr<Canvas> renderArt(const rapidjson::Value& entry, double pixelsPerPoint, std::string& error) {
    if (!entry.IsObject() || !entry.HasMember("art") || !entry["art"].IsString()) {
        error = "no \"art\" named";
        return nullptr;
    }
    const std::string name = entry["art"].GetString();
    ArtFunction art = findArt(name);
    if (!art) {
        error = "unknown art \"" + name + "\"";
        return nullptr;
    }
    const rapidjson::Value* size = entry.HasMember("size") ? &entry["size"] : nullptr;
    if (!size || !size->IsArray() || size->Size() != 2 || !(*size)[0].IsNumber() || !(*size)[1].IsNumber() ||
        (*size)[0].GetDouble() <= 0 || (*size)[1].GetDouble() <= 0) {
        error = "\"size\" must be [width, height] in points";
        return nullptr;
    }
    // "roomOf" names the art whose drawing decides the canvas (a part of a picture drawn over
    // the whole picture needs the whole picture's canvas, to land on it pixel for pixel).
    ArtFunction measure = art;
    if (entry.HasMember("roomOf")) {
        measure = entry["roomOf"].IsString() ? findArt(entry["roomOf"].GetString()) : nullptr;
        if (!measure) {
            error = "\"roomOf\" names no art";
            return nullptr;
        }
    }
    const int width = toPixels((*size)[0].GetDouble(), pixelsPerPoint);
    const int height = toPixels((*size)[1].GetDouble(), pixelsPerPoint);
    std::unique_ptr<Canvas> canvas = drawWithMargin(measure, entry, width, height, 0, 0, pixelsPerPoint);
    const auto finished = [&]() {
        return measure == art ? std::move(canvas) : drawWithMargin(art, entry, width, height, 0, 0, pixelsPerPoint);
    };
    const bool bleeds = fillsItsFrame(name) || (entry.HasMember("bleed") && entry["bleed"].IsBool() && entry["bleed"].GetBool());
    if (bleeds)
        return finished();
    const PixelBox drawn = drawnBox(*canvas);
    if (drawn.empty() || (drawn.left > 0 && drawn.top > 0 && drawn.right < width - 1 && drawn.bottom < height - 1))
        return finished();

    // The drawing reaches its canvas's edge, where the screen would cut it flat: it is drawn
    // again with room round it, the same on both sides so its centre stays where layouts put
    // the frame's centre. How much room: what it takes on a generous trial canvas, plus a margin.
    const int trialX = std::max(8, width / 2), trialY = std::max(8, height / 2);
    const PixelBox trial = drawnBox(*drawWithMargin(measure, entry, width, height, trialX, trialY, pixelsPerPoint));
    const int margin = std::max(2, toPixels(3, pixelsPerPoint));
    const int overX = std::max(trialX - trial.left, trial.right - (trialX + width - 1));
    const int overY = std::max(trialY - trial.top, trial.bottom - (trialY + height - 1));
    if (trial.left == 0 || trial.top == 0 || trial.right >= width + 2 * trialX - 1 || trial.bottom >= height + 2 * trialY - 1) {
        error = "the drawing reaches far past its canvas: give it the room it needs in \"size\" (or \"bleed\": true "
                "when it is meant to fill its frame)";
        return nullptr;
    }
    const bool keepFrame = entry.HasMember("keepFrame") && entry["keepFrame"].IsBool() && entry["keepFrame"].GetBool();
    if (keepsItsFrame(name) || keepFrame) {
        // Everything within the frame less the margin, scaled about the frame's centre.
        const double reachX = std::max(trialX + width / 2.0 - trial.left, trial.right + 1 - (trialX + width / 2.0));
        const double reachY = std::max(trialY + height / 2.0 - trial.top, trial.bottom + 1 - (trialY + height / 2.0));
        const double shrink = std::min((width / 2.0 - margin) / reachX, (height / 2.0 - margin) / reachY);
        return drawWithMargin(art, entry, width, height, 0, 0, pixelsPerPoint, std::min(1.0, shrink));
    }
    return drawWithMargin(art, entry, width, height, std::max(0, overX) + margin, std::max(0, overY) + margin,
                          pixelsPerPoint);
}

}  // namespace contentgen
