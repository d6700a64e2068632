/*
 * Keeps one sprite as a widget's picture and stretches it over the widget when drawn. Loading by
 * name swaps the sprite only once the new one exists, and a frame given directly leaves the name
 * empty. Placement is set afresh at every draw, so no size is remembered between draws.
 */
#include "engine/ui/WidgetImage.h"

#include "engine/render/SpriteFrame.h"

namespace engine {

bool WidgetImage::load(const std::string& name, ImageKind kind) {
    if (name.empty()) {
        clear();
        return true;
    }
    Sprite* sprite = kind == ImageKind::Frame ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
    if (!sprite)
        return false;  // Sprite logged the missing picture
    sprite_ = sprite;
    name_ = name;
    kind_ = kind;
    return true;
}

void WidgetImage::setFrame(SpriteFrame* frame) {
    if (!frame) {
        clear();
        return;
    }
    sprite_ = Sprite::createWithSpriteFrame(frame);
    name_.clear();
    kind_ = ImageKind::Frame;
}

void WidgetImage::clear() {
    sprite_.reset();
    name_.clear();
}

Size WidgetImage::getPictureSize() const { return hasPicture() ? sprite_->getContentSize() : Size{}; }

void WidgetImage::draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color, const Size& size,
                       bool flippedX, bool flippedY) const {
    if (!hasPicture())
        return;
    const Size picture = sprite_->getContentSize();
    if (picture.width <= 0 || picture.height <= 0)
        return;
    // Centred in the target, the scaled picture fills it exactly: 50 x 20 drawn over 100 x 60 gets
    // scales 2 and 3 at (50, 30).
    sprite_->setAnchorPoint({0.5f, 0.5f});
    sprite_->setPosition(size.width / 2, size.height / 2);
    sprite_->setScale(size.width / picture.width, size.height / picture.height);
    sprite_->setFlippedX(flippedX);
    sprite_->setFlippedY(flippedY);
    sprite_->visit(renderer, VisitState::of(toWorld, color));
}

}  // namespace engine
