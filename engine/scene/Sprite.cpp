/*
 * Turns a sprite frame into one textured quad and hands it to the renderer. Each way of giving a
 * sprite a picture, by file, name, texture or rectangle, ends in setSpriteFrame, which keeps the
 * frame and sets the content size from it. makeQuad places the frame's pixels within the untrimmed
 * size in points, then moves the corners to world space. draw has two paths: an ordinary renderer
 * gets the whole quad, while a CullingRecorder can get one cut to the visible pixels, along with
 * the area that hides what lies below.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/CullingRecorder.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {
// The frame's rectangle is given in pixels, hence the pixel size and not the size in points.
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
    // Points become pixels: at a content scale of 2, a rectangle at (10, 0) of 32 by 32 becomes
    // (20, 0) of 64 by 64.
    const float scale = texture->getContentScale();
    return createWithSpriteFrame(SpriteFrame::create(texture, Rect(rect.origin * scale, rect.size * scale)));
}

bool Sprite::initWithFrame(SpriteFrame* frame) {
    // Goes through the virtual setter once construction is over, so a subclass that overrides it
    // sees the first frame too.
    setSpriteFrame(frame);
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return;
    frame_ = frame;
    // The untrimmed size keeps the node and its anchor point steady when frames cut from pictures
    // of one size are trimmed differently.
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

// Null until a frame is set; setTextureRect relies on this to do nothing on an empty sprite.
Texture2D* Sprite::getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }

void Sprite::setTextureRect(const Rect& rect) {
    Texture2D* texture = getTexture();
    if (!texture)
        return;
    const float scale = texture->getContentScale();
    setSpriteFrame(SpriteFrame::create(texture, Rect(rect.origin * scale, rect.size * scale)));
}

Quad Sprite::makeQuad(const AffineTransform& toWorld, const Color4B& color) const {
    return frame_ ? makeQuad(toWorld, color, frame_->getRectInPixels()) : Quad{};
}

Quad Sprite::makeQuad(const AffineTransform& toWorld, const Color4B& color, const Rect& part) const {
    Quad quad;
    if (!frame_)
        return quad;
    Texture2D* texture = frame_->getTexture();
    const Size content = getContentSize();
    const Rect rect = frame_->getRect();
    Vec2 offset = frame_->getOffset();
    // The offset runs from the picture's centre to the centre of the trimmed pixels, so a flip
    // mirrors it. With content 100 wide, pixels 40 wide and offset 10, the quad spans 40 to 80;
    // flipped, it spans 20 to 60.
    if (flippedX_)
        offset.x = -offset.x;
    if (flippedY_)
        offset.y = -offset.y;
    // The trimmed pixels sit where they were in the untrimmed picture.
    float left = content.width / 2 + offset.x - rect.size.width / 2;
    float bottom = content.height / 2 + offset.y - rect.size.height / 2;
    float right = left + rect.size.width, top = bottom + rect.size.height;

    const Rect pixels = frame_->getRectInPixels();
    // The whole rectangle skips the cut, so an uncut quad picks up no rounding from it. The size
    // test keeps the scales below from dividing by zero.
    if (!(part == pixels) && pixels.size.width > 0 && pixels.size.height > 0) {
        // Points per pixel along each side; a side of the part on the frame's edge stays exact.
        const float sx = rect.size.width / pixels.size.width, sy = rect.size.height / pixels.size.height;
        const float cutLeft = part.getMinX() - pixels.getMinX(), cutRight = pixels.getMaxX() - part.getMaxX();
        // Pixel rows count down from the texture's top while top and bottom count up, so the
        // smallest y belongs to the top side.
        const float cutTop = part.getMinY() - pixels.getMinY(), cutBottom = pixels.getMaxY() - part.getMaxY();
        const float wasLeft = left, wasRight = right, wasBottom = bottom, wasTop = top;
        // Flipped, the texture's left column is drawn on the right (its top row at the bottom).
        const float cutAtLeft = flippedX_ ? cutRight : cutLeft, cutAtRight = flippedX_ ? cutLeft : cutRight;
        const float cutAtTop = flippedY_ ? cutBottom : cutTop, cutAtBottom = flippedY_ ? cutTop : cutBottom;
        // With 80 pixels shown on 40 points sx is 0.5, so cutting 10 pixels from the texture's
        // left moves the left side in by 5 points; flipped, it is the right side that moves.
        if (cutAtLeft > 0)
            left = wasLeft + cutAtLeft * sx;
        if (cutAtRight > 0)
            right = wasRight - cutAtRight * sx;
        if (cutAtTop > 0)
            top = wasTop - cutAtTop * sy;
        if (cutAtBottom > 0)
            bottom = wasBottom + cutAtBottom * sy;
    }

    const float texWide = static_cast<float>(texture->getPixelsWide());
    const float texHigh = static_cast<float>(texture->getPixelsHigh());
    // Taken from the part and not the frame, to match the sides cut above. A flip swaps the
    // texture ends and leaves the corners where they are.
    float u0 = part.getMinX() / texWide, u1 = part.getMaxX() / texWide;
    float v0 = part.getMinY() / texHigh, v1 = part.getMaxY() / texHigh;  // v0 is the top row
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

// What the frame shows plus the one texel linear sampling reaches beyond it, within the frame;
// the frame's own rectangle when nothing would be saved.
static Rect drawnPart(const SpriteFrame& frame) {
    // For a frame spanning 0 to 64 with visible pixels from 10 to 30 this gives 9 to 31. Clamping
    // to the frame keeps the extra texel from reaching into a neighbour on the sheet.
    const Rect& whole = frame.getRectInPixels();
    const Rect& shown = frame.getOpaqueRectInPixels();
    const float minX = std::max(whole.getMinX(), shown.getMinX() - 1);
    const float maxX = std::min(whole.getMaxX(), shown.getMaxX() + 1);
    const float minY = std::max(whole.getMinY(), shown.getMinY() - 1);
    const float maxY = std::min(whole.getMaxY(), shown.getMaxY() + 1);
    // The empty rectangle tells draw to send nothing.
    if (maxX <= minX || maxY <= minY)
        return {};
    return {minX, minY, maxX - minX, maxY - minY};
}

void Sprite::draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& color) {
    if (!frame_ || color.a == 0)
        return;
    // Recorded for culling, outside a mask and blended: the clear margin adds nothing, leave it out.
    auto* recorder = dynamic_cast<CullingRecorder*>(&renderer);
    // An opaque texture has no clear margin to cut, and without blending even clear pixels replace
    // what is below, so both keep the whole quad.
    if (recorder && !recorder->isRecordingMask() && blend_ != BlendMode::Opaque &&
        !frame_->getTexture()->isOpaque()) {
        const Rect part = drawnPart(*frame_);
        if (part.size.width <= 0)
            return;  // nothing of the frame shows
        const Quad quad = makeQuad(toWorld, color, part);
        renderer.drawQuads(frame_->getTexture(), blend_, &quad, 1);
        // Upright and opaque, the frame's solid middle (less the texel where sampling meets
        // the edge) replaces what lies under it.
        const Rect& solid = frame_->getSolidRectInPixels();
        // The area may be claimed as covered only if nothing below can show through, so the tint
        // must be at full alpha. With b and c at 0 the quad stays parallel to the axes and fills
        // its bounds; a rotated one would leave their corners open. A solid part of 10 by 10
        // becomes 8 by 8, and one of 2 or less would vanish.
        if (color.a == 255 && blend_ == BlendMode::Alpha && toWorld.b == 0 && toWorld.c == 0 &&
            solid.size.width > 2 && solid.size.height > 2) {
            const Rect inner(solid.origin.x + 1, solid.origin.y + 1, solid.size.width - 2, solid.size.height - 2);
            const Quad middle = makeQuad(toWorld, color, inner);
            // A negative scale swaps the corners, so the bounds are sorted out with min and max.
            const float minX = std::min(middle.tl.x, middle.br.x), maxX = std::max(middle.tl.x, middle.br.x);
            const float minY = std::min(middle.tl.y, middle.br.y), maxY = std::max(middle.tl.y, middle.br.y);
            recorder->coverLastWith({minX, minY, maxX - minX, maxY - minY});
        }
        return;
    }
    const Quad quad = makeQuad(toWorld, color);
    renderer.drawQuads(frame_->getTexture(), blend_, &quad, 1);
}

}  // namespace engine
