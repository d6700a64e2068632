// The air-jump mini-game: the star, gem and rocket that carry the jumper up, four frames each
// (a twinkle, a glint, a flame), and the jumper, a little tooth with a cape, flying in four
// frames and catching in two.
#include "content/generator/Json.h"
#include "content/generator/art/Draw.h"
#include "content/generator/art/Registry.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

namespace {

// Strokes whatever path the caller has just built, then leaves the path empty because cairo_stroke
// consumes it, so a second outline needs its path built again. Colour, width and the round cap
// stay set on the context afterwards.
void stroke(cairo_t* cr, Colour c, double width) {
    setColour(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// {"art": "airJumpElem", "kind": 0 star / 1 gem / 2 rocket, "frame": 0-3}, drawn on 80 x 80.
void airJumpElem(cairo_t* cr, const ArtArgs& a) {
    // Out-of-range values are pulled to the nearest end, so kind 7 draws the rocket and frame -1
    // draws frame 0.
    const int kind = std::clamp(getInt(a.params, "kind", 0), 0, 2);
    const int frame = std::clamp(getInt(a.params, "frame", 0), 0, 3);
    cairo_scale(cr, a.width / 80, a.height / 80);
    // Over frames 0 to 3 the sine gives 0, 1, 0, -1, so the pulse is 1, 1.06, 1, 0.94 and the loop
    // closes smoothly. The rocket does not use it.
    const double pulse = 1 + 0.06 * std::sin(frame * kPi / 2);
    if (kind == 0) {
        circlePath(cr, 40, 40, 34 * pulse);
        setColour(cr, withAlpha(palette::kGold, 0.25));
        cairo_fill(cr);
        // Starting at -kPi / 2 puts the first point up, because cairo's y points down. Each frame
        // turns the star another 0.08 radians, 0.24 by frame 3.
        starPath(cr, 40, 42, 30 * pulse, 14 * pulse, 5, -kPi / 2 + frame * 0.08);
        shadeShape(cr, palette::kGold);
        drawSparkle(cr, 60 - frame * 4, 18 + frame * 3, 6 + (frame % 2) * 3, palette::kWhite);
        return;
    }
    if (kind == 1) {
        circlePath(cr, 40, 40, 36 * pulse);
        setColour(cr, withAlpha(palette::kPink, 0.28));
        cairo_fill(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, 20, 30);
        cairo_line_to(cr, 30, 16);
        cairo_line_to(cr, 50, 16);
        cairo_line_to(cr, 60, 30);
        cairo_line_to(cr, 40, 66);
        cairo_close_path(cr);
        shadeShape(cr, hex("#E0458E"));
        // The girdle and the two lower facet edges are separate segments of one path, so a single
        // stroke draws them all. Being translucent, they would show darker or lighter crossings if
        // stroked one by one.
        cairo_move_to(cr, 20, 30);
        cairo_line_to(cr, 60, 30);
        cairo_move_to(cr, 32, 30);
        cairo_line_to(cr, 40, 64);
        cairo_line_to(cr, 48, 30);
        stroke(cr, withAlpha(palette::kWhite, 0.6), 2);
        drawSparkle(cr, 26 + frame * 9, 22 + (frame % 2) * 4, 7, palette::kWhite);
        return;
    }
    // The rocket, nose up, its flame flickering.
    const double flame = 14 + (frame % 2) * 6 + (frame == 2) * 3;
    // The flame value runs 14, 20, 17, 20 over the frames. It places the control points, not the
    // tip: the curve reaches three quarters of it, so 20 ends at y 73, inside the 80-unit box.
    cairo_new_path(cr);
    cairo_move_to(cr, 33, 58);
    cairo_curve_to(cr, 34, 58 + flame, 46, 58 + flame, 47, 58);
    cairo_close_path(cr);
    shadeShape(cr, palette::kAction, 2);
    cairo_new_path(cr);
    cairo_move_to(cr, 37, 58);
    cairo_curve_to(cr, 38, 58 + flame * 0.6, 42, 58 + flame * 0.6, 43, 58);
    cairo_close_path(cr);
    setColour(cr, palette::kGold);
    cairo_fill(cr);
    // Fins go down before the hull, which then hides their inner edges. The side factor mirrors
    // them about x 40.
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        cairo_move_to(cr, 40 + side * 10, 40);
        cairo_line_to(cr, 40 + side * 20, 60);
        cairo_line_to(cr, 40 + side * 10, 58);
        cairo_close_path(cr);
        shadeShape(cr, palette::kCancel, 2.5);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, 40, 6);
    cairo_curve_to(cr, 56, 18, 54, 44, 50, 60);
    cairo_line_to(cr, 30, 60);
    cairo_curve_to(cr, 26, 44, 24, 18, 40, 6);
    cairo_close_path(cr);
    shadeShape(cr, palette::kWhite);
    circlePath(cr, 40, 32, 7);
    shadeShape(cr, palette::kSkyDeep, 2.5);
}

// {"art": "airJumpRole", "pose": "n" flying / "e" catching, "frame": 0-3}, drawn on 100 x 120.
void airJumpRole(cairo_t* cr, const ArtArgs& a) {
    // Any pose other than "e" counts as flying.
    const bool catching = getString(a.params, "pose", "n") == "e";
    const int frame = std::clamp(getInt(a.params, "frame", 0), 0, 3);
    cairo_scale(cr, a.width / 100, a.height / 120);
    // The cape behind, fluttering.
    const double flutter = catching ? 6 : 4 * std::sin(frame * kPi / 2);
    // While flying, flutter runs 0, 4, 0, -4. It pushes the upper control points one way and the
    // lower ones the other, so the sides ripple while the shoulders and hem stay put.
    cairo_new_path(cr);
    cairo_move_to(cr, 30, 50);
    cairo_curve_to(cr, 14 + flutter, 80, 22 - flutter, 104, 34, 112);
    cairo_line_to(cr, 66, 112);
    cairo_curve_to(cr, 78 + flutter, 104, 86 - flutter, 80, 70, 50);
    cairo_close_path(cr);
    shadeShape(cr, palette::kCancel);
    // Arms up: reaching for the next thing (wide open when catching).
    const double reach = catching ? 16 : 6 + 3 * std::cos(frame * kPi / 2);
    // Flying reach is 9, 6, 3, 6. Catching uses 16, which puts the hands at x 8 and 92; with
    // radius 6 they stop 2 units short of the edges, so a larger reach would soon be cut off. The
    // body is painted later and covers the shoulders.
    for (int side : {-1, 1}) {
        cairo_move_to(cr, 50 + side * 22, 52);
        cairo_line_to(cr, 50 + side * (26 + reach), 22);
        stroke(cr, palette::kEnamelShade, 9);
        circlePath(cr, 50 + side * (26 + reach), 20, 6);
        shadeShape(cr, palette::kEnamel, 2.5);
    }
    // The tooth body with its two roots as legs, swinging.
    const double swing = catching ? 0 : 3 * std::sin(frame * kPi / 2);
    // Swing is added on the right root and subtracted on the left, so both spread at 3 and close
    // at -3. The inner points at x 42 and 58 stay fixed.
    cairo_new_path(cr);
    cairo_move_to(cr, 50, 36);
    cairo_curve_to(cr, 64, 24, 84, 32, 80, 56);
    cairo_curve_to(cr, 78, 74, 72, 82, 70 + swing, 100);
    cairo_curve_to(cr, 68 + swing, 108, 60, 108, 58, 96);
    cairo_curve_to(cr, 56, 86, 44, 86, 42, 96);
    cairo_curve_to(cr, 40, 108, 32 - swing, 108, 30 - swing, 100);
    cairo_curve_to(cr, 28, 82, 22, 74, 20, 56);
    cairo_curve_to(cr, 16, 32, 36, 24, 50, 36);
    cairo_close_path(cr);
    shadeShape(cr, palette::kEnamel);
    // A mask band and the face.
    roundedRectPath(cr, 26, 48, 48, 12, 6);
    setColour(cr, palette::kSkyDeep);
    cairo_fill(cr);
    for (int side : {-1, 1}) {
        circlePath(cr, 50 + side * 11, 54, 4.5);
        setColour(cr, palette::kWhite);
        cairo_fill(cr);
        circlePath(cr, 50 + side * 11, 54, 2.2);
        setColour(cr, palette::kTextDark);
        cairo_fill(cr);
    }
    // An arc is joined by a line to any current point, so the mouth must start from an empty path.
    cairo_new_path(cr);
    if (catching) {
        // The frame opens the mouth here, from a height radius of 6 to 7.5 at frame 1, and below
        // it grows the right sparkle from 7 to 9.
        ellipsePath(cr, 50, 70, 7, 6 + frame * 1.5);
        setColour(cr, palette::kMouth);
        cairo_fill(cr);
        drawSparkle(cr, 18, 14, 9, palette::kGold);
        drawSparkle(cr, 84, 10, 7 + frame * 2, palette::kGold);
    } else {
        cairo_arc(cr, 50, 64, 8, 0.3, kPi - 0.3);
        stroke(cr, palette::kTextDark, 3);
    }
}

}  // namespace

// The keys must equal the "art" names in the requests. The drawing functions are local to this
// file, so this table is how other code reaches them.
void registerMiniAirJumpArt(ArtTable& table) {
    table["airJumpElem"] = airJumpElem;
    table["airJumpRole"] = airJumpRole;
}

}  // namespace contentgen
