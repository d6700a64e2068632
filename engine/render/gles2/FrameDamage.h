#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// A rectangle of framebuffer pixels, GL window coordinates (origin bottom-left), half open.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool isEmpty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return isEmpty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    bool intersects(const PixelRect& other) const {
        return x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1;
    }
    PixelRect unite(const PixelRect& other) const;
    PixelRect intersect(const PixelRect& other) const;
    bool operator==(const PixelRect&) const = default;
};

// What one submission of a frame is, for comparing frames: everything that decides its pixels
// folded into `identity` (texture, sampling, blend, vertices, the clipping masks around it), and
// the pixels it can touch. Mask begin/end/pop steps carry an empty box: they draw nothing
// themselves, and what they change is folded into the identities of the geometry inside them.
struct StepFootprint {
    std::uint64_t identity = 0;
    PixelRect box;
    // Geometry inside clipping masks: its identity without the masks' geometry (0 outside masks
    // and for mask steps), and the union of the enclosing masks' geometry boxes. The same
    // geometry under masks that moved changes only where a mask was or is.
    std::uint64_t shape = 0;
    PixelRect maskReach;
};

// Which pixels can differ between two frames drawn onto the same kept framebuffer: a pixel's
// colour is decided by the submissions that touch it, in order, so a pixel no unmatched
// submission touches is the same in both. Submissions are matched in order (a longest common
// subsequence of identities, after the common start and end); the boxes of the unmatched ones,
// old and new, are the damage, except that unmatched geometry of the same shape on both sides
// (moved masks over the same picture) damages only its box within the masks' reach. Several nearby boxes are merged into at most `maxRects`
// rectangles; when they would cover most of the frame, the whole frame is returned.
class FrameDamage {
public:
    static std::vector<PixelRect> between(const std::vector<StepFootprint>& before,
                                          const std::vector<StepFootprint>& now, const PixelRect& frame,
                                          std::size_t maxRects = 16);

    // Merges near rectangles, then the pairs whose union adds the fewest pixels, while that is
    // only a few thousand pixels or more than maxRects remain; the whole frame when their area
    // is over three quarters of it. Exposed for tests.
    static std::vector<PixelRect> merge(std::vector<PixelRect> boxes, const PixelRect& frame, std::size_t maxRects);
};

// A 64-bit running hash of bytes for frame identities (not for security).
class FrameHash {
public:
    explicit FrameHash(std::uint64_t seed = 0x6a09e667f3bcc909ull) : state_(seed) {}
    FrameHash& add(const void* data, std::size_t bytes);
    FrameHash& add(std::uint64_t value);
    std::uint64_t value() const;

private:
    std::uint64_t state_;
};

}  // namespace engine
