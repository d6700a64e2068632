#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace test_support {

// Pixels of two RGBA pictures further apart than `tolerance` in some colour channel; pixels one
// picture has and the other lacks count too.
inline std::size_t pixelsOff(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                             int tolerance = 0) {
    std::size_t off = 0;
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(int(a[i + c]) - int(b[i + c])) > tolerance) {
                ++off;
                break;
            }
    return off + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) / 4;
}

}  // namespace test_support
