// The mini-game pack's frame: the eight game buttons (each shows its game), the reel window,
// the timer bar, the clock, the prize glow and box, and the backdrops the games share.
#include "content/generator/Json.h"
#include "content/generator/art/Draw.h"
#include "content/generator/art/Registry.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace contentgen {

namespace {

// Looks up an optional colour parameter written as hex text. A missing key and an empty text both
// end in the fallback, so a caller can override one colour and leave the rest at their defaults.
Colour namedColour(const ArtArgs& a, const char* key, Colour fallback) {
    const std::string text = getString(a.params, key, "");
    return text.empty() ? fallback : hex(text.c_str());
}

// Filling uses up the current path, so code that wants to outline or clip the same shape
// afterwards has to build the path again.
void fillPath(cairo_t* cr, Colour colour) {
    setColour(cr, colour);
    cairo_fill(cr);
}

void outlinedEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, Colour fill, double outline = 2.5) {
    ellipsePath(cr, cx, cy, rx, ry);
    shadeShape(cr, fill, outline);
}

// Each eye is three discs painted back to front: white, pupil, glint. The pupil's shift of 0.2r is
// not multiplied by side, so both pupils move right and the eyes look the same way. It stays
// within the white: the shift is about 0.22r and the pupil's radius 0.55r, 0.77r in all. The
// spacing runs from cx to one eye, half the distance between the two.
void eyes(cairo_t* cr, double cx, double cy, double spacing, double r) {
    for (int side : {-1, 1}) {
        circlePath(cr, cx + side * spacing, cy, r);
        fillPath(cr, palette::kWhite);
        circlePath(cr, cx + side * spacing + r * 0.2, cy + r * 0.1, r * 0.55);
        fillPath(cr, palette::kTextDark);
        circlePath(cr, cx + side * spacing + r * 0.05, cy - r * 0.25, r * 0.2);
        fillPath(cr, palette::kWhite);
    }
}

void gem(cairo_t* cr, double cx, double cy, double r, Colour colour) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - r, cy - r * 0.3);
    cairo_line_to(cr, cx - r * 0.55, cy - r * 0.85);
    cairo_line_to(cr, cx + r * 0.55, cy - r * 0.85);
    cairo_line_to(cr, cx + r, cy - r * 0.3);
    cairo_line_to(cr, cx, cy + r);
    cairo_close_path(cr);
    shadeShape(cr, colour, 2.5);
    // The facets are open lines in one stroke: the girdle from side to side, then a V from the top
    // edge down to the tip. The second move_to keeps the two from being joined.
    cairo_move_to(cr, cx - r, cy - r * 0.3);
    cairo_line_to(cr, cx + r, cy - r * 0.3);
    cairo_move_to(cr, cx - r * 0.3, cy - r * 0.85);
    cairo_line_to(cr, cx, cy + r);
    cairo_line_to(cr, cx + r * 0.3, cy - r * 0.85);
    cairo_set_line_width(cr, 1.5);
    setColour(cr, withAlpha(palette::kWhite, 0.6));
    cairo_stroke(cr);
}

// ---- the eight games, drawn in a card of w x h (y down)

void drawJewels(cairo_t* cr, double w, double h) {
    const Colour colours[] = {hex("#FF5C7A"), hex("#4DA6FF"), hex("#43C463"), hex("#FFD23F"), hex("#B57BFF")};
    const double r = h * 0.16;
    // The colour index shifts by two per row: the top row takes 0, 1, 2, 3 and the lower row 2, 3,
    // 4, 0, so no gem sits under one of its own colour. Rows lie 0.34h apart and a gem is 1.85r,
    // about 0.3h, tall, so they don't touch.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col)
            gem(cr, w * 0.2 + col * w * 0.2, h * 0.32 + row * h * 0.34, r, colours[(row * 2 + col) % 5]);
    drawSparkle(cr, w * 0.82, h * 0.2, h * 0.1, palette::kWhite);
}

// The head, ears, face and hammer take their sizes from h alone and use w just for placing, so
// they keep their proportions when the card isn't square. Painting order gives the depth: the
// hole, the hamster, then the hole's front rim.
void drawHamster(cairo_t* cr, double w, double h) {
    const Colour fur = hex("#D8A062");
    ellipsePath(cr, w / 2, h * 0.8, w * 0.3, h * 0.12);
    fillPath(cr, hex("#5A3A22"));
    for (int side : {-1, 1})
        outlinedEllipse(cr, w / 2 + side * h * 0.24, h * 0.28, h * 0.1, h * 0.1, fur);
    outlinedEllipse(cr, w / 2, h * 0.52, h * 0.3, h * 0.28, fur);
    outlinedEllipse(cr, w / 2, h * 0.62, h * 0.17, h * 0.12, hex("#FFE6C4"), 1.5);
    eyes(cr, w / 2, h * 0.45, h * 0.11, h * 0.06);
    circlePath(cr, w / 2, h * 0.58, h * 0.035);
    fillPath(cr, hex("#E2566F"));
    // The front rim has to come after the head. The head reaches down to 0.8h and this ellipse
    // starts at 0.75h, so it hides the chin and the hamster seems to rise out of the hole.
    ellipsePath(cr, w / 2, h * 0.82, w * 0.3, h * 0.07);
    fillPath(cr, hex("#3E2716"));
    // A toy hammer coming down.
    cairo_save(cr);
    // Translating before rotating makes the hammer turn about its own origin, where handle and
    // head meet. With y down, a negative angle turns it anticlockwise, which tips the head left
    // towards the hamster.
    cairo_translate(cr, w * 0.8, h * 0.3);
    cairo_rotate(cr, -0.6);
    roundedRectPath(cr, -h * 0.03, 0, h * 0.06, h * 0.35, 3);
    shadeShape(cr, hex("#C77800"), 2);
    roundedRectPath(cr, -h * 0.14, -h * 0.1, h * 0.28, h * 0.14, 5);
    shadeShape(cr, hex("#FF6B6B"), 2);
    cairo_restore(cr);
}

void drawFlyBird(cairo_t* cr, double w, double h) {
    for (int i = 0; i < 3; ++i) {
        ellipsePath(cr, w * (0.15 + i * 0.33), h * (0.25 + (i % 2) * 0.5), w * 0.1, h * 0.07);
        fillPath(cr, withAlpha(palette::kWhite, 0.85));
    }
    const Colour body = hex("#FFC53D");
    outlinedEllipse(cr, w * 0.42, h * 0.52, h * 0.26, h * 0.22, body);
    outlinedEllipse(cr, w * 0.36, h * 0.58, h * 0.14, h * 0.08, hex("#FF9F1C"), 2);
    eyes(cr, w * 0.48, h * 0.45, h * 0.06, h * 0.055);
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.55, h * 0.52);
    cairo_line_to(cr, w * 0.64, h * 0.56);
    cairo_line_to(cr, w * 0.55, h * 0.6);
    cairo_close_path(cr);
    shadeShape(cr, hex("#FF7A3D"), 1.5);
    drawCoin(cr, w * 0.82, h * 0.4, h * 0.12);
}

void drawAirJump(cairo_t* cr, double w, double h) {
    const Colour grass = hex("#43C463");
    // Each pair is a platform's centre across and its top edge down, as fractions of the card.
    // {0.25, 0.82} covers 0.11w to 0.39w and 0.82h to 0.90h.
    const double platforms[][2] = {{0.25, 0.82}, {0.7, 0.6}, {0.35, 0.38}};
    for (const auto& p : platforms) {
        roundedRectPath(cr, w * p[0] - w * 0.14, h * p[1], w * 0.28, h * 0.08, h * 0.04);
        shadeShape(cr, grass, 2);
    }
    const double cx = w * 0.55, cy = h * 0.26;
    outlinedEllipse(cr, cx, cy, h * 0.15, h * 0.15, hex("#FF8FA3"));
    eyes(cr, cx, cy - h * 0.02, h * 0.055, h * 0.045);
    cairo_set_line_width(cr, 2.5);
    setColour(cr, withAlpha(palette::kWhite, 0.9));
    // Three motion lines start 0.2h below the body's centre, clear of its 0.15h radius, and spread
    // slightly as they go down. They collect in one path for the single stroke after the loop.
    for (int i = -1; i <= 1; ++i) {
        cairo_move_to(cr, cx + i * h * 0.07, cy + h * 0.2);
        cairo_line_to(cr, cx + i * h * 0.09, cy + h * 0.3);
    }
    cairo_stroke(cr);
}

void drawFindDiff(cairo_t* cr, double w, double h) {
    for (int side = 0; side < 2; ++side) {
        // The cards run from 0.08w to 0.46w and from 0.54w to 0.92w. Everything inside is placed
        // relative to x and y, so the two pictures match except for the rectangle's colour, which
        // depends on side.
        const double x = w * (0.08 + side * 0.46), y = h * 0.16, cw = w * 0.38, ch = h * 0.62;
        roundedRectPath(cr, x, y, cw, ch, 8);
        shadeShape(cr, palette::kWhite, 2.5);
        circlePath(cr, x + cw * 0.35, y + ch * 0.35, ch * 0.16);
        fillPath(cr, hex("#FF6B6B"));
        roundedRectPath(cr, x + cw * 0.5, y + ch * 0.55, cw * 0.32, ch * 0.28, 4);
        fillPath(cr, side == 0 ? hex("#4DA6FF") : hex("#43C463"));
    }
    // The lens is stroked and not filled, so the differing rectangle on the right card shows
    // through it. The handle starts 0.1h across and 0.1h down from the centre, which is about
    // 0.14h away and so on the rim.
    circlePath(cr, w * 0.74, h * 0.68, h * 0.14);
    cairo_set_line_width(cr, 4);
    setColour(cr, palette::kTextDark);
    cairo_stroke(cr);
    cairo_move_to(cr, w * 0.74 + h * 0.1, h * 0.78);
    cairo_line_to(cr, w * 0.74 + h * 0.22, h * 0.92);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
}

// The fish is built around the origin with its eye at negative x and its tail at positive x.
// Setting left mirrors it, which puts the head on the right. The mirroring follows the
// translation, so the fish stays centred on cx.
void drawFish(cairo_t* cr, double cx, double cy, double size, Colour colour, bool left) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    if (left)
        cairo_scale(cr, -1, 1);
    cairo_new_path(cr);
    cairo_move_to(cr, size * 0.5, 0);
    cairo_line_to(cr, size * 0.85, -size * 0.3);
    cairo_line_to(cr, size * 0.85, size * 0.3);
    cairo_close_path(cr);
    shadeShape(cr, darker(colour, 0.15), 2);
    ellipsePath(cr, 0, 0, size * 0.55, size * 0.34);
    shadeShape(cr, colour, 2);
    circlePath(cr, -size * 0.28, -size * 0.06, size * 0.08);
    fillPath(cr, palette::kTextDark);
    cairo_restore(cr);
}

void drawFishing(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 0, h * 0.3, w, h * 0.7);
    fillPath(cr, withAlpha(hex("#2F8FE0"), 0.45));
    cairo_move_to(cr, w * 0.3, 0);
    cairo_line_to(cr, w * 0.45, h * 0.55);
    cairo_set_line_width(cr, 2);
    setColour(cr, palette::kTextDark);
    cairo_stroke(cr);
    // With y down, angles from 0 to pi sweep through the bottom, giving a hook open at the top.
    // The stroke before it emptied the path; otherwise cairo_arc would draw a line from the old
    // point to the arc's start.
    cairo_arc(cr, w * 0.45, h * 0.62, h * 0.07, 0, kPi);
    cairo_set_line_width(cr, 3);
    setColour(cr, hex("#8C96A8"));
    cairo_stroke(cr);
    drawFish(cr, w * 0.7, h * 0.55, h * 0.34, hex("#FF9F1C"), true);
    drawFish(cr, w * 0.25, h * 0.8, h * 0.24, hex("#FF6B6B"), false);
    for (int i = 0; i < 3; ++i) {
        circlePath(cr, w * (0.6 + i * 0.08), h * (0.4 - i * 0.08), h * 0.025 + i);
        setColour(cr, withAlpha(palette::kWhite, 0.8));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
}

void drawKrakout(cairo_t* cr, double w, double h) {
    const Colour colours[] = {hex("#FF6B6B"), hex("#FFB020"), hex("#43C463"), hex("#4DA6FF")};
    const double bw = w * 0.15, bh = h * 0.11;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 5; ++col) {
            // Two gaps in the lowest row make the wall look partly knocked out. The wall ends at
            // 0.53h, above the ball, whose top is at 0.60h.
            if (row == 2 && (col == 1 || col == 3))
                continue;
            roundedRectPath(cr, w * 0.12 + col * (bw + w * 0.02), h * 0.14 + row * (bh + h * 0.03), bw, bh, 3);
            shadeShape(cr, colours[(row + col) % 4], 1.5);
        }
    circlePath(cr, w * 0.6, h * 0.66, h * 0.06);
    shadeShape(cr, palette::kWhite, 2);
    roundedRectPath(cr, w * 0.38, h * 0.82, w * 0.3, h * 0.08, h * 0.04);
    shadeShape(cr, hex("#9B6BD6"), 2);
}

void drawDart(cairo_t* cr, double w, double h) {
    const double cx = w * 0.45, cy = h * 0.52;
    const Colour rings[] = {hex("#3A2E5A"), hex("#FFF8E8"), hex("#FF6B6B"), hex("#FFF8E8"), hex("#43C463")};
    // Rings must go from largest to smallest, since each disc covers the middle of the one before.
    // The radii are 0.4h, 0.325h, 0.25h, 0.175h and 0.1h, and just the outermost gets an outline.
    for (int i = 0; i < 5; ++i) {
        circlePath(cr, cx, cy, h * (0.4 - i * 0.075));
        if (i == 0)
            shadeShape(cr, rings[i], 2.5);
        else
            fillPath(cr, rings[i]);
    }
    // A dart stuck near the bull.
    cairo_move_to(cr, cx + h * 0.03, cy - h * 0.03);
    cairo_line_to(cr, cx + h * 0.42, cy - h * 0.36);
    cairo_set_line_width(cr, 4);
    setColour(cr, hex("#5A6478"));
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, cx + h * 0.36, cy - h * 0.3);
    cairo_line_to(cr, cx + h * 0.5, cy - h * 0.32);
    cairo_line_to(cr, cx + h * 0.45, cy - h * 0.46);
    cairo_close_path(cr);
    shadeShape(cr, hex("#FFB020"), 1.5);
}

// A game button: a rounded card in the game's colour showing the game.
void miniGameIcon(cairo_t* cr, const ArtArgs& a) {
    // Clamping keeps the kCards index in bounds and means the switch's default stands for game 8
    // alone: a value of 9 becomes 8 and draws the dart board. Without the parameter the button
    // shows game 1.
    const int game = std::clamp(getInt(a.params, "game", 1), 1, 8);
    static const char* const kCards[] = {"#B57BFF", "#8FD16A", "#8CCBFF", "#7ADCC8",
                                         "#FFC46B", "#5BB8E8", "#FF9EC4", "#FFB020"};
    // The extra 4 taken off the height leaves room at the bottom and matches the 4 given to
    // dropShadow, so change the two together.
    const double m = 6, w = a.width - 2 * m, h = a.height - 2 * m - 4;
    roundedRectPath(cr, m, m, w, h, 24);
    dropShadow(cr, 4);
    shadeShape(cr, hex(kCards[game - 1]));
    roundedRectPath(cr, m + 8, m + 8, w - 16, h - 16, 18);
    setColour(cr, withAlpha(palette::kWhite, 0.35));
    cairo_fill(cr);
    // The panel's path is built a second time because the fill consumed it. The clip keeps the
    // game's drawing inside the panel, and the translation lets each game draw from (0, 0) to (iw,
    // ih). A clip can only shrink until the state is restored, hence the save and restore pair.
    cairo_save(cr);
    roundedRectPath(cr, m + 8, m + 8, w - 16, h - 16, 18);
    cairo_clip(cr);
    cairo_translate(cr, m + 8, m + 8);
    const double iw = w - 16, ih = h - 16;
    switch (game) {
    case 1: drawJewels(cr, iw, ih); break;
    case 2: drawHamster(cr, iw, ih); break;
    case 3: drawFlyBird(cr, iw, ih); break;
    case 4: drawAirJump(cr, iw, ih); break;
    case 5: drawFindDiff(cr, iw, ih); break;
    case 6: drawFishing(cr, iw, ih); break;
    case 7: drawKrakout(cr, iw, ih); break;
    default: drawDart(cr, iw, ih); break;
    }
    cairo_restore(cr);
}

// The frame over the slot reel: a thick rounded ring whose window ("hole": [x, y, w, h], y
// down) stays transparent, with lights along its edge.
void miniReelFrame(cairo_t* cr, const ArtArgs& a) {
    // The hole is in picture units from the top left corner. Anything but an array of four keeps
    // the default window, 40 in from each edge; the four elements themselves must be numbers, as
    // GetDouble requires.
    const rapidjson::Value* hole = a.params.HasMember("hole") ? &a.params["hole"] : nullptr;
    double hx = 40, hy = 40, hw = a.width - 80, hh = a.height - 80;
    if (hole && hole->IsArray() && hole->Size() == 4) {
        hx = (*hole)[0].GetDouble();
        hy = (*hole)[1].GetDouble();
        hw = (*hole)[2].GetDouble();
        hh = (*hole)[3].GetDouble();
    }
    const double m = 6;
    // Under the even-odd rule a point in the window lies inside both rectangles, counts two and
    // stays unpainted, while the ring counts one and is filled. The rule belongs to the context,
    // so it is put back to winding before the remaining shapes are drawn.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    roundedRectPath(cr, m, m, a.width - 2 * m, a.height - 2 * m - 4, 30);
    roundedRectPath(cr, hx, hy, hw, hh, 18);
    dropShadow(cr, 4);
    shadeShape(cr, palette::kPurple);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // A glint line at the window's edge and bulbs around it.
    roundedRectPath(cr, hx - 3, hy - 3, hw + 6, hh + 6, 20);
    cairo_set_line_width(cr, 4);
    setColour(cr, palette::kGold);
    cairo_stroke(cr);
    const int perSide = 6;
    // perSide counts the gaps, so the inclusive loop places seven stars along each edge, the first
    // and last level with the window's sides. The colours alternate in opposite order above and
    // below.
    for (int i = 0; i <= perSide; ++i) {
        const double t = static_cast<double>(i) / perSide;
        // Both rows run midway between the window and the frame's outer edge. With the default
        // window and a height of 300, the top row is at 23, between 6 and 40, and the bottom row
        // at 275, between 260 and 290.
        const double top = (hy - m) / 2 + m, bottom = hy + hh + (a.height - m - 4 - hy - hh) / 2;
        drawStar(cr, hx + hw * t, top, 7, i % 2 ? palette::kGold : palette::kWhite);
        drawStar(cr, hx + hw * t, bottom, 7, i % 2 ? palette::kWhite : palette::kGold);
    }
    // Arrows pointing at the window's middle row.
    for (int side : {-1, 1}) {
        const double x = side < 0 ? hx - 4 : hx + hw + 4, y = hy + hh / 2;
        cairo_new_path(cr);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x - side * 22, y - 16);
        cairo_line_to(cr, x - side * 22, y + 16);
        cairo_close_path(cr);
        shadeShape(cr, palette::kCancel, 2.5);
    }
}

// The countdown bar: the trough ("part": "trough") or its fill.
void miniTimer(cairo_t* cr, const ArtArgs& a) {
    const bool trough = getString(a.params, "part", "fill") == "trough";
    // The fill's larger margin sets it 4 inside a trough of the same picture size. The radius is
    // half the bar's height, which makes the ends round: at height 40 it is 17 for the trough and
    // 13 for the fill.
    const double m = trough ? 3 : 7, r = (a.height - 2 * m) / 2;
    roundedRectPath(cr, m, m, a.width - 2 * m, a.height - 2 * m, r);
    if (trough) {
        dropShadow(cr, 3);
        shadeShape(cr, withAlpha(palette::kNight, 0.75), 3);
        return;
    }
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, a.width, 0);
    cairo_pattern_add_color_stop_rgb(fill, 0, 0.26, 0.77, 0.39);
    cairo_pattern_add_color_stop_rgb(fill, 0.6, 1.0, 0.82, 0.25);
    cairo_pattern_add_color_stop_rgb(fill, 1, 1.0, 0.69, 0.13);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    // fill_preserve kept the bar's outline as the current path. It has to be dropped here, or the
    // white gloss would be painted over the whole bar too.
    cairo_new_path(cr);
    roundedRectPath(cr, m + r * 0.6, m + 3, a.width - 2 * m - r * 1.2, r * 0.6, r * 0.3);
    fillPath(cr, withAlpha(palette::kWhite, 0.4));
}

void miniClock(cairo_t* cr, const ArtArgs& a) {
    // The centre sits 2 low to leave room for the bells. These are centred almost exactly on the
    // rim and drawn first, so the face hides their inner halves.
    const double cx = a.width / 2, cy = a.height / 2 + 2, r = std::min(a.width, a.height) / 2 - 5;
    for (int side : {-1, 1}) {
        circlePath(cr, cx + side * r * 0.62, cy - r * 0.78, r * 0.28);
        shadeShape(cr, palette::kCancel, 2);
    }
    circlePath(cr, cx, cy, r);
    shadeShape(cr, palette::kWhite);
    circlePath(cr, cx, cy, r * 0.78);
    setColour(cr, palette::kCancel);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx, cy - r * 0.55);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + r * 0.4, cy + r * 0.1);
    cairo_set_line_width(cr, 3.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, palette::kTextDark);
    cairo_stroke(cr);
}

// The glow behind a prize: golden rays fading outwards, transparent between them.
void miniGlow(cairo_t* cr, const ArtArgs& a) {
    const double cx = a.width / 2, cy = a.height / 2, r = std::min(a.width, a.height) / 2;
    const int rays = getInt(a.params, "rays", 12);
    // The fade reaches zero alpha at r, exactly where the rays end, so their outer arcs show no
    // edge.
    cairo_pattern_t* fade = cairo_pattern_create_radial(cx, cy, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(fade, 0, 1.0, 0.95, 0.6, 0.95);
    cairo_pattern_add_color_stop_rgba(fade, 1, 1.0, 0.82, 0.25, 0.0);
    for (int i = 0; i < rays; ++i) {
        // The spread is half a ray's angle and takes 55% of its slot. Twelve rays have slots of 30
        // degrees, each with a ray of 16.5 and a gap of 13.5. With a count of zero or less the
        // loop never runs, so nothing is divided by zero and just the central disc is drawn.
        const double angle = 2 * kPi * i / rays, spread = kPi / rays * 0.55;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, angle - spread, angle + spread);
        cairo_close_path(cr);
    }
    cairo_set_source(cr, fade);
    cairo_fill(cr);
    circlePath(cr, cx, cy, r * 0.45);
    cairo_set_source(cr, fade);
    cairo_fill(cr);
    cairo_pattern_destroy(fade);
}

// The prize box: a deep rounded well in the panel.
void miniIconBox(cairo_t* cr, const ArtArgs& a) {
    const double m = 6;
    roundedRectPath(cr, m, m, a.width - 2 * m, a.height - 2 * m - 4, 26);
    dropShadow(cr, 4);
    shadeShape(cr, palette::kSkyDeep);
    // The well is inset by 12 on all four sides of the box; the 28 is twice 12 plus the 4 already
    // taken from the box's height. At height 120 the box spans 6 to 110 and the well 18 to 98.
    roundedRectPath(cr, m + 12, m + 12, a.width - 2 * m - 24, a.height - 2 * m - 28, 20);
    cairo_pattern_t* well = cairo_pattern_create_linear(0, m, 0, a.height - m);
    cairo_pattern_add_color_stop_rgb(well, 0, 0.17, 0.14, 0.31);
    cairo_pattern_add_color_stop_rgb(well, 1, 0.36, 0.28, 0.6);
    cairo_set_source(cr, well);
    cairo_fill(cr);
    cairo_pattern_destroy(well);
}

// Backdrop gradients of the games: a vertical sky, stretched sideways by the games.
void miniGradient(cairo_t* cr, const ArtArgs& a) {
    const Colour top = namedColour(a, "top", palette::kSkyDeep), bottom = namedColour(a, "bottom", palette::kSkyLight);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, a.height);
    cairo_pattern_add_color_stop_rgb(sky, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, bottom.r, bottom.g, bottom.b);
    cairo_rectangle(cr, 0, 0, a.width, a.height);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
}

void miniClouds(cairo_t* cr, const ArtArgs& a) {
    // A given seed repeats the same clouds with the same standard library. Each cloud draws three
    // numbers in a fixed order, for cx, cy and s, so adding or reordering a draw changes the
    // picture for existing seeds.
    std::minstd_rand engine(static_cast<unsigned>(getInt(a.params, "seed", 1)));
    std::uniform_real_distribution<double> unit(0, 1);
    const int clouds = getInt(a.params, "count", 4);
    for (int i = 0; i < clouds; ++i) {
        // Each cloud gets an equal slot and strays at most 20 from its middle, so they stay spread
        // out. With width 800 and four clouds the middles are 100, 300, 500 and 700.
        const double cx = a.width * (i + 0.5) / clouds + (unit(engine) - 0.5) * 40;
        const double cy = a.height * (0.35 + unit(engine) * 0.35), s = a.height * (0.18 + unit(engine) * 0.12);
        // The puffs and the flat base share one path and one fill. Filled separately, the
        // translucent white would show darker and lighter patches where they overlap.
        cairo_new_path(cr);
        circlePath(cr, cx - s, cy, s * 0.7);
        circlePath(cr, cx, cy - s * 0.35, s);
        circlePath(cr, cx + s, cy, s * 0.75);
        cairo_rectangle(cr, cx - s, cy, 2 * s, s * 0.7);
        setColour(cr, withAlpha(palette::kWhite, 0.85));
        cairo_fill(cr);
    }
}

void miniStarField(cairo_t* cr, const ArtArgs& a) {
    std::minstd_rand engine(static_cast<unsigned>(getInt(a.params, "seed", 1)));
    std::uniform_real_distribution<double> unit(0, 1);
    const int count = getInt(a.params, "count", 14);
    for (int i = 0; i < count; ++i) {
        // Four numbers are drawn per star, in the order x, y, radius and then opacity. Radii run
        // from 3 to 9, and a star near the border may be cut off by it.
        const double x = unit(engine) * a.width, y = unit(engine) * a.height, r = 3 + unit(engine) * 6;
        drawSparkle(cr, x, y, r, withAlpha(palette::kWhite, 0.6 + unit(engine) * 0.4));
    }
}

}  // namespace

// The functions above are local to this source, so these entries are the way to reach them; the
// single game drawings are reached through miniGameIcon. Assigning to a key already in the table
// replaces its entry, so art names must be unique across all the register functions that fill the
// same table.
void registerMiniGameArt(ArtTable& table) {
    table["miniGameIcon"] = miniGameIcon;
    table["miniReelFrame"] = miniReelFrame;
    table["miniTimer"] = miniTimer;
    table["miniClock"] = miniClock;
    table["miniGlow"] = miniGlow;
    table["miniIconBox"] = miniIconBox;
    table["miniGradient"] = miniGradient;
    table["miniClouds"] = miniClouds;
    table["miniStarField"] = miniStarField;
}

}  // namespace contentgen
