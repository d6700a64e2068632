// The dental tools of the prop bar, each drawn so a child knows it at a glance. The bar scales
// them to about 0.8; pictures are drawn on the diagonal where a tool is long.
#include "content/generator/Json.h"
#include "content/generator/art/Draw.h"
#include "content/generator/art/Registry.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace contentgen {

namespace {

// Draws tools, animated effects and help cards on a cairo context, sized by the width and height
// in ArtArgs. The tool pictures are plain functions in a fixed 100 x 100 box: tool finds one by
// name in kTools, saves the context, scales the box to the requested size and restores afterwards,
// so a picture may turn the context and leave it turned. The effects work directly in the
// requested size and take their frame or step from the params. helpCard reaches its art through
// findArt, tool included by default. registerPropArt puts the entry points into the shared table.
const Colour kSteel = hex("#C9D6E6");
const Colour kBlue = hex("#5AB4FF");

// Draws in a 100 x 100 box turned by `degrees` about its centre.
void turned(cairo_t* cr, double degrees) {
    // cairo applies the latest transform to points first, so the box centre moves to the origin,
    // turns there and moves back. Negative degrees lean the top to the left: at -45 the point (50,
    // 0) lands near (15, 15). Nothing is saved here, so the turn lasts until a caller restores the
    // context.
    cairo_translate(cr, 50, 50);
    cairo_rotate(cr, degrees * kPi / 180);
    cairo_translate(cr, -50, -50);
}

void handle(cairo_t* cr, double x, double y, double w, double h, Colour colour) {
    // Half the shorter side as the corner radius makes both ends fully round: a 20 x 38 handle
    // gets a radius of 10.
    roundedRectPath(cr, x, y, w, h, std::min(w, h) / 2);
    shadeShape(cr, colour);
}

void drill(cairo_t* cr) {  // a drill bit: shank, fluted body, point
    turned(cr, -45);
    handle(cr, 40, 58, 20, 38, palette::kGold);
    roundedRectPath(cr, 43, 14, 14, 48, 4);
    shadeShape(cr, kSteel);
    // The grooves slant down by 6 and repeat every 9 units. The last runs from y 56 to 62, which
    // is exactly the bottom of the steel body (14 + 48), so a sixth would spill onto the shank.
    for (int i = 0; i < 5; ++i) {
        cairo_move_to(cr, 43, 20 + i * 9);
        cairo_line_to(cr, 57, 26 + i * 9);
    }
    setColour(cr, hex("#6B7A90"));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // The base of the point sits at y 15, one unit inside the body that starts at 14, so no gap
    // shows between them.
    cairo_move_to(cr, 43, 15);
    cairo_line_to(cr, 50, 2);
    cairo_line_to(cr, 57, 15);
    cairo_close_path(cr);
    shadeShape(cr, kSteel, 2.5);
}

void handpiece(cairo_t* cr) {  // the dentist's drill: angled head with a little bur
    handle(cr, 30, 40, 22, 58, kBlue);
    // The head is drawn straight up from a joint at (41, 42) and tilted as a whole by 0.9 radians,
    // about 52 degrees clockwise. The end of the bur at (0, -62) comes out near (90, 3), still
    // inside the box.
    cairo_save(cr);
    cairo_translate(cr, 41, 42);
    cairo_rotate(cr, 0.9);
    handle(cr, -10, -40, 20, 42, lighter(kBlue, 0.2));
    circlePath(cr, 0, -40, 14);
    shadeShape(cr, palette::kWhite);
    roundedRectPath(cr, -3, -62, 6, 18, 2);
    shadeShape(cr, kSteel, 2);
    cairo_restore(cr);
    // The grip lines belong to the upright handle, so they come after the restore; inside the
    // tilted frame they would land off it.
    for (int i = 0; i < 3; ++i) {
        roundedRectPath(cr, 34, 60 + i * 10, 14, 4, 2);
        setColour(cr, withAlpha(palette::kWhite, 0.6));
        cairo_fill(cr);
    }
}

void tweezers(cairo_t* cr) {
    turned(cr, -35);
    // One arm is described and mirrored about x = 50 by the sign of side. The tips end at x 46 and
    // 54, which leaves the tweezers open by 8 units.
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        cairo_move_to(cr, 50 + side * 3, 92);
        cairo_line_to(cr, 50 + side * 18, 40);
        cairo_line_to(cr, 50 + side * 4, 6);
        cairo_line_to(cr, 50 + side * 9, 40);
        cairo_line_to(cr, 50 + side * 1, 92);
        cairo_close_path(cr);
        shadeShape(cr, kSteel, 2.5);
    }
    // Drawn last so that the band lies over the place where the two arms meet.
    roundedRectPath(cr, 44, 80, 12, 16, 4);
    shadeShape(cr, palette::kPink, 2.5);
}

void hook(cairo_t* cr) {  // an explorer: a handle and a thin curved hook
    turned(cr, -40);
    handle(cr, 42, 40, 16, 56, palette::kPurple);
    cairo_new_path(cr);
    cairo_move_to(cr, 50, 42);
    cairo_line_to(cr, 50, 16);
    // The arc starts at angle 0 of a circle around (40, 16), which is (50, 16), the end of the
    // straight line, so the two join smoothly. Running negative to -pi carries it over the top at
    // y 6 and down to (30, 16).
    cairo_arc_negative(cr, 40, 16, 10, 0, -kPi);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, hex("#6B7A90"));
    cairo_set_line_width(cr, 8);
    // The same path is stroked twice: 8 wide in dark, then 4 wide in steel, leaving a dark rim of
    // 2 units on both sides. The first stroke must preserve the path or the second would have
    // nothing to draw.
    cairo_stroke_preserve(cr);
    setColour(cr, kSteel);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

void swab(cairo_t* cr) {  // a cotton swab
    turned(cr, -45);
    roundedRectPath(cr, 46, 20, 8, 64, 4);
    shadeShape(cr, palette::kPink, 2);
    // The tips cover the ends of the stick and reach from y -2 to 102. That fits because of the 45
    // degree turn: a corner is about 70 units from the centre, an edge just 50.
    for (double y : {14.0, 86.0}) {
        ellipsePath(cr, 50, y, 13, 16);
        shadeShape(cr, palette::kWhite, 2.5);
    }
}

void bracesSet(cairo_t* cr) {  // a smile with braces on it
    cairo_new_path(cr);
    cairo_move_to(cr, 8, 34);
    cairo_curve_to(cr, 25, 92, 75, 92, 92, 34);
    cairo_close_path(cr);
    shadeShape(cr, palette::kGum);
    // Teeth 12 wide at a pitch of 14 leave gaps of 2 and span x 16 to 84. The brackets below use
    // the same pitch, so a change here has to be made there too.
    for (int i = 0; i < 5; ++i) {
        roundedRectPath(cr, 16 + i * 14, 38, 12, 22, 4);
        shadeShape(cr, palette::kEnamel, 2);
    }
    // The wire goes over the teeth but under the brackets, which must therefore be drawn after it.
    // Its y of 49 is the middle of the brackets (44 + 10 / 2).
    cairo_move_to(cr, 14, 49);
    cairo_line_to(cr, 86, 49);
    setColour(cr, hex("#6B7A90"));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // A bracket starts 2 units into its tooth and is 8 wide, so the first spans 18 to 26, centred
    // on the tooth at 16 to 28.
    for (int i = 0; i < 5; ++i) {
        roundedRectPath(cr, 18 + i * 14, 44, 8, 10, 2);
        shadeShape(cr, kBlue, 1.5);
    }
}

void filler(cairo_t* cr) {  // a filling syringe with a bent tip
    turned(cr, -45);
    roundedRectPath(cr, 36, 36, 28, 48, 8);
    shadeShape(cr, palette::kWhite);
    // The see-through filling is inset by 3 units at the sides, so the white barrel stays visible
    // as a wall around it.
    roundedRectPath(cr, 39, 46, 22, 32, 5);
    setColour(cr, withAlpha(kBlue, 0.6));
    cairo_fill(cr);
    roundedRectPath(cr, 30, 84, 40, 8, 4);
    shadeShape(cr, palette::kAction, 2.5);
    cairo_move_to(cr, 50, 36);
    cairo_line_to(cr, 50, 18);
    cairo_line_to(cr, 60, 8);
    setColour(cr, hex("#6B7A90"));
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void magicBottle(cairo_t* cr) {
    circlePath(cr, 50, 62, 30);
    shadeShape(cr, hex("#B98AF0"));
    // Stacked from the bottom up: the neck ends at y 40 and overlaps the top of the round body at
    // 32, and the stopper then overlaps the neck by 2 units.
    roundedRectPath(cr, 41, 18, 18, 22, 5);
    shadeShape(cr, lighter(hex("#B98AF0"), 0.3));
    roundedRectPath(cr, 38, 8, 24, 12, 5);
    shadeShape(cr, hex("#A0522D"), 2.5);
    drawStar(cr, 50, 62, 14, palette::kGold);
    drawSparkle(cr, 82, 20, 10, palette::kGold);
    drawSparkle(cr, 18, 30, 7, palette::kWhite);
}

void hammer(cairo_t* cr) {
    turned(cr, -30);
    // The handle starts at y 36 and the head reaches down to 40, so drawing the head second hides
    // the handle's round end.
    handle(cr, 44, 36, 12, 60, hex("#C47A3A"));
    roundedRectPath(cr, 18, 12, 64, 28, 8);
    shadeShape(cr, kSteel);
    roundedRectPath(cr, 18, 12, 12, 28, 4);
    shadeShape(cr, palette::kCancel, 2.5);
}

void ointment(cairo_t* cr) {  // a squeezed tube with a cap
    turned(cr, -40);
    cairo_new_path(cr);
    // The tube narrows from 40 units at the flat end (y 90) to 24 at the shoulder (y 30). The cap,
    // drawn last, reaches down to 32 and covers the shoulder line.
    cairo_move_to(cr, 30, 90);
    cairo_line_to(cr, 70, 90);
    cairo_line_to(cr, 62, 30);
    cairo_line_to(cr, 38, 30);
    cairo_close_path(cr);
    shadeShape(cr, palette::kWhite);
    roundedRectPath(cr, 36, 48, 28, 20, 4);
    setColour(cr, palette::kConfirm);
    cairo_fill(cr);
    // Both bars of the cross are separate pieces of one path, so a single stroke paints them. They
    // cross at (50, 58), the middle of the label.
    cairo_move_to(cr, 50, 52);
    cairo_line_to(cr, 50, 64);
    cairo_move_to(cr, 44, 58);
    cairo_line_to(cr, 56, 58);
    setColour(cr, palette::kWhite);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    roundedRectPath(cr, 42, 12, 16, 20, 4);
    shadeShape(cr, palette::kConfirm, 2.5);
}

void probe(cairo_t* cr) {  // a straight probe with a bright ball tip
    turned(cr, -45);
    handle(cr, 43, 44, 14, 52, hex("#43C463"));
    cairo_move_to(cr, 50, 46);
    cairo_line_to(cr, 50, 14);
    setColour(cr, hex("#6B7A90"));
    cairo_set_line_width(cr, 6);
    // A wide dark stroke under a narrow bright one, as in hook, here leaving a rim of 1.5 units.
    cairo_stroke_preserve(cr);
    setColour(cr, kSteel);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The ball spans y 5 to 17 and so hides the end of the shaft at 14.
    circlePath(cr, 50, 11, 6);
    shadeShape(cr, palette::kCancel, 2);
}

void spray(cairo_t* cr) {  // a spray bottle with a trigger and mist
    roundedRectPath(cr, 30, 44, 36, 52, 10);
    shadeShape(cr, palette::kMintDeep);
    roundedRectPath(cr, 36, 26, 26, 20, 5);
    shadeShape(cr, palette::kWhite, 2.5);
    roundedRectPath(cr, 60, 28, 18, 8, 3);
    shadeShape(cr, palette::kWhite, 2.5);
    // i % 2 switches x between 86 and 92 while y goes 20, 26, 32, 38, so the drops form a zigzag
    // in front of the nozzle.
    for (int i = 0; i < 4; ++i) {
        circlePath(cr, 86 + (i % 2) * 6, 20 + i * 6, 3);
        setColour(cr, kBlue);
        cairo_fill(cr);
    }
    drawSparkle(cr, 48, 68, 8, palette::kWhite);
}

void laser(cairo_t* cr) {  // a ray gun: body, grip, glowing muzzle
    roundedRectPath(cr, 14, 30, 62, 26, 12);
    shadeShape(cr, palette::kPurple);
    roundedRectPath(cr, 26, 50, 18, 38, 7);
    shadeShape(cr, darker(palette::kPurple, 0.2));
    roundedRectPath(cr, 72, 36, 14, 14, 4);
    shadeShape(cr, kSteel, 2.5);
    // Body, muzzle and glow share the centre line y = 43 (30 + 13, 36 + 7); move them together.
    circlePath(cr, 92, 43, 6);
    setColour(cr, hex("#FF4D6D"));
    cairo_fill(cr);
    circlePath(cr, 40, 42, 6);
    setColour(cr, palette::kGold);
    cairo_fill(cr);
}

void magnifier(cairo_t* cr) {
    // The turn is for the handle alone, so it is wrapped in its own save and restore. The handle's
    // inner end lands near (55, 56), about 21 units from the lens centre, and the lens of radius
    // 28 drawn afterwards covers it.
    cairo_save(cr);
    turned(cr, -40);
    handle(cr, 43, 58, 14, 38, palette::kCancel);
    cairo_restore(cr);
    circlePath(cr, 42, 40, 28);
    shadeShape(cr, palette::kGold);
    circlePath(cr, 42, 40, 20);
    setColour(cr, hex("#DDF3FF"));
    cairo_fill(cr);
    ellipsePath(cr, 35, 32, 7, 5);
    setColour(cr, palette::kWhite);
    cairo_fill(cr);
}

void tissueBox(cairo_t* cr) {
    roundedRectPath(cr, 12, 44, 76, 48, 10);
    shadeShape(cr, palette::kSkyDeep);
    drawStar(cr, 50, 70, 10, palette::kWhite);
    // The tissue comes after the box because its lower edge at y 48 lies 4 units below the box top
    // and must stay visible in front of it.
    cairo_move_to(cr, 38, 48);
    cairo_curve_to(cr, 30, 20, 60, 30, 52, 8);
    cairo_curve_to(cr, 66, 24, 74, 30, 64, 48);
    cairo_close_path(cr);
    shadeShape(cr, palette::kWhite, 2.5);
}

void tissue(cairo_t* cr) {  // one tissue pulled out of the box
    cairo_move_to(cr, 20, 80);
    cairo_curve_to(cr, 10, 50, 40, 40, 30, 12);
    cairo_curve_to(cr, 55, 26, 75, 10, 84, 26);
    cairo_curve_to(cr, 70, 46, 92, 60, 80, 86);
    cairo_curve_to(cr, 60, 76, 40, 92, 20, 80);
    cairo_close_path(cr);
    shadeShape(cr, palette::kWhite, 2.5);
}

void suction(cairo_t* cr) {  // a saliva ejector: a bendy tube with a tip
    cairo_new_path(cr);
    cairo_move_to(cr, 22, 94);
    cairo_curve_to(cr, 22, 50, 30, 30, 70, 24);
    cairo_line_to(cr, 88, 10);
    setColour(cr, hex("#2E7FCF"));
    cairo_set_line_width(cr, 16);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The path is kept for a second, narrower stroke: 16 and then 10 wide leaves a darker rim of 3
    // units along the tube.
    cairo_stroke_preserve(cr);
    setColour(cr, kBlue);
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    circlePath(cr, 88, 10, 7);
    shadeShape(cr, palette::kWhite, 2);
    for (int i = 0; i < 3; ++i) {
        circlePath(cr, 60 + i * 9, 44 + i * 5, 3);
        setColour(cr, withAlpha(palette::kWhite, 0.8));
        cairo_fill(cr);
    }
}

void powerDrill(cairo_t* cr) {  // a toy electric drill: a pistol body with a long bit
    roundedRectPath(cr, 40, 70, 30, 10, 4);  // the base of the handle
    roundedRectPath(cr, 44, 44, 20, 46, 8);
    shadeShape(cr, hex("#FF8F3F"));
    // Painted over the top of the grip, which starts at y 44 while this body ends at 54. The chuck
    // and the bit follow in the same way, each overlapping the piece before it.
    roundedRectPath(cr, 14, 26, 72, 28, 12);
    shadeShape(cr, hex("#FFB020"));
    roundedRectPath(cr, 78, 32, 12, 16, 4);
    shadeShape(cr, hex("#8C96A8"), 2.5);
    roundedRectPath(cr, 86, 37, 12, 6, 2);
    shadeShape(cr, kSteel, 2);
    for (int i = 0; i < 3; ++i) {
        roundedRectPath(cr, 24 + i * 10, 32, 5, 16, 2);
        setColour(cr, withAlpha(palette::kWhite, 0.5));
        cairo_fill(cr);
    }
    roundedRectPath(cr, 40, 54, 8, 12, 3);
    shadeShape(cr, hex("#C77800"), 2);
}

// The chattering-teeth toy of the handpiece dialog's joke pick; part "top" or "bottom" is one jaw.
void toyJaw(cairo_t* cr, bool top) {
    // The gums span y 18 to 48 and 52 to 82. The upper teeth hang to 52 and the lower ones rise to
    // 48, so the rows overlap by 4 units and the jaw drawn second lies in front.
    const double y = top ? 18 : 52;
    roundedRectPath(cr, 10, y, 80, 30, 14);
    shadeShape(cr, palette::kGum);
    for (int i = 0; i < 5; ++i) {
        roundedRectPath(cr, 16 + i * 14, top ? y + 18 : y - 4, 12, 16, 4);
        shadeShape(cr, palette::kEnamel, 2);
    }
}
void toyTeeth(cairo_t* cr) {
    toyJaw(cr, true);
    toyJaw(cr, false);
    roundedRectPath(cr, 78, 44, 16, 8, 3);  // the winding key
    shadeShape(cr, palette::kGold, 2);
}
// A single jaw keeps the position it has in the whole toy, so the two halves can be laid over each
// other or moved apart. The winding key belongs to toyTeeth alone.
void toyTeethTop(cairo_t* cr) { toyJaw(cr, true); }
void toyTeethBottom(cairo_t* cr) { toyJaw(cr, false); }

void brush(cairo_t* cr) {  // a toothbrush on the diagonal: handle, head, bristles and a dab of paste
    turned(cr, 40);
    handle(cr, 43, 34, 14, 62, kBlue);
    roundedRectPath(cr, 41, 6, 18, 32, 7);
    shadeShape(cr, lighter(kBlue, 0.25));
    // Bristles point to the left of the head and tuck 1 unit under x 42. Four rows at a pitch of 7
    // cover y 9 to 35, within the head's 6 to 38, in alternating colours.
    for (int i = 0; i < 4; ++i) {
        roundedRectPath(cr, 26, 9 + i * 7, 16, 5, 2.5);
        shadeShape(cr, i % 2 ? hex("#CDEBFF") : palette::kWhite, 1.5);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, 24, 8);
    cairo_curve_to(cr, 10, 10, 12, 26, 20, 24);
    cairo_curve_to(cr, 12, 34, 20, 40, 24, 36);
    cairo_close_path(cr);
    shadeShape(cr, hex("#9FF0D8"), 2);
}

void plunger(cairo_t* cr) {  // the toothbrush dialog's joke pick: a rubber plunger
    roundedRectPath(cr, 44, 6, 12, 62, 6);
    shadeShape(cr, hex("#C98A4B"));
    cairo_new_path(cr);
    cairo_move_to(cr, 18, 92);
    cairo_curve_to(cr, 18, 62, 82, 62, 82, 92);
    cairo_close_path(cr);
    shadeShape(cr, hex("#E8443A"));
}

void scrubBrush(cairo_t* cr) {  // a big scrubbing brush, the other joke pick
    roundedRectPath(cr, 10, 30, 80, 30, 12);
    shadeShape(cr, hex("#9B6BD6"));
    // With a pitch of 9.5 the eighth tuft ends at x 86.5, inside the block that ends at 90.
    for (int i = 0; i < 8; ++i) {
        roundedRectPath(cr, 14 + i * 9.5, 60, 6, 24, 2);
        shadeShape(cr, palette::kWhite, 1.5);
    }
}

// Pairs a value of the "tool" param with its picture. A draw function may assume a 100 x 100 box
// and need not undo transforms, since tool restores the context after it.
struct Tool {
    const char* name;
    void (*draw)(cairo_t*);
};

// The search goes from front to back and stops at the first match, so names have to be unique. A
// new tool needs a function and an entry here, with no registration of its own.
const Tool kTools[] = {
    {"drill", drill},         {"handpiece", handpiece}, {"tweezers", tweezers},   {"hook", hook},
    {"swab", swab},           {"braces", bracesSet},    {"filler", filler},       {"magicBottle", magicBottle},
    {"hammer", hammer},       {"ointment", ointment},   {"probe", probe},         {"spray", spray},
    {"laser", laser},         {"magnifier", magnifier}, {"tissueBox", tissueBox}, {"tissue", tissue},
    {"suction", suction},     {"powerDrill", powerDrill}, {"toyTeeth", toyTeeth}, {"toyTeethTop", toyTeethTop},
    {"toyTeethBottom", toyTeethBottom}, {"plunger", plunger}, {"scrubBrush", scrubBrush}, {"brush", brush},
};

void tool(cairo_t* cr, const ArtArgs& a) {
    const std::string name = getString(a.params, "tool", "");
    // A missing "tool" param gives an empty name, which matches no entry and ends in the question
    // mark below.
    for (const Tool& t : kTools) {
        if (name != t.name)
            continue;
        cairo_save(cr);
        // Width and height scale separately, so a request that is not square stretches the
        // picture, line widths included.
        cairo_scale(cr, a.width / 100.0, a.height / 100.0);
        if (const double turn = getNumber(a.params, "rotate", 0); turn != 0) {  // degrees, clockwise
            cairo_translate(cr, 50, 50);
            cairo_rotate(cr, turn * 3.14159265358979323846 / 180);
            // A turned square needs more room than an upright one, so the picture is shrunk about
            // the centre to push less of its corners outside the box.
            cairo_scale(cr, 0.85, 0.85);
            cairo_translate(cr, -50, -50);
        }
        t.draw(cr);
        cairo_restore(cr);
        return;
    }
    // An unknown tool shows as a question mark, so a typo is seen rather than blank.
    drawText(cr, "?", a.width / 2, a.height * 0.7, a.height * 0.6, palette::kTextDark, palette::kWhite);
}

// A spinning tool tip: a metal disc with motion blades, turned by step / steps of a blade.
void spin(cairo_t* cr, const ArtArgs& a) {
    const double cx = a.width / 2, cy = a.height / 2, r = std::min(a.width, a.height) / 2 - 3;
    // At least 1, since steps is a divisor below.
    const int steps = std::max(1, getInt(a.params, "steps", 4));
    // The three blades repeat every 120 degrees, so a whole cycle covers just that much. With 4
    // steps, step 1 turns by 30 degrees and step 4 by 120, which looks the same as step 0 and lets
    // the animation loop without a jump.
    const double turn = 2 * 3.14159265358979323846 / 3 * getInt(a.params, "step", 1) / steps;
    const Colour colour = hex(getString(a.params, "colour", "#C0C8D8").c_str());
    for (int blade = 0; blade < 3; ++blade) {
        const double t = turn + blade * 2 * 3.14159265358979323846 / 3;
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy);
        // A blade covers 0.9 radians, about 52 of its 120 degrees; the rest stays open so the
        // turning can be seen.
        cairo_arc(cr, cx, cy, r, t, t + 0.9);
        cairo_close_path(cr);
        setColour(cr, withAlpha(colour, 0.75));
        cairo_fill(cr);
    }
    circlePath(cr, cx, cy, r * 0.35);
    shadeShape(cr, palette::kWhite, 2);
}

// A help card without words: the tool, an arrow, and what it treats.
void helpCard(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height;
    drawPanel(cr, 4, 4, w - 8, h - 10, 24, palette::kPanel, palette::kPanelBorder, 4);
    // Tool and target get equal squares, 18 units in from the left and right edges. On a 400 x 160
    // card the square is 130, the tool spans x 18 to 148, the target 252 to 382 and the arrow 174
    // to 226. A card narrower than 2 * h + 28 makes the arrow overlap the squares.
    const double box = h - 30;
    auto drawArt = [&](const char* art, double x, double y, double size, rapidjson::Document& params) {
        ArtFunction function = findArt(art);
        // Art that is not registered leaves its side of the card blank. The test comes before the
        // save so that save and restore stay paired.
        if (!function)
            return;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        function(cr, ArtArgs{size, size, params});
        cairo_restore(cr);
    };
    rapidjson::Document toolParams(rapidjson::kObjectType);
    const std::string toolName = getString(a.params, "tool", "");
    // The string is copied into the document through the document's own allocator. Just the name
    // is passed on, so a "rotate" on the card does not turn the tool.
    toolParams.AddMember("tool", rapidjson::Value(toolName.c_str(), toolParams.GetAllocator()), toolParams.GetAllocator());
    drawArt(getString(a.params, "toolArt", "tool").c_str(), 18, 12, box, toolParams);

    // The arrow from the tool to its target.
    const double ax = w * 0.5, ay = h / 2 - 3;
    cairo_new_path(cr);
    cairo_move_to(cr, ax - 26, ay - 8);
    cairo_line_to(cr, ax + 4, ay - 8);
    cairo_line_to(cr, ax + 4, ay - 18);
    cairo_line_to(cr, ax + 26, ay);
    cairo_line_to(cr, ax + 4, ay + 18);
    cairo_line_to(cr, ax + 4, ay + 8);
    cairo_line_to(cr, ax - 26, ay + 8);
    cairo_close_path(cr);
    shadeShape(cr, palette::kAction, 3);

    // The target: a tooth with the defect, or the mouth condition itself.
    const std::string target = getString(a.params, "target", "tooth");
    const double tx = w - 18 - box;
    rapidjson::Document targetParams(rapidjson::kObjectType);
    auto& alloc = targetParams.GetAllocator();
    if (target == "tooth" || target == "mark") {
        // A "mark" is shown on a normal tooth, so a "state" given along with it has no effect.
        const std::string state = target == "tooth" ? getString(a.params, "state", "normal") : "normal";
        targetParams.AddMember("row", "up", alloc);
        targetParams.AddMember("state", rapidjson::Value(state.c_str(), alloc), alloc);
        cairo_save(cr);
        // The tooth is 0.64 of the square wide, and a margin of 0.18 on both sides centres it.
        cairo_translate(cr, tx + box * 0.18, 12);
        if (ArtFunction tooth = findArt("tooth"))
            tooth(cr, ArtArgs{box * 0.64, box, targetParams});
        if (target == "mark") {
            rapidjson::Document markParams(rapidjson::kObjectType);
            const std::string kind = getString(a.params, "kind", "hole");
            markParams.AddMember("kind", rapidjson::Value(kind.c_str(), markParams.GetAllocator()),
                                 markParams.GetAllocator());
            // Still relative to the tooth's corner. The mark is 0.6 of the square in size, so
            // taking off half of that puts its centre at (0.32, 0.5) of the square, the middle of
            // the tooth.
            cairo_translate(cr, box * 0.32 - box * 0.3, box * 0.5 - box * 0.3);
            if (ArtFunction mark = findArt("toothMark"))
                mark(cr, ArtArgs{box * 0.6, box * 0.6, markParams});
        }
        cairo_restore(cr);
    } else {
        // Other targets are names of registered art. They are drawn at 0.8 of the square with
        // empty params and so fall back on their own defaults.
        drawArt(target.c_str(), tx + box * 0.1, 12 + box * 0.1, box * 0.8, targetParams);
    }
}

// A lightning strike, frame `frame` of `frames`: the bolt grows down, flashes and fades.
void lightning(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height;
    const int frames = std::max(1, getInt(a.params, "frames", 14)), k = getInt(a.params, "frame", 1);
    // The bolt is complete after 40% of the frames: with 14 frames that is k / 5.6, so frame 6 is
    // the first at full length.
    const double grow = std::min(1.0, k / (frames * 0.4));
    // Fading starts after 70% of the frames. Of 14, frame 10 has about 0.96 and frame 14 about
    // 0.19; the + 1 in the divisor keeps the last frame from vanishing entirely.
    const double fade = k > frames * 0.7 ? 1 - (k - frames * 0.7) / (frames * 0.3 + 1) : 1;
    const double points[][2] = {{0.55, 0}, {0.3, 0.42}, {0.52, 0.45}, {0.35, 1}, {0.75, 0.36}, {0.53, 0.33}, {0.72, 0}};
    cairo_save(cr);
    // The bolt always has its full shape and the clip uncovers it from the top. Scaling the points
    // instead would squash it while it grows.
    cairo_rectangle(cr, 0, 0, w, h * grow);
    cairo_clip(cr);
    cairo_new_path(cr);
    for (const auto& p : points)
        cairo_line_to(cr, w * p[0], h * p[1]);
    cairo_close_path(cr);
    // The finished bolt goes into a group so that one alpha fades it as a single picture. The path
    // built above is not part of the saved state and is still current inside the group.
    cairo_push_group(cr);
    shadeShape(cr, hex("#FFE94D"), 3);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, fade);
    cairo_restore(cr);
    // With 14 frames the flash falls on frames 6, 9 and 12, shrinking as fade drops. It follows
    // the restore, so the clip does not cut it.
    if (k % 3 == 0 && grow >= 1) {  // a flash at the strike point
        drawSparkle(cr, w * 0.37, h * 0.92, w * 0.3 * fade, palette::kWhite);
    }
}

// A puff of smoke, frame `frame` of `frames`: grey balls that grow and thin out.
void smoke(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height;
    const int frames = std::max(1, getInt(a.params, "frames", 10)), k = getInt(a.params, "frame", 1);
    // Runs up to 1 at the last frame. At frame 5 of 10 the balls have risen by an eighth of the
    // height, their radius factor is 1.1, the fill alpha 0.51 and the outline alpha 0.3.
    const double t = static_cast<double>(k) / frames;
    const double balls[][3] = {{0.5, 0.7, 0.2}, {0.35, 0.55, 0.16}, {0.62, 0.5, 0.18}, {0.48, 0.34, 0.14}};
    for (const auto& b : balls) {
        circlePath(cr, w * b[0], h * (b[1] - t * 0.25), std::min(w, h) * b[2] * (0.6 + t));
        setColour(cr, withAlpha(hex(getString(a.params, "colour", "#B8BEC8").c_str()), 0.85 * (1 - t * 0.8)));
        cairo_fill_preserve(cr);
        // The outline reaches zero at the last frame while the fill still has 0.17, so the puff
        // loses its hard edge first. This holds for k up to frames.
        setColour(cr, withAlpha(hex("#8C96A8"), 0.6 * (1 - t)));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
}

// A laser beam running to the left, glowing at its core.
void beam(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height;
    const Colour colour = hex(getString(a.params, "colour", "#FF4D6D").c_str());
    roundedRectPath(cr, 2, h * 0.2, w - 4, h * 0.6, h * 0.3);
    setColour(cr, withAlpha(colour, 0.45));
    cairo_fill(cr);
    // Glow and core share the middle of the height (0.2 + 0.3 and 0.38 + 0.12), and their radii
    // are half their heights, which rounds the ends.
    roundedRectPath(cr, 4, h * 0.38, w - 8, h * 0.24, h * 0.12);
    setColour(cr, withAlpha(palette::kWhite, 0.95));
    cairo_fill(cr);
}

// A dab of soothing cream: a soft white-green swirl.
void cream(cairo_t* cr, const ArtArgs& a) {
    const double cx = a.width / 2, cy = a.height / 2, r = std::min(a.width, a.height) / 2 - 3;
    ellipsePath(cr, cx, cy + r * 0.2, r, r * 0.7);
    shadeShape(cr, hex("#E4FBEF"), 2.5);
    // The smaller, lighter dab sits higher and overlaps the lower one, so it must come second to
    // read as a peak.
    ellipsePath(cr, cx, cy - r * 0.25, r * 0.55, r * 0.45);
    shadeShape(cr, hex("#F4FFF8"), 2);
}

// The ring a plunger leaves behind.
void plungerMark(cairo_t* cr, const ArtArgs& a) {
    const double cx = a.width / 2, cy = a.height / 2;
    // Inset by 4 because the 5 wide stroke reaches 2.5 units beyond the path and would otherwise
    // be cut at the picture's edge.
    ellipsePath(cr, cx, cy, a.width / 2 - 4, a.height / 2 - 4);
    setColour(cr, withAlpha(hex("#E8443A"), 0.7));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

}  // namespace

// Assigning through the index replaces an entry that already has the same name. "tool" has to stay
// registered under this name, as helpCard uses it by default.
void registerPropArt(ArtTable& table) {
    table["beam"] = beam;
    table["cream"] = cream;
    table["plungerMark"] = plungerMark;
    table["lightning"] = lightning;
    table["smoke"] = smoke;
    table["tool"] = tool;
    table["spin"] = spin;
    table["helpCard"] = helpCard;
}

}  // namespace contentgen
