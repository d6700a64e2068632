/*
 * Builds frames over a texture and works out, on first request, which part of a frame shows at all
 * and which part is fully opaque. Both create overloads end in one place that fills the pixel
 * values, and the point getters divide those by the texture's content scale on each call. The
 * const getters in the header reach measure, which fills two mutable rectangles together and then
 * never runs its body again.
 */
#include "engine/render/SpriteFrame.h"

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {

namespace {

// Read while the texture keeps its pixels (frames are made at load, before the upload).
Rect findSolidRect(const Texture2D& texture, const Rect& rect) {
    const std::vector<std::uint8_t>& pixels = texture.getPixels();
    const int wide = texture.getPixelsWide();
    // Rounds inward, so a pixel only partly inside the rectangle is not counted: edges 10.4 and
    // 20.6 give 11 and 20. x1 and y1 are exclusive.
    const int x0 = static_cast<int>(std::ceil(rect.getMinX())), x1 = static_cast<int>(std::floor(rect.getMaxX()));
    const int y0 = static_cast<int>(std::ceil(rect.getMinY())), y1 = static_cast<int>(std::floor(rect.getMaxY()));
    // The flag alone answers here, so this works even after the pixels are released.
    if (texture.isOpaque())
        return rect;
    // The range checks keep the unchecked index in `solid` inside the pixel buffer.
    if (pixels.empty() || x0 < 0 || y0 < 0 || x1 > wide || y1 > texture.getPixelsHigh() || x1 - x0 < 8 || y1 - y0 < 8)
        return {};
    auto solid = [&](int x, int y) { return pixels[(static_cast<std::size_t>(y) * wide + x) * 4 + 3] == 255; };
    const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    if (!solid(cx, cy))
        return {};
    // The centre row fixes the width first; rows are then added only while solid across that whole
    // width. The result is therefore not always the largest solid rectangle.
    int left = cx, right = cx;  // inclusive
    while (left > x0 && solid(left - 1, cy))
        --left;
    while (right < x1 - 1 && solid(right + 1, cy))
        ++right;
    auto rowSolid = [&](int y) {
        for (int x = left; x <= right; ++x)
            if (!solid(x, y))
                return false;
        return true;
    };
    int top = cy, bottom = cy;
    while (top > y0 && rowSolid(top - 1))
        --top;
    while (bottom < y1 - 1 && rowSolid(bottom + 1))
        ++bottom;
    // A 40 x 40 frame needs 400 solid pixels: 20 x 20 passes, 20 x 19 is dropped.
    const int w = right - left + 1, h = bottom - top + 1;
    // Only a rectangle worth testing others against: a quarter of the frame at least.
    if (static_cast<long>(w) * h * 4 < static_cast<long>(x1 - x0) * (y1 - y0))
        return {};
    return {float(left), float(top), float(w), float(h)};
}

}  // namespace

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rectInPixels) {
    return create(texture, rectInPixels, {}, rectInPixels.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rectInPixels, const Vec2& offsetInPixels,
                                 const Size& originalSizeInPixels) {
    if (!texture) {
        log("SpriteFrame: no texture");
        return nullptr;
    }
    auto* frame = new SpriteFrame();
    frame->texture_ = texture;
    frame->rectInPixels_ = rectInPixels;
    frame->offsetInPixels_ = offsetInPixels;
    frame->originalSizeInPixels_ = originalSizeInPixels;
    frame->autorelease();
    return frame;
}

void SpriteFrame::measure() const {
    if (measured_)
        return;
    // The first answer is final, even if the pixels were already gone when it was asked for.
    measured_ = true;
    opaqueRectInPixels_ = texture_->findOpaqueBoundsWithin(rectInPixels_);
    solidRectInPixels_ = findSolidRect(*texture_, rectInPixels_);
}

Rect SpriteFrame::getRect() const {
    const float scale = texture_->getContentScale();
    return {rectInPixels_.origin / scale, rectInPixels_.size / scale};
}

Vec2 SpriteFrame::getOffset() const { return offsetInPixels_ / texture_->getContentScale(); }

Size SpriteFrame::getOriginalSize() const { return originalSizeInPixels_ / texture_->getContentScale(); }

}  // namespace engine
