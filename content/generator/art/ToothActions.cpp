// What the tooth actions and their dialogs show beside the tools: the toothpick that snaps in
// the handpiece dialog, the filler close-up's drop and paste.
#include "content/generator/Json.h"
#include "content/generator/art/Draw.h"
#include "content/generator/art/Registry.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace contentgen {

namespace {

const Colour kWood = hex("#E8C27A");

// A wooden toothpick on the diagonal, in a 100 x 100 box; "part" tip or stub is one half of
// the snapped pick (the break is jagged), anything else the whole pick.
void toothpick(cairo_t* cr, const ArtArgs& a) {
    const std::string part = getString(a.params, "part", "whole");
    cairo_save(cr);
    cairo_scale(cr, a.width / 100.0, a.height / 100.0);
    cairo_translate(cr, 50, 50);
    cairo_rotate(cr, -40 * kPi / 180);
    const double from = part == "tip" ? 2 : -44;
    const double to = part == "stub" ? 2 : 44;
    cairo_new_path(cr);
    // a long thin stick pointed at both ends
    cairo_move_to(cr, std::max(from, -44.0) == -44 ? -46 : from, 0);
    if (from <= -44) {
        cairo_line_to(cr, -36, -4.5);
    } else {
        cairo_line_to(cr, from + 3, -6);
        cairo_line_to(cr, from - 2, -2);
        cairo_line_to(cr, from + 2, 1);
    }
    if (to >= 44) {
        cairo_line_to(cr, 36, -4.5);
        cairo_line_to(cr, 46, 0);
        cairo_line_to(cr, 36, 4.5);
    } else {
        cairo_line_to(cr, to, -4.5);
        cairo_line_to(cr, to + 4, -1);
        cairo_line_to(cr, to - 1, 2);
        cairo_line_to(cr, to + 3, 4.5);
    }
    if (from <= -44)
        cairo_line_to(cr, -36, 4.5);
    else
        cairo_line_to(cr, from + 1, 4.5);
    cairo_close_path(cr);
    shadeShape(cr, kWood, 2.5);
    if (part != "whole") {  // a few splinters at the break
        const double x = part == "tip" ? from : to;
        for (int i = 0; i < 3; ++i) {
            cairo_new_path(cr);
            cairo_move_to(cr, x, -3 + i * 3);
            cairo_line_to(cr, x + (part == "tip" ? -7 : 7), -8 + i * 8);
            setColour(cr, darker(kWood, 0.35));
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
}

// One drop of filling liquid, pointed at the top.
void drop(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height;
    const Colour colour = hex(getString(a.params, "colour", "#8CCBFF").c_str());
    cairo_new_path(cr);
    cairo_move_to(cr, w / 2, 3);
    cairo_curve_to(cr, w * 0.62, h * 0.35, w - 3, h * 0.5, w - 3, h * 0.68);
    cairo_curve_to(cr, w - 3, h * 0.9, w * 0.75, h - 3, w / 2, h - 3);
    cairo_curve_to(cr, w * 0.25, h - 3, 3, h * 0.9, 3, h * 0.68);
    cairo_curve_to(cr, 3, h * 0.5, w * 0.38, h * 0.35, w / 2, 3);
    cairo_close_path(cr);
    shadeShape(cr, colour, 2.5);
}

// A blob of white filling paste; "seed" varies its bumps.
void paste(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height;
    const int seed = getInt(a.params, "seed", 1);
    const Colour colour = hex(getString(a.params, "colour", "#FFFDF5").c_str());
    cairo_new_path(cr);
    const int bumps = 7;
    for (int i = 0; i <= bumps; ++i) {
        const double t = 2 * kPi * i / bumps;
        const double r = 0.5 + 0.08 * ((seed * 7 + i * 3) % 5) / 4.0;
        const double x = w / 2 + (w / 2 - 4) * r * 1.7 * std::cos(t) / 1.7;
        const double y = h / 2 + (h / 2 - 4) * r * 1.7 * std::sin(t) / 1.7;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    shadeShape(cr, colour, 2);
}

}  // namespace

void registerToothActionArt(ArtTable& table) {
    table["toothpick"] = toothpick;
    table["drop"] = drop;
    table["paste"] = paste;
}

}  // namespace contentgen
