#include "engine/render/SpriteFrame.h"

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"

namespace engine {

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
    frame->opaqueRectInPixels_ = texture->findOpaqueBoundsWithin(rectInPixels);
    frame->autorelease();
    return frame;
}

Rect SpriteFrame::getRect() const {
    const float scale = texture_->getContentScale();
    return {rectInPixels_.origin / scale, rectInPixels_.size / scale};
}

Vec2 SpriteFrame::getOffset() const { return offsetInPixels_ / texture_->getContentScale(); }

Size SpriteFrame::getOriginalSize() const { return originalSizeInPixels_ / texture_->getContentScale(); }

}  // namespace engine
