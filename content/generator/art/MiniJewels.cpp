// The jewels mini-game: six jewels that differ in shape as well as colour (so colour-blind
// players can tell them apart), their striped line clearers, the board box, the burst ring and
// the four sweep beams.
#include "content/generator/Json.h"
#include "content/generator/art/Draw.h"
#include "content/generator/art/Registry.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

namespace {

// Paints jewels, their board, a burst ring and sweep beams with cairo, scaling most measures from
// the size in ArtArgs. The jewel painter clamps a kind, looks up its colour and shape name in one
// table, and hands the name to a shared outline builder that body, stripes, clip and facet all
// reuse, so the layers stay aligned. Painters share no state but the cairo context, whose current
// path and clip carry over between calls, so the order of path, fill and restore matters. The
// registration function at the end ties each painter to its art name.
struct JewelLook {
    const char* colour;
    // Compared by exact text in jewelPath; a name without a branch there, as "orb" is, gives the
    // circle.
    const char* shape;
};

// Kind 0 to 5: a red heart, an orange square, a yellow star, a green hexagon, a blue diamond
// and a purple orb.
constexpr JewelLook kJewels[6] = {
    {"#F2475C", "heart"}, {"#FF9A2E", "square"}, {"#FFD23F", "star"},
    {"#3FC45E", "hexagon"}, {"#3E9BFF", "diamond"}, {"#A46BE0", "orb"},
};

// Places the corners at equal angles on a circle of radius r, the first at angle turn. With six
// sides and turn 0, corners point left and right and the top and bottom are flat. It adds to the
// current path, so the caller must clear that first.
void polygonPath(cairo_t* cr, double cx, double cy, double r, int sides, double turn) {
    for (int i = 0; i < sides; ++i) {
        const double a = turn + i * 2 * kPi / sides;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// Replaces the current path with the outline and leaves painting to the caller. The factors on r
// even out the shapes within one cell; for example, the square has half-side 0.82 r while the
// circle has radius 0.86 r.
void jewelPath(cairo_t* cr, const std::string& shape, double cx, double cy, double r) {
    cairo_new_path(cr);
    if (shape == "heart") {
        // Starts at the bottom tip, climbs the left lobe to the notch at half r above the centre,
        // then mirrors the same control points down the right.
        cairo_move_to(cr, cx, cy + r * 0.92);
        cairo_curve_to(cr, cx - r * 1.45, cy - r * 0.05, cx - r * 0.75, cy - r * 1.25, cx, cy - r * 0.5);
        cairo_curve_to(cr, cx + r * 0.75, cy - r * 1.25, cx + r * 1.45, cy - r * 0.05, cx, cy + r * 0.92);
        cairo_close_path(cr);
    } else if (shape == "square") {
        roundedRectPath(cr, cx - r * 0.82, cy - r * 0.82, r * 1.64, r * 1.64, r * 0.3);
    } else if (shape == "star") {
        starPath(cr, cx, cy + r * 0.08, r * 1.02, r * 0.5, 5);
    } else if (shape == "hexagon") {
        polygonPath(cr, cx, cy, r * 0.95, 6, 0);
    } else if (shape == "diamond") {
        cairo_move_to(cr, cx, cy - r);
        cairo_line_to(cr, cx + r * 0.78, cy);
        cairo_line_to(cr, cx, cy + r);
        cairo_line_to(cr, cx - r * 0.78, cy);
        cairo_close_path(cr);
    } else {
        circlePath(cr, cx, cy, r * 0.86);
    }
}

// A cut stone's facets: a smaller copy of the outline, lighter, inside the stone.
void drawFacet(cairo_t* cr, const std::string& shape, double cx, double cy, double r, Colour fill) {
    jewelPath(cr, shape, cx, cy - r * 0.04, r * 0.5);
    setColour(cr, withAlpha(lighter(fill, 0.35), 0.85));
    cairo_fill(cr);
    cairo_set_line_width(cr, 2);
    setColour(cr, withAlpha(palette::kWhite, 0.9));
    // The fill above emptied the path, so this small glint at the upper left starts afresh.
    cairo_arc(cr, cx - r * 0.32, cy - r * 0.36, r * 0.12, 0, 2 * kPi);
    cairo_fill(cr);
}

// Two small arrowheads outside the stone, pointing along the line the clearer will sweep.
void drawSweepArrows(cairo_t* cr, double cx, double cy, double r, bool horizontal) {
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        if (horizontal) {
            // With r = 36 the tip lies 42.48 from the centre and the base 30.96; side flips both,
            // so each arrow points outwards.
            const double tip = cx + side * r * 1.18, base = cx + side * r * 0.86;
            cairo_move_to(cr, tip, cy);
            cairo_line_to(cr, base, cy - r * 0.22);
            cairo_line_to(cr, base, cy + r * 0.22);
        } else {
            const double tip = cy + side * r * 1.18, base = cy + side * r * 0.86;
            cairo_move_to(cr, cx, tip);
            cairo_line_to(cr, cx - r * 0.22, base);
            cairo_line_to(cr, cx + r * 0.22, base);
        }
        cairo_close_path(cr);
        setColour(cr, palette::kTextDark);
        cairo_set_line_width(cr, 2.5);
        // Stroked before the fill, so the white covers the inner half of the dark line and leaves
        // a thin rim outside.
        cairo_stroke_preserve(cr);
        setColour(cr, palette::kWhite);
        cairo_fill(cr);
    }
}

// {"art": "jewel", "kind": 0-5, "mode": "n" | "h" (row clearer) | "v" (column clearer)}
void jewel(cairo_t* cr, const ArtArgs& a) {
    const int kind = std::clamp(getInt(a.params, "kind", 0), 0, 5);
    const std::string mode = getString(a.params, "mode", "n");
    const Colour fill = hex(kJewels[kind].colour);
    const std::string shape = kJewels[kind].shape;
    const double cx = a.width / 2, cy = a.height / 2;
    // A clearer is smaller to make room for its arrows: their tips reach 1.18 x 0.36 = 0.425 of
    // the shorter side, within the half available.
    const double r = std::min(a.width, a.height) * (mode == "n" ? 0.42 : 0.36);

    if (mode != "n") {  // a white glow marks a clearer from afar
        // The glow fades out at 1.35 x 0.36 = 0.486 of the shorter side, just before the picture's
        // edge, so painting the whole surface shows no cut.
        cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, r * 0.6, cx, cy, r * 1.35);
        cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 0.85, 0.9);
        cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 0.85, 0);
        cairo_set_source(cr, glow);
        cairo_paint(cr);
        cairo_pattern_destroy(glow);
    }
    jewelPath(cr, shape, cx, cy, r);
    dropShadow(cr, 3);
    shadeShape(cr, fill, 3);
    if (mode != "n") {
        cairo_save(cr);
        // The path is rebuilt because the clip needs the bare outline; the stripes are longer than
        // the stone and rely on the clip to trim them.
        jewelPath(cr, shape, cx, cy, r);
        cairo_clip(cr);
        const bool horizontal = mode == "h";
        const double band = r * 0.2;
        // Gives i = -2, 0 and 2, so three stripes. With r = 36 a band is 7.2 thick and the outer
        // two are centred 15.84 from the middle.
        for (int i = -2; i <= 2; i += 2) {
            cairo_new_path(cr);
            if (horizontal)
                cairo_rectangle(cr, cx - r * 1.5, cy + i * band * 1.1 - band / 2, r * 3, band);
            else
                cairo_rectangle(cr, cx + i * band * 1.1 - band / 2, cy - r * 1.5, band, r * 3);
            setColour(cr, withAlpha(palette::kWhite, 0.85));
            cairo_fill(cr);
        }
        // Lifts the clip first; otherwise the outline would lose its outer half and the arrow tips
        // would be cut off.
        cairo_restore(cr);
        jewelPath(cr, shape, cx, cy, r);
        setColour(cr, darker(fill, 0.35));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        drawSweepArrows(cr, cx, cy, r, horizontal);
        return;
    }
    drawFacet(cr, shape, cx, cy, r, fill);
}

// {"art": "jewelBox"}: the board; its 8 x 8 cells of 70 points with 2-point gaps are centred.
void jewelBox(cairo_t* cr, const ArtArgs& a) {
    // Keeps the 6-wide gold stroke inside the picture, as it reaches 3 beyond the path.
    const double inset = 4;
    roundedRectPath(cr, inset, inset, a.width - 2 * inset, a.height - 2 * inset, 24);
    dropShadow(cr, 5);
    setColour(cr, withAlpha(palette::kNight, 0.72));
    cairo_fill_preserve(cr);
    setColour(cr, palette::kGold);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    setColour(cr, palette::kGoldOutline);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // 560 is eight cells of 70 and 14 is seven gaps of 2. A board 600 wide gives an origin of 13,
    // and the last cell ends at 13 + 504 + 70 = 587, leaving 13 again.
    const double originX = (a.width - 560 - 14) / 2, originY = (a.height - 560 - 14) / 2;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            roundedRectPath(cr, originX + 72 * col, originY + 72 * row, 70, 70, 12);
            setColour(cr, withAlpha(palette::kWhite, (row + col) % 2 ? 0.10 : 0.18));
            cairo_fill(cr);
        }
}

// {"art": "jewelRing"}: the burst, a bright ring with four sparkles.
void jewelRing(cairo_t* cr, const ArtArgs& a) {
    const double cx = a.width / 2, cy = a.height / 2, r = std::min(a.width, a.height) * 0.36;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    setColour(cr, withAlpha(palette::kGold, 0.55));
    cairo_set_line_width(cr, r * 0.34);
    // Keeps the circle so the narrower white stroke runs along the middle of the gold one.
    cairo_stroke_preserve(cr);
    setColour(cr, withAlpha(palette::kWhite, 0.95));
    cairo_set_line_width(cr, r * 0.14);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
        // Sets the sparkles on the diagonals, a quarter turn apart.
        const double angle = kPi / 4 + i * kPi / 2;
        drawSparkle(cr, cx + r * 1.12 * std::cos(angle), cy + r * 1.12 * std::sin(angle), r * 0.3,
                    palette::kWhite);
    }
}

// {"art": "jewelBeam", "direction": "left" | "right" | "up" | "down"}: a comet whose bright
// head leads the way it flies.
void jewelBeam(cairo_t* cr, const ArtArgs& a) {
    const std::string direction = getString(a.params, "direction", "right");
    const bool horizontal = direction == "left" || direction == "right";
    cairo_save(cr);
    // Draw a rightward comet along the long side, then turn it.
    double length = horizontal ? a.width : a.height, thick = horizontal ? a.height : a.width;
    // The comet is shifted to centre on the origin, then turned, then moved to the picture's
    // middle, because cairo applies the last transform to the points first. Since y points down, a
    // positive quarter turn aims right to down.
    cairo_translate(cr, a.width / 2, a.height / 2);
    if (direction == "left")
        cairo_rotate(cr, kPi);
    else if (direction == "up")
        cairo_rotate(cr, -kPi / 2);
    else if (direction == "down")
        cairo_rotate(cr, kPi / 2);
    cairo_translate(cr, -length / 2, -thick / 2);
    cairo_pattern_t* tail = cairo_pattern_create_linear(0, 0, length, 0);
    cairo_pattern_add_color_stop_rgba(tail, 0, 1, 0.95, 0.6, 0);
    cairo_pattern_add_color_stop_rgba(tail, 0.7, 1, 0.9, 0.4, 0.8);
    cairo_pattern_add_color_stop_rgba(tail, 1, 1, 1, 1, 1);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, thick / 2);
    cairo_curve_to(cr, length * 0.4, thick * 0.2, length * 0.7, thick * 0.08, length - thick / 2, thick * 0.08);
    // The radius of 0.42 thick round the middle meets both curves, which end at 0.08 and 0.92 of
    // the thickness, so body and head join without a step.
    cairo_arc(cr, length - thick / 2, thick / 2, thick * 0.42, -kPi / 2, kPi / 2);
    cairo_curve_to(cr, length * 0.7, thick * 0.92, length * 0.4, thick * 0.8, 0, thick / 2);
    cairo_close_path(cr);
    cairo_set_source(cr, tail);
    cairo_fill(cr);
    cairo_pattern_destroy(tail);
    cairo_arc(cr, length - thick / 2, thick / 2, thick * 0.22, 0, 2 * kPi);
    setColour(cr, palette::kWhite);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace

// The painters are local to this source, so the table is how callers reach them; each key must
// equal the "art" value in the descriptions above.
void registerMiniJewelsArt(ArtTable& table) {
    table["jewel"] = jewel;
    table["jewelBox"] = jewelBox;
    table["jewelRing"] = jewelRing;
    table["jewelBeam"] = jewelBeam;
}

}  // namespace contentgen
