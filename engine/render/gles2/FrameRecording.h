#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/Renderer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Texture2D;

// What one frame put into the GL, in order, as the renderer drew it (after drawing less: the
// blend is the one used, geometry that showed nothing is absent). Benchmarks replay it to
// measure other ways of drawing the same pixels; tests check it. Textures are links: they live
// as long as the screen that drew them.
struct FrameRecording {
    enum class Kind {
        Geometry,   // one submission: vertices and triangles in one state
        BeginMask,  // geometry from here to EndMask writes a clipping mask
        EndMask,    // the mask is done; geometry is drawn inside it (outside when inverted)
        PopMask,    // the innermost mask ends
    };
    struct Step {
        Kind kind = Kind::Geometry;
        Texture2D* texture = nullptr;  // nullptr: plain colour; uploaded once the frame has ended
        BlendMode blend = BlendMode::Alpha;
        float alphaThreshold = -1;  // >= 0: a mask written with fragments at or below it discarded
        bool inverted = false;      // EndMask
        bool quads = false;         // from drawQuads: four corners (tl, bl, tr, br) a quad, two triangles each
        std::size_t firstVertex = 0, vertexCount = 0;  // into `vertices`
        std::size_t firstIndex = 0, indexCount = 0;    // into `indices`, counted from firstVertex
    };

    Size framePixels;  // the drawable
    Rect area;         // the game's part of it in pixels (origin bottom-left); empty: all of it
    Size visibleSize;  // the design size the area shows
    Color4F clearColor;
    Color4F barColor;  // beside the area
    std::vector<Step> steps;
    std::vector<Vertex> vertices;  // design points, straight-alpha colour
    std::vector<std::uint16_t> indices;

    void clear() {
        steps.clear();
        vertices.clear();
        indices.clear();
    }
    std::size_t quadCount() const { return indices.size() / 6; }
};

}  // namespace engine
