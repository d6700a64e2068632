// The fishing mini-game: the boat in two parts around the hook point (the hull with its crane
// ending at the hook point, and the pulley over the line's start), the rope, the open and shut
// hook, the water front and the fish of the level data, swimming and caught.
//
// The fish face left (the game mirrors those swimming right) and grow with their score. The
// water front is a wave edge over a light see-through tint, so the fish below stay visible.
#include "content/generator/Json.h"
#include "content/generator/art/Draw.h"
#include "content/generator/art/Registry.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

namespace {

// {"art": "fishBoat"}: the hull and cabin to the left, the crane's tip at (0.97, 0.49).
void fishBoat(cairo_t* cr, const ArtArgs& a) {
    cairo_scale(cr, a.width / 300, a.height / 140);
    const double tipX = 291, tipY = 140 * 0.51;  // cairo's y points down
    // Crane: a beam from the cabin roof out to the hook point.
    cairo_move_to(cr, 170, 40);
    cairo_line_to(cr, tipX, tipY);
    setColour(cr, hex("#8A5A36"));
    cairo_set_line_width(cr, 8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // Cabin.
    roundedRectPath(cr, 70, 30, 100, 56, 8);
    shadeShape(cr, palette::kWhite, 3);
    for (int i = 0; i < 2; ++i) {
        circlePath(cr, 100 + i * 40, 56, 11);
        shadeShape(cr, palette::kSkyLight, 2.5);
    }
    roundedRectPath(cr, 62, 22, 116, 14, 6);
    shadeShape(cr, palette::kCancel, 3);
    // Hull, its bottom on the water line.
    cairo_new_path(cr);
    cairo_move_to(cr, 10, 84);
    cairo_line_to(cr, 270, 84);
    cairo_curve_to(cr, 262, 118, 240, 134, 200, 136);
    cairo_line_to(cr, 60, 136);
    cairo_curve_to(cr, 34, 134, 18, 112, 10, 84);
    cairo_close_path(cr);
    shadeShape(cr, hex("#3E9BFF"), 3.5);
    cairo_rectangle(cr, 24, 96, 236, 8);
    setColour(cr, palette::kWhite);
    cairo_fill(cr);
    for (int i = 0; i < 4; ++i) {
        circlePath(cr, 60 + i * 50, 118, 6);
        shadeShape(cr, palette::kGold, 2);
    }
}

// {"art": "fishPulley"}: the wheel the line runs over.
void fishPulley(cairo_t* cr, const ArtArgs& a) {
    const double cx = a.width / 2, cy = a.height / 2, r = std::min(cx, cy) - 3;
    circlePath(cr, cx, cy, r);
    shadeShape(cr, palette::kGold, 3);
    circlePath(cr, cx, cy, r * 0.35);
    shadeShape(cr, hex("#8A5A36"), 2);
}

// {"art": "fishRope"}: a thin twisted line.
void fishRope(cairo_t* cr, const ArtArgs& a) {
    cairo_rectangle(cr, a.width / 2 - 1.5, 0, 3, a.height);
    setColour(cr, hex("#5B4636"));
    cairo_fill(cr);
}

// {"art": "fishHook", "shut": false | true}: the hook, open or closed round a catch.
void fishHook(cairo_t* cr, const ArtArgs& a) {
    const bool shut = getBool(a.params, "shut", false);
    cairo_scale(cr, a.width / 40, a.height / 60);
    circlePath(cr, 20, 6, 5);
    setColour(cr, hex("#7A8496"));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 20, 11);
    cairo_line_to(cr, 20, 42);
    if (shut)
        cairo_arc_negative(cr, 20, 44, 2, kPi, 0);
    else
        cairo_arc_negative(cr, 12, 42, 8, 0, -kPi * 0.95);
    setColour(cr, hex("#5B6478"));
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    setColour(cr, hex("#C9D1DE"));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The weight.
    ellipsePath(cr, 20, shut ? 52 : 22, 6, 4);
    shadeShape(cr, palette::kCancel, 2);
}

// {"art": "fishWater"}: the sea's front, a wave edge over a light tint.
void fishWater(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height;
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 14);
    for (double x = 0; x <= w; x += 4)
        cairo_line_to(cr, x, 14 + 8 * std::sin(x / w * 2 * kPi * 5));
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    cairo_pattern_t* tint = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(tint, 0, 0.36, 0.72, 0.95, 0.30);
    cairo_pattern_add_color_stop_rgba(tint, 1, 0.12, 0.40, 0.75, 0.22);
    cairo_set_source(cr, tint);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 14);
    for (double x = 0; x <= w; x += 4)
        cairo_line_to(cr, x, 14 + 8 * std::sin(x / w * 2 * kPi * 5));
    setColour(cr, withAlpha(palette::kWhite, 0.85));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    for (int i = 0; i < 12; ++i) {  // foam dots under the edge
        circlePath(cr, 26 + i * w / 12, 30 + (i % 3) * 6, 3 + (i % 2));
        setColour(cr, withAlpha(palette::kWhite, 0.5));
        cairo_fill(cr);
    }
}

struct FishLook {
    const char* body;
    const char* fin;
    int shape;  // 0 slim, 1 striped, 2 tall, 3 round with spikes, 4 big long, 5 jelly, 6 octopus, 7 winged
};

constexpr FishLook kFish[8] = {
    {"#B8C7D9", "#7F93AD", 0}, {"#FF8A2A", "#FFFFFF", 1}, {"#3E7BFF", "#FFD23F", 2}, {"#F4C542", "#C98A1E", 3},
    {"#6E9A5B", "#4A6B3D", 4}, {"#F3A6D6", "#C66FB0", 5}, {"#E2566F", "#B23A52", 6}, {"#5FD0E8", "#2F8FB8", 7},
};

void fishEye(cairo_t* cr, double x, double y, double r, bool caught) {
    if (caught) {  // dazed: crossed eyes
        cairo_new_path(cr);
        cairo_move_to(cr, x - r, y - r);
        cairo_line_to(cr, x + r, y + r);
        cairo_move_to(cr, x + r, y - r);
        cairo_line_to(cr, x - r, y + r);
        setColour(cr, palette::kTextDark);
        cairo_set_line_width(cr, 2.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        return;
    }
    circlePath(cr, x, y, r);
    setColour(cr, palette::kWhite);
    cairo_fill_preserve(cr);
    setColour(cr, palette::kTextDark);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    circlePath(cr, x - r * 0.25, y, r * 0.5);
    cairo_fill(cr);
}

// {"art": "fish", "kind": 1-8, "caught": false | true}, facing left, in a 100 x 60 design box
// scaled to the picture.
void fish(cairo_t* cr, const ArtArgs& a) {
    const int kind = std::clamp(getInt(a.params, "kind", 1), 1, 8) - 1;
    const bool caught = getBool(a.params, "caught", false);
    const FishLook& look = kFish[kind];
    const Colour body = hex(look.body), fin = hex(look.fin);
    const double w = a.width, h = a.height;
    if (look.shape == 5) {  // jellyfish: a bell and wavy tentacles
        for (int i = 0; i < 5; ++i) {
            const double x = w * (0.2 + i * 0.15);
            cairo_move_to(cr, x, h * 0.5);
            cairo_curve_to(cr, x - 8, h * 0.65, x + 8, h * 0.8, x, h * 0.96);
        }
        setColour(cr, fin);
        cairo_set_line_width(cr, 4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        cairo_new_path(cr);
        cairo_arc(cr, w / 2, h * 0.5, w * 0.44, kPi, 2 * kPi);
        cairo_close_path(cr);
        shadeShape(cr, withAlpha(body, 0.92), 3);
        fishEye(cr, w * 0.38, h * 0.36, 5, caught);
        fishEye(cr, w * 0.62, h * 0.36, 5, caught);
        return;
    }
    if (look.shape == 6) {  // octopus: a round head and curled arms
        for (int i = 0; i < 6; ++i) {
            const double x = w * (0.15 + i * 0.14);
            cairo_move_to(cr, x, h * 0.55);
            cairo_curve_to(cr, x - 6, h * 0.75, x + 12, h * 0.92, x + 4, h * 0.95);
        }
        setColour(cr, fin);
        cairo_set_line_width(cr, 9);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        ellipsePath(cr, w / 2, h * 0.4, w * 0.4, h * 0.34);
        shadeShape(cr, body, 3.5);
        fishEye(cr, w * 0.38, h * 0.42, 7, caught);
        fishEye(cr, w * 0.62, h * 0.42, 7, caught);
        return;
    }
    cairo_save(cr);
    cairo_scale(cr, w / 100, h / 60);
    const double bodyH = look.shape == 2 ? 26 : look.shape == 3 ? 27 : look.shape == 0 ? 14 : 20;
    // Tail, at the right.
    cairo_new_path(cr);
    cairo_move_to(cr, 78, 30);
    cairo_line_to(cr, 98, 30 - std::min(22.0, bodyH));
    cairo_line_to(cr, 98, 30 + std::min(22.0, bodyH));
    cairo_close_path(cr);
    shadeShape(cr, fin, 2.5);
    if (look.shape == 7) {  // the flying fish's wing-like fins
        cairo_new_path(cr);
        cairo_move_to(cr, 40, 28);
        cairo_curve_to(cr, 50, 2, 70, 0, 80, 6);
        cairo_curve_to(cr, 70, 16, 60, 24, 56, 30);
        cairo_close_path(cr);
        shadeShape(cr, withAlpha(fin, 0.85), 2.5);
    } else {  // dorsal fin
        cairo_new_path(cr);
        cairo_move_to(cr, 36, 30 - bodyH + 4);
        cairo_curve_to(cr, 44, 30 - bodyH - 8, 58, 30 - bodyH - 8, 64, 30 - bodyH + 6);
        cairo_close_path(cr);
        shadeShape(cr, fin, 2.5);
    }
    ellipsePath(cr, 44, 30, 40, bodyH);
    shadeShape(cr, body, 3);
    if (look.shape == 1) {  // the clownfish's white bands
        cairo_save(cr);
        ellipsePath(cr, 44, 30, 38, bodyH - 2);
        cairo_clip(cr);
        for (double x : {30.0, 56.0}) {
            cairo_rectangle(cr, x - 4, 0, 8, 60);
            setColour(cr, palette::kWhite);
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
    if (look.shape == 3)  // the puffer's spots
        for (int i = 0; i < 5; ++i) {
            circlePath(cr, 34 + i * 9, 22 + (i % 2) * 14, 2.5);
            setColour(cr, darker(body, 0.3));
            cairo_fill(cr);
        }
    if (look.shape == 4) {  // the grouper's lips and belly
        ellipsePath(cr, 44, 40, 30, 7);
        setColour(cr, lighter(body, 0.35));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    const double eye = std::max(4.0, h * 0.11);
    fishEye(cr, w * 0.2, h * 0.42, eye, caught);
    // Mouth: a small smile, an "o" when caught.
    if (caught) {
        circlePath(cr, w * 0.07, h * 0.58, std::max(2.5, h * 0.06));
        setColour(cr, hex("#7A1F35"));
        cairo_fill(cr);
    } else {
        cairo_new_path(cr);
        cairo_arc(cr, w * 0.1, h * 0.52, std::max(3.0, h * 0.07), 0.2 * kPi, 0.8 * kPi);
        setColour(cr, palette::kTextDark);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

}  // namespace

void registerMiniFishingArt(ArtTable& table) {
    table["fishBoat"] = fishBoat;
    table["fishPulley"] = fishPulley;
    table["fishRope"] = fishRope;
    table["fishHook"] = fishHook;
    table["fishWater"] = fishWater;
    table["fish"] = fish;
}

}  // namespace contentgen
