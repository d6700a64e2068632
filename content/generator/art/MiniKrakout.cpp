// The brick breaker of the mini-game pack: the framed box, the paddle, the bricks (six colours,
// each with its own pattern, and the riveted iron one), the gift mark, the three prizes, the
// rocket with its flame and countdown, the explosion and the ball. The pack runs at one pixel
// per point, so sizes here are the sizes the game measures collisions with.
#include "content/generator/Json.h"
#include "content/generator/art/Draw.h"
#include "content/generator/art/Registry.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace contentgen {

namespace {

const Colour kSteel = hex("#B9C6D8");
const Colour kSteelDark = hex("#5E6B80");
const Colour kBombBody = hex("#3B3550");
const Colour kDanger = hex("#FF3B3B");
const Colour kFlameOuter = hex("#FF7A1A");
const Colour kFlameInner = hex("#FFE45C");

// The field: a night-blue play area of 600 x 740 inside a 20-point frame. The floor edge is red
// and striped, so a child sees where the ball is lost.
void box(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height, border = 20;
    roundedRectPath(cr, 0, 0, w, h, 24);
    setColour(cr, palette::kPanelBorder);
    cairo_fill(cr);
    // Bevel of the frame: lighter on the top half, darker below.
    cairo_pattern_t* bevel = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(bevel, 0, 1, 1, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(bevel, 0.5, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(bevel, 1, 0, 0, 0.2, 0.25);
    roundedRectPath(cr, 0, 0, w, h, 24);
    cairo_set_source(cr, bevel);
    cairo_fill(cr);
    cairo_pattern_destroy(bevel);
    // Rivets along the frame.
    for (double x = 40; x < w - 20; x += 80)
        for (double y : {10.0, h - 10}) {
            circlePath(cr, x, y, 3.5);
            setColour(cr, lighter(palette::kPanelBorder, 0.55));
            cairo_fill_preserve(cr);
            setColour(cr, darker(palette::kPanelBorder, 0.4));
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
        }
    for (double y = 60; y < h - 40; y += 90)
        for (double x : {10.0, w - 10}) {
            circlePath(cr, x, y, 3.5);
            setColour(cr, lighter(palette::kPanelBorder, 0.55));
            cairo_fill_preserve(cr);
            setColour(cr, darker(palette::kPanelBorder, 0.4));
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
        }
    // The play area.
    cairo_rectangle(cr, border, border, w - 2 * border, h - 2 * border);
    cairo_pattern_t* night = cairo_pattern_create_linear(0, border, 0, h - border);
    const Colour top = hex("#2B2450"), bottom = hex("#433A7A");
    cairo_pattern_add_color_stop_rgba(night, 0, top.r, top.g, top.b, 0.93);
    cairo_pattern_add_color_stop_rgba(night, 1, bottom.r, bottom.g, bottom.b, 0.93);
    cairo_set_source(cr, night);
    cairo_fill(cr);
    cairo_pattern_destroy(night);
    // A faint grid of the brick cells, and a few soft stars.
    cairo_save(cr);
    cairo_rectangle(cr, border, border, w - 2 * border, h - 2 * border);
    cairo_clip(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.05);
    cairo_set_line_width(cr, 1);
    for (double x = border + 50; x < w - border; x += 50) {
        cairo_move_to(cr, x + 0.5, border);
        cairo_line_to(cr, x + 0.5, h - border);
    }
    for (double y = border + 25; y < h - border; y += 25) {
        cairo_move_to(cr, border, y + 0.5);
        cairo_line_to(cr, w - border, y + 0.5);
    }
    cairo_stroke(cr);
    std::minstd_rand engine(20);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 40; ++i) {
        const double x = border + unit(engine) * (w - 2 * border), y = border + unit(engine) * (h - 2 * border);
        circlePath(cr, x, y, 0.8 + unit(engine) * 1.4);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.25 + unit(engine) * 0.3);
        cairo_fill(cr);
    }
    // The floor: a red glow rising from the bottom edge.
    cairo_pattern_t* glow = cairo_pattern_create_linear(0, h - border - 70, 0, h - border);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.23, 0.23, 0);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.23, 0.23, 0.35);
    cairo_rectangle(cr, border, h - border - 70, w - 2 * border, 70);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    cairo_restore(cr);
    // The floor stripe, in warning red and white.
    cairo_save(cr);
    cairo_rectangle(cr, border, h - border, w - 2 * border, 8);
    cairo_clip(cr);
    setColour(cr, kDanger);
    cairo_paint(cr);
    setColour(cr, palette::kWhite);
    for (double x = border - 16; x < w; x += 24) {
        cairo_move_to(cr, x, h - border + 8);
        cairo_line_to(cr, x + 8, h - border);
        cairo_line_to(cr, x + 16, h - border);
        cairo_line_to(cr, x + 8, h - border + 8);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    cairo_restore(cr);
    // Inner edge of the frame.
    cairo_rectangle(cr, border - 1, border - 1, w - 2 * border + 2, h - 2 * border + 2);
    setColour(cr, darker(palette::kPanelBorder, 0.45));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    roundedRectPath(cr, 1.5, 1.5, w - 3, h - 3, 23);
    setColour(cr, darker(palette::kPanelBorder, 0.45));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// The paddle: a capsule in the action colour with a white stripe and glowing end caps.
void paddle(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height, inset = 2;
    roundedRectPath(cr, inset, inset, w - 2 * inset, h - 2 * inset, (h - 2 * inset) / 2);
    shadeShape(cr, palette::kAction, 2.5);
    for (double cx : {inset + (h - 2 * inset) / 2, w - inset - (h - 2 * inset) / 2}) {
        circlePath(cr, cx, h / 2, (h - 2 * inset) / 2 - 2.5);
        shadeShape(cr, palette::kCancel, 1.5);
    }
    roundedRectPath(cr, h, h / 2 - 2.5, w - 2 * h, 5, 2.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
    cairo_fill(cr);
}

Colour brickColour(int type) {
    switch (type) {
    case 1: return palette::kCancel;
    case 2: return palette::kAction;
    case 3: return palette::kConfirm;
    case 4: return hex("#5AB4FF");
    case 5: return palette::kPink;
    case 6: return palette::kPurple;
    default: return kSteel;
    }
}

// Each colour has its own pattern, so the bricks differ for colour-blind players too.
void brickPattern(cairo_t* cr, int type, double x, double y, double w, double h) {
    const Colour ink = withAlpha(palette::kWhite, 0.45);
    setColour(cr, ink);
    cairo_set_line_width(cr, 2);
    switch (type) {
    case 1:  // dots
        for (double cx = x + 7; cx < x + w - 3; cx += 9)
            for (double cy = y + 6; cy < y + h - 2; cy += 8)
                circlePath(cr, cx + (static_cast<int>((cy - y) / 8) % 2) * 4, cy, 1.8);
        cairo_fill(cr);
        break;
    case 2:  // diagonal stripes
        for (double sx = x - h; sx < x + w; sx += 9) {
            cairo_move_to(cr, sx, y + h);
            cairo_line_to(cr, sx + h, y);
        }
        cairo_stroke(cr);
        break;
    case 3:  // zigzag
        for (double row : {y + h * 0.35, y + h * 0.7}) {
            cairo_move_to(cr, x, row);
            for (double zx = x; zx <= x + w; zx += 6)
                cairo_line_to(cr, zx, row + ((static_cast<int>((zx - x) / 6) % 2) ? -3 : 3));
        }
        cairo_stroke(cr);
        break;
    case 4:  // checks
        for (double cx = x; cx < x + w; cx += 6)
            for (double cy = y; cy < y + h; cy += 6)
                if ((static_cast<int>((cx - x) / 6) + static_cast<int>((cy - y) / 6)) % 2 == 0)
                    cairo_rectangle(cr, cx, cy, 6, 6);
        setColour(cr, withAlpha(palette::kWhite, 0.25));
        cairo_fill(cr);
        break;
    case 5:  // little hearts
        for (double cx = x + 9; cx < x + w - 4; cx += 14) {
            const double cy = y + h / 2, s = 4;
            cairo_move_to(cr, cx, cy + s);
            cairo_curve_to(cr, cx - s * 1.6, cy - s * 0.2, cx - s * 0.7, cy - s * 1.5, cx, cy - s * 0.5);
            cairo_curve_to(cr, cx + s * 0.7, cy - s * 1.5, cx + s * 1.6, cy - s * 0.2, cx, cy + s);
            cairo_close_path(cr);
        }
        setColour(cr, withAlpha(palette::kWhite, 0.6));
        cairo_fill(cr);
        break;
    case 6:  // diamonds
        for (double cx = x + 8; cx < x + w - 3; cx += 11) {
            const double cy = y + h / 2;
            cairo_move_to(cr, cx, cy - 5);
            cairo_line_to(cr, cx + 4, cy);
            cairo_line_to(cr, cx, cy + 5);
            cairo_line_to(cr, cx - 4, cy);
            cairo_close_path(cr);
        }
        cairo_fill(cr);
        break;
    default:
        break;
    }
}

// A brick fills its 50 x 25 cell but for a hair of gap, so a wall reads as separate bricks
// while the collision box stays the whole cell.
void brick(cairo_t* cr, const ArtArgs& a) {
    const int type = std::clamp(getInt(a.params, "type", 1), 1, 7);
    const double gap = 1.5, x = gap, y = gap, w = a.width - 2 * gap, h = a.height - 2 * gap;
    const Colour fill = brickColour(type);
    if (type == 7) {  // iron: a steel plate with a bevel and four rivets
        roundedRectPath(cr, x, y, w, h, 4);
        shadeShape(cr, kSteel, 2.5);
        roundedRectPath(cr, x + 5, y + 4, w - 10, h - 8, 3);
        setColour(cr, withAlpha(kSteelDark, 0.35));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        for (double cx : {x + 5.5, x + w - 5.5})
            for (double cy : {y + 5, y + h - 5}) {
                circlePath(cr, cx, cy, 2.6);
                setColour(cr, kSteelDark);
                cairo_fill(cr);
                circlePath(cr, cx - 0.7, cy - 0.7, 1.1);
                cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
                cairo_fill(cr);
            }
        cairo_move_to(cr, x + 14, y + h - 6);  // a glint across the plate
        cairo_line_to(cr, x + 22, y + 5);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        return;
    }
    roundedRectPath(cr, x, y, w, h, 6);
    setColour(cr, fill);
    cairo_fill(cr);
    cairo_save(cr);
    roundedRectPath(cr, x, y, w, h, 6);
    cairo_clip(cr);
    brickPattern(cr, type, x, y, w, h);
    cairo_restore(cr);
    roundedRectPath(cr, x, y, w, h, 6);
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_new_path(cr);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(shade, 0, 1, 1, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(shade, 0.45, 1, 1, 1, 0);
    const Colour dark = darker(fill, 0.3);
    cairo_pattern_add_color_stop_rgba(shade, 1, dark.r, dark.g, dark.b, 0.7);
    cairo_append_path(cr, path);
    cairo_set_source(cr, shade);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shade);
    setColour(cr, darker(fill, 0.45));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_path_destroy(path);
}

void giftBox(cairo_t* cr, double cx, double cy, double s) {
    roundedRectPath(cr, cx - s * 0.45, cy - s * 0.1, s * 0.9, s * 0.55, s * 0.08);
    shadeShape(cr, palette::kGold, std::max(1.5, s * 0.08));
    roundedRectPath(cr, cx - s * 0.5, cy - s * 0.28, s, s * 0.22, s * 0.06);
    shadeShape(cr, palette::kGold, std::max(1.5, s * 0.08));
    cairo_rectangle(cr, cx - s * 0.08, cy - s * 0.28, s * 0.16, s * 0.73);
    setColour(cr, palette::kCancel);
    cairo_fill(cr);
    for (int side : {-1, 1}) {  // the bow
        ellipsePath(cr, cx + side * s * 0.17, cy - s * 0.37, s * 0.16, s * 0.1);
        shadeShape(cr, palette::kCancel, std::max(1.2, s * 0.06));
    }
}

// The mark of a brick that drops a prize: a small gift box with a white halo.
void gift(cairo_t* cr, const ArtArgs& a) {
    const double s = std::min(a.width, a.height);
    circlePath(cr, a.width / 2, a.height / 2, s / 2 - 0.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_fill(cr);
    giftBox(cr, a.width / 2, a.height / 2 + s * 0.06, s * 0.7);
}

void ball(cairo_t* cr, double cx, double cy, double r) {
    circlePath(cr, cx, cy, r);
    cairo_pattern_t* shine = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.35, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(shine, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(shine, 0.55, 1.0, 0.96, 0.78);
    cairo_pattern_add_color_stop_rgb(shine, 1, 1.0, 0.78, 0.25);
    cairo_set_source(cr, shine);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shine);
    setColour(cr, palette::kGoldOutline);
    cairo_set_line_width(cr, std::max(1.5, r * 0.16));
    cairo_stroke(cr);
}

void ballArt(cairo_t* cr, const ArtArgs& a) {
    const double r = std::min(a.width, a.height) / 2;
    ball(cr, a.width / 2, a.height / 2, r - 1);
}

// A rocket pointing up: red nose, white body with a window, fins; drawn in a w x h box.
void rocketShape(cairo_t* cr, double x, double y, double w, double h) {
    const double cx = x + w / 2, bodyW = w * 0.56;
    for (int side : {-1, 1}) {  // fins
        cairo_move_to(cr, cx + side * bodyW * 0.45, y + h * 0.62);
        cairo_line_to(cr, cx + side * w * 0.48, y + h * 0.92);
        cairo_line_to(cr, cx + side * bodyW * 0.4, y + h * 0.88);
        cairo_close_path(cr);
        shadeShape(cr, palette::kCancel, 1.8);
    }
    cairo_move_to(cr, cx - bodyW / 2, y + h * 0.9);
    cairo_line_to(cr, cx - bodyW / 2, y + h * 0.35);
    cairo_curve_to(cr, cx - bodyW / 2, y + h * 0.15, cx - bodyW * 0.2, y + h * 0.04, cx, y + 1);
    cairo_curve_to(cr, cx + bodyW * 0.2, y + h * 0.04, cx + bodyW / 2, y + h * 0.15, cx + bodyW / 2, y + h * 0.35);
    cairo_line_to(cr, cx + bodyW / 2, y + h * 0.9);
    cairo_close_path(cr);
    shadeShape(cr, palette::kWhite, 2);
    cairo_save(cr);  // the red nose cone
    cairo_rectangle(cr, x, y, w, h * 0.2);
    cairo_clip(cr);
    cairo_move_to(cr, cx - bodyW / 2, y + h * 0.35);
    cairo_curve_to(cr, cx - bodyW / 2, y + h * 0.15, cx - bodyW * 0.2, y + h * 0.04, cx, y + 1);
    cairo_curve_to(cr, cx + bodyW * 0.2, y + h * 0.04, cx + bodyW / 2, y + h * 0.15, cx + bodyW / 2, y + h * 0.35);
    cairo_close_path(cr);
    shadeShape(cr, palette::kCancel, 2);
    cairo_restore(cr);
    circlePath(cr, cx, y + h * 0.42, bodyW * 0.24);
    shadeShape(cr, hex("#5AB4FF"), 1.6);
    roundedRectPath(cr, cx - bodyW * 0.3, y + h * 0.86, bodyW * 0.6, h * 0.1, 2);
    shadeShape(cr, kSteel, 1.5);
}

// A round fuse bomb with a spark and angry eyes, on a red jagged burst: danger at a glance,
// and the only prize without the friendly green ring.
void bomb(cairo_t* cr, double w, double h) {
    const double cx = w / 2, cy = h / 2 + h * 0.06, r = std::min(w, h) * 0.3;
    starPath(cr, w / 2, h / 2, std::min(w, h) / 2 - 1, std::min(w, h) * 0.36, 10);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    shadeShape(cr, kDanger, 2);
    circlePath(cr, cx, cy, r);
    shadeShape(cr, kBombBody, 2.5);
    roundedRectPath(cr, cx + r * 0.3, cy - r * 1.18, r * 0.5, r * 0.36, 2);
    shadeShape(cr, kSteel, 1.5);
    cairo_move_to(cr, cx + r * 0.55, cy - r * 1.15);  // the fuse
    cairo_curve_to(cr, cx + r * 0.7, cy - r * 1.6, cx + r * 1.1, cy - r * 1.4, cx + r * 1.15, cy - r * 1.7);
    setColour(cr, hex("#8A6A3A"));
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    drawSparkle(cr, cx + r * 1.15, cy - r * 1.72, r * 0.55, kFlameInner);
    for (int side : {-1, 1}) {  // angry eyes
        const double ex = cx + side * r * 0.38, ey = cy + r * 0.02;
        ellipsePath(cr, ex, ey, r * 0.2, r * 0.24);
        setColour(cr, palette::kWhite);
        cairo_fill(cr);
        circlePath(cr, ex + side * -r * 0.04, ey + r * 0.05, r * 0.1);
        setColour(cr, kDanger);
        cairo_fill(cr);
        cairo_move_to(cr, ex - r * 0.28, ey - r * (side < 0 ? 0.38 : 0.2));
        cairo_line_to(cr, ex + r * 0.28, ey - r * (side < 0 ? 0.2 : 0.38));
        setColour(cr, palette::kWhite);
        cairo_set_line_width(cr, 2.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

// The prizes: kind "balls" and "rocket" in a green ring (good), "bomb" on a red burst (bad).
void prize(cairo_t* cr, const ArtArgs& a) {
    const std::string kind = getString(a.params, "kind", "balls");
    const double w = a.width, h = a.height, s = std::min(w, h);
    if (kind == "bomb") {
        bomb(cr, w, h);
        return;
    }
    circlePath(cr, w / 2, h / 2, s / 2 - 2);
    shadeShape(cr, palette::kConfirm, 2.5);
    circlePath(cr, w / 2, h / 2, s / 2 - 7);
    setColour(cr, lighter(palette::kConfirm, 0.75));
    cairo_fill(cr);
    if (kind == "rocket") {
        cairo_save(cr);
        cairo_translate(cr, w / 2, h / 2);
        cairo_rotate(cr, kPi / 5);
        rocketShape(cr, -s * 0.18, -s * 0.34, s * 0.36, s * 0.68);
        cairo_restore(cr);
        return;
    }
    const double r = s * 0.17;  // two balls with a "+" between their tops
    ball(cr, w / 2 - r * 1.05, h / 2 + r * 0.35, r);
    ball(cr, w / 2 + r * 1.05, h / 2 + r * 0.35, r);
    const double px = w / 2, py = h / 2 - r * 1.25, arm = r * 0.55;
    cairo_move_to(cr, px - arm, py);
    cairo_line_to(cr, px + arm, py);
    cairo_move_to(cr, px, py - arm);
    cairo_line_to(cr, px, py + arm);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, darker(palette::kConfirm, 0.45));
    cairo_set_line_width(cr, 5);
    cairo_stroke_preserve(cr);
    setColour(cr, palette::kWhite);
    cairo_set_line_width(cr, 2.6);
    cairo_stroke(cr);
}

void rocket(cairo_t* cr, const ArtArgs& a) { rocketShape(cr, 0, 0, a.width, a.height); }

// The flame under a flying rocket: hangs from its top edge (the rocket's tail).
void flame(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height, cx = w / 2;
    for (int layer = 0; layer < 2; ++layer) {
        const double k = layer == 0 ? 1.0 : 0.55;
        cairo_move_to(cr, cx - w * 0.45 * k, 0);
        cairo_curve_to(cr, cx - w * 0.5 * k, h * 0.45 * k, cx - w * 0.1, h * 0.7 * k, cx, h * (layer == 0 ? 0.98 : 0.6));
        cairo_curve_to(cr, cx + w * 0.1, h * 0.7 * k, cx + w * 0.5 * k, h * 0.45 * k, cx + w * 0.45 * k, 0);
        cairo_close_path(cr);
        if (layer == 0)
            shadeShape(cr, kFlameOuter, 1.5);
        else {
            setColour(cr, kFlameInner);
            cairo_fill(cr);
        }
    }
}

// The missile's countdown: a fat gold digit with the kit's dark stroke.
void countDigit(cairo_t* cr, const ArtArgs& a) {
    const std::string digit = std::to_string(std::clamp(getInt(a.params, "digit", 3), 0, 9));
    const double size = a.height * 0.95;
    drawText(cr, digit, a.width / 2, a.height * 0.86, size, palette::kGold, palette::kTextDark, 3);
}

// A cartoon blast: a jagged orange burst, a yellow core, white flash and a few smoke puffs.
void explosion(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height, cx = w / 2, cy = h / 2, s = std::min(w, h) / 2;
    std::minstd_rand engine(7);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 7; ++i) {  // smoke puffs around the rim
        const double angle = i * 2 * kPi / 7 + unit(engine) * 0.4;
        circlePath(cr, cx + std::cos(angle) * s * 0.7, cy + std::sin(angle) * s * 0.7, s * (0.18 + unit(engine) * 0.08));
        setColour(cr, withAlpha(hex("#B8B0C8"), 0.85));
        cairo_fill(cr);
    }
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    starPath(cr, cx, cy, s * 0.92, s * 0.6, 12);
    shadeShape(cr, kFlameOuter, 3);
    starPath(cr, cx, cy, s * 0.66, s * 0.42, 9, 0.3);
    shadeShape(cr, kFlameInner, 2);
    cairo_pattern_t* flash = cairo_pattern_create_radial(cx, cy, 0, cx, cy, s * 0.42);
    cairo_pattern_add_color_stop_rgba(flash, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(flash, 1, 1, 1, 1, 0);
    cairo_set_source(cr, flash);
    circlePath(cr, cx, cy, s * 0.42);
    cairo_fill(cr);
    cairo_pattern_destroy(flash);
}

}  // namespace

void registerKrakoutArt(ArtTable& table) {
    table["krakoutBox"] = box;
    table["krakoutPaddle"] = paddle;
    table["krakoutBrick"] = brick;
    table["krakoutGift"] = gift;
    table["krakoutPrize"] = prize;
    table["krakoutRocket"] = rocket;
    table["krakoutFlame"] = flame;
    table["krakoutDigit"] = countDigit;
    table["krakoutExplosion"] = explosion;
    table["krakoutBall"] = ballArt;
}

}  // namespace contentgen
