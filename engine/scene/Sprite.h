#pragma once

#include "engine/base/Retained.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

class SpriteFrame;
class Texture2D;

// Draws one textured quad: a whole image or one frame of a sheet. Its content size is the
// frame's original (untrimmed) size in points, and a trimmed frame is drawn where its pixels
// were in the original picture. Anchor (0.5, 0.5). Colour and opacity tint the picture.
class Sprite : public Node {
public:
    // Autoreleased; nullptr, after a log line, when the image or frame cannot be found.
    static Sprite* create(const std::string& file);
    static Sprite* createWithSpriteFrameName(const std::string& name);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);
    // rect: in points, origin at the texture's top-left.
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    // A sprite with nothing to show yet (draws nothing until given a frame).
    static Sprite* create();

    // The frame shown; content size follows it. nullptr frames are ignored.
    virtual void setSpriteFrame(SpriteFrame* frame);
    // false + log when the frame is missing (the sprite keeps its picture).
    bool setSpriteFrame(const std::string& name);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame_.get() == frame; }
    // The whole image of a file (through the texture cache); false + log when missing.
    bool setTexture(const std::string& file);
    void setTexture(Texture2D* texture);  // the whole texture
    Texture2D* getTexture() const;
    // Shows a rectangle (points, origin at the texture's top-left) of the current texture.
    void setTextureRect(const Rect& rect);

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }
    void setBlendMode(BlendMode blend) { blend_ = blend; }
    BlendMode getBlendMode() const { return blend_; }

    // The quad as drawn, in world space with straight colour; for nodes built on sprites.
    Quad makeQuad(const AffineTransform& toWorld, const Color4B& color) const;
    // The same cut to `pixels`, a part of the frame's rectangle in the texture: the picture
    // within it drawn exactly where the whole quad would draw it.
    Quad makeQuad(const AffineTransform& toWorld, const Color4B& color, const Rect& pixels) const;

    void draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) override;

protected:
    Sprite();
    bool initWithFrame(SpriteFrame* frame);

private:
    Retained<SpriteFrame> frame_;  // shared with the frame cache
    bool flippedX_ = false;
    bool flippedY_ = false;
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace engine
