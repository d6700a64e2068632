/*
 * Shows one picture over the widget's content size. Both loadTexture() forms and the switch for
 * following the picture end in adaptSize(), so the size is brought up to date after each change.
 */
#include "engine/ui/ImageView.h"

namespace engine {

ImageView* ImageView::create() { return createWith(new ImageView()); }

ImageView* ImageView::create(const std::string& name, ImageKind kind) {
    ImageView* view = create();
    if (!view->loadTexture(name, kind))
        return nullptr;  // still in the autorelease pool, which frees it
    return view;
}

bool ImageView::loadTexture(const std::string& name, ImageKind kind) {
    if (!image_.load(name, kind))
        return false;
    adaptSize();
    return true;
}

void ImageView::loadTexture(SpriteFrame* frame) {
    image_.setFrame(frame);
    adaptSize();
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
    ignoreSize_ = ignore;
    adaptSize();
}

// Without a picture, or with the switch off, the current size stays.
void ImageView::adaptSize() {
    if (ignoreSize_ && image_.hasPicture())
        Widget::setContentSize(image_.getPictureSize());
}

void ImageView::copySpecialProperties(const Widget* model) {
    const auto* view = dynamic_cast<const ImageView*>(model);
    if (!view)
        return;
    // Copies the members directly, without adaptSize(), so the content size is not touched here.
    image_ = view->image_;
    ignoreSize_ = view->ignoreSize_;
}

void ImageView::draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) {
    image_.draw(renderer, toWorld, color, getContentSize(), isFlippedX(), isFlippedY());
}

}  // namespace engine
