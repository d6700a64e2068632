#pragma once

#include "engine/base/Retained.h"
#include "engine/scene/Sprite.h"

#include <string>

namespace engine {

class Renderer;
class SpriteFrame;

// Where a widget's picture comes from: an image file or a frame of a loaded sheet.
enum class ImageKind { File, Frame };

// One picture a widget draws inside its content rectangle (the widget owns it; it is not a
// child, so lookups, copies and lists never see it).
class WidgetImage {
public:
    // false + log (the picture is left as it was) when the file or frame is missing. An empty
    // name clears the picture.
    bool load(const std::string& name, ImageKind kind);
    void setFrame(SpriteFrame* frame);
    void clear();

    bool hasPicture() const { return sprite_ && sprite_->getSpriteFrame(); }
    // The picture's own size in points; zero without one.
    Size getPictureSize() const;
    const std::string& getName() const { return name_; }
    ImageKind getKind() const { return kind_; }
    SpriteFrame* getFrame() const { return sprite_ ? sprite_->getSpriteFrame() : nullptr; }

    // Draws the picture stretched over `size` (the widget's content size) in the widget's node
    // space, tinted with the widget's displayed colour and opacity.
    void draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color, const Size& size,
              bool flippedX, bool flippedY) const;

private:
    Retained<Sprite> sprite_;
    std::string name_;
    ImageKind kind_ = ImageKind::File;
};

}  // namespace engine
