#pragma once

#include "engine/ui/Widget.h"
#include "engine/ui/WidgetImage.h"

namespace engine {

// Shows one picture from a file or a sheet frame. By default it takes the picture's size
// (ignoreContentAdaptWithSize(true)); with that off it keeps its own size and stretches the
// picture over it.
class ImageView : public Widget {
public:
    static ImageView* create();
    // nullptr + log when the picture is missing.
    static ImageView* create(const std::string& name, ImageKind kind = ImageKind::File);

    // false + log when missing: the view keeps its picture.
    bool loadTexture(const std::string& name, ImageKind kind = ImageKind::File);
    void loadTexture(SpriteFrame* frame);
    const WidgetImage& getImage() const { return image_; }

    // true: the content size follows the picture (now and at each loadTexture).
    void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }

    void draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) override;

protected:
    ImageView() = default;
    Widget* createCloneInstance() const override { return ImageView::create(); }
    void copySpecialProperties(const Widget* model) override;

private:
    void adaptSize();

    WidgetImage image_;
    bool ignoreSize_ = true;
};

}  // namespace engine
