// The darts mini-game: a standard dartboard whose rings and bulls sit exactly at the radii the
// game scores by (11, 20, 108, 123, 181, 196 points around the picture's centre), its twenty
// numbered sectors in the board's order, the power gauge and its marker, the aim ring with the
// spread indicator (radius 120, the widest spread), the joystick and its knob, and the dart in
// hand and landed.
#include "content/generator/Json.h"
#include "content/generator/art/Draw.h"
#include "content/generator/art/Registry.h"

#include <cmath>
#include <string>

namespace contentgen {

namespace {

// Counter-clockwise from the positive x axis, 18 degrees each, centred on 0, 18, 36...
constexpr int kSectors[20] = {6, 13, 4, 18, 1, 20, 5, 12, 9, 14, 11, 8, 16, 7, 19, 3, 17, 2, 15, 10};

// A ring sector between radii r0 and r1 and angles a0..a1 (degrees, counter-clockwise, y up).
void sectorPath(cairo_t* cr, double cx, double cy, double r0, double r1, double a0, double a1) {
    const double t0 = -a0 * kPi / 180, t1 = -a1 * kPi / 180;  // cairo's y points down
    cairo_new_path(cr);
    cairo_arc_negative(cr, cx, cy, r1, t0, t1);
    cairo_arc(cr, cx, cy, r0, t1, t0);
    cairo_close_path(cr);
}

// {"art": "dartBoard"}: drawn at 1 point per unit around the picture's centre.
void dartBoard(cairo_t* cr, const ArtArgs& a) {
    const double cx = a.width / 2, cy = a.height / 2;
    const double outer = std::min(cx, cy) - 4;
    circlePath(cr, cx, cy + 4, outer);
    setColour(cr, withAlpha(palette::kNight, 0.35));
    cairo_fill(cr);
    circlePath(cr, cx, cy, outer);
    setColour(cr, hex("#2B2B33"));
    cairo_fill_preserve(cr);
    setColour(cr, hex("#6B4226"));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    const Colour dark = hex("#25252B"), light = hex("#F3E6C4"), red = hex("#E8383D"), green = hex("#2FA85A");
    for (int i = 0; i < 20; ++i) {
        const double a0 = i * 18 - 9, a1 = i * 18 + 9;
        const bool even = i % 2 == 0;
        const Colour single = even ? light : dark, ring = even ? green : red;
        sectorPath(cr, cx, cy, 20, 108, a0, a1);
        setColour(cr, single);
        cairo_fill(cr);
        sectorPath(cr, cx, cy, 108, 123, a0, a1);
        setColour(cr, ring);
        cairo_fill(cr);
        sectorPath(cr, cx, cy, 123, 181, a0, a1);
        setColour(cr, single);
        cairo_fill(cr);
        sectorPath(cr, cx, cy, 181, 196, a0, a1);
        setColour(cr, ring);
        cairo_fill(cr);
    }
    // The wire: thin silver lines along the edges the game scores by.
    setColour(cr, hex("#C9CDD6"));
    cairo_set_line_width(cr, 1.2);
    for (double r : {20.0, 108.0, 123.0, 181.0, 196.0}) {
        circlePath(cr, cx, cy, r);
        cairo_stroke(cr);
    }
    for (int i = 0; i < 20; ++i) {
        const double t = -(i * 18 - 9) * kPi / 180;
        cairo_move_to(cr, cx + 20 * std::cos(t), cy + 20 * std::sin(t));
        cairo_line_to(cr, cx + 196 * std::cos(t), cy + 196 * std::sin(t));
    }
    cairo_stroke(cr);
    circlePath(cr, cx, cy, 20);
    setColour(cr, green);
    cairo_fill(cr);
    circlePath(cr, cx, cy, 11);
    setColour(cr, red);
    cairo_fill(cr);
    // The numbers, upright, in the ring outside the doubles.
    for (int i = 0; i < 20; ++i) {
        const double t = -(i * 18) * kPi / 180;
        const double r = (196 + outer) / 2;
        drawText(cr, std::to_string(kSectors[i]), cx + r * std::cos(t), cy + r * std::sin(t) + 7, 19,
                 palette::kWhite, hex("#2B2B33"), 2);
    }
}

// {"art": "dartAim"}: crosshair ring.
void dartAim(cairo_t* cr, const ArtArgs& a) {
    const double c = a.width / 2;
    circlePath(cr, c, c, c - 6);
    setColour(cr, palette::kWhite);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    circlePath(cr, c, c, c - 6);
    setColour(cr, palette::kAction);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
        const double t = i * kPi / 2;
        cairo_move_to(cr, c + (c - 14) * std::cos(t), c + (c - 14) * std::sin(t));
        cairo_line_to(cr, c + (c - 24) * std::cos(t), c + (c - 24) * std::sin(t));
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    circlePath(cr, c, c, 3);
    cairo_fill(cr);
}

// {"art": "dartSpread"}: the translucent disc of where the dart may land.
void dartSpread(cairo_t* cr, const ArtArgs& a) {
    const double c = a.width / 2;
    circlePath(cr, c, c, c - 1);
    setColour(cr, withAlpha(palette::kAction, 0.22));
    cairo_fill_preserve(cr);
    setColour(cr, withAlpha(palette::kWhite, 0.8));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// {"art": "dartGauge"}: a vertical bar, green in the middle (a sure throw) to red at the ends.
void dartGauge(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height;
    roundedRectPath(cr, 4, 4, w - 8, h - 8, (w - 8) / 2);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 4, 0, h - 4);
    cairo_pattern_add_color_stop_rgb(fill, 0, 0.91, 0.22, 0.24);
    cairo_pattern_add_color_stop_rgb(fill, 0.3, 1.0, 0.82, 0.25);
    cairo_pattern_add_color_stop_rgb(fill, 0.5, 0.25, 0.77, 0.37);
    cairo_pattern_add_color_stop_rgb(fill, 0.7, 1.0, 0.82, 0.25);
    cairo_pattern_add_color_stop_rgb(fill, 1, 0.91, 0.22, 0.24);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    setColour(cr, palette::kTextDark);
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    cairo_move_to(cr, 8, h / 2);
    cairo_line_to(cr, w - 8, h / 2);
    setColour(cr, palette::kWhite);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// {"art": "dartMarker"}: an arrow pointing at the gauge from its right.
void dartMarker(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height;
    roundedRectPath(cr, 3, h / 2 - 4, w - 6, 8, 4);
    shadeShape(cr, palette::kWhite, 2.5);
    cairo_new_path(cr);
    cairo_move_to(cr, w - 3, h / 2);
    cairo_line_to(cr, w - 18, 3);
    cairo_line_to(cr, w - 18, h - 3);
    cairo_close_path(cr);
    shadeShape(cr, palette::kAction, 2.5);
}

// {"art": "dartWheel"}: the joystick base.
void dartWheel(cairo_t* cr, const ArtArgs& a) {
    const double c = a.width / 2;
    circlePath(cr, c, c, c - 4);
    setColour(cr, withAlpha(palette::kWhite, 0.35));
    cairo_fill_preserve(cr);
    setColour(cr, withAlpha(palette::kWhite, 0.9));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
        const double t = i * kPi / 2;
        cairo_new_path(cr);
        const double tipR = c - 12, baseR = c - 28;
        cairo_move_to(cr, c + tipR * std::cos(t), c + tipR * std::sin(t));
        cairo_line_to(cr, c + baseR * std::cos(t + 0.15), c + baseR * std::sin(t + 0.15));
        cairo_line_to(cr, c + baseR * std::cos(t - 0.15), c + baseR * std::sin(t - 0.15));
        cairo_close_path(cr);
        setColour(cr, withAlpha(palette::kWhite, 0.9));
        cairo_fill(cr);
    }
}

// {"art": "dartKnob"}
void dartKnob(cairo_t* cr, const ArtArgs& a) {
    const double c = a.width / 2;
    circlePath(cr, c, c, c - 4);
    shadeShape(cr, palette::kAction);
}

// {"art": "dartHand"}: the dart seen from behind, point up, flights below.
void dartHand(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height, c = w / 2;
    cairo_new_path(cr);
    cairo_move_to(cr, c, 2);
    cairo_line_to(cr, c + 3, 24);
    cairo_line_to(cr, c - 3, 24);
    cairo_close_path(cr);
    shadeShape(cr, hex("#C9CDD6"), 1.5);
    roundedRectPath(cr, c - 6, 22, 12, h * 0.45, 5);
    shadeShape(cr, palette::kGold, 2);
    cairo_new_path(cr);
    cairo_move_to(cr, c, h * 0.55);
    cairo_line_to(cr, w - 3, h - 6);
    cairo_line_to(cr, c, h - 20);
    cairo_line_to(cr, 3, h - 6);
    cairo_close_path(cr);
    shadeShape(cr, palette::kCancel, 2.5);
}

// {"art": "dartLanded"}: a dart stuck in the board, seen head-on: its flights around the point.
void dartLanded(cairo_t* cr, const ArtArgs& a) {
    const double c = a.width / 2;
    for (int i = 0; i < 4; ++i) {
        const double t = i * kPi / 2 + kPi / 4;
        cairo_new_path(cr);
        cairo_move_to(cr, c, c);
        cairo_line_to(cr, c + (c - 4) * std::cos(t - 0.28), c + (c - 4) * std::sin(t - 0.28));
        cairo_line_to(cr, c + (c - 4) * std::cos(t + 0.28), c + (c - 4) * std::sin(t + 0.28));
        cairo_close_path(cr);
        shadeShape(cr, palette::kCancel, 5);
    }
    circlePath(cr, c, c, c * 0.22);
    shadeShape(cr, palette::kGold, 5);
}

}  // namespace

void registerMiniDartArt(ArtTable& table) {
    table["dartBoard"] = dartBoard;
    table["dartAim"] = dartAim;
    table["dartSpread"] = dartSpread;
    table["dartGauge"] = dartGauge;
    table["dartMarker"] = dartMarker;
    table["dartWheel"] = dartWheel;
    table["dartKnob"] = dartKnob;
    table["dartHand"] = dartHand;
    table["dartLanded"] = dartLanded;
}

}  // namespace contentgen
