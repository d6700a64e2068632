/*
 * Stands in for a GPU backend by recording geometry and counting the draw calls batching would
 * need. Quads and triangles are both turned into plain vertex lists and pass through submit, which
 * stamps them with the current mask state. The record outlives endFrame and is cleared by the next
 * beginFrame, while the totals run on until reset.
 */
#include "engine/render/null/NullRenderer.h"

#include "engine/base/Log.h"

namespace engine {

void NullRenderer::setViewport(const Size&, const Rect&, const Size& visibleSize) { visible_ = visibleSize; }

void NullRenderer::beginFrame() {
    submissions_.clear();
    depth_ = 0;
    writingMask_ = false;
    batchOpen_ = false;
}

void NullRenderer::endFrame() { ++frames_; }

void NullRenderer::submit(Texture2D* texture, BlendMode blend, std::vector<Vertex> vertices, std::size_t quadCount) {
    // Textures A, A, B count as two calls; A, a stencil change, A also count as two, because the
    // stencil calls close the batch.
    const bool joins = batchOpen_ && !submissions_.empty() && submissions_.back().texture == texture &&
                       submissions_.back().blend == blend;
    if (!joins)
        ++drawCalls_;
    batchOpen_ = true;
    quads_ += quadCount;
    submissions_.push_back({texture, blend, std::move(vertices), quadCount, depth_, writingMask_});
}

void NullRenderer::drawQuads(Texture2D* texture, BlendMode blend, const Quad* quads, std::size_t count) {
    if (!quads || count == 0)
        return;
    std::vector<Vertex> vertices;
    vertices.reserve(count * 4);
    for (std::size_t i = 0; i < count; ++i)
        vertices.insert(vertices.end(), {quads[i].tl, quads[i].bl, quads[i].tr, quads[i].br});
    submit(texture, blend, std::move(vertices), count);
}

void NullRenderer::drawTriangles(Texture2D* texture, BlendMode blend, const Vertex* vertices, std::size_t vertexCount,
                                 const std::uint16_t* indices, std::size_t indexCount) {
    if (!vertices || !indices || indexCount == 0)
        return;
    std::vector<Vertex> expanded;
    expanded.reserve(indexCount);
    for (std::size_t i = 0; i < indexCount; ++i) {
        // One bad index drops the whole submission before anything is recorded or counted.
        if (indices[i] >= vertexCount) {
            log("NullRenderer: triangle index %u beyond %zu vertices", unsigned(indices[i]), vertexCount);
            return;
        }
        expanded.push_back(vertices[indices[i]]);
    }
    submit(texture, blend, std::move(expanded), 0);
}

void NullRenderer::beginStencilMask(float) {
    batchOpen_ = false;
    writingMask_ = true;
}

void NullRenderer::endStencilMask(bool) {
    batchOpen_ = false;
    writingMask_ = false;
    // Depth rises only once the mask is written, so an outermost mask's own geometry is recorded
    // at depth 0 and the content it clips at depth 1.
    ++depth_;
}

void NullRenderer::popStencil() {
    batchOpen_ = false;
    if (depth_ > 0)
        --depth_;
}

std::size_t NullRenderer::getLastFrameQuadCount() const {
    std::size_t count = 0;
    for (const Submission& submission : submissions_)
        count += submission.quadCount;
    return count;
}

// The visible size is kept, so the viewport need not be set again.
void NullRenderer::reset() {
    frames_ = quads_ = drawCalls_ = 0;
    submissions_.clear();
    depth_ = 0;
    writingMask_ = batchOpen_ = false;
}

}  // namespace engine
