#pragma once

#include "engine/render/Renderer.h"

#include <cstdint>
#include <vector>

namespace engine {

// A renderer with no GPU for logic tests: it keeps what each frame submitted and counts the
// draw calls a batching backend would make (a new call whenever texture or blend changes, and
// around stencil changes).
class NullRenderer final : public Renderer {
public:
    struct Submission {
        Texture2D* texture;  // link only: may be gone after the frame
        BlendMode blend;
        std::vector<Vertex> vertices;  // quads as four corners each, in Quad order
        std::size_t quadCount;         // 0 for triangles
        int stencilDepth;              // enclosing stencil masks
        bool stencilMask;              // drawn into a mask, not the picture
    };

    void setViewport(const Size& framePixels, const Rect& area, const Size& visibleSize) override;
    void beginFrame() override;
    void endFrame() override;
    void drawQuads(Texture2D* texture, BlendMode blend, const Quad* quads, std::size_t count) override;
    void drawTriangles(Texture2D* texture, BlendMode blend, const Vertex* vertices, std::size_t vertexCount,
                       const std::uint16_t* indices, std::size_t indexCount) override;
    void beginStencilMask(float alphaThreshold) override;
    void endStencilMask(bool inverted) override;
    void popStencil() override;

    std::size_t getFrameCount() const { return frames_; }
    // Totals over every frame so far.
    std::size_t getQuadCount() const { return quads_; }
    std::size_t getDrawCallCount() const { return drawCalls_; }
    // What the frame being drawn (or, between frames, the last one) submitted, in order.
    const std::vector<Submission>& getSubmissions() const { return submissions_; }
    std::size_t getLastFrameQuadCount() const;
    const Size& getVisibleSize() const { return visible_; }
    void reset();

private:
    void submit(Texture2D* texture, BlendMode blend, std::vector<Vertex> vertices, std::size_t quadCount);

    std::size_t frames_ = 0, quads_ = 0, drawCalls_ = 0;
    std::vector<Submission> submissions_;
    int depth_ = 0;
    bool writingMask_ = false;
    bool batchOpen_ = false;
    Size visible_{640, 960};
};

}  // namespace engine
