// The dental tools of the prop bar, each drawn so a child knows it at a glance. The bar scales
// them to about 0.8; pictures are drawn on the diagonal where a tool is long.
#include "content/generator/Json.h"
#include "content/generator/art/Draw.h"
#include "content/generator/art/Registry.h"

#include <cmath>
#include <string>

namespace contentgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
const Colour kSteel = hex("#C9D6E6");
const Colour kBlue = hex("#5AB4FF");

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

// Draws in a 100 x 100 box turned by `degrees` about its centre.
void turned(cairo_t* cr, double degrees) {
    cairo_translate(cr, 50, 50);
    cairo_rotate(cr, degrees * kPi / 180);
    cairo_translate(cr, -50, -50);
}

void handle(cairo_t* cr, double x, double y, double w, double h, Colour colour) {
    roundedRectPath(cr, x, y, w, h, std::min(w, h) / 2);
    shadeShape(cr, colour);
}

void drill(cairo_t* cr) {  // a drill bit: shank, fluted body, point
    turned(cr, -45);
    handle(cr, 40, 58, 20, 38, palette::kGold);
    roundedRectPath(cr, 43, 14, 14, 48, 4);
    shadeShape(cr, kSteel);
    for (int i = 0; i < 5; ++i) {
        cairo_move_to(cr, 43, 20 + i * 9);
        cairo_line_to(cr, 57, 26 + i * 9);
    }
    setColour(cr, hex("#6B7A90"));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_move_to(cr, 43, 15);
    cairo_line_to(cr, 50, 2);
    cairo_line_to(cr, 57, 15);
    cairo_close_path(cr);
    shadeShape(cr, kSteel, 2.5);
}

void handpiece(cairo_t* cr) {  // the dentist's drill: angled head with a little bur
    handle(cr, 30, 40, 22, 58, kBlue);
    cairo_save(cr);
    cairo_translate(cr, 41, 42);
    cairo_rotate(cr, 0.9);
    handle(cr, -10, -40, 20, 42, lighter(kBlue, 0.2));
    circlePath(cr, 0, -40, 14);
    shadeShape(cr, palette::kWhite);
    roundedRectPath(cr, -3, -62, 6, 18, 2);
    shadeShape(cr, kSteel, 2);
    cairo_restore(cr);
    for (int i = 0; i < 3; ++i) {
        roundedRectPath(cr, 34, 60 + i * 10, 14, 4, 2);
        setColour(cr, withAlpha(palette::kWhite, 0.6));
        cairo_fill(cr);
    }
}

void tweezers(cairo_t* cr) {
    turned(cr, -35);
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
    roundedRectPath(cr, 44, 80, 12, 16, 4);
    shadeShape(cr, palette::kPink, 2.5);
}

void hook(cairo_t* cr) {  // an explorer: a handle and a thin curved hook
    turned(cr, -40);
    handle(cr, 42, 40, 16, 56, palette::kPurple);
    cairo_new_path(cr);
    cairo_move_to(cr, 50, 42);
    cairo_line_to(cr, 50, 16);
    cairo_arc_negative(cr, 40, 16, 10, 0, -kPi);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, hex("#6B7A90"));
    cairo_set_line_width(cr, 8);
    cairo_stroke_preserve(cr);
    setColour(cr, kSteel);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

void swab(cairo_t* cr) {  // a cotton swab
    turned(cr, -45);
    roundedRectPath(cr, 46, 20, 8, 64, 4);
    shadeShape(cr, palette::kPink, 2);
    for (double y : {14.0, 86.0}) {
        ellipse(cr, 50, y, 13, 16);
        shadeShape(cr, palette::kWhite, 2.5);
    }
}

void bracesSet(cairo_t* cr) {  // a smile with braces on it
    cairo_new_path(cr);
    cairo_move_to(cr, 8, 34);
    cairo_curve_to(cr, 25, 92, 75, 92, 92, 34);
    cairo_close_path(cr);
    shadeShape(cr, palette::kGum);
    for (int i = 0; i < 5; ++i) {
        roundedRectPath(cr, 16 + i * 14, 38, 12, 22, 4);
        shadeShape(cr, palette::kEnamel, 2);
    }
    cairo_move_to(cr, 14, 49);
    cairo_line_to(cr, 86, 49);
    setColour(cr, hex("#6B7A90"));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (int i = 0; i < 5; ++i) {
        roundedRectPath(cr, 18 + i * 14, 44, 8, 10, 2);
        shadeShape(cr, kBlue, 1.5);
    }
}

void filler(cairo_t* cr) {  // a filling syringe with a bent tip
    turned(cr, -45);
    roundedRectPath(cr, 36, 36, 28, 48, 8);
    shadeShape(cr, palette::kWhite);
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
    handle(cr, 44, 36, 12, 60, hex("#C47A3A"));
    roundedRectPath(cr, 18, 12, 64, 28, 8);
    shadeShape(cr, kSteel);
    roundedRectPath(cr, 18, 12, 12, 28, 4);
    shadeShape(cr, palette::kCancel, 2.5);
}

void ointment(cairo_t* cr) {  // a squeezed tube with a cap
    turned(cr, -40);
    cairo_new_path(cr);
    cairo_move_to(cr, 30, 90);
    cairo_line_to(cr, 70, 90);
    cairo_line_to(cr, 62, 30);
    cairo_line_to(cr, 38, 30);
    cairo_close_path(cr);
    shadeShape(cr, palette::kWhite);
    roundedRectPath(cr, 36, 48, 28, 20, 4);
    setColour(cr, palette::kConfirm);
    cairo_fill(cr);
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
    cairo_stroke_preserve(cr);
    setColour(cr, kSteel);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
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
    circlePath(cr, 92, 43, 6);
    setColour(cr, hex("#FF4D6D"));
    cairo_fill(cr);
    circlePath(cr, 40, 42, 6);
    setColour(cr, palette::kGold);
    cairo_fill(cr);
}

void magnifier(cairo_t* cr) {
    cairo_save(cr);
    turned(cr, -40);
    handle(cr, 43, 58, 14, 38, palette::kCancel);
    cairo_restore(cr);
    circlePath(cr, 42, 40, 28);
    shadeShape(cr, palette::kGold);
    circlePath(cr, 42, 40, 20);
    setColour(cr, hex("#DDF3FF"));
    cairo_fill(cr);
    ellipse(cr, 35, 32, 7, 5);
    setColour(cr, palette::kWhite);
    cairo_fill(cr);
}

void tissueBox(cairo_t* cr) {
    roundedRectPath(cr, 12, 44, 76, 48, 10);
    shadeShape(cr, palette::kSkyDeep);
    drawStar(cr, 50, 70, 10, palette::kWhite);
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

struct Tool {
    const char* name;
    void (*draw)(cairo_t*);
};

const Tool kTools[] = {
    {"drill", drill},         {"handpiece", handpiece}, {"tweezers", tweezers},   {"hook", hook},
    {"swab", swab},           {"braces", bracesSet},    {"filler", filler},       {"magicBottle", magicBottle},
    {"hammer", hammer},       {"ointment", ointment},   {"probe", probe},         {"spray", spray},
    {"laser", laser},         {"magnifier", magnifier}, {"tissueBox", tissueBox}, {"tissue", tissue},
    {"suction", suction},
};

void tool(cairo_t* cr, const ArtArgs& a) {
    const std::string name = getString(a.params, "tool", "");
    for (const Tool& t : kTools) {
        if (name != t.name)
            continue;
        cairo_save(cr);
        cairo_scale(cr, a.width / 100.0, a.height / 100.0);
        t.draw(cr);
        cairo_restore(cr);
        return;
    }
    // An unknown tool shows as a question mark, so a typo is seen rather than blank.
    drawText(cr, "?", a.width / 2, a.height * 0.7, a.height * 0.6, palette::kTextDark, palette::kWhite);
}

}  // namespace

void registerPropArt(ArtTable& table) { table["tool"] = tool; }

}  // namespace contentgen
