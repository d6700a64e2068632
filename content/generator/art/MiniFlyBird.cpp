// The flying-bird mini-game: the ground strip, the round bird in four flap frames, the coin
// turning in four frames, the bomb and its burst.
//
// The ground strip is drawn with a period of its width - 1: the game lays two copies that far
// apart, so the last column of one lies under the first of the next and no seam shows. Its
// grass tops out at the picture's top, which the game puts on the ground line.
#include "content/generator/Json.h"
#include "content/generator/art/Draw.h"
#include "content/generator/art/Registry.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

namespace {

// {"art": "flyBirdGround"}: rolling grass over earth with pebbles, periodic at width - 1.
void flyBirdGround(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height, period = w - 1;
    auto hill = [&](double x, double amp, int waves, double phase) {
        return amp * (0.5 + 0.5 * std::sin(2 * kPi * waves * x / period + phase));
    };
    // The earth, and darker bands of soil.
    cairo_rectangle(cr, 0, 0, w, h);
    setColour(cr, hex("#B9804C"));
    cairo_fill(cr);
    for (int band = 0; band < 2; ++band) {
        cairo_new_path(cr);
        const double base = h * (0.55 + band * 0.22);
        cairo_move_to(cr, 0, base + hill(0, 10, 3 + band, band));
        for (double x = 0; x <= w; x += 4)
            cairo_line_to(cr, x, base + hill(x, 10, 3 + band, band));
        cairo_line_to(cr, w, h);
        cairo_line_to(cr, 0, h);
        cairo_close_path(cr);
        setColour(cr, band ? hex("#8A5A36") : hex("#A06C40"));
        cairo_fill(cr);
    }
    for (int i = 0; i < 10; ++i) {  // pebbles, a whole number per period
        const double x = std::fmod(30 + i * period / 10, period);
        ellipsePath(cr, x, h * (0.6 + 0.1 * (i % 3)), 7 + (i % 2) * 3, 5);
        setColour(cr, hex("#D9B48A"));
        cairo_fill(cr);
    }
    // The grass: its top touches y = 0 at the hill tops.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 14 - hill(0, 14, 2, 0));
    for (double x = 0; x <= w; x += 2)
        cairo_line_to(cr, x, 14 - hill(x, 14, 2, 0));
    cairo_line_to(cr, w, 44);
    for (double x = w; x >= 0; x -= 2)
        cairo_line_to(cr, x, 44 + hill(x, 8, 4, 1));
    cairo_close_path(cr);
    cairo_pattern_t* grass = cairo_pattern_create_linear(0, 0, 0, 54);
    cairo_pattern_add_color_stop_rgb(grass, 0, 0.45, 0.82, 0.36);
    cairo_pattern_add_color_stop_rgb(grass, 1, 0.24, 0.62, 0.25);
    cairo_set_source(cr, grass);
    cairo_fill(cr);
    cairo_pattern_destroy(grass);
    for (int i = 0; i < 16; ++i) {  // tufts
        const double x = std::fmod(12 + i * period / 16, period);
        for (int blade = -1; blade <= 1; ++blade) {
            cairo_move_to(cr, x + blade * 5, 30);
            cairo_line_to(cr, x + blade * 8, 20 + std::abs(blade) * 3);
        }
        setColour(cr, hex("#2F8A36"));
        cairo_set_line_width(cr, 2.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

// {"art": "flyBird", "frame": 0-3}: a round yellow bird facing right, its wing up to down.
void flyBird(cairo_t* cr, const ArtArgs& a) {
    const int frame = std::clamp(getInt(a.params, "frame", 0), 0, 3);
    cairo_scale(cr, a.width / 100, a.height / 90);
    // Tail.
    cairo_new_path(cr);
    cairo_move_to(cr, 18, 44);
    cairo_line_to(cr, 4, 34);
    cairo_line_to(cr, 6, 52);
    cairo_close_path(cr);
    shadeShape(cr, hex("#F29A2E"), 3);
    circlePath(cr, 48, 48, 34);
    shadeShape(cr, hex("#FFD23F"), 3.5);
    ellipsePath(cr, 50, 62, 20, 14);
    setColour(cr, hex("#FFF1B8"));
    cairo_fill(cr);
    // Beak.
    cairo_new_path(cr);
    cairo_move_to(cr, 78, 40);
    cairo_line_to(cr, 97, 48);
    cairo_line_to(cr, 78, 56);
    cairo_close_path(cr);
    shadeShape(cr, palette::kAction, 3);
    // Eye.
    circlePath(cr, 64, 36, 10);
    setColour(cr, palette::kWhite);
    cairo_fill_preserve(cr);
    setColour(cr, palette::kTextDark);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    circlePath(cr, 67, 37, 5);
    cairo_fill(cr);
    circlePath(cr, 65.5, 35, 1.8);
    setColour(cr, palette::kWhite);
    cairo_fill(cr);
    ellipsePath(cr, 62, 54, 6, 4);
    setColour(cr, withAlpha(hex("#FF9EB5"), 0.8));
    cairo_fill(cr);
    // The wing: up, level, down, level again.
    const double lift[4] = {-24, -6, 14, -6};
    cairo_save(cr);
    cairo_translate(cr, 36, 50);
    cairo_new_path(cr);
    cairo_move_to(cr, -6, 0);
    cairo_curve_to(cr, -22, lift[frame] * 0.6, -14, lift[frame], 8, lift[frame] * 1.1);
    cairo_curve_to(cr, 16, lift[frame] * 0.5, 14, 4, -6, 0);
    cairo_close_path(cr);
    shadeShape(cr, hex("#F7B733"), 3);
    cairo_restore(cr);
}

// {"art": "flyCoin", "frame": 0-3}: a gold coin turning about its upright axis.
void flyCoin(cairo_t* cr, const ArtArgs& a) {
    const int frame = std::clamp(getInt(a.params, "frame", 0), 0, 3);
    const double w = a.width, h = a.height;
    const double squeeze[4] = {1.0, 0.62, 0.2, 0.62};
    const double rx = (w / 2 - 4) * squeeze[frame], ry = h / 2 - 4;
    ellipsePath(cr, w / 2, h / 2, std::max(rx, 3.0), ry);
    shadeShape(cr, palette::kGold, 3.5);
    if (frame != 2) {
        ellipsePath(cr, w / 2, h / 2, rx * 0.7, ry * 0.7);
        setColour(cr, palette::kGoldOutline);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_translate(cr, w / 2, h / 2);
        cairo_scale(cr, squeeze[frame], 1);
        starPath(cr, 0, 0, ry * 0.45, ry * 0.2, 5);
        setColour(cr, palette::kWhite);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    if (frame == 0)
        drawSparkle(cr, w * 0.3, h * 0.28, 6, palette::kWhite);
}

// {"art": "flyBomb"}: a round dark bomb with a lit fuse and cross eyes.
void flyBomb(cairo_t* cr, const ArtArgs& a) {
    cairo_scale(cr, a.width / 90, a.height / 90);
    cairo_new_path(cr);
    cairo_move_to(cr, 56, 24);
    cairo_curve_to(cr, 62, 12, 74, 16, 76, 8);
    setColour(cr, hex("#8A5A36"));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    drawSparkle(cr, 77, 8, 10, palette::kAction);
    drawSparkle(cr, 77, 8, 5, palette::kGold);
    roundedRectPath(cr, 42, 20, 20, 12, 3);
    shadeShape(cr, palette::kLock, 2.5);
    circlePath(cr, 44, 54, 32);
    shadeShape(cr, hex("#3A3F5A"), 3.5);
    circlePath(cr, 32, 42, 7);
    setColour(cr, withAlpha(palette::kWhite, 0.35));
    cairo_fill(cr);
    for (int side : {-1, 1}) {
        circlePath(cr, 44 + side * 11, 56, 5);
        setColour(cr, palette::kWhite);
        cairo_fill(cr);
        cairo_move_to(cr, 44 + side * 19, 43);
        cairo_line_to(cr, 44 + side * 5, 48);
        setColour(cr, palette::kCancel);
        cairo_set_line_width(cr, 3.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

// {"art": "flyBombBurst"}: the bomb's burst, orange rays round a gold and white heart.
void flyBombBurst(cairo_t* cr, const ArtArgs& a) {
    const double cx = a.width / 2, cy = a.height / 2, r = std::min(cx, cy) - 3;
    starPath(cr, cx, cy, r, r * 0.55, 12);
    shadeShape(cr, palette::kAction, 3);
    starPath(cr, cx, cy, r * 0.68, r * 0.38, 9, 0.2);
    setColour(cr, palette::kGold);
    cairo_fill(cr);
    circlePath(cr, cx, cy, r * 0.25);
    setColour(cr, palette::kWhite);
    cairo_fill(cr);
}

}  // namespace

void registerMiniFlyBirdArt(ArtTable& table) {
    table["flyBirdGround"] = flyBirdGround;
    table["flyBird"] = flyBird;
    table["flyCoin"] = flyCoin;
    table["flyBomb"] = flyBomb;
    table["flyBombBurst"] = flyBombBurst;
}

}  // namespace contentgen
