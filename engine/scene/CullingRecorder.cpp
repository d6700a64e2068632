#include "engine/scene/CullingRecorder.h"

#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr std::size_t kMostCovers = 16;  // the largest ones are kept: backdrops and panels; keeps the test cheap

Rect boundsOf(const Vertex* vertices, std::size_t count) { return boundsOfVertices(vertices, count); }

// The quad fills an axis-aligned rectangle: its corners are the rectangle's, with the bl-tr
// diagonal splitting it (upright, flipped, or turned by a quarter).
bool isAxisAligned(const Quad& q) {
    const bool upright = q.tl.x == q.bl.x && q.tr.x == q.br.x && q.tl.y == q.tr.y && q.bl.y == q.br.y;
    const bool turned = q.tl.x == q.tr.x && q.bl.x == q.br.x && q.tl.y == q.bl.y && q.tr.y == q.br.y;
    return upright || turned;
}

// Every pixel the quad touches ends up its own colour, whatever was there before.
bool replacesWhatIsUnder(Texture2D* texture, BlendMode blend, const Quad& q) {
    if (blend == BlendMode::Opaque)
        return true;
    if (blend != BlendMode::Alpha || (texture && !texture->isOpaque()))
        return false;
    return q.tl.color.a == 255 && q.bl.color.a == 255 && q.tr.color.a == 255 && q.br.color.a == 255;
}

bool sameColor(const Color4B& a, const Color4B& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// a + s (b - a), exact at both ends so edges shared with neighbours stay where they were.
float lerp(float a, float b, float s) {
    if (s <= 0)
        return a;
    if (s >= 1)
        return b;
    return a + s * (b - a);
}

enum class Cut { Unchanged, Cut, Empty };

// Cuts a plainly mapped quad (texture rows and columns along its sides, one colour, a
// parallelogram) to its texture's opaque bounds plus one texel, the reach of linear sampling:
// beyond that every sample is zero, which adds nothing under alpha or additive blending.
Cut tightenQuad(Quad& q, const Texture2D& texture) {
    const float wide = static_cast<float>(texture.getPixelsWide());
    const float high = static_cast<float>(texture.getPixelsHigh());
    const Rect& bounds = texture.getOpaqueBounds();
    if (bounds.origin.x <= 0 && bounds.origin.y <= 0 && bounds.size.width >= wide && bounds.size.height >= high)
        return Cut::Unchanged;
    if (q.tl.u != q.bl.u || q.tr.u != q.br.u || q.tl.v != q.tr.v || q.bl.v != q.br.v || q.tl.u == q.tr.u ||
        q.tl.v == q.bl.v)
        return Cut::Unchanged;
    if (!sameColor(q.tl.color, q.bl.color) || !sameColor(q.tl.color, q.tr.color) || !sameColor(q.tl.color, q.br.color))
        return Cut::Unchanged;
    constexpr float kSlack = 1e-3f;  // points; affine transforms give parallelograms up to rounding
    if (std::fabs((q.tr.x - q.tl.x) - (q.br.x - q.bl.x)) > kSlack ||
        std::fabs((q.tr.y - q.tl.y) - (q.br.y - q.bl.y)) > kSlack)
        return Cut::Unchanged;
    if (bounds.size.width <= 0 || bounds.size.height <= 0)
        return Cut::Empty;

    const float loU = std::max(0.0f, bounds.getMinX() - 1) / wide, hiU = std::min(wide, bounds.getMaxX() + 1) / wide;
    const float loV = std::max(0.0f, bounds.getMinY() - 1) / high, hiV = std::min(high, bounds.getMaxY() + 1) / high;
    const float uL = q.tl.u, uR = q.tr.u, vT = q.tl.v, vB = q.bl.v;
    const float minU = std::max(std::min(uL, uR), loU), maxU = std::min(std::max(uL, uR), hiU);
    const float minV = std::max(std::min(vT, vB), loV), maxV = std::min(std::max(vT, vB), hiV);
    if (minU >= maxU || minV >= maxV)
        return Cut::Empty;
    const float newL = std::clamp(uL, minU, maxU), newR = std::clamp(uR, minU, maxU);
    const float newT = std::clamp(vT, minV, maxV), newB = std::clamp(vB, minV, maxV);
    if (newL == uL && newR == uR && newT == vT && newB == vB)
        return Cut::Unchanged;

    // Fractions along tl->tr and tl->bl.
    const float sL = (newL - uL) / (uR - uL), sR = (newR - uL) / (uR - uL);
    const float tT = (newT - vT) / (vB - vT), tB = (newB - vT) / (vB - vT);
    const Quad was = q;
    auto at = [&](float s, float t, float u, float v) {
        Vertex corner = was.tl;
        const float topX = lerp(was.tl.x, was.tr.x, s), topY = lerp(was.tl.y, was.tr.y, s);
        const float bottomX = lerp(was.bl.x, was.br.x, s), bottomY = lerp(was.bl.y, was.br.y, s);
        corner.x = lerp(topX, bottomX, t);
        corner.y = lerp(topY, bottomY, t);
        corner.u = u;
        corner.v = v;
        return corner;
    };
    q.tl = at(sL, tT, newL, newT);
    q.tr = at(sR, tT, newR, newT);
    q.bl = at(sL, tB, newL, newB);
    q.br = at(sR, tB, newR, newB);
    return Cut::Cut;
}

// The part of an upright, plainly mapped quad inside `keep` (world space, within the quad),
// with its texture coordinates; edges that stay keep their exact values.
Quad cutUpright(const Quad& q, const Rect& keep) {
    const float xL = q.tl.x, xR = q.tr.x, yT = q.tl.y, yB = q.bl.y;  // flipped quads have xL > xR or yT < yB
    auto atX = [&](float x, float& u) {
        const float s = (x - xL) / (xR - xL);
        u = lerp(q.tl.u, q.tr.u, s);
        return s <= 0 ? xL : s >= 1 ? xR : x;
    };
    auto atY = [&](float y, float& v) {
        const float t = (y - yT) / (yB - yT);
        v = lerp(q.tl.v, q.bl.v, t);
        return t <= 0 ? yT : t >= 1 ? yB : y;
    };
    // The kept sides in the quad's own order (left-right and top-bottom as its corners run).
    const bool xRising = xR > xL, yFalling = yB < yT;
    float uL = 0, uR = 0, vT = 0, vB = 0;
    const float newL = atX(xRising ? keep.getMinX() : keep.getMaxX(), uL);
    const float newR = atX(xRising ? keep.getMaxX() : keep.getMinX(), uR);
    const float newT = atY(yFalling ? keep.getMaxY() : keep.getMinY(), vT);
    const float newB = atY(yFalling ? keep.getMinY() : keep.getMaxY(), vB);
    Quad out = q;
    out.tl.x = out.bl.x = newL;
    out.tr.x = out.br.x = newR;
    out.tl.y = out.tr.y = newT;
    out.bl.y = out.br.y = newB;
    out.tl.u = out.bl.u = uL;
    out.tr.u = out.br.u = uR;
    out.tl.v = out.tr.v = vT;
    out.bl.v = out.br.v = vB;
    return out;
}

}  // namespace

void CullingRecorder::drawQuads(Texture2D* texture, BlendMode blend, const Quad* quads, std::size_t count) {
    if (!quads || count == 0)
        return;
    Command c;
    c.op = Op::Quads;
    c.blend = blend;
    c.texture = texture;
    c.first = static_cast<std::uint32_t>(quads_.size());
    c.count = static_cast<std::uint32_t>(count);
    quads_.insert(quads_.end(), quads, quads + count);
    commands_.push_back(c);
}

void CullingRecorder::drawTriangles(Texture2D* texture, BlendMode blend, const Vertex* vertices,
                                    std::size_t vertexCount, const std::uint16_t* indices, std::size_t indexCount) {
    if (!vertices || !indices || vertexCount == 0 || indexCount == 0)
        return;
    Command c;
    c.op = Op::Triangles;
    c.blend = blend;
    c.texture = texture;
    c.first = static_cast<std::uint32_t>(vertices_.size());
    c.count = static_cast<std::uint32_t>(vertexCount);
    c.firstIndex = static_cast<std::uint32_t>(indices_.size());
    c.indexCount = static_cast<std::uint32_t>(indexCount);
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    indices_.insert(indices_.end(), indices, indices + indexCount);  // the target checks them
    commands_.push_back(c);
}

void CullingRecorder::beginStencilMask(float alphaThreshold) {
    Command c;
    c.op = Op::BeginMask;
    c.threshold = alphaThreshold;
    commands_.push_back(c);
    recordingMask_ = true;
}

void CullingRecorder::endStencilMask(bool inverted) {
    Command c;
    c.op = Op::EndMask;
    c.inverted = inverted;
    commands_.push_back(c);
    recordingMask_ = false;
}

void CullingRecorder::popStencil() {
    Command c;
    c.op = Op::Pop;
    commands_.push_back(c);
    recordingMask_ = false;
}

void CullingRecorder::coverLastWith(const Rect& world) {
    if (commands_.empty() || commands_.back().op != Op::Quads || recordingMask_ || world.size.width <= 0 ||
        world.size.height <= 0)
        return;
    commands_.back().hasCover = true;
    commands_.back().cover = world;
}

void CullingRecorder::markStencilState() {
    int depth = 0;
    bool writing = false;
    for (Command& c : commands_) {
        switch (c.op) {
        case Op::BeginMask:
            ++depth;
            writing = true;
            break;
        case Op::EndMask:
            writing = false;
            break;
        case Op::Pop:
            depth = std::max(0, depth - 1);
            writing = false;
            break;
        case Op::Quads:
        case Op::Triangles:
            c.writesMask = writing;
            c.clipped = depth > 0;
            break;
        }
    }
}

void CullingRecorder::tighten() {
    for (const Command& c : commands_) {
        // Masks keep their whole quads (a threshold of 1 masks the transparent margin too), and
        // unblended quads write their margin's zeros.
        if (c.op != Op::Quads || c.writesMask || !c.texture || c.blend == BlendMode::Opaque || c.texture->isOpaque())
            continue;
        for (std::uint32_t i = c.first; i < c.first + c.count; ++i) {
            const Cut cut = tightenQuad(quads_[i], *c.texture);
            if (cut == Cut::Empty)
                keepQuad_[i] = 0;
            if (cut != Cut::Unchanged)
                ++tightened_;
        }
    }
}

// From the last submission back, so each one meets only the covers drawn after it. What lies
// inside a mask may go too: a cover outside every mask overwrites those pixels all the same,
// and the masks themselves are kept, so what else they clip is unchanged.
void CullingRecorder::cull() {
    covers_.clear();
    extra_.clear();
    auto coveredBy = [&](const Rect& r) {
        for (const Rect& c : covers_)
            if (r.getMinX() >= c.getMinX() && r.getMaxX() <= c.getMaxX() && r.getMinY() >= c.getMinY() &&
                r.getMaxY() <= c.getMaxY())
                return true;
        return false;
    };
    for (std::size_t ci = commands_.size(); ci-- > 0;) {
        const Command& c = commands_[ci];
        if (c.writesMask)
            continue;
        if (c.op == Op::Triangles) {
            const Rect r = onScreen(boundsOf(&vertices_[c.first], c.count));
            if (r.size.width <= 0 || r.size.height <= 0 || coveredBy(r)) {
                keepCommand_[ci] = 0;
                ++covered_;
            }
            continue;
        }
        if (c.op != Op::Quads)
            continue;
        bool anyKept = false;
        for (std::uint32_t i = c.first + c.count; i-- > c.first;) {
            if (!keepQuad_[i])
                continue;
            Quad& q = quads_[i];
            const Rect r = boundsOf(&q.tl, 4);
            const Rect shown = onScreen(r);
            if (shown.size.width <= 0 || shown.size.height <= 0 || coveredBy(shown)) {
                keepQuad_[i] = 0;
                ++covered_;
                continue;
            }
            anyKept = true;
            const bool cover = !c.clipped && r.size.width > 0 && r.size.height > 0 && isAxisAligned(q) &&
                               replacesWhatIsUnder(c.texture, c.blend, q);
            trimUnderCovers(i, shown);
            if (cover)
                addCover(r);  // its cut-away parts lie under later covers: r is replaced all the same
        }
        if (anyKept && c.hasCover && !c.clipped)
            addCover(c.cover);
    }
}

// When the list is full a larger cover takes the smallest one's place: many small tiles drawn
// late must not crowd out the backdrop drawn before them.
void CullingRecorder::addCover(const Rect& r) {
    const auto area = [](const Rect& c) { return c.size.width * c.size.height; };
    if (covers_.size() < kMostCovers) {
        covers_.push_back(r);
        return;
    }
    auto smallest = std::min_element(covers_.begin(), covers_.end(),
                                     [&](const Rect& a, const Rect& b) { return area(a) < area(b); });
    if (area(r) > area(*smallest))
        *smallest = r;
}

Rect CullingRecorder::onScreen(const Rect& r) const {
    if (screen_.size.width <= 0)
        return r;
    const float minX = std::max(r.getMinX(), screen_.getMinX()), maxX = std::min(r.getMaxX(), screen_.getMaxX());
    const float minY = std::max(r.getMinY(), screen_.getMinY()), maxY = std::min(r.getMaxY(), screen_.getMaxY());
    if (maxX < minX || maxY < minY)
        return {};
    return {minX, minY, maxX - minX, maxY - minY};
}

// An upright, plainly mapped quad of one colour is cut to what shows on screen, then each
// later cover that spans it across takes its part away (one quad left, or two when the cover
// lies across the middle, at most once). The pixels cut away are replaced by those covers, so
// the picture is the same.
void CullingRecorder::trimUnderCovers(std::uint32_t index, const Rect& shown) {
    Quad& q = quads_[index];
    const bool upright = q.tl.x == q.bl.x && q.tr.x == q.br.x && q.tl.y == q.tr.y && q.bl.y == q.br.y &&
                         q.tl.u == q.bl.u && q.tr.u == q.br.u && q.tl.v == q.tr.v && q.bl.v == q.br.v &&
                         q.tl.x != q.tr.x && q.tl.y != q.bl.y;
    if (!upright || covers_.empty() || !sameColor(q.tl.color, q.bl.color) || !sameColor(q.tl.color, q.tr.color) ||
        !sameColor(q.tl.color, q.br.color))
        return;
    Rect keep = shown;
    bool split = false;
    Rect second;
    for (const Rect& c : covers_) {
        const bool acrossY = c.getMinY() <= keep.getMinY() && c.getMaxY() >= keep.getMaxY();
        const bool acrossX = c.getMinX() <= keep.getMinX() && c.getMaxX() >= keep.getMaxX();
        if (acrossY && c.getMinX() < keep.getMaxX() && c.getMaxX() > keep.getMinX()) {
            const bool before = c.getMinX() > keep.getMinX(), after = c.getMaxX() < keep.getMaxX();
            if (before && after) {
                if (split)
                    continue;
                split = true;
                second = {c.getMaxX(), keep.getMinY(), keep.getMaxX() - c.getMaxX(), keep.size.height};
                keep.size.width = c.getMinX() - keep.getMinX();
            } else if (before) {
                keep.size.width = c.getMinX() - keep.getMinX();
            } else if (after) {
                keep = {c.getMaxX(), keep.getMinY(), keep.getMaxX() - c.getMaxX(), keep.size.height};
            }
        } else if (acrossX && c.getMinY() < keep.getMaxY() && c.getMaxY() > keep.getMinY()) {
            const bool below = c.getMinY() > keep.getMinY(), above = c.getMaxY() < keep.getMaxY();
            if (below && above) {
                if (split)
                    continue;
                split = true;
                second = {keep.getMinX(), c.getMaxY(), keep.size.width, keep.getMaxY() - c.getMaxY()};
                keep.size.height = c.getMinY() - keep.getMinY();
            } else if (below) {
                keep.size.height = c.getMinY() - keep.getMinY();
            } else if (above) {
                keep = {keep.getMinX(), c.getMaxY(), keep.size.width, keep.getMaxY() - c.getMaxY()};
            }
        }
    }
    const Rect whole = boundsOf(&q.tl, 4);
    if (keep == whole && !split)
        return;
    const Quad was = q;
    q = cutUpright(was, keep);
    if (split)
        extra_.push_back({index, cutUpright(was, second)});
}

void CullingRecorder::send(Renderer& target) {
    for (std::size_t ci = 0; ci < commands_.size(); ++ci) {
        const Command& c = commands_[ci];
        switch (c.op) {
        case Op::BeginMask:
            target.beginStencilMask(c.threshold);
            break;
        case Op::EndMask:
            target.endStencilMask(c.inverted);
            break;
        case Op::Pop:
            target.popStencil();
            break;
        case Op::Triangles:
            if (keepCommand_[ci])
                target.drawTriangles(c.texture, c.blend, &vertices_[c.first], c.count, &indices_[c.firstIndex],
                                     c.indexCount);
            break;
        case Op::Quads: {
            // Runs of kept quads, in order.
            const std::uint32_t end = c.first + c.count;
            std::uint32_t i = c.first;
            while (i < end) {
                while (i < end && !keepQuad_[i])
                    ++i;
                std::uint32_t j = i;
                while (j < end && keepQuad_[j] && !hasExtra(j))
                    ++j;
                if (j < end && keepQuad_[j])
                    ++j;  // a quad cut in two ends the run, its second half follows it
                if (j > i)
                    target.drawQuads(c.texture, c.blend, &quads_[i], j - i);
                if (j > i && hasExtra(j - 1))
                    for (const Extra& e : extra_)
                        if (e.after == j - 1)
                            target.drawQuads(c.texture, c.blend, &e.quad, 1);
                i = j;
            }
            break;
        }
        }
    }
}

bool CullingRecorder::hasExtra(std::uint32_t index) const {
    for (const Extra& e : extra_)
        if (e.after == index)
            return true;
    return false;
}

void CullingRecorder::replay(Renderer& target) {
    covered_ = tightened_ = 0;
    keepQuad_.assign(quads_.size(), 1);
    keepCommand_.assign(commands_.size(), 1);
    markStencilState();
    tighten();
    cull();
    send(target);
    clear();
}

void CullingRecorder::clear() {
    recordingMask_ = false;
    commands_.clear();
    quads_.clear();
    vertices_.clear();
    indices_.clear();
}

}  // namespace engine
