#pragma once

#include "engine/render/Renderer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Takes a frame's submissions in order, then sends on only what can show:
// - a quad or triangle list wholly inside an opaque, axis-aligned rectangle drawn later outside
//   every mask is left out (that rectangle replaces every pixel under it whatever lay there);
// - a textured quad is cut to the texture's opaque bounds (one texel of margin kept for linear
//   sampling), positions and texture coordinates alike, so the picture is unchanged.
// Masks are always sent as given, so what is drawn inside them keeps its clipping. The scene
// records through it when the target renderer draws less.
class CullingRecorder final : public Renderer {
public:
    void beginFrame() override {}
    void endFrame() override {}
    void drawQuads(Texture2D* texture, BlendMode blend, const Quad* quads, std::size_t count) override;
    void drawTriangles(Texture2D* texture, BlendMode blend, const Vertex* vertices, std::size_t vertexCount,
                       const std::uint16_t* indices, std::size_t indexCount) override;
    void beginStencilMask(float alphaThreshold) override;
    void endStencilMask(bool inverted) override;
    void popStencil() override;
    bool isDrawingLess() const override { return true; }

    // Whether the scene graph leaves out what cannot show when drawing on `renderer`: it draws
    // less, and culling is on (Scene::setCulling).
    static bool appliesTo(const Renderer& renderer) { return enabled_ && renderer.isDrawingLess(); }
    static void setEnabled(bool on) { enabled_ = on; }
    static bool isEnabled() { return enabled_; }

    // The part of world space the frame shows (the visible design area): what lies outside
    // it is not drawn, and covers are weighed only within it.
    void setScreen(const Rect& world) { screen_ = world; }

    // Sends what was recorded, less what cannot show, to `target` in order, and empties.
    void replay(Renderer& target);
    bool isEmpty() const { return commands_.empty(); }
    // Between beginStencilMask and endStencilMask: what is drawn now is a mask, whose whole
    // quads count (a threshold of 1 masks transparent margins too).
    bool isRecordingMask() const { return recordingMask_; }
    // The last quads drawn replace every pixel inside `world` (an axis-aligned rectangle in
    // world space): a cover for what was drawn before, as a wholly opaque quad is.
    void coverLastWith(const Rect& world);

    // Of the last replay: quads and triangle lists left out behind covers, quads cut smaller.
    std::size_t getCoveredCount() const { return covered_; }
    std::size_t getTightenedCount() const { return tightened_; }

private:
    enum class Op : std::uint8_t { Quads, Triangles, BeginMask, EndMask, Pop };
    struct Command {
        Op op = Op::Quads;
        BlendMode blend = BlendMode::Alpha;
        bool inverted = false;    // EndMask
        bool clipped = false;     // drawn inside a mask (found by replay)
        bool writesMask = false;  // part of a mask (found by replay)
        float threshold = 1;
        bool hasCover = false;
        Rect cover;                    // coverLastWith
        Texture2D* texture = nullptr;  // link: the submitting node keeps it alive through the frame
        std::uint32_t first = 0, count = 0;             // quads, or vertices
        std::uint32_t firstIndex = 0, indexCount = 0;  // triangle lists
    };

    Rect onScreen(const Rect& r) const;
    void addCover(const Rect& r);
    void trimUnderCovers(std::uint32_t index, const Rect& shown);
    bool hasExtra(std::uint32_t index) const;
    void markStencilState();
    void tighten();
    void cull();
    void send(Renderer& target);
    void clear();

    std::vector<Command> commands_;
    std::vector<Quad> quads_;
    std::vector<Vertex> vertices_;
    std::vector<std::uint16_t> indices_;
    std::vector<std::uint8_t> keepQuad_;     // per quad
    std::vector<std::uint8_t> keepCommand_;  // per command (triangle lists)
    std::vector<Rect> covers_;
    struct Extra {
        std::uint32_t after;  // drawn right after this quad: the other half of it
        Quad quad;
    };
    std::vector<Extra> extra_;
    Rect screen_;  // what the frame shows, world space; empty: not known
    std::size_t covered_ = 0, tightened_ = 0;
    bool recordingMask_ = false;
    static inline bool enabled_ = true;
};

}  // namespace engine
