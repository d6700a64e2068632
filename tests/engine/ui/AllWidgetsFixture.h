/*
 * Draws small pictures from per-pixel formulas, writes a bitmap font description that matches one
 * of them, and builds a star texture in memory, so the widget tests need no stored art. The files
 * land in the caller's directory, which the caller still has to add to the search paths before
 * loading a layout. The star needs no file: it goes straight into the shared frame cache, even
 * when an earlier write failed.
 */
#pragma once

#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/render/RenderTestSupport.h"

#include <fstream>
#include <string>

namespace uitest {

// Writes the tiny pictures and the bitmap font AllWidgets.csb uses into `dir`, and adds the
// sheet frame "star.png" to the frame cache. false when a file cannot be written.
inline bool makeAllWidgetsResources(const std::string& dir) {
    using engine::Color4B;
    using render_test::writePng;
    const Color4B clear{0, 0, 0, 0};
    bool ok = true;
    // &= runs its right side even when ok is already false, so one failed write does not stop the
    // later files. The largest channels, 119 * 2 = 238 and 79 * 3 = 237, still fit a byte.
    ok &= writePng(dir + "/photo.png", 120, 80, [](int x, int y) {
        return Color4B{static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y * 3), 200, 255};
    });
    ok &= writePng(dir + "/button_normal.png", 200, 70, [](int x, int y) {
        const bool rim = x < 4 || y < 4 || x >= 196 || y >= 66;
        return rim ? Color4B{250, 250, 250, 255} : Color4B{250, 200, 60, 255};
    });
    ok &= writePng(dir + "/button_pressed.png", 200, 70, [](int, int) { return Color4B{200, 120, 20, 255}; });
    ok &= writePng(dir + "/box.png", 48, 48, [](int x, int y) {
        const bool rim = x < 4 || y < 4 || x >= 44 || y >= 44;
        return rim ? Color4B{255, 255, 255, 255} : Color4B{60, 60, 60, 255};
    });
    // Two crossing diagonals: x = y, and x + y = 47 because 47 is the last index.
    ok &= writePng(dir + "/tick.png", 48, 48, [clear](int x, int y) {
        return std::abs(x - y) < 4 || std::abs(x + y - 47) < 4 ? Color4B{40, 230, 40, 255} : clear;
    });
    // Ten cells of 16 x 24: digit d shows d + 1 bars.
    ok &= writePng(dir + "/digits.png", 160, 24, [clear](int x, int y) {
        // Bars lie on even rows, so digit 9 ends at row 18, inside the 24.
        const int digit = x / 16, bar = y / 2;
        return (y % 2 == 0 && bar <= digit && x % 16 > 1 && x % 16 < 14) ? Color4B{255, 255, 255, 255} : clear;
    });
    // Letters A..Z, 10 pixels apart: a block with the letter's index as a notch height.
    ok &= writePng(dir + "/test_font.png", 260, 16, [clear](int x, int y) {
        const int letter = x / 10;
        return (x % 10 < 8 && y > letter % 8) ? Color4B{255, 220, 220, 255} : clear;
    });
    std::ofstream font(dir + "/test_font.fnt");
    font << "info face=\"Test\" size=16\ncommon lineHeight=18 base=14 scaleW=260 scaleH=16 pages=1\n"
         << "page id=0 file=\"test_font.png\"\nchars count=26\n";
    // These cells must agree with the sheet drawn above: Z is id 90 at x = 250, 8 wide.
    for (int i = 0; i < 26; ++i)
        font << "char id=" << 65 + i << " x=" << i * 10 << " y=0 width=8 height=16 xoffset=0 yoffset=1 xadvance=10"
             << " page=0\n";
    ok &= static_cast<bool>(font);

    std::vector<std::uint8_t> star(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool inside = std::abs(x - 16) + std::abs(y - 16) < 14;
            std::uint8_t* p = &star[(y * 32 + x) * 4];
            p[0] = 255, p[1] = 230, p[2] = 0, p[3] = inside ? 255 : 0;
        }
    engine::Texture2D* texture = engine::Texture2D::createWithPixels(std::move(star), 32, 32);
    if (!texture)
        return false;
    engine::SpriteFrameCache::getInstance().addSpriteFrame(engine::SpriteFrame::create(texture, {0, 0, 32, 32}),
                                                           "star.png");
    return ok;
}

}  // namespace uitest
