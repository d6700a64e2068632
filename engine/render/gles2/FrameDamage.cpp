#include "engine/render/gles2/FrameDamage.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace engine {

PixelRect PixelRect::unite(const PixelRect& other) const {
    if (isEmpty())
        return other;
    if (other.isEmpty())
        return *this;
    return {std::min(x0, other.x0), std::min(y0, other.y0), std::max(x1, other.x1), std::max(y1, other.y1)};
}

PixelRect PixelRect::intersect(const PixelRect& other) const {
    PixelRect r{std::max(x0, other.x0), std::max(y0, other.y0), std::min(x1, other.x1), std::min(y1, other.y1)};
    return r.isEmpty() ? PixelRect{} : r;
}

namespace {

// Boxes this close are drawn as one: a pass per rectangle costs a clear and a walk of the frame.
constexpr int kNear = 8;

bool near(const PixelRect& a, const PixelRect& b) {
    return a.x0 < b.x1 + kNear && b.x0 < a.x1 + kNear && a.y0 < b.y1 + kNear && b.y0 < a.y1 + kNear;
}

// Merges near boxes until none are near; a merged box can reach others, so it repeats.
void mergeNear(std::vector<PixelRect>& boxes) {
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size();) {
                if (near(boxes[i], boxes[j])) {
                    boxes[i] = boxes[i].unite(boxes[j]);
                    boxes[j] = boxes.back();
                    boxes.pop_back();
                    merged = true;
                } else {
                    ++j;
                }
            }
    }
}

// Calls `matched(i, j)` for a longest common subsequence of two lists of `a` and `b` items
// under `same`, in order. Lists too long for the table match nothing (everything counts as
// changed, which is never wrong).
template <typename Same, typename Matched>
void matchInOrder(std::size_t a, std::size_t b, Same same, Matched matched) {
    constexpr std::size_t kMaxCells = std::size_t(1) << 20;
    if (a == 0 || b == 0 || a >= 65535 || b >= 65535 || (a + 1) * (b + 1) > kMaxCells)
        return;
    // Lengths fit 16 bits by the bounds above.
    const std::size_t w = b + 1;
    std::vector<std::uint16_t> table((a + 1) * w, 0);
    for (std::size_t i = a; i-- > 0;)
        for (std::size_t j = b; j-- > 0;)
            table[i * w + j] = same(i, j) ? static_cast<std::uint16_t>(table[(i + 1) * w + j + 1] + 1)
                                          : std::max(table[(i + 1) * w + j], table[i * w + j + 1]);
    std::size_t i = 0, j = 0;
    while (i < a && j < b) {
        if (same(i, j)) {
            matched(i++, j++);
        } else if (table[(i + 1) * w + j] >= table[i * w + j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
}

}  // namespace

namespace {

// Many boxes (a shower of particles) as the cells of a grid they touch, cells in runs along
// rows and runs of the same span stacked: a tight cover in few rectangles, found in linear time.
std::vector<PixelRect> gridCover(const std::vector<PixelRect>& boxes, const PixelRect& frame, int cell) {
    const int cols = (frame.x1 - frame.x0 + cell - 1) / cell, rows = (frame.y1 - frame.y0 + cell - 1) / cell;
    std::vector<std::uint8_t> marked(static_cast<std::size_t>(cols) * rows, 0);
    for (const PixelRect& box : boxes)
        for (int r = (box.y0 - frame.y0) / cell; r <= (box.y1 - 1 - frame.y0) / cell; ++r)
            for (int c = (box.x0 - frame.x0) / cell; c <= (box.x1 - 1 - frame.x0) / cell; ++c)
                marked[static_cast<std::size_t>(r) * cols + c] = 1;
    std::vector<PixelRect> cover;
    std::vector<std::size_t> open;  // rectangles ending on the row above, by index into cover
    for (int r = 0; r < rows; ++r) {
        std::vector<std::size_t> next;
        for (int c = 0; c < cols;) {
            if (!marked[static_cast<std::size_t>(r) * cols + c]) {
                ++c;
                continue;
            }
            int end = c;
            while (end < cols && marked[static_cast<std::size_t>(r) * cols + end])
                ++end;
            const int x0 = frame.x0 + c * cell, x1 = std::min(frame.x1, frame.x0 + end * cell);
            const int y1 = std::min(frame.y1, frame.y0 + (r + 1) * cell);
            bool extended = false;
            for (std::size_t k : open)
                if (cover[k].x0 == x0 && cover[k].x1 == x1) {
                    cover[k].y1 = y1;
                    next.push_back(k);
                    extended = true;
                    break;
                }
            if (!extended) {
                cover.push_back({x0, frame.y0 + r * cell, x1, y1});
                next.push_back(cover.size() - 1);
            }
            c = end;
        }
        open.swap(next);
    }
    return cover;
}

// Two rectangles are drawn as one when that adds fewer pixels than this: a pass per rectangle
// costs a clear and a draw per submission it meets, about what a few thousand pixels cost.
constexpr long long kJoinBelow = 4096;

}  // namespace

std::vector<PixelRect> FrameDamage::merge(std::vector<PixelRect> boxes, const PixelRect& frame, std::size_t maxRects) {
    std::vector<PixelRect> kept;
    kept.reserve(boxes.size());
    for (const PixelRect& box : boxes) {
        const PixelRect clipped = box.intersect(frame);
        if (!clipped.isEmpty())
            kept.push_back(clipped);
    }
    if (kept.empty())
        return kept;
    if (maxRects == 0)
        maxRects = 1;
    // Many boxes: cover their grid cells first, coarser until few rectangles remain, so the
    // closest-pair joining below stays small.
    for (int cell = 16; kept.size() > 48 && cell <= 256; cell *= 2)
        kept = gridCover(kept, frame, cell);
    mergeNear(kept);
    while (kept.size() > 1) {
        std::size_t bestI = 0, bestJ = 1;
        long long bestGrowth = std::numeric_limits<long long>::max();
        for (std::size_t i = 0; i < kept.size(); ++i)
            for (std::size_t j = i + 1; j < kept.size(); ++j) {
                const long long growth = kept[i].unite(kept[j]).area() - kept[i].area() - kept[j].area();
                if (growth < bestGrowth) {
                    bestGrowth = growth;
                    bestI = i;
                    bestJ = j;
                }
            }
        if (kept.size() <= maxRects && bestGrowth >= kJoinBelow)
            break;
        kept[bestI] = kept[bestI].unite(kept[bestJ]);
        kept[bestJ] = kept.back();
        kept.pop_back();
        mergeNear(kept);
    }
    long long total = 0;
    for (const PixelRect& r : kept)
        total += r.area();
    if (total * 4 > frame.area() * 3)
        return {frame};
    return kept;
}

std::vector<PixelRect> FrameDamage::between(const std::vector<StepFootprint>& before,
                                            const std::vector<StepFootprint>& now, const PixelRect& frame,
                                            std::size_t maxRects) {
    const std::size_t n = before.size(), m = now.size();
    std::size_t prefix = 0;
    while (prefix < n && prefix < m && before[prefix].identity == now[prefix].identity)
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < n - prefix && suffix < m - prefix &&
           before[n - 1 - suffix].identity == now[m - 1 - suffix].identity)
        ++suffix;
    const std::size_t a = n - prefix - suffix, b = m - prefix - suffix;

    std::vector<bool> matchedBefore(a, false), matchedNow(b, false);
    matchInOrder(
        a, b, [&](std::size_t i, std::size_t j) { return before[prefix + i].identity == now[prefix + j].identity; },
        [&](std::size_t i, std::size_t j) {
            matchedBefore[i] = true;
            matchedNow[j] = true;
        });

    // The unmatched geometry under masks, paired by shape.
    std::vector<std::size_t> shapedBefore, shapedNow;
    for (std::size_t i = 0; i < a; ++i)
        if (!matchedBefore[i] && before[prefix + i].shape != 0)
            shapedBefore.push_back(prefix + i);
    for (std::size_t j = 0; j < b; ++j)
        if (!matchedNow[j] && now[prefix + j].shape != 0)
            shapedNow.push_back(prefix + j);
    std::vector<PixelRect> boxes;
    matchInOrder(
        shapedBefore.size(), shapedNow.size(),
        [&](std::size_t i, std::size_t j) { return before[shapedBefore[i]].shape == now[shapedNow[j]].shape; },
        [&](std::size_t i, std::size_t j) {
            const StepFootprint& old = before[shapedBefore[i]];
            const StepFootprint& fresh = now[shapedNow[j]];
            // Coverage can change only where either frame's masks are.
            for (const PixelRect& reach : {old.maskReach, fresh.maskReach})
                for (const PixelRect& box : {old.box, fresh.box})
                    boxes.push_back(box.intersect(reach));
            matchedBefore[shapedBefore[i] - prefix] = true;
            matchedNow[shapedNow[j] - prefix] = true;
        });

    for (std::size_t i = 0; i < a; ++i)
        if (!matchedBefore[i] && !before[prefix + i].box.isEmpty())
            boxes.push_back(before[prefix + i].box);
    for (std::size_t j = 0; j < b; ++j)
        if (!matchedNow[j] && !now[prefix + j].box.isEmpty())
            boxes.push_back(now[prefix + j].box);
    return merge(std::move(boxes), frame, maxRects);
}

namespace {
constexpr std::uint64_t kMultiplier = 0x9e3779b97f4a7c15ull;

std::uint64_t mix(std::uint64_t h, std::uint64_t word) {
    h ^= word;
    h *= kMultiplier;
    return h ^ (h >> 32);
}
}  // namespace

FrameHash& FrameHash::add(const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    while (bytes >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        state_ = mix(state_, word);
        p += 8;
        bytes -= 8;
    }
    if (bytes > 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, bytes);
        state_ = mix(state_, word ^ (std::uint64_t(bytes) << 56));
    }
    return *this;
}

FrameHash& FrameHash::add(std::uint64_t value) {
    state_ = mix(state_, value);
    return *this;
}

std::uint64_t FrameHash::value() const {
    std::uint64_t h = state_;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

}  // namespace engine
