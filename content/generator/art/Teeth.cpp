// The treatment scene's mouth: teeth with every defect kind, the mouth inside, gums and lips,
// ulcers, gum spots, saliva, water, germs, braces, tears and eyeballs, and the scene's
// furniture (lamp, switch, glow, arrows, the pointing hand, the prop bar, page buttons).
#include "content/generator/Json.h"
#include "content/generator/art/Draw.h"
#include "content/generator/art/Registry.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

namespace {


// ---- teeth

// The outline of a tooth standing in a box w x h whose biting edge is at the bottom (upper
// row); lower-row teeth are drawn flipped. `shape`: normal, sharp (canine) or fang.
void toothPath(cairo_t* cr, double w, double h, const std::string& shape) {
    const double m = 3, r = w * 0.32;
    cairo_new_path(cr);
    cairo_move_to(cr, m, m);
    cairo_line_to(cr, w - m, m);
    if (shape == "normal") {
        cairo_line_to(cr, w - m, h - m - r);
        cairo_curve_to(cr, w - m, h - m, w * 0.55, h - m, w * 0.5, h - m - 3);
        cairo_curve_to(cr, w * 0.45, h - m, m, h - m, m, h - m - r);
    } else {
        const double tipW = shape == "fang" ? 0.1 : 0.2;
        cairo_curve_to(cr, w - m, h * 0.55, w * (0.5 + tipW), h * 0.8, w * 0.5, h - m);
        cairo_curve_to(cr, w * (0.5 - tipW), h * 0.8, m, h * 0.55, m, m);
    }
    cairo_close_path(cr);
}

void tooth(cairo_t* cr, const ArtArgs& a) {
    const bool lower = getString(a.params, "row", "up") == "down";
    const std::string shape = getString(a.params, "shape", "normal");
    const std::string state = getString(a.params, "state", "normal");
    const double w = a.width, h = a.height;
    cairo_save(cr);
    if (lower) {  // the biting edge faces up
        cairo_translate(cr, 0, h);
        cairo_scale(cr, 1, -1);
    }
    if (state == "skew") {
        // Loose: the tooth leans inside its box, with motion marks beside it.
        cairo_translate(cr, w / 2, h / 2);
        cairo_rotate(cr, 0.38);
        cairo_scale(cr, 0.72, 0.84);
        cairo_translate(cr, -w / 2, -h / 2);
    }
    Colour fill = palette::kEnamel;
    const int style = getInt(a.params, "style", 0);
    if (state == "style") {
        // A replacement tooth: each style its own colour and a small sign, so the nine read apart.
        static const char* const kStyleColours[] = {"#FFFDF5", "#FFD23F", "#C9D6E6", "#BFF3E6", "#FFC2D8",
                                                     "#CDEBFF", "#E4D4FF", "#FFE0B0", "#D8F5B0"};
        fill = hex(kStyleColours[(std::max(style, 1) - 1) % 9]);
    }
    if (state == "yellow")
        fill = hex("#E6D7A3");  // dull, yellowed enamel: dirty, not golden
    else if (state == "stone")
        fill = hex("#9C8A6E");
    toothPath(cr, w, h, shape);
    if (state == "duan") {
        // Broken: a wedge is missing from the biting edge, with a jagged rim.
        cairo_save(cr);
        cairo_path_t* outline = cairo_copy_path(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_move_to(cr, w * 0.35, h + 1);
        cairo_line_to(cr, w * 0.5, h * 0.55);
        cairo_line_to(cr, w * 0.62, h * 0.7);
        cairo_line_to(cr, w * 0.78, h * 0.45);
        cairo_line_to(cr, w * 1.05, h * 0.62);
        cairo_line_to(cr, w * 1.05, h + 1);
        cairo_close_path(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr);
        cairo_append_path(cr, outline);
        cairo_path_destroy(outline);
        shadeShape(cr, fill);
        cairo_restore(cr);
        // The jagged rim of the break, dark so it reads at a glance.
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.35, h * 0.92);
        cairo_line_to(cr, w * 0.5, h * 0.55);
        cairo_line_to(cr, w * 0.62, h * 0.7);
        cairo_line_to(cr, w * 0.78, h * 0.45);
        cairo_line_to(cr, w * 0.97, h * 0.58);
        setColour(cr, hex("#6B5A3A"));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    } else {
        shadeShape(cr, fill);
    }
    if (state == "stone") {
        // Decayed: dark rot spots and a lump of tartar at the gum line.
        const double spots[][3] = {{0.35, 0.45, 0.12}, {0.65, 0.62, 0.1}, {0.45, 0.75, 0.07}};
        for (const auto& s : spots) {
            circlePath(cr, w * s[0], h * s[1], w * s[2]);
            setColour(cr, hex("#3E2F22"));
            cairo_fill(cr);
        }
        ellipsePath(cr, w * 0.5, h * 0.18, w * 0.42, h * 0.12);
        shadeShape(cr, hex("#7A6A50"), 2);
    }
    if (state == "style" && style > 1) {
        const double cx = w / 2, cy = h * 0.55, rr = std::min(w, h) * 0.2;
        switch (style % 4) {
        case 0: starPath(cr, cx, cy, rr, rr * 0.45, 5); break;
        case 1: circlePath(cr, cx, cy, rr * 0.8); break;
        case 2:
            cairo_new_path(cr);
            cairo_move_to(cr, cx, cy - rr);
            cairo_line_to(cr, cx + rr * 0.8, cy);
            cairo_line_to(cr, cx, cy + rr);
            cairo_line_to(cr, cx - rr * 0.8, cy);
            cairo_close_path(cr);
            break;
        default: starPath(cr, cx, cy, rr, rr * 0.6, 4); break;
        }
        shadeShape(cr, lighter(fill, 0.5), 2);
    }
    if (state == "yellow") {
        // Grime: blotches of brownish yellow of uneven size, thickest along the gum line, and a
        // few specks, so it reads as dirt at a glance (a crown would be even and shiny).
        const double blotches[][4] = {{0.3, 0.2, 0.2, 0.12},  {0.62, 0.16, 0.22, 0.1}, {0.72, 0.42, 0.13, 0.11},
                                      {0.34, 0.55, 0.16, 0.1}, {0.56, 0.78, 0.12, 0.08}};
        for (const auto& b : blotches) {
            ellipsePath(cr, w * b[0], h * b[1], w * b[2], h * b[3]);
            setColour(cr, withAlpha(hex("#A8772A"), 0.6));
            cairo_fill(cr);
        }
        const double specks[][2] = {{0.22, 0.4}, {0.5, 0.34}, {0.8, 0.62}, {0.28, 0.78}, {0.64, 0.6}};
        for (const auto& sp : specks) {
            circlePath(cr, w * sp[0], h * sp[1], w * 0.035);
            setColour(cr, withAlpha(hex("#6E4A1A"), 0.75));
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
    if (state == "skew") {
        // Wobble marks on both sides, so a loose tooth reads as moving, not only as tilted.
        for (int side : {-1, 1}) {
            for (int i = 0; i < 2; ++i) {
                cairo_new_path(cr);
                const double y = h * (0.32 + 0.22 * i);
                const double x = side < 0 ? w * 0.16 : w * 0.84;
                if (side < 0)
                    cairo_arc(cr, x, y, w * 0.17, kPi * 0.72, kPi * 1.28);
                else
                    cairo_arc(cr, x, y, w * 0.17, -kPi * 0.28, kPi * 0.28);
                // White on a dark edge, so the marks show on the dark mouth and on the gums.
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                setColour(cr, palette::kTextDark);
                cairo_set_line_width(cr, 5.2);
                cairo_stroke_preserve(cr);
                setColour(cr, palette::kWhite);
                cairo_set_line_width(cr, 2.6);
                cairo_stroke(cr);
            }
        }
    }
}

// The overlays: each defect kind has its own shape, not only its own colour.
void toothMark(cairo_t* cr, const ArtArgs& a) {
    const std::string kind = getString(a.params, "kind", "hole");
    const double w = a.width, h = a.height, cx = w / 2, cy = h / 2;
    if (kind == "hole") {
        // Cavity: a dark brown hole with a crisp edge and a lighter rim.
        ellipsePath(cr, cx, cy, w * 0.44, h * 0.42);
        setColour(cr, hex("#8B5E34"));
        cairo_fill(cr);
        ellipsePath(cr, cx, cy + h * 0.04, w * 0.34, h * 0.32);
        setColour(cr, hex("#2A1608"));
        cairo_fill(cr);
        ellipsePath(cr, cx - w * 0.1, cy - h * 0.1, w * 0.1, h * 0.07);
        setColour(cr, withAlpha(palette::kWhite, 0.4));
        cairo_fill(cr);
    } else if (kind == "crack") {
        // Cracks: dark zigzag lines from the edge.
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.45, 2);
        cairo_line_to(cr, w * 0.6, h * 0.25);
        cairo_line_to(cr, w * 0.38, h * 0.45);
        cairo_line_to(cr, w * 0.62, h * 0.68);
        cairo_line_to(cr, w * 0.45, h - 2);
        cairo_move_to(cr, w * 0.38, h * 0.45);
        cairo_line_to(cr, w * 0.15, h * 0.58);
        cairo_move_to(cr, w * 0.62, h * 0.68);
        cairo_line_to(cr, w * 0.85, h * 0.78);
        setColour(cr, palette::kWhite);
        cairo_set_line_width(cr, 4.5);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        setColour(cr, hex("#3A2A1A"));
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
    } else if (kind == "stain") {
        // Stains: irregular yellow-brown patches.
        const double patches[][4] = {{0.3, 0.3, 0.22, 0.16}, {0.65, 0.5, 0.25, 0.18}, {0.35, 0.72, 0.2, 0.14}};
        for (const auto& p : patches) {
            ellipsePath(cr, w * p[0], h * p[1], w * p[2], h * p[3]);
            setColour(cr, withAlpha(hex("#A86B1F"), 0.85));
            cairo_fill_preserve(cr);
            setColour(cr, hex("#7A4A12"));
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
    } else if (kind == "ice") {
        // Ice: a pale blue translucent crust with facets and a glint.
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.05, h * 0.35);
        cairo_line_to(cr, w * 0.3, h * 0.05);
        cairo_line_to(cr, w * 0.7, h * 0.1);
        cairo_line_to(cr, w * 0.95, h * 0.4);
        cairo_line_to(cr, w * 0.85, h * 0.9);
        cairo_line_to(cr, w * 0.2, h * 0.95);
        cairo_close_path(cr);
        setColour(cr, withAlpha(hex("#BDEBFF"), 0.78));
        cairo_fill_preserve(cr);
        setColour(cr, hex("#4FA8D8"));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        cairo_move_to(cr, w * 0.3, h * 0.05);
        cairo_line_to(cr, w * 0.5, h * 0.5);
        cairo_line_to(cr, w * 0.95, h * 0.4);
        cairo_move_to(cr, w * 0.5, h * 0.5);
        cairo_line_to(cr, w * 0.2, h * 0.95);
        setColour(cr, withAlpha(palette::kWhite, 0.8));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        drawSparkle(cr, w * 0.7, h * 0.3, w * 0.12, palette::kWhite);
    } else if (kind == "leaf") {
        // A green leaf of salad stuck on the tooth.
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.05, cy);
        cairo_curve_to(cr, w * 0.3, -h * 0.1, w * 0.8, h * 0.05, w * 0.95, cy);
        cairo_curve_to(cr, w * 0.8, h * 0.95, w * 0.3, h * 1.1, w * 0.05, cy);
        cairo_close_path(cr);
        shadeShape(cr, hex("#5CC94A"), 2.5);
        cairo_move_to(cr, w * 0.08, cy);
        cairo_line_to(cr, w * 0.9, cy);
        setColour(cr, hex("#2F7D24"));
        cairo_set_line_width(cr, 1.8);
        cairo_stroke(cr);
    } else if (kind == "gou") {
        // A fish bone caught between the teeth.
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.1, cy);
        cairo_line_to(cr, w * 0.9, cy);
        for (int i = 0; i < 4; ++i) {
            const double x = w * (0.25 + i * 0.17);
            cairo_move_to(cr, x, cy);
            cairo_line_to(cr, x - w * 0.08, cy - h * 0.38);
            cairo_move_to(cr, x, cy);
            cairo_line_to(cr, x - w * 0.08, cy + h * 0.38);
        }
        setColour(cr, hex("#6B6B7A"));
        cairo_set_line_width(cr, 5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke_preserve(cr);
        setColour(cr, palette::kWhite);
        cairo_set_line_width(cr, 2.6);
        cairo_stroke(cr);
        ellipsePath(cr, w * 0.88, cy, w * 0.1, h * 0.22);
        shadeShape(cr, palette::kWhite, 2);
    } else {
        // "mian": plaque, a pale green fuzzy blob.
        for (int i = 0; i < 9; ++i) {
            const double t = i * 2 * kPi / 9;
            circlePath(cr, cx + std::cos(t) * w * 0.28, cy + std::sin(t) * h * 0.26, w * 0.17);
        }
        circlePath(cr, cx, cy, w * 0.3);
        setColour(cr, hex("#B8E07A"));
        cairo_fill(cr);
        for (int i = 0; i < 7; ++i) {
            const double t = i * 2 * kPi / 7 + 0.3;
            circlePath(cr, cx + std::cos(t) * w * 0.18, cy + std::sin(t) * h * 0.15, w * 0.05);
            setColour(cr, hex("#7FA83E"));
            cairo_fill(cr);
        }
    }
}

// ---- the mouth

// The inside of the open mouth: dark, with the throat at the back and the tongue in front.
void mouthInside(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height;
    ellipsePath(cr, w / 2, h / 2, w / 2 - 2, h / 2 - 2);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_pattern_t* depth = cairo_pattern_create_radial(w / 2, h * 0.45, h * 0.1, w / 2, h / 2, w / 2);
    const Colour back = darker(palette::kMouth, 0.35);
    cairo_pattern_add_color_stop_rgb(depth, 0, back.r, back.g, back.b);
    cairo_pattern_add_color_stop_rgb(depth, 1, palette::kMouth.r, palette::kMouth.g, palette::kMouth.b);
    cairo_set_source(cr, depth);
    cairo_fill(cr);
    cairo_pattern_destroy(depth);
    ellipsePath(cr, w / 2, h * 0.84, w * 0.3, h * 0.24);
    shadeShape(cr, hex("#E86A86"), 3);
    cairo_move_to(cr, w / 2, h * 0.66);
    cairo_line_to(cr, w / 2, h * 0.85);
    setColour(cr, hex("#C24A66"));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The mouth's silhouette, white: the scene tints it black to darken the mouth.
void mouthShape(cairo_t* cr, const ArtArgs& a) {
    ellipsePath(cr, a.width / 2, a.height / 2, a.width / 2 + 2, a.height / 2 + 2);
    setColour(cr, palette::kWhite);
    cairo_fill(cr);
}

// Lips around the opening and the gum bands of both rows; the middle is left open so the
// teeth and the mouth inside show through.
void gums(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height, m = 18;
    const double iw = w - 2 * m, ih = h - 2 * m;
    const Colour lips = hex(getString(a.params, "lips", "#E2566F").c_str());
    ellipsePath(cr, w / 2, h / 2, iw / 2, ih / 2);
    cairo_save(cr);
    cairo_clip(cr);
    const double band = ih * getNumber(a.params, "band", 0.16);  // the gum bands, a share of the height
    for (int row : {0, 1}) {
        cairo_new_path(cr);
        const double edge = row == 0 ? m + band : h - m - band;
        const double out = row == 0 ? 0 : h;
        cairo_move_to(cr, 0, out);
        cairo_line_to(cr, 0, edge);
        const int bumps = row == 0 ? 9 : 10;
        const double step = w / bumps;
        for (int i = 0; i < bumps; ++i) {
            const double x = i * step;
            const double dip = row == 0 ? band * 0.35 : -band * 0.35;
            cairo_curve_to(cr, x + step * 0.25, edge + dip, x + step * 0.75, edge + dip, x + step, edge);
        }
        cairo_line_to(cr, w, out);
        cairo_close_path(cr);
        shadeShape(cr, palette::kGum, 2);
    }
    cairo_restore(cr);
    // The lips: a thick ring with a highlight on the lower lip.
    ellipsePath(cr, w / 2, h / 2, w / 2 - 3, h / 2 - 3);
    ellipsePath(cr, w / 2, h / 2, iw / 2, ih / 2);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setColour(cr, lips);
    cairo_fill_preserve(cr);
    setColour(cr, darker(lips, 0.35));
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    ellipsePath(cr, w * 0.5, h - m * 0.55, w * 0.16, m * 0.22);
    setColour(cr, withAlpha(palette::kWhite, 0.45));
    cairo_fill(cr);
}

// Ulcer: a white spot in a red ring.
void ulcer(cairo_t* cr, const ArtArgs& a) {
    const double cx = a.width / 2, cy = a.height / 2, r = std::min(a.width, a.height) / 2 - 2;
    circlePath(cr, cx, cy, r);
    setColour(cr, hex("#E0303A"));
    cairo_fill(cr);
    circlePath(cr, cx, cy, r * 0.6);
    setColour(cr, hex("#FFF6D8"));
    cairo_fill_preserve(cr);
    setColour(cr, hex("#B8202A"));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// A sore gum spot: a swollen dark red bump with a hot centre.
void gumSpot(cairo_t* cr, const ArtArgs& a) {
    const double cx = a.width / 2, cy = a.height / 2;
    ellipsePath(cr, cx, cy, a.width / 2 - 3, a.height / 2 - 3);
    shadeShape(cr, hex("#C8102E"), 2.5);
    ellipsePath(cr, cx, cy, a.width * 0.18, a.height * 0.18);
    setColour(cr, hex("#FFD23F"));
    cairo_fill(cr);
}

// Saliva: clear bubbly drops.
void saliva(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height;
    const double drops[][3] = {{0.3, 0.55, 0.26}, {0.62, 0.45, 0.22}, {0.8, 0.7, 0.14}, {0.15, 0.75, 0.12}, {0.5, 0.8, 0.15}};
    for (const auto& d : drops) {
        ellipsePath(cr, w * d[0], h * d[1], w * d[2], h * d[2] * 1.4);
        setColour(cr, withAlpha(hex("#E8F8FF"), 0.75));
        cairo_fill_preserve(cr);
        setColour(cr, hex("#7FB8D8"));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        circlePath(cr, w * (d[0] - d[2] * 0.3), h * (d[1] - d[2] * 0.5), w * d[2] * 0.2);
        setColour(cr, palette::kWhite);
        cairo_fill(cr);
    }
}

// Water standing in the mouth: a blue pool with a wavy top.
void water(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height;
    cairo_new_path(cr);
    cairo_move_to(cr, 4, h * 0.35);
    for (int i = 0; i < 6; ++i) {
        const double x = 4 + i * (w - 8) / 6;
        cairo_curve_to(cr, x + (w - 8) / 24, h * 0.15, x + (w - 8) / 8, h * 0.15, x + (w - 8) / 6, h * 0.35);
    }
    cairo_curve_to(cr, w, h * 0.9, w * 0.7, h - 3, w / 2, h - 3);
    cairo_curve_to(cr, w * 0.3, h - 3, 0, h * 0.9, 4, h * 0.35);
    cairo_close_path(cr);
    setColour(cr, withAlpha(hex("#5AB4FF"), 0.7));
    cairo_fill_preserve(cr);
    setColour(cr, hex("#2E7FCF"));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (int i = 0; i < 3; ++i) {
        ellipsePath(cr, w * (0.25 + i * 0.25), h * 0.55, w * 0.06, h * 0.06);
        setColour(cr, withAlpha(palette::kWhite, 0.7));
        cairo_fill(cr);
    }
}

// A germ: a small purple or green creature with eyes and little spikes.
void germ(cairo_t* cr, const ArtArgs& a) {
    const double cx = a.width / 2, cy = a.height / 2, r = std::min(a.width, a.height) * 0.33;
    const Colour body = hex(getString(a.params, "colour", "#9B6BD6").c_str());
    for (int i = 0; i < 8; ++i) {
        const double t = i * kPi / 4;
        cairo_move_to(cr, cx + std::cos(t) * r * 0.8, cy + std::sin(t) * r * 0.8);
        cairo_line_to(cr, cx + std::cos(t) * r * 1.4, cy + std::sin(t) * r * 1.4);
    }
    setColour(cr, darker(body, 0.35));
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    circlePath(cr, cx, cy, r);
    shadeShape(cr, body, 2.5);
    for (int side : {-1, 1}) {
        circlePath(cr, cx + side * r * 0.38, cy - r * 0.15, r * 0.28);
        setColour(cr, palette::kWhite);
        cairo_fill(cr);
        circlePath(cr, cx + side * r * 0.38, cy - r * 0.1, r * 0.13);
        setColour(cr, palette::kTextDark);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy + r * 0.25, r * 0.3, 0.15 * kPi, 0.85 * kPi);
    setColour(cr, palette::kTextDark);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// Braces for one row: a wire with a bracket on every tooth, in the style's colour.
void braces(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height;
    const Colour band = hex(getString(a.params, "colour", "#5AB4FF").c_str());
    const int teeth = getInt(a.params, "teeth", 9);
    // The row bows: `arc` is how much higher its middle sits than its ends (the upper row's
    // curve; the lower row shows the same picture flipped).
    const double arc = getNumber(a.params, "arc", 0), bracketH = h - arc - 4;
    auto wireY = [&](double x) {
        const double u = (x - w / 2) / (w / 2 - 6);
        return 2 + bracketH / 2 + arc * u * u;
    };
    cairo_new_path(cr);
    for (int i = 0; i <= 24; ++i) {
        const double x = 6 + (w - 12) * i / 24.0;
        if (i == 0)
            cairo_move_to(cr, x, wireY(x));
        else
            cairo_line_to(cr, x, wireY(x));
    }
    setColour(cr, hex("#8C96A8"));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    const double step = (w - 12) / teeth;
    for (int i = 0; i < teeth; ++i) {
        const double x = 6 + i * step + step * 0.25, y = wireY(x + step * 0.25);
        roundedRectPath(cr, x, y - bracketH * 0.3, step * 0.5, bracketH * 0.6, 3);
        shadeShape(cr, band, 2);
    }
}

void tear(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height;
    const double stretch = getInt(a.params, "frame", 1) == 2 ? 1.0 : 0.8;
    cairo_new_path(cr);
    cairo_move_to(cr, w / 2, 3);
    cairo_curve_to(cr, w * 0.9, h * 0.5 * stretch, w * 0.95, h * stretch - 3, w / 2, h * stretch - 3);
    cairo_curve_to(cr, w * 0.05, h * stretch - 3, w * 0.1, h * 0.5 * stretch, w / 2, 3);
    cairo_close_path(cr);
    shadeShape(cr, hex("#7CCBFF"), 2.5);
}

// The moving part of an eye: a dark iris with highlight dots.
void eyeball(cairo_t* cr, const ArtArgs& a) {
    const double cx = a.width / 2, cy = a.height / 2;
    ellipsePath(cr, cx, cy, a.width / 2 - 1, a.height / 2 - 1);
    setColour(cr, hex("#2B2450"));
    cairo_fill(cr);
    ellipsePath(cr, cx, cy + a.height * 0.05, a.width * 0.28, a.height * 0.3);
    setColour(cr, hex("#4A3C8A"));
    cairo_fill(cr);
    circlePath(cr, cx + a.width * 0.16, cy - a.height * 0.18, a.width * 0.16);
    setColour(cr, palette::kWhite);
    cairo_fill(cr);
    circlePath(cr, cx - a.width * 0.14, cy + a.height * 0.2, a.width * 0.07);
    cairo_fill(cr);
}

// ---- the scene's furniture

// The examination lamp on its arm: the arm comes in from the left edge.
void lamp(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height;
    roundedRectPath(cr, 0, h * 0.2, w * 0.5, h * 0.14, h * 0.07);
    shadeShape(cr, hex("#C9D6E6"));
    circlePath(cr, w * 0.5, h * 0.27, h * 0.1);
    shadeShape(cr, hex("#8C96A8"));
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.46, h * 0.38);
    cairo_line_to(cr, w * 0.98, h * 0.38);
    cairo_line_to(cr, w * 0.9, h * 0.85);
    cairo_line_to(cr, w * 0.54, h * 0.85);
    cairo_close_path(cr);
    shadeShape(cr, palette::kWhite);
    ellipsePath(cr, w * 0.72, h * 0.85, w * 0.2, h * 0.1);
    shadeShape(cr, hex("#FFE680"), 2.5);
    for (int i = 0; i < 3; ++i) {
        circlePath(cr, w * (0.62 + i * 0.1), h * 0.86, h * 0.04);
        setColour(cr, palette::kWhite);
        cairo_fill(cr);
    }
}

// The lamp's switch: a round yellow button with a light bulb.
void lampSwitch(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height, cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 6;
    circlePath(cr, cx, cy, r);
    dropShadow(cr, 5);
    shadeShape(cr, palette::kAction);
    circlePath(cr, cx, cy - r * 0.12, r * 0.42);
    shadeShape(cr, hex("#FFF6B0"), 2.5);
    roundedRectPath(cr, cx - r * 0.2, cy + r * 0.25, r * 0.4, r * 0.3, 4);
    shadeShape(cr, hex("#8C96A8"), 2.5);
    for (int i = 0; i < 5; ++i) {
        const double t = -kPi * 0.9 + i * kPi * 0.2;
        cairo_move_to(cr, cx + std::cos(t) * r * 0.58, cy - r * 0.12 + std::sin(t) * r * 0.58);
        cairo_line_to(cr, cx + std::cos(t) * r * 0.78, cy - r * 0.12 + std::sin(t) * r * 0.78);
    }
    setColour(cr, palette::kWhite);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// The lamp's warm light on the mouth: soft, so the teeth stay readable.
void lampGlow(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height;
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, w / 2, h / 2);
    cairo_pattern_t* glow = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.97, 0.75, 0.35);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.97, 0.75, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    cairo_restore(cr);
}

// A target arrow pointing down.
void arrow(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height;
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.32, 3);
    cairo_line_to(cr, w * 0.68, 3);
    cairo_line_to(cr, w * 0.68, h * 0.5);
    cairo_line_to(cr, w - 3, h * 0.5);
    cairo_line_to(cr, w / 2, h - 3);
    cairo_line_to(cr, 3, h * 0.5);
    cairo_line_to(cr, w * 0.32, h * 0.5);
    cairo_close_path(cr);
    shadeShape(cr, palette::kAction, 3);
}

// The pointing hand; its fingertip is at the top left, where the scene anchors it.
void hand(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height;
    cairo_save(cr);
    cairo_translate(cr, w * 0.1, h * 0.25);
    cairo_rotate(cr, -0.6);
    roundedRectPath(cr, -w * 0.1, -h * 0.05, w * 0.2, h * 0.5, w * 0.1);
    shadeShape(cr, palette::kWhite);
    roundedRectPath(cr, -w * 0.22, h * 0.3, w * 0.62, h * 0.5, w * 0.2);
    shadeShape(cr, palette::kWhite);
    roundedRectPath(cr, -w * 0.18, h * 0.7, w * 0.52, h * 0.25, w * 0.06);
    shadeShape(cr, palette::kAction);
    cairo_restore(cr);
}

// The shelf the props rest on.
void propShelf(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height;
    drawPanel(cr, 6, 8, w - 12, h - 20, 28, hex("#FFF8E8"), palette::kPanelBorder, 6);
    roundedRectPath(cr, 24, h * 0.62, w - 48, h * 0.14, 10);
    setColour(cr, withAlpha(palette::kMintDeep, 0.5));
    cairo_fill(cr);
}

// A page button: a round-ended arrow pointing left or right.
void pageArrow(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height;
    const bool right = getString(a.params, "direction", "right") == "right";
    roundedRectPath(cr, 4, 6, w - 8, h - 12, (w - 8) / 2);
    dropShadow(cr, 4);
    shadeShape(cr, palette::kPink);
    cairo_new_path(cr);
    const double tip = right ? w * 0.72 : w * 0.28, back = right ? w * 0.34 : w * 0.66;
    cairo_move_to(cr, back, h * 0.3);
    cairo_line_to(cr, tip, h * 0.5);
    cairo_line_to(cr, back, h * 0.7);
    cairo_close_path(cr);
    setColour(cr, palette::kWhite);
    cairo_fill_preserve(cr);
    setColour(cr, darker(palette::kPink, 0.4));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

}  // namespace

void registerTeethArt(ArtTable& table) {
    table["tooth"] = tooth;
    table["toothMark"] = toothMark;
    table["mouthInside"] = mouthInside;
    table["mouthShape"] = mouthShape;
    table["gums"] = gums;
    table["ulcer"] = ulcer;
    table["gumSpot"] = gumSpot;
    table["saliva"] = saliva;
    table["water"] = water;
    table["germ"] = germ;
    table["braces"] = braces;
    table["tear"] = tear;
    table["eyeball"] = eyeball;
    table["lamp"] = lamp;
    table["lampSwitch"] = lampSwitch;
    table["lampGlow"] = lampGlow;
    table["arrow"] = arrow;
    table["hand"] = hand;
    table["propShelf"] = propShelf;
    table["pageArrow"] = pageArrow;
}

}  // namespace contentgen
