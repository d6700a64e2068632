#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class Texture2D;

// One vertex in world space (design points), with colour and texture coordinates. The colour
// is straight alpha (not premultiplied) and multiplies the texel; textures hold premultiplied
// pixels (Texture2D), so backends blend premultiplied.
struct Vertex {
    float x = 0, y = 0;
    Color4B color;
    float u = 0, v = 0;
};

// The upright rectangle holding every vertex; `count` at least 1.
inline Rect boundsOfVertices(const Vertex* vertices, std::size_t count) {
    float minX = vertices[0].x, maxX = minX, minY = vertices[0].y, maxY = minY;
    for (std::size_t i = 1; i < count; ++i) {
        minX = vertices[i].x < minX ? vertices[i].x : minX;
        maxX = vertices[i].x > maxX ? vertices[i].x : maxX;
        minY = vertices[i].y < minY ? vertices[i].y : minY;
        maxY = vertices[i].y > maxY ? vertices[i].y : maxY;
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// Four corners of a textured rectangle, in the order top-left, bottom-left, top-right, bottom-right.
struct Quad {
    Vertex tl, bl, tr, br;
};

enum class BlendMode { Alpha, Additive, Opaque };

// What drawing nodes submit their geometry to, in visit order. The renderer may batch
// consecutive submissions that share texture and blend mode, as long as the result looks as
// if each was drawn in order. Backends: render/gles2 (GPU) and render/null (counts only).
class Renderer {
public:
    virtual ~Renderer() = default;

    // The drawable in pixels, the part of it the game is drawn into (pixels, origin bottom-left;
    // the rest is plain bars) and the visible design size that part shows; the director passes
    // them before every frame, so a resized window takes effect on the next frame.
    virtual void setViewport(const Size& /*framePixels*/, const Rect& /*area*/, const Size& /*visibleSize*/) {}
    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;
    // texture nullptr: plain colour.
    virtual void drawQuads(Texture2D* texture, BlendMode blend, const Quad* quads, std::size_t count) = 0;
    virtual void drawTriangles(Texture2D* texture, BlendMode blend, const Vertex* vertices, std::size_t vertexCount,
                               const std::uint16_t* indices, std::size_t indexCount) = 0;

    // Stencil clipping, nestable. Between beginStencilMask and endStencilMask, geometry writes
    // the mask (fragments with alpha <= alphaThreshold are discarded when threshold < 1);
    // afterwards until popStencil, geometry is drawn only inside (or, inverted, outside) the
    // mask and every enclosing mask.
    virtual void beginStencilMask(float alphaThreshold) = 0;
    virtual void endStencilMask(bool inverted) = 0;
    virtual void popStencil() = 0;

    // True when the scene graph may leave out what cannot show (zero opacity, wholly covered
    // by a later opaque rectangle, transparent margins of a quad). Backends that draw the
    // reference picture, or only count submissions, keep every submission as given.
    virtual bool isDrawingLess() const { return false; }

    // True when the backend wants the next frame drawn even if drawing is off (a capture is
    // pending).
    virtual bool wantsFrame() const { return false; }

    // Writes the next drawn frame to `path` and then calls back with (success, path) on the
    // main thread. A backend that keeps no pixels calls back at once with false.
    using CaptureCallback = std::function<void(bool success, const std::string& path)>;
    virtual void captureNextFrame(const std::string& path, CaptureCallback callback) {
        if (callback)
            callback(false, path);
    }
};

}  // namespace engine
