#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Retained.h"

namespace engine {

class Texture2D;

// A rectangle of a texture shown as one picture, with the trim of a packed sheet: the picture
// was originalSize before its transparent borders were cut, and `offset` is the centre of the
// kept rectangle minus the centre of the original (y up). Pixel values are kept; point values
// divide by the texture's content scale.
class SpriteFrame : public Ref {
public:
    // rectInPixels: in the texture, origin at its top-left. nullptr + log without a texture.
    static SpriteFrame* create(Texture2D* texture, const Rect& rectInPixels);
    static SpriteFrame* create(Texture2D* texture, const Rect& rectInPixels, const Vec2& offsetInPixels,
                               const Size& originalSizeInPixels);

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRectInPixels() const { return rectInPixels_; }
    const Vec2& getOffsetInPixels() const { return offsetInPixels_; }
    const Size& getOriginalSizeInPixels() const { return originalSizeInPixels_; }
    // The part of the rectangle holding every pixel with alpha above 0 (pixels, in the
    // texture); empty when nothing shows. Drawing may leave the rest out. Measured on first
    // asking (the first draw, before the texture's upload frees its pixels; a screen build
    // then pays nothing for the frames it never shows); once the pixels are gone, the
    // rectangle cut to the texture's opaque bounds.
    const Rect& getOpaqueRectInPixels() const {
        measure();
        return opaqueRectInPixels_;
    }
    // A rectangle of the frame (pixels, in the texture) whose every pixel is fully opaque,
    // grown from its centre row (a panel with rounded corners loses only the corners' height);
    // empty when the centre is not opaque, the rectangle would be small or the pixels are gone.
    const Rect& getSolidRectInPixels() const {
        measure();
        return solidRectInPixels_;
    }
    // The same in points.
    Rect getRect() const;
    Vec2 getOffset() const;
    Size getOriginalSize() const;

protected:
    SpriteFrame() = default;

private:
    Retained<Texture2D> texture_;
    Rect rectInPixels_;
    Vec2 offsetInPixels_;
    Size originalSizeInPixels_;
    void measure() const;

    // Measured once, on first asking.
    mutable Rect opaqueRectInPixels_;
    mutable Rect solidRectInPixels_;
    mutable bool measured_ = false;
};

}  // namespace engine
