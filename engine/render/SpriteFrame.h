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
    // texture), found when the frame is made; empty when nothing shows. Drawing may leave the
    // rest out.
    const Rect& getOpaqueRectInPixels() const { return opaqueRectInPixels_; }
    // A rectangle of the frame (pixels, in the texture) whose every pixel is fully opaque,
    // grown from its centre row (a panel with rounded corners loses only the corners' height);
    // empty when the centre is not opaque or the rectangle would be small.
    const Rect& getSolidRectInPixels() const { return solidRectInPixels_; }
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
    Rect opaqueRectInPixels_;
    Rect solidRectInPixels_;
};

}  // namespace engine
