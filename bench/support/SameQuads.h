/*
 * Turns a recorded frame into ready lists once, in each class's constructor, so that draw() has no
 * conversion left to do. SameQuadsLimit walks the steps into one vertex buffer, one index buffer
 * and a list of operations that keeps masks in their place; SdlSameQuads walks the same steps into
 * copy and geometry commands. Both hold a reference to the recording, which must outlive them. The
 * first works on the caller's GL context, while the second leaves SDL's current until it is
 * destroyed, so the two cannot be drawn in turn without switching contexts.
 */
#pragma once

// One recorded frame (engine::FrameRecording) drawn again two other ways, for the references
// a rendered figure is measured against:
// - SameQuadsLimit: bare GL on the current context, every vertex prebuilt once in a static
//   buffer (clip space, colour premultiplied), one draw per run of equal state (texture,
//   blend, shader, mask), masks replayed as the renderer writes them. What the driver needs at
//   the least for the same pixels.
// - SdlSameQuads: SDL2's own renderer (GLES2 backend, batching on) with the same textures
//   uploaded once and the same filter: SDL_RenderCopyEx for every quad that is a rotated,
//   flipped rectangle of whole source pixels in one colour, SDL_RenderGeometry for the rest.
//   SDL has no masks: mask pictures are left out and what they clip is drawn unclipped.
#include "engine/render/Texture2D.h"
#include "engine/render/gles2/FrameRecording.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bench {

namespace samequads {

// Builds a linked program, or returns 0. Compile results are not read: a shader that failed to
// compile makes the link fail, and the link status catches both. On success the new program is
// left current.
inline GLuint program(const char* vertexSource, const char* fragmentSource) {
    auto compile = [](GLenum type, const char* source) {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    };
    GLuint made = glCreateProgram();
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource), fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
    glAttachShader(made, vertex);
    glAttachShader(made, fragment);
    // Attribute locations take effect only at link time, so they are bound before it. The fixed
    // numbers let draw() set its vertex pointers once for several programs; binding a_color is
    // harmless in the plain program, which has no such attribute.
    glBindAttribLocation(made, 0, "a_position");
    glBindAttribLocation(made, 1, "a_color");
    glBindAttribLocation(made, 2, "a_texCoord");
    glLinkProgram(made);
    // An attached shader is only marked here and goes away with its program, so the destructor has
    // just programs to delete.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(made, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(made);
        return 0;
    }
    // glUniform1i writes to the current program, hence glUseProgram first. The sampler stays on
    // unit 0, the unit draw() makes active.
    glUseProgram(made);
    glUniform1i(glGetUniformLocation(made, "u_texture"), 0);
    return made;
}

// Positions arrive already in clip space, so there is no matrix. This pair also leaves colour out,
// saving an interpolated value and a multiply where every vertex is opaque white.
inline const char* const kPlainVertex = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
void main() { gl_Position = vec4(a_position, 0.0, 1.0); v_texCoord = a_texCoord; }
)";
inline const char* const kPlainFragment = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
void main() { gl_FragColor = texture2D(u_texture, v_texCoord); }
)";
inline const char* const kTintVertex = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() { gl_Position = vec4(a_position, 0.0, 1.0); v_color = a_color; v_texCoord = a_texCoord; }
)";
// Both factors are premultiplied, so their plain product is premultiplied too and suits a source
// blend factor of one.
inline const char* const kTintFragment = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() { gl_FragColor = texture2D(u_texture, v_texCoord) * v_color; }
)";
// A pixel exactly at the threshold is dropped as well: with a threshold of 0, fully transparent
// pixels go. Under a mask, discarding is what keeps those pixels out of the stencil, since the
// colour writes are off then.
inline const char* const kAlphaTestFragment = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform float u_alphaThreshold;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    vec4 color = texture2D(u_texture, v_texCoord) * v_color;
    if (color.a <= u_alphaThreshold)
        discard;
    gl_FragColor = color;
}
)";

// The AND of four bytes is 255 only if each of them is 255; a single 254 already gives 254.
inline bool untinted(const engine::Vertex& v) { return (v.color.r & v.color.g & v.color.b & v.color.a) == 255; }

// Premultiplied RGBA8 of an uploaded texture, rows from the top, read back through a framebuffer.
inline std::vector<std::uint8_t> readTexture(const engine::Texture2D& texture) {
    // Returns an empty vector for a texture with no pixels or no GL name, and for one that cannot
    // be attached as a colour target. GLES2 has no call to read a texture directly, which is why
    // it goes through a framebuffer.
    const int wide = texture.getPixelsWide(), high = texture.getPixelsHigh();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(wide) * high * 4);
    if (pixels.empty() || !texture.getGpuName())
        return {};
    // The caller's framebuffer binding is saved and put back below, so reading a texture does not
    // redirect later drawing.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.getGpuName(), 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, wide, high, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());  // row 0 is the first uploaded
    } else {
        pixels.clear();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &framebuffer);
    return pixels;
}

}  // namespace samequads

class SameQuadsLimit {
public:
    // Needs the context the frame was drawn on current, and the frame's textures alive.
    explicit SameQuadsLimit(const engine::FrameRecording& frame) : frame_(frame) {
        // The programs come before build(), which stores their names in the operations, and
        // build() comes before the buffer uploads, which copy the vectors it fills.
        plain_ = samequads::program(samequads::kPlainVertex, samequads::kPlainFragment);
        tint_ = samequads::program(samequads::kTintVertex, samequads::kTintFragment);
        alphaTest_ = samequads::program(samequads::kTintVertex, samequads::kAlphaTestFragment);
        // With no program the location is -1, which glUniform1f ignores.
        threshold_ = alphaTest_ ? glGetUniformLocation(alphaTest_, "u_alphaThreshold") : -1;
        build();
        glGenBuffers(1, &vertexBuffer_);
        glGenBuffers(1, &indexBuffer_);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(engine::Vertex)),
                     vertices_.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint16_t)),
                     indices_.data(), GL_STATIC_DRAW);
        glGenTextures(1, &white_);
        glBindTexture(GL_TEXTURE_2D, white_);
        const std::uint8_t white[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    // Deletes names in the current context, so that must be the one the constructor ran on. Names
    // that are still 0 are ignored by these calls.
    ~SameQuadsLimit() {
        glDeleteBuffers(1, &vertexBuffer_);
        glDeleteBuffers(1, &indexBuffer_);
        glDeleteTextures(1, &white_);
        glDeleteProgram(plain_);
        glDeleteProgram(tint_);
        glDeleteProgram(alphaTest_);
    }
    SameQuadsLimit(const SameQuadsLimit&) = delete;
    SameQuadsLimit& operator=(const SameQuadsLimit&) = delete;

    bool ok() const { return plain_ && tint_ && alphaTest_; }
    // The area the frame's triangles cover, in whole frames (one: every pixel once), blended
    // and not; masks being written count as blended.
    double blendedFill() const { return blendedFill_; }
    double opaqueFill() const { return opaqueFill_; }
    // Counts draws after merging, so it can be lower than the number of geometry steps in the
    // recording; mask operations are not counted.
    std::size_t drawCount() const {
        return static_cast<std::size_t>(std::count_if(ops_.begin(), ops_.end(), [](const Op& op) { return op.kind == Kind::Geometry; }));
    }

    // One frame, left for the caller to swap and finish.
    void draw() const {
        const int frameWide = int(frame_.framePixels.width), frameHigh = int(frame_.framePixels.height);
        const engine::Rect& area = frame_.area;
        // Sets the state it depends on itself, since other code may have drawn on this context in
        // between. Scissoring in particular has to be off before the bars are cleared, or only the
        // old rectangle would be.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // True when the game's area is smaller than the frame, as with 640x960 inside 640x1136. A
        // width of 0 or less means that no area was recorded and the whole frame is used.
        const bool barred = area.size.width > 0 && (area.size.width < frameWide || area.size.height < frameHigh);
        if (barred) {
            glViewport(0, 0, frameWide, frameHigh);
            glClearColor(frame_.barColor.r, frame_.barColor.g, frame_.barColor.b, frame_.barColor.a);
            glClear(GL_COLOR_BUFFER_BIT);
            glViewport(int(area.origin.x), int(area.origin.y), int(area.size.width), int(area.size.height));
            // glClear ignores the viewport but obeys the scissor, so without this rectangle the
            // second clear would paint over the bars. It stays on to keep geometry out of them
            // too.
            glScissor(int(area.origin.x), int(area.origin.y), int(area.size.width), int(area.size.height));
            glEnable(GL_SCISSOR_TEST);
        } else {
            glViewport(0, 0, frameWide, frameHigh);
        }
        glClearColor(frame_.clearColor.r, frame_.clearColor.g, frame_.clearColor.b, frame_.clearColor.a);
        glClear(GL_COLOR_BUFFER_BIT);
        glActiveTexture(GL_TEXTURE0);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(2);
        // These locals mirror the GL state so that a call is made only on a change. The blend of
        // -1 and the chunk of SIZE_MAX match no operation, so the first geometry sets both.
        GLuint program = 0, texture = 0;
        int blend = -1;
        std::size_t chunk = SIZE_MAX;
        bool colour = false;
        std::vector<bool> inverted;  // the masks now in force
        bool writing = false;
        for (const Op& op : ops_) {
            switch (op.kind) {
            case Kind::Geometry: {
                if (op.program != program)
                    glUseProgram(program = op.program);
                if (op.program == alphaTest_)
                    glUniform1f(threshold_, op.threshold);
                if (op.texture != texture)
                    glBindTexture(GL_TEXTURE_2D, texture = op.texture);
                if (int(op.blend) != blend) {
                    blend = int(op.blend);
                    if (op.blend == engine::BlendMode::Opaque) {
                        glDisable(GL_BLEND);
                    } else {
                        glEnable(GL_BLEND);
                        // Colours are premultiplied, so the source factor is one in both modes;
                        // only what remains of the destination differs.
                        glBlendFunc(GL_ONE, op.blend == engine::BlendMode::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
                    }
                }
                const bool wantsColour = op.program != plain_;
                if (wantsColour != colour) {
                    colour = wantsColour;
                    colour ? glEnableVertexAttribArray(1) : glDisableVertexAttribArray(1);
                }
                if (op.chunk != chunk) {
                    chunk = op.chunk;
                    // GLES2 cannot add a base vertex to the indices, so moving to another chunk
                    // means moving the attribute pointers. Chunk 1 starts 65536 vertices into the
                    // buffer, and its indices count from 0 again.
                    const auto* base = reinterpret_cast<const char*>(chunk * kChunk * sizeof(engine::Vertex));
                    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(engine::Vertex), base + offsetof(engine::Vertex, x));
                    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(engine::Vertex),
                                          base + offsetof(engine::Vertex, color));
                    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(engine::Vertex), base + offsetof(engine::Vertex, u));
                }
                glDrawElements(GL_TRIANGLES, op.indexCount, GL_UNSIGNED_SHORT,
                               reinterpret_cast<const void*>(op.firstIndex * sizeof(std::uint16_t)));
                break;
            }
            case Kind::BeginMask: {
                // Each open mask owns one stencil bit, by its depth. The entry is only a
                // placeholder until EndMask tells whether the mask is inverted.
                inverted.push_back(false);
                writing = true;
                const std::size_t layer = inverted.size() - 1;
                // Masks nested deeper than eight have no bit left: their pictures are still hidden
                // by the colour mask, but they clip nothing, as applyStencil skips them too.
                if (layer < kStencilBits) {
                    const GLuint bit = 1u << layer;
                    glClearStencil(0);
                    // The outermost mask clears all eight bits and so drops what earlier masks
                    // left. A nested one clears only its own bit, because the bits below still
                    // hold the masks around it. glClear respects the write mask, so this has to
                    // come first.
                    glStencilMask(layer == 0 ? 0xFF : bit);
                    if (layer == 0)
                        glDepthMask(GL_TRUE);
                    glClear(layer == 0 ? GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_STENCIL_BUFFER_BIT);
                    glStencilMask(bit);
                    glEnable(GL_STENCIL_TEST);
                    // Every fragment that is not discarded sets this layer's bit, whatever the
                    // outer masks hold; the outer masks take effect later, when applyStencil tests
                    // all the bits together.
                    glStencilFunc(GL_ALWAYS, GLint(bit), bit);
                    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
                }
                glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                break;
            }
            case Kind::EndMask:
            case Kind::PopMask:
                // A mask end or pop with nothing open is ignored, which keeps back() and
                // pop_back() off an empty vector.
                if (inverted.empty())
                    break;
                if (op.kind == Kind::EndMask)
                    inverted.back() = op.inverted;
                else
                    inverted.pop_back();
                // Colour writes come back when the picture is finished, or when a mask is popped
                // while still being written. Any other pop finds them on already.
                if (writing || op.kind == Kind::EndMask)
                    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                writing = false;
                // Rebuilt from the whole stack, so popping an inner mask brings back the test for
                // those around it, and popping the last turns the test off.
                applyStencil(inverted);
                break;
            }
        }
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_SCISSOR_TEST);
    }

private:
    using Kind = engine::FrameRecording::Kind;
    static constexpr std::size_t kChunk = 65536;  // vertices one 16-bit index reaches
    static constexpr std::size_t kStencilBits = 8;
    // One replay step. Mask operations use only kind and inverted. A geometry operation covers
    // indexCount indices from firstIndex, all of them reaching into the one chunk; a negative
    // threshold means no alpha test. Texture names are borrowed and never deleted through it.
    struct Op {
        Kind kind = Kind::Geometry;
        bool inverted = false;
        GLuint program = 0, texture = 0;
        engine::BlendMode blend = engine::BlendMode::Alpha;
        float threshold = -1;
        std::size_t chunk = 0, firstIndex = 0;
        GLsizei indexCount = 0;
    };

    // Lets a pixel through only if it satisfies every open mask at once: a normal mask wants its
    // bit set, an inverted one wants it clear. For a normal mask holding an inverted one, mask is
    // 3 and reference is 1. Stencil writes are shut off so that content cannot damage the masks.
    static void applyStencil(const std::vector<bool>& inverted) {
        if (inverted.empty()) {
            glDisable(GL_STENCIL_TEST);
            return;
        }
        GLuint mask = 0, reference = 0;
        for (std::size_t i = 0; i < inverted.size() && i < kStencilBits; ++i) {
            mask |= 1u << i;
            if (!inverted[i])
                reference |= 1u << i;
        }
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0);
        glStencilFunc(GL_EQUAL, GLint(reference), mask);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }

    // Vertices into clip space with premultiplied colour, laid out in chunks that 16-bit
    // indices reach; consecutive submissions of one state merged into one draw.
    void build() {
        // Maps 0..visibleSize to -1..1, so with a width of 320, x = 160 lands on 0. Both sides of
        // visibleSize must be above zero.
        const float sx = 2.0f / frame_.visibleSize.width, sy = 2.0f / frame_.visibleSize.height;
        for (const engine::FrameRecording::Step& step : frame_.steps) {
            // Mask steps keep their place in the list, which also stops geometry on either side of
            // them from being merged.
            if (step.kind != Kind::Geometry) {
                Op op;
                op.kind = step.kind;
                op.inverted = step.inverted;
                ops_.push_back(op);
                continue;
            }
            // A step larger than a chunk cannot be reached by 16-bit indices and is left out, of
            // the fill figures as well.
            if (step.vertexCount == 0 || step.vertexCount > kChunk)
                continue;
            // A step may not straddle two chunks. With 65000 vertices stored and 1000 to come, the
            // list is padded to 65536 and the step starts chunk 1; no index points at the padding.
            if (vertices_.size() % kChunk + step.vertexCount > kChunk)
                vertices_.resize((vertices_.size() / kChunk + 1) * kChunk);  // start the next chunk
            const std::size_t base = vertices_.size();
            bool tinted = false;
            for (std::size_t i = 0; i < step.vertexCount; ++i) {
                engine::Vertex v = frame_.vertices[step.firstVertex + i];
                // Tested before the colour is premultiplied below, on the colour as recorded.
                tinted = tinted || !samequads::untinted(v);
                v.x = v.x * sx - 1;
                v.y = v.y * sy - 1;
                // Adding 127 rounds to the nearest value: 200 at alpha 128 is 25600, plus 127 is
                // 25727, and the division gives 100. Alpha itself is unchanged, so all three
                // channels use the recorded one.
                v.color.r = static_cast<std::uint8_t>((v.color.r * v.color.a + 127) / 255);
                v.color.g = static_cast<std::uint8_t>((v.color.g * v.color.a + 127) / 255);
                v.color.b = static_cast<std::uint8_t>((v.color.b * v.color.a + 127) / 255);
                vertices_.push_back(v);
            }
            Op op;
            op.chunk = base / kChunk;
            op.texture = step.texture && step.texture->getGpuName() ? step.texture->getGpuName() : white_;
            op.blend = step.blend;
            op.threshold = step.alphaThreshold;
            // The alpha test comes first because its shader multiplies by the colour anyway; the
            // choice between tinted and plain matters only without it.
            op.program = step.alphaThreshold >= 0 ? alphaTest_ : tinted ? tint_ : plain_;
            op.firstIndex = indices_.size();
            for (std::size_t i = 0; i < step.indexCount; ++i)
                indices_.push_back(static_cast<std::uint16_t>(base % kChunk + frame_.indices[step.firstIndex + i]));
            // The recorded indices count from the step's first vertex; adding the step's place
            // within its chunk keeps them below 65536.
            op.indexCount = static_cast<GLsizei>(step.indexCount);
            const double area = coverage(step);
            (step.blend == engine::BlendMode::Opaque ? opaqueFill_ : blendedFill_) += area;
            Op* last = ops_.empty() ? nullptr : &ops_.back();
            // Merging works because indices are appended in order, so the new ones directly follow
            // the last operation's. Only the previous operation is considered, since joining an
            // earlier one would change the drawing order. Equal thresholds also mean that both
            // parts agree on using the alpha test.
            if (last && last->kind == Kind::Geometry && last->chunk == op.chunk && last->texture == op.texture &&
                last->blend == op.blend && last->threshold == op.threshold) {
                // The merged run takes the colour shader when any part needs it.
                if (last->program == plain_ && op.program == tint_)
                    last->program = tint_;
                // A plain part joining a tinted run needs no change: its vertices are white, and
                // multiplying by them alters nothing.
                last->indexCount += op.indexCount;
            } else {
                ops_.push_back(op);
            }
        }
    }

    // The step's triangles' area on screen, in whole frames: each triangle clipped to the
    // visible rectangle, one side at a time.
    double coverage(const engine::FrameRecording::Step& step) const {
        // Overlapping triangles each count in full, so this measures pixels shaded, not pixels
        // covered. With a 320x480 view, a full-screen quad is two triangles of 76800, and 153600 /
        // 153600 gives 1.
        const double wide = frame_.visibleSize.width, high = frame_.visibleSize.height;
        struct Point {
            double x, y;
        };
        // Walks the polygon's edges, keeping the corners that are inside and adding a point
        // wherever an edge crosses the side. The result may have more than three corners, or none,
        // in which case the later passes and the sum leave it at zero.
        auto clip = [](const std::vector<Point>& in, auto inside, auto cross) {
            std::vector<Point> out;
            for (std::size_t i = 0; i < in.size(); ++i) {
                const Point &a = in[i], &b = in[(i + 1) % in.size()];
                if (inside(a))
                    out.push_back(a);
                if (inside(a) != inside(b))
                    out.push_back(cross(a, b));
            }
            return out;
        };
        auto alongX = [](double edge) {
            return [edge](const Point& a, const Point& b) {
                // Called only for an edge with one end on each side, so its ends differ in x and
                // the divisor is not zero; the same holds for y below.
                return Point{edge, a.y + (b.y - a.y) * (edge - a.x) / (b.x - a.x)};
            };
        };
        auto alongY = [](double edge) {
            return [edge](const Point& a, const Point& b) {
                return Point{a.x + (b.x - a.x) * (edge - a.y) / (b.y - a.y), edge};
            };
        };
        double area = 0;
        const engine::Vertex* v = &frame_.vertices[step.firstVertex];
        for (std::size_t i = 0; i + 2 < step.indexCount; i += 3) {
            std::vector<Point> polygon;
            for (std::size_t k = 0; k < 3; ++k) {
                const engine::Vertex& corner = v[frame_.indices[step.firstIndex + i + k]];
                polygon.push_back({corner.x, corner.y});
            }
            polygon = clip(polygon, [](const Point& p) { return p.x >= 0; }, alongX(0));
            polygon = clip(polygon, [&](const Point& p) { return p.x <= wide; }, alongX(wide));
            polygon = clip(polygon, [](const Point& p) { return p.y >= 0; }, alongY(0));
            polygon = clip(polygon, [&](const Point& p) { return p.y <= high; }, alongY(high));
            // The shoelace sum gives twice the signed area; the absolute value makes winding
            // irrelevant, so mirrored quads count like others.
            double twice = 0;
            for (std::size_t k = 0; k < polygon.size(); ++k) {
                const Point &a = polygon[k], &b = polygon[(k + 1) % polygon.size()];
                twice += a.x * b.y - b.x * a.y;
            }
            area += std::fabs(twice) / 2;
        }
        return area / (wide * high);
    }

    const engine::FrameRecording& frame_;
    std::vector<engine::Vertex> vertices_;
    std::vector<std::uint16_t> indices_;
    std::vector<Op> ops_;
    double blendedFill_ = 0, opaqueFill_ = 0;
    GLuint plain_ = 0, tint_ = 0, alphaTest_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, white_ = 0;
    GLint threshold_ = -1;
};

// Prepares the frame for SDL's renderer and replays it. If set-up fails, ok() is false, why()
// holds the reason, and draw(), present() and readPixels() must not be used; destruction still
// works.
class SdlSameQuads {
public:
    // Reads the frame's textures back from the current context (the one that drew the frame),
    // then opens SDL's renderer on a window of the frame's size; its context is current after,
    // until the destructor makes the caller's current again.
    explicit SdlSameQuads(const engine::FrameRecording& frame)
        : frame_(frame), callerWindow_(SDL_GL_GetCurrentWindow()), callerContext_(SDL_GL_GetCurrentContext()) {
        // Keyed by texture, so one shared by many steps is read once. This has to precede
        // SDL_CreateRenderer, which makes another context current where these GL names mean
        // nothing.
        std::map<engine::Texture2D*, std::vector<std::uint8_t>> pixels;
        for (const engine::FrameRecording::Step& step : frame.steps)
            if (step.texture && !pixels.count(step.texture))
                pixels[step.texture] = samequads::readTexture(*step.texture);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");  // naming a driver would turn batching off
        window_ = SDL_CreateWindow("same quads", 0, 0, int(frame.framePixels.width), int(frame.framePixels.height),
                                   SDL_WINDOW_OPENGL);
        renderer_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        SDL_RendererInfo info{};
        // A hint is only a request and SDL may choose another driver, so the name is checked. The
        // order matters: info.name is read only after the query succeeded.
        if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 || std::string(info.name) != "opengles2") {
            why_ = "SDL2 has no opengles2 renderer here";
            return;
        }
        for (auto& [texture, rgba] : pixels) {
            // A texture that could not be read or created gets no entry in textures_, and build()
            // leaves out the steps that use it.
            if (rgba.empty())
                continue;
            // On a little-endian machine ABGR8888 is R, G, B, A in memory, the byte order
            // glReadPixels delivered.
            SDL_Texture* made = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                                  texture->getPixelsWide(), texture->getPixelsHigh());
            if (!made)
                continue;
            SDL_UpdateTexture(made, nullptr, rgba.data(), texture->getPixelsWide() * 4);
            SDL_SetTextureScaleMode(made, texture->isAntiAlias() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
            textures_[texture] = made;
        }
        build();
    }
    ~SdlSameQuads() {
        // Textures go before the renderer that owns them, and the renderer before its window. The
        // caller's context is restored last, once SDL no longer needs its own current.
        for (auto& entry : textures_)
            SDL_DestroyTexture(entry.second);
        if (renderer_)
            SDL_DestroyRenderer(renderer_);
        if (window_)
            SDL_DestroyWindow(window_);
        if (callerWindow_)
            SDL_GL_MakeCurrent(callerWindow_, callerContext_);
    }
    SdlSameQuads(const SdlSameQuads&) = delete;
    SdlSameQuads& operator=(const SdlSameQuads&) = delete;

    bool ok() const { return why_.empty(); }
    const std::string& why() const { return why_; }
    std::size_t copies() const { return copies_; }
    std::size_t geometries() const { return commands_.size() - copies_; }
    std::size_t unclipped() const { return unclipped_; }  // commands drawn without the mask over them

    // One frame through SDL's queue, flushed; left for the caller to finish (glFinish).
    void draw() const {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        for (const Command& c : commands_) {
            SDL_Texture* texture = c.texture;
            if (texture) {
                // Blend and modulation belong to the texture, not to the call, so they are set
                // again for each command; otherwise a shared texture would keep the previous
                // command's. Without a texture, SDL takes the blend mode from the renderer.
                SDL_SetTextureBlendMode(texture, c.blend);
                SDL_SetTextureColorMod(texture, c.mod.r, c.mod.g, c.mod.b);
                SDL_SetTextureAlphaMod(texture, c.mod.a);
            } else {
                SDL_SetRenderDrawBlendMode(renderer_, c.blend);
            }
            if (c.copy) {
                SDL_RenderCopyExF(renderer_, texture, &c.source, &c.target, c.degrees, nullptr, c.flip);
            } else {
                SDL_RenderGeometry(renderer_, texture, &vertices_[c.firstVertex], int(c.vertexCount),
                                   &indices_[c.firstIndex], int(c.indexCount));
            }
        }
        // SDL only queues the calls above. Flushing hands them to GL, so that a following glFinish
        // really waits for them.
        SDL_RenderFlush(renderer_);
    }
    void present() const { SDL_RenderPresent(renderer_); }
    // The frame's pixels, RGBA rows from the top.
    std::vector<std::uint8_t> readPixels() const {
        // Has to be called between draw() and present(), as the back buffer's content is not
        // defined after a present.
        const int wide = int(frame_.framePixels.width), high = int(frame_.framePixels.height);
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(wide) * high * 4);
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba.data(), wide * 4);
        return rgba;
    }

private:
    // One SDL call. A copy uses source, target, degrees, flip and mod; geometry uses the four
    // ranges and has its colour in the vertices. The ranges are offsets, not pointers, because the
    // vectors still grow while commands are added.
    struct Command {
        SDL_Texture* texture = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        bool copy = false;
        SDL_Rect source{};
        SDL_FRect target{};
        double degrees = 0;
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        SDL_Color mod{255, 255, 255, 255};
        std::size_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    };

    static SDL_BlendMode blendOf(engine::BlendMode blend) {
        // Premultiplied pixels: the source adds as it is.
        switch (blend) {
        case engine::BlendMode::Opaque:
            return SDL_BLENDMODE_NONE;
        case engine::BlendMode::Additive:
            // SDL's own blend and add modes multiply the source by its alpha, which would darken
            // premultiplied pixels a second time.
            return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                                              SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
        case engine::BlendMode::Alpha:
            break;
        }
        return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                          SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                          SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    }

    // Rounds exactly as SameQuadsLimit does, so both references draw with the same colours.
    static SDL_Color premultiplied(const engine::Color4B& c) {
        auto times = [&](std::uint8_t channel) { return static_cast<std::uint8_t>((channel * c.a + 127) / 255); };
        return {times(c.r), times(c.g), times(c.b), c.a};
    }

    // Scales from the visible size to the game's area in the frame, then turns y over. With a
    // 320x480 view filling a 640x960 frame, (160, 120) becomes (320, 240) and then (320, 720).
    SDL_FPoint toWindow(const engine::Vertex& v) const {
        const engine::Rect& area = frame_.area;
        const bool whole = area.size.width <= 0;
        const float wide = whole ? frame_.framePixels.width : area.size.width;
        const float high = whole ? frame_.framePixels.height : area.size.height;
        const float x = (whole ? 0 : area.origin.x) + v.x * wide / frame_.visibleSize.width;
        const float y = (whole ? 0 : area.origin.y) + v.y * high / frame_.visibleSize.height;
        return {x, frame_.framePixels.height - y};  // SDL's rows run down
    }

    // A quad SDL_RenderCopyEx can draw: a rectangle, rotated and maybe mirrored, showing an
    // upright rectangle of whole source pixels, in one colour.
    bool asCopy(const engine::Vertex* q, engine::Texture2D* texture, Command& c) const {
        // The corners come as top left, bottom left, top right, bottom right, named after the
        // picture and not after where they land on screen. Nothing is written to c until every
        // test has passed.
        const engine::Vertex &tl = q[0], &bl = q[1], &tr = q[2], &br = q[3];
        if (!texture || std::memcmp(&tl.color, &bl.color, sizeof tl.color) != 0 ||
            std::memcmp(&tl.color, &tr.color, sizeof tl.color) != 0 || std::memcmp(&tl.color, &br.color, sizeof tl.color) != 0)
            return false;
        const SDL_FPoint a = toWindow(tl), b = toWindow(bl), t = toWindow(tr), d = toWindow(br);
        const float wx = t.x - a.x, wy = t.y - a.y, hx = b.x - a.x, hy = b.y - a.y;
        const float w = std::hypot(wx, wy), h = std::hypot(hx, hy);
        // Requires sides of some length, a right angle between them, and a fourth corner that
        // closes the rectangle. The dot product is compared with w * h, so the angle's tolerance
        // does not depend on the quad's size.
        if (w < 1e-3f || h < 1e-3f || std::fabs(wx * hx + wy * hy) > 1e-3f * w * h ||
            std::fabs(d.x - (t.x + hx)) > 0.01f || std::fabs(d.y - (t.y + hy)) > 0.01f)
            return false;
        if (tl.v != tr.v || tl.u != bl.u || br.u != tr.u || br.v != bl.v)
            return false;  // a frame stored turned in its sheet
        const float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
        // Mirrored pictures have their coordinates swapped, so the smaller one is taken as the
        // start; the flip is worked out separately below.
        const float u0 = std::min(tl.u, tr.u) * tw, u1 = std::max(tl.u, tr.u) * tw;
        const float v0 = std::min(tl.v, bl.v) * th, v1 = std::max(tl.v, bl.v) * th;
        auto whole = [](float p) { return std::fabs(p - std::round(p)) < 0.01f; };
        // The source is an SDL_Rect of integers, so edges must lie within 0.01 of a whole pixel.
        // An edge at 10.5 would shift the picture and is left to SDL_RenderGeometry. An empty
        // source is refused as well.
        if (!whole(u0) || !whole(u1) || !whole(v0) || !whole(v1) || u1 - u0 < 0.5f || v1 - v0 < 0.5f)
            return false;
        c.copy = true;
        c.source = {int(std::round(u0)), int(std::round(v0)), int(std::round(u1 - u0)), int(std::round(v1 - v0))};
        // SDL turns the target about its centre, so it gets the unrotated rectangle around the
        // quad's middle, halfway along the diagonal.
        const float cx = (a.x + d.x) / 2, cy = (a.y + d.y) / 2;
        c.target = {cx - w / 2, cy - h / 2, w, h};
        // With y running down, a positive angle is clockwise, as SDL expects: a top edge pointing
        // straight down gives 90.
        c.degrees = std::atan2(wy, wx) * 180.0 / 3.14159265358979;
        int flip = SDL_FLIP_NONE;
        if (tr.u < tl.u)
            flip ^= SDL_FLIP_HORIZONTAL;
        if (bl.v < tl.v)
            flip ^= SDL_FLIP_VERTICAL;
        // A negative cross product means the quad is mirrored. One mirrored left to right has its
        // top edge pointing left, so it gets 180 degrees plus a vertical flip, which together
        // mirror it horizontally. XOR lets this cancel a vertical flip already found in the
        // texture coordinates.
        if (wx * hy - wy * hx < 0)
            flip ^= SDL_FLIP_VERTICAL;  // mirrored: its height runs against the turned rectangle's
        c.flip = static_cast<SDL_RendererFlip>(flip);
        c.mod = premultiplied(tl.color);
        return true;
    }

    // Needs textures_ filled first. The continue statements in the switch move on to the next
    // step, so only geometry gets past it; masks are merely counted, to know what should have been
    // clipped.
    void build() {
        int masks = 0;
        bool writing = false;
        for (const engine::FrameRecording::Step& step : frame_.steps) {
            switch (step.kind) {
            case engine::FrameRecording::Kind::BeginMask:
                ++masks;
                writing = true;
                continue;
            case engine::FrameRecording::Kind::EndMask:
                writing = false;
                continue;
            case engine::FrameRecording::Kind::PopMask:
                // The count stays at zero on a pop with nothing open.
                masks = std::max(0, masks - 1);
                writing = false;
                continue;
            case engine::FrameRecording::Kind::Geometry:
                break;
            }
            if (writing)
                continue;  // SDL draws no masks
            SDL_Texture* texture = nullptr;
            if (step.texture) {
                auto found = textures_.find(step.texture);
                if (found == textures_.end())
                    continue;
                texture = found->second;
            }
            Command base;
            base.texture = texture;
            base.blend = blendOf(step.blend);
            const std::size_t before = commands_.size();
            // Quads are tried one by one, so a single step can end up as copies and geometry
            // mixed, still in the recorded order.
            if (step.quads) {
                for (std::size_t q = 0; q + 4 <= step.vertexCount; q += 4) {
                    Command c = base;
                    if (asCopy(&frame_.vertices[step.firstVertex + q], step.texture, c)) {
                        commands_.push_back(c);
                        ++copies_;
                    } else {
                        addGeometry(base, step, q, 4, nullptr, 6);
                    }
                }
            } else {
                addGeometry(base, step, 0, step.vertexCount, &frame_.indices[step.firstIndex], step.indexCount);
            }
            // Every command this step added counts, whether copy or geometry, as long as at least
            // one mask is open.
            if (masks > 0)
                unclipped_ += commands_.size() - before;
        }
    }

    // Vertices [first, first + count) of the step; indices nullptr: one quad.
    void addGeometry(Command c, const engine::FrameRecording::Step& step, std::size_t first, std::size_t count,
                     const std::uint16_t* indices, std::size_t indexCount) {
        // Takes the command by value, so the caller's base stays unchanged for the next quad.
        c.copy = false;
        c.firstVertex = vertices_.size();
        c.vertexCount = count;
        c.firstIndex = indices_.size();
        c.indexCount = indexCount;
        for (std::size_t i = 0; i < count; ++i) {
            const engine::Vertex& v = frame_.vertices[step.firstVertex + first + i];
            vertices_.push_back({toWindow(v), premultiplied(v.color), {v.u, v.v}});
        }
        if (indices) {
            // Copied as they are: draw() passes SDL a pointer to the command's first vertex, and
            // the recorded indices count from there too.
            indices_.insert(indices_.end(), indices, indices + indexCount);
        } else {
            // Two triangles sharing the edge from bottom left to top right, in the corner order
            // asCopy uses.
            for (int corner : {0, 1, 2, 2, 1, 3})
                indices_.push_back(corner);
        }
        commands_.push_back(c);
    }

    const engine::FrameRecording& frame_;
    SDL_Window* callerWindow_ = nullptr;
    SDL_GLContext callerContext_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::map<engine::Texture2D*, SDL_Texture*> textures_;
    std::vector<Command> commands_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::size_t copies_ = 0, unclipped_ = 0;
    std::string why_;
};

}  // namespace bench
