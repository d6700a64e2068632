#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/gles2/FrameDamage.h"
#include "engine/render/gles2/FrameRecording.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Draws on the current OpenGL ES 2 context. Geometry is batched while texture and blend stay
// the same and flushed on a change, on stencil changes and at the end of the frame. Colours in
// vertices are straight alpha; textures are premultiplied (see Texture2D), blending is
// premultiplied throughout. The projection maps the design space (0..visible width,
// 0..visible height, y up) onto the whole drawable.
class GlesRenderer final : public Renderer {
public:
    // Needs a current context. nullptr + log when the shaders do not build. On SDL's offscreen
    // (headless) video driver the framebuffer is taken as kept (setFramebufferKept).
    static std::unique_ptr<GlesRenderer> create();
    ~GlesRenderer() override;

    void setViewport(const Size& framePixels, const Rect& area, const Size& visibleSize) override;
    void beginFrame() override;
    void endFrame() override;
    void drawQuads(Texture2D* texture, BlendMode blend, const Quad* quads, std::size_t count) override;
    void drawTriangles(Texture2D* texture, BlendMode blend, const Vertex* vertices, std::size_t vertexCount,
                       const std::uint16_t* indices, std::size_t indexCount) override;
    void beginStencilMask(float alphaThreshold) override;
    void endStencilMask(bool inverted) override;
    void popStencil() override;
    bool wantsFrame() const override { return !captures_.empty(); }

    void setClearColor(const Color4F& color) { clearColor_ = color; }

    // Drawing less (on by default): quads and triangles that show nothing (every vertex at zero
    // alpha, outside a mask) are dropped, and opaque textures under opaque vertices are drawn
    // without blending; the scene graph then culls too (Renderer::isDrawingLess). Off draws
    // every submission as given; tests compare the two pictures.
    void setDrawLess(bool on) { drawLess_ = on; }
    bool isDrawingLess() const override { return drawLess_; }

    // Redrawing only what changed. When the framebuffer keeps its pixels from one frame to the
    // next (a headless pbuffer does; a window's back buffer need not), say so here: while
    // drawing less, a frame is then recorded as it is submitted and drawn when it ends, only
    // inside the rectangles where it differs from the frame before (FrameDamage), each cleared
    // and drawn with every submission that touches it, so its pixels are those of a whole
    // redraw. Off (a window's default), every frame is drawn whole as it is submitted.
    void setFramebufferKept(bool kept);
    bool isFramebufferKept() const { return framebufferKept_; }
    // On a framebuffer that is not kept (a window), draw the frames so into a picture of the
    // renderer's own (a framebuffer object) and copy it to the framebuffer whole at the end of
    // each frame: one full copy a frame instead of the whole picture. Without framebuffer
    // objects every frame is drawn whole. The default for a window.
    void setOffscreenFrames(bool on);
    // On by default; off draws every frame whole even on a kept framebuffer (to weigh it).
    void setRedrawChangesOnly(bool on);
    // The next frame is drawn whole: call it after drawing into the framebuffer by other means.
    // Frames by another renderer on the same context, a new viewport or clear colour do it too.
    void invalidate() { previousValid_ = false; }
    // The share of the game's area the last frame drew (1: all of it, 0: nothing changed), and
    // in how many rectangles.
    double getLastRedrawnShare() const { return lastRedrawnShare_; }
    // True when the last frame began from the kept picture of its unchanged start (a copy), not
    // from a clear: a veil fading over a still screen costs the veil and the copy.
    bool usedKeptPrefix() const { return lastUsedKeptPrefix_; }
    std::size_t getLastRedrawRects() const { return lastRedrawRects_; }

    // Writes the next drawn frame to `path` (PNG for .png, JPEG for .jpg/.jpeg, by extension,
    // case-insensitive) at the end of that frame, then calls back with (success, path) on the
    // main thread. An unknown extension or a failed write calls back with false after a log line.
    void captureNextFrame(const std::string& path, CaptureCallback callback) override;

    // RGBA8 of the current framebuffer, rows from the top (tests read pixels with it).
    std::vector<std::uint8_t> readPixels() const;
    int getFramePixelsWide() const { return frameWide_; }
    int getFramePixelsHigh() const { return frameHigh_; }

    // While set, every frame drawn is recorded into `into` (emptied when the frame begins), as
    // drawn; nullptr stops. For benchmarks and tests; off, it costs one test per submission.
    void setRecording(FrameRecording* into) { recording_ = into; }

    // Counts of the last finished frame.
    std::size_t getDrawCalls() const { return lastDrawCalls_; }
    std::size_t getQuadCount() const { return lastQuads_; }

private:
    GlesRenderer() = default;
    bool init();
    void flush();
    void bindTexture(Texture2D* texture);
    void applyBlend(BlendMode blend);
    void applyStencilTest();
    bool reserve(Texture2D* texture, BlendMode blend, std::size_t vertexCount, float alphaThreshold);
    void appendQuads(Texture2D* texture, BlendMode blend, const Quad* quads, std::size_t count, float threshold);
    void noteTint(const Vertex* vertices, std::size_t count);
    BlendMode effectiveBlend(Texture2D* texture, BlendMode blend, const Vertex* vertices, std::size_t count) const;
    bool showsNothing(BlendMode blend, const Vertex* vertices, std::size_t count) const;
    void finishCaptures();
    void record(FrameRecording::Kind kind, bool inverted = false);
    void recordGeometry(Texture2D* texture, BlendMode blend, float threshold, const Vertex* vertices,
                        std::size_t vertexCount, const std::uint16_t* indices, std::size_t indexCount);
    void batchGeometry(Texture2D* texture, BlendMode blend, float threshold, const Vertex* vertices,
                       std::size_t vertexCount, const std::uint16_t* indices, std::size_t indexCount);
    void prepareGl();
    void setProjection(bool upsideDown);
    void glBeginStencilMask(float alphaThreshold);
    void glEndStencilMask(bool inverted);
    void glPopStencil();
    bool recordsOnly() const { return deferring_ && !replaying_; }
    void noteFootprint(const FrameRecording::Step& step);
    PixelRect pixelBounds(const Vertex* vertices, std::size_t count) const;
    void clipToMasks(StepFootprint& footprint, std::uint64_t own) const;
    PixelRect areaPixels() const;
    void drawDeferredFrame();
    void replayInside(const PixelRect& rect, std::size_t from, std::size_t to, bool begin);
    struct FrameKey;
    static std::uint64_t identityOf(const std::vector<StepFootprint>& steps, std::size_t count);
    std::size_t prefixWorthKeeping(const PixelRect& area) const;
    void keepPrefix(const PixelRect& area, std::size_t steps, const FrameKey& key);
    void rememberPrefix(std::size_t steps, const FrameKey& key, bool flipped);
    void restorePrefix(const PixelRect& rect);
    void drawPlainQuad(unsigned texture, const Vertex* quad);
    bool bindTarget();
    PixelRect toFramebuffer(const PixelRect& rect) const;
    void presentTarget(unsigned shown);
    void allocateKept(int wide, int high);
    bool drawPrefixOffscreen(const PixelRect& area, std::size_t steps, const FrameKey& key);
    void replaySteps(const PixelRect& rect, const PixelRect& scissor, std::size_t from, std::size_t to, bool begin);

    struct Gl;  // GL object names
    std::unique_ptr<Gl> gl_;

    std::vector<Vertex> vertices_;
    std::vector<std::uint16_t> indices_;
    Texture2D* batchTexture_ = nullptr;  // link: the submitting node keeps it alive until endFrame flushes
    BlendMode batchBlend_ = BlendMode::Alpha;
    float batchThreshold_ = -1;
    bool batchTinted_ = false;  // some vertex is not opaque white: the colour must be applied

    struct StencilLayer {
        bool inverted = false;
    };
    std::vector<StencilLayer> stencil_;
    bool writingMask_ = false;
    float maskThreshold_ = 1;

    Color4F clearColor_{0, 0, 0, 1};
    Color4F barColor_{0.23f, 0.18f, 0.35f, 1};  // beside the game's area; plain, in the game's dark ink
    int frameWide_ = 0, frameHigh_ = 0;
    int areaX_ = 0, areaY_ = 0, areaWide_ = 0, areaHigh_ = 0;  // the game's part of the frame; 0 wide = all of it
    Size visible_{640, 960};
    bool inFrame_ = false;
    std::size_t drawCalls_ = 0, quads_ = 0, lastDrawCalls_ = 0, lastQuads_ = 0;
    bool drawLess_ = true;
    FrameRecording* recording_ = nullptr;  // link: the caller's
    FrameRecording* into_ = nullptr;       // where this frame's steps are recorded: recording_ or frame_

    // Redrawing only what changed (see setFramebufferKept).
    bool framebufferKept_ = false;
    bool redrawChanges_ = true;
    bool deferring_ = false;  // this frame is recorded now and drawn when it ends
    bool replaying_ = false;  // drawing the recorded frame
    bool previousValid_ = false;
    FrameRecording frame_;
    std::vector<StepFootprint> footprints_, previousFootprints_;  // one per step of frame_
    std::vector<StepFootprint> items_, previousItems_;  // what frames are compared by: steps, batches quad by quad
    std::vector<std::uint64_t> maskIdentity_;  // the masks around the submissions now, innermost last
    struct MaskBox {
        PixelRect box;  // what the mask's geometry covers
        bool ended = false, inverted = false;
    };
    std::vector<MaskBox> maskBoxes_;  // the same masks' extents
    struct FrameKey {
        int frameWide = 0, frameHigh = 0, areaX = 0, areaY = 0, areaWide = 0, areaHigh = 0;
        float visibleWide = 0, visibleHigh = 0;
        Color4F clear, bar;
        bool operator==(const FrameKey&) const = default;
    };
    FrameKey previousKey_;
    // The picture after the first `steps` submissions of a frame (identity of those), kept in a
    // texture: a later frame that starts the same way copies it back instead of drawing them.
    struct KeptPrefix {
        bool valid = false;
        std::size_t steps = 0;
        std::uint64_t identity = 0;
        FrameKey key;
        bool flipped = false;  // rows top first (drawn offscreen for a kept framebuffer)
    };
    KeptPrefix prefix_;
    bool lastUsedKeptPrefix_ = false;
    // A still start drawn offscreen costs about a whole frame: at most once this many frames, so
    // a start that keeps changing does not pay it over and over.
    static constexpr int kKeepEvery = 30;
    int framesSinceKept_ = kKeepEvery;
    bool keptUnavailable_ = false;  // the driver gave no offscreen framebuffer
    bool offscreenFrames_ = false;
    bool flipY_ = false;  // drawing into the frame's own picture, rows top first
    bool targetUnavailable_ = false;
    void* context_ = nullptr;  // the GL context the kept pixels belong to
    double lastRedrawnShare_ = 1;
    std::size_t lastRedrawRects_ = 1;

    struct Capture {
        std::string path;
        CaptureCallback callback;
    };
    std::vector<Capture> captures_;
};

}  // namespace engine
