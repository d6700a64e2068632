#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

#include <utility>

namespace engine {

namespace {
SpriteFrame* wholeTextureFrame(Texture2D* texture) {
    return SpriteFrame::create(texture, Rect({}, texture->getContentSizeInPixels()));
}
}  // namespace

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Sprite* Sprite::create() { return createWith(new Sprite()); }

Sprite* Sprite::create(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    return texture ? createWithTexture(texture) : nullptr;  // the cache logged the missing file
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    return frame ? createWithSpriteFrame(frame) : nullptr;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: no sprite frame");
        return nullptr;
    }
    auto* sprite = new Sprite();
    if (!sprite->initWithFrame(frame)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) {
        log("Sprite: no texture");
        return nullptr;
    }
    return createWithSpriteFrame(wholeTextureFrame(texture));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) {
        log("Sprite: no texture");
        return nullptr;
    }
    const float scale = texture->getContentScale();
    return createWithSpriteFrame(SpriteFrame::create(texture, Rect(rect.origin * scale, rect.size * scale)));
}

bool Sprite::initWithFrame(SpriteFrame* frame) {
    setSpriteFrame(frame);
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return;
    frame_ = frame;
    setContentSize(frame->getOriginalSize());
}

bool Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    if (!frame)
        return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::setTexture(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (!texture)
        return false;
    setTexture(texture);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture)
        setSpriteFrame(wholeTextureFrame(texture));
}

Texture2D* Sprite::getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }

void Sprite::setTextureRect(const Rect& rect) {
    Texture2D* texture = getTexture();
    if (!texture)
        return;
    const float scale = texture->getContentScale();
    setSpriteFrame(SpriteFrame::create(texture, Rect(rect.origin * scale, rect.size * scale)));
}

Quad Sprite::makeQuad(const AffineTransform& toWorld, const Color4B& color) const {
    Quad quad;
    if (!frame_)
        return quad;
    Texture2D* texture = frame_->getTexture();
    const Size content = getContentSize();
    const Rect rect = frame_->getRect();
    Vec2 offset = frame_->getOffset();
    if (flippedX_)
        offset.x = -offset.x;
    if (flippedY_)
        offset.y = -offset.y;
    // The trimmed pixels sit where they were in the untrimmed picture.
    const float left = content.width / 2 + offset.x - rect.size.width / 2;
    const float bottom = content.height / 2 + offset.y - rect.size.height / 2;
    const float right = left + rect.size.width, top = bottom + rect.size.height;

    const Rect pixels = frame_->getRectInPixels();
    const float texWide = static_cast<float>(texture->getPixelsWide());
    const float texHigh = static_cast<float>(texture->getPixelsHigh());
    float u0 = pixels.getMinX() / texWide, u1 = pixels.getMaxX() / texWide;
    float v0 = pixels.getMinY() / texHigh, v1 = pixels.getMaxY() / texHigh;  // v0 is the top row
    if (flippedX_)
        std::swap(u0, u1);
    if (flippedY_)
        std::swap(v0, v1);

    auto corner = [&](float x, float y, float u, float v) {
        const Vec2 world = toWorld.apply(Vec2(x, y));
        return Vertex{world.x, world.y, color, u, v};
    };
    quad.tl = corner(left, top, u0, v0);
    quad.bl = corner(left, bottom, u0, v1);
    quad.tr = corner(right, top, u1, v0);
    quad.br = corner(right, bottom, u1, v1);
    return quad;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) {
    if (!frame_ || color.a == 0)
        return;
    const Quad quad = makeQuad(toWorld, color);
    renderer.drawQuads(frame_->getTexture(), blend_, &quad, 1);
}

}  // namespace engine
