// The treatment's close-ups: the germ hunt's five germs and their splats, the gum close-up with
// its inflamed areas, the microscope's magnified mouth with the iced tooth, the germ patch and
// the ulcers, and the air blower of its small tool bar.
#include "content/generator/Json.h"
#include "content/generator/art/Draw.h"
#include "content/generator/art/Registry.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

namespace {

// Draws two eyes at cx - r and cx + r, each white 0.85 r in radius, so a gap of 0.3 r stays
// between them. `look` runs from -1 (left) to 1 (right) and shifts both pupils by up to 0.3 r. At
// full shift the pupil's far edge is about 0.32 r + 0.42 r = 0.74 r from the eye's centre, still
// inside the white; a larger `look` would push it over the outline.
void eyes(cairo_t* cr, double cx, double cy, double r, double look) {
    for (int side : {-1, 1}) {
        circlePath(cr, cx + side * r, cy, r * 0.85);
        setColour(cr, palette::kWhite);
        cairo_fill_preserve(cr);
        setColour(cr, palette::kTextDark);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        circlePath(cr, cx + side * r + look * r * 0.3, cy + r * 0.1, r * 0.42);
        setColour(cr, palette::kTextDark);
        cairo_fill(cr);
        // The glint takes the pupil's own offset, so it travels with the pupil and stays inside
        // it.
        circlePath(cr, cx + side * r + look * r * 0.3 - r * 0.15, cy - r * 0.1, r * 0.14);
        setColour(cr, palette::kWhite);
        cairo_fill(cr);
    }
}

void grin(cairo_t* cr, double cx, double cy, double r, bool fangs) {
    cairo_new_path(cr);
    // Angles grow clockwise on screen because y points down, so 0.1 pi to 0.9 pi is the lower part
    // of the circle. Closing the path joins the ends with a straight upper lip about 0.31 r below
    // cy.
    cairo_arc(cr, cx, cy, r, 0.1 * kPi, 0.9 * kPi);
    cairo_close_path(cr);
    setColour(cr, hex("#5A1030"));
    cairo_fill(cr);
    if (fangs)
        for (int side : {-1, 1}) {
            // Each fang is a triangle with its tip at 0.45 r, below the lip line, so it hangs into
            // the dark mouth.
            cairo_move_to(cr, cx + side * r * 0.55, cy + r * 0.05);
            cairo_line_to(cr, cx + side * r * 0.3, cy + r * 0.05);
            cairo_line_to(cr, cx + side * r * 0.42, cy + r * 0.45);
            cairo_close_path(cr);
            setColour(cr, palette::kWhite);
            cairo_fill(cr);
        }
}

// Five kinds of germ, each its own shape (spiky ball, rod with hairs, star, worm, horned drop)
// and colour; the frames 1 to 4 breathe and wave their limbs.
void microbe(cairo_t* cr, const ArtArgs& a) {
    // The clamp keeps kColours[kind - 1] inside its five entries whatever the source says. A
    // missing or too small number becomes kind 1, a too large one kind 5.
    const int kind = std::clamp(getInt(a.params, "kind", 1), 1, 5);
    const int frame = std::clamp(getInt(a.params, "frame", 1), 1, 4);
    // The four frames are quarter turns: 0, pi/2, pi and 3 pi/2. Everything driven by sin(phase)
    // therefore loops without a jump from frame 4 back to frame 1.
    const double phase = (frame - 1) * kPi / 2;
    const double w = a.width, h = a.height, cx = w / 2, cy = h / 2;
    // Gives 1, 1.06, 1 and 0.94 over the four frames. The spiky ball multiplies its width and
    // divides its height by it, so its area stays the same while it breathes.
    const double squash = 1 + 0.06 * std::sin(phase);
    static const char* const kColours[] = {"#9B6BD6", "#5CC45A", "#FF9A3C", "#4FA3E8", "#E85AA8"};
    const Colour body = hex(kColours[kind - 1]);
    // The body is kept to 0.3 of the shorter side to leave room for limbs: a spike reaching 1.45 r
    // ends at about 0.435 of that side, short of the edge at 0.5.
    const double r = std::min(w, h) * 0.3;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    switch (kind) {
    case 1: {  // a spiky ball
        for (int i = 0; i < 10; ++i) {
            // Spikes stand 36 degrees apart and each frame turns them by 18, half a gap. Frame 3
            // has turned by a whole gap and looks like frame 1, so the ring seems to flick to and
            // fro.
            const double t = i * kPi / 5 + phase * 0.2;
            // The roots start at 0.9 r, inside the body even when it is squashed to 0.94 r. The
            // body is painted afterwards and covers them.
            cairo_move_to(cr, cx + std::cos(t) * r * 0.9, cy + std::sin(t) * r * 0.9);
            cairo_line_to(cr, cx + std::cos(t) * r * 1.45, cy + std::sin(t) * r * 1.45);
        }
        setColour(cr, darker(body, 0.35));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        ellipsePath(cr, cx, cy, r * squash, r / squash);
        shadeShape(cr, body, 3);
        break;
    }
    case 2: {  // a rod with waving hairs
        for (int i = 0; i < 7; ++i) {
            const double x = cx - r * 1.2 + i * r * 0.4;
            // Adding i to the phase puts each hair out of step with its neighbour, so a wave runs
            // along the rod. The swing is 5 units whatever the picture's size.
            const double wave = std::sin(phase + i) * 5;
            cairo_move_to(cr, x, cy + r * 0.55);
            cairo_curve_to(cr, x + wave, cy + r * 0.9, x - wave, cy + r * 1.1, x + wave, cy + r * 1.4);
        }
        setColour(cr, darker(body, 0.35));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        // A corner radius of half the height gives the rod round ends. Its lower edge at 0.65 r
        // covers the hair roots at 0.55 r.
        roundedRectPath(cr, cx - r * 1.45 * squash, cy - r * 0.65, r * 2.9 * squash, r * 1.3, r * 0.65);
        shadeShape(cr, body, 3);
        break;
    }
    case 3: {  // a wobbly star
        // The star turns by 9 degrees a frame, up to 27 in frame 4, and swings back when the loop
        // restarts.
        starPath(cr, cx, cy, r * 1.35 * squash, r * 0.8, 5, phase * 0.1);
        shadeShape(cr, body, 3);
        break;
    }
    case 4: {  // a worm, its body a chain of rings
        // Ring 4, the larger one at the right, is the head. It is painted first and each later
        // ring overlaps the one before; the face is added after the switch, so no ring can hide
        // it.
        for (int i = 4; i >= 0; --i) {
            const double x = cx - r * 1.2 + i * r * 0.6;
            const double y = cy + std::sin(phase + i * 1.1) * r * 0.25;
            circlePath(cr, x, y, r * (i == 4 ? 0.72 : 0.5));
            shadeShape(cr, i % 2 ? lighter(body, 0.15) : body, 2.5);
        }
        break;
    }
    default: {  // a drop with two horns
        for (int side : {-1, 1}) {
            // Both base corners of a horn lie inside the drop painted next, which makes the horns
            // seem to grow out of it. Only the tip sways, between 0.8 r and 1.0 r from the middle.
            cairo_move_to(cr, cx + side * r * 0.5, cy - r * 0.6);
            cairo_line_to(cr, cx + side * r * (0.9 + 0.1 * std::sin(phase)), cy - r * 1.45);
            cairo_line_to(cr, cx + side * r * 0.15, cy - r * 0.85);
            cairo_close_path(cr);
            shadeShape(cr, hex("#FFD23F"), 2);
        }
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy - r * 1.0);
        cairo_curve_to(cr, cx + r * 1.5 * squash, cy - r * 0.2, cx + r * 1.2 * squash, cy + r * 1.2, cx, cy + r * 1.1);
        cairo_curve_to(cr, cx - r * 1.2 * squash, cy + r * 1.2, cx - r * 1.5 * squash, cy - r * 0.2, cx, cy - r * 1.0);
        cairo_close_path(cr);
        shadeShape(cr, body, 3);
        break;
    }
    }
    // The face sits in the middle except on the worm, where it must follow the head. These
    // formulas repeat the ring position for i = 4, so a change to the worm's spacing or wave has
    // to be made here as well.
    const double headX = kind == 4 ? cx + r * 1.2 : cx;
    const double headY = kind == 4 ? cy + std::sin(phase + 4 * 1.1) * r * 0.25 : cy;
    const double eye = kind == 4 ? r * 0.24 : r * 0.3;
    // sin(phase) makes the eyes look ahead, right, ahead, left over the four frames.
    eyes(cr, headX, headY - eye * 0.6, eye, std::sin(phase));
    grin(cr, headX, headY + eye * 0.9, eye * (kind == 4 ? 0.9 : 1.2), kind == 1 || kind == 5);
}

// What a tapped germ leaves: a flat blob in its colour with flung drops.
void splat(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height, cx = w / 2, cy = h / 2, r = std::min(w, h) * 0.28;
    // hex() reads the text at once and returns plain numbers, so nothing points into the string
    // after this line.
    const Colour colour = hex(getString(a.params, "colour", "#9B6BD6").c_str());
    cairo_new_path(cr);
    const int lobes = 9;
    for (int i = 0; i <= lobes * 2; ++i) {
        const double t = i * kPi / lobes;
        // Odd points are the dents at 0.75 r. Even points are the lobe tips, and only they vary,
        // between 1.05 r and 1.25 r. The variation comes from the index rather than a random
        // number, so the same size always gives the same blob.
        const double rr = r * (i % 2 ? 0.75 : 1.15 + 0.1 * std::sin(i * 2.3));
        const double x = cx + std::cos(t) * rr, y = cy + std::sin(t) * rr;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    shadeShape(cr, colour, 2.5);
    for (int i = 0; i < 6; ++i) {
        const double t = i * kPi / 3 + 0.4;
        // Drop radii cycle through 0.12, 0.17 and 0.22 r. The farthest edge is 1.55 r + 0.22 r =
        // 1.77 r, and with r at 0.28 of the shorter side that is 0.496 of it, just inside the
        // picture.
        circlePath(cr, cx + std::cos(t) * r * 1.55, cy + std::sin(t) * r * 1.55, r * (0.12 + 0.05 * (i % 3)));
        setColour(cr, colour);
        cairo_fill(cr);
    }
    drawText(cr, "x x", cx, cy + r * 0.15, r * 0.6, palette::kWhite, darker(colour, 0.5), 2);
}

// The inside of the mouth seen close: dark red with a tongue at the bottom, a gum band with
// big teeth along the top. `teeth` says how many.
void drawCloseMouth(cairo_t* cr, double w, double h, int teeth, bool tongue) {
    cairo_pattern_t* inside = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(inside, 0, 0.55, 0.15, 0.25);
    cairo_pattern_add_color_stop_rgb(inside, 1, 0.40, 0.10, 0.18);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, inside);
    cairo_fill(cr);
    // The context holds its own reference to the pattern while it is the source, so this only
    // gives up ours; leaving it out would leak a pattern per picture.
    cairo_pattern_destroy(inside);
    if (tongue) {
        // The centre lies just below the bottom edge, so only the upper part of the ellipse shows,
        // from 0.72 h down.
        ellipsePath(cr, w / 2, h * 1.02, w * 0.55, h * 0.3);
        shadeShape(cr, hex("#F07A8C"), 0);
        cairo_move_to(cr, w / 2, h * 0.8);
        cairo_line_to(cr, w / 2, h);
        setColour(cr, hex("#D05A6C"));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
    // the gum band
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, w, 0);
    cairo_line_to(cr, w, h * 0.2);
    cairo_curve_to(cr, w * 0.7, h * 0.27, w * 0.3, h * 0.27, 0, h * 0.2);
    cairo_close_path(cr);
    setColour(cr, palette::kGum);
    cairo_fill(cr);
    // The tooth width follows from the count, so the row always spans the full width. Four units
    // are left free on both sides of a tooth, which makes gaps of 8.
    const double toothW = w / teeth;
    for (int i = 0; i < teeth; ++i) {
        // Teeth rise by 0.01 h for each step away from the middle, following the curve of the gum.
        // With five teeth the tops are at 0.14, 0.15, 0.16, 0.15 and 0.14 h.
        const double x = i * toothW + 4, top = h * 0.16 + std::abs(i - (teeth - 1) / 2.0) * -h * 0.01;
        roundedRectPath(cr, x, top, toothW - 8, h * 0.2, toothW * 0.3);
        shadeShape(cr, palette::kEnamel, 3);
    }
}

void gumCloseUp(cairo_t* cr, const ArtArgs& a) {
    // The clip rounds the corners of everything drawCloseMouth paints. It must be undone before
    // the frame is stroked, or the frame would be cut by it too.
    cairo_save(cr);
    roundedRectPath(cr, 0, 0, a.width, a.height, 28);
    cairo_clip(cr);
    drawCloseMouth(cr, a.width, a.height, 4, true);
    cairo_restore(cr);
    // The inset of 2 is half the line width of 4, so the frame's outer edge falls exactly on the
    // picture's edge.
    roundedRectPath(cr, 2, 2, a.width - 4, a.height - 4, 28);
    setColour(cr, darker(palette::kGum, 0.45));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

// A swollen, hot patch of gum: dark red with a glowing core and little heat marks.
void inflamed(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height, cx = w / 2, cy = h / 2;
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, std::min(w, h) / 2);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.35, 0.2, 0.95);
    cairo_pattern_add_color_stop_rgba(glow, 0.6, 0.8, 0.05, 0.15, 0.85);
    // The last two stops share one colour and only the alpha drops, so the patch fades into the
    // gum without a visible rim. Beyond the gradient's radius cairo goes on with this clear stop,
    // so a wide patch still glows as a circle.
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.8, 0.05, 0.15, 0);
    ellipsePath(cr, cx, cy, w / 2, h / 2);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    for (int i = 0; i < 3; ++i) {
        const double x = cx + (i - 1) * w * 0.2;
        cairo_move_to(cr, x, cy - h * 0.05);
        cairo_curve_to(cr, x - 5, cy - h * 0.15, x + 5, cy - h * 0.22, x, cy - h * 0.32);
    }
    setColour(cr, hex("#FFD23F"));
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// The microscope's view: the mouth magnified, with teeth above and below and the tongue.
void magnifiedMouth(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height;
    // The shared tongue is switched off because this view paints its own, smaller one between the
    // two rows.
    drawCloseMouth(cr, w, h, 5, false);
    // lower gum and teeth
    cairo_new_path(cr);
    // Mirrors the upper band: 0.8 h and 0.73 h are 0.2 h and 0.27 h counted from the bottom.
    cairo_move_to(cr, 0, h);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, w, h * 0.8);
    cairo_curve_to(cr, w * 0.7, h * 0.73, w * 0.3, h * 0.73, 0, h * 0.8);
    cairo_close_path(cr);
    setColour(cr, palette::kGum);
    cairo_fill(cr);
    // Five here has to match the count given to drawCloseMouth, or the lower teeth no longer line
    // up with the upper ones.
    const double toothW = w / 5;
    for (int i = 0; i < 5; ++i) {
        roundedRectPath(cr, i * toothW + 4, h * 0.64, toothW - 8, h * 0.2, toothW * 0.3);
        shadeShape(cr, palette::kEnamel, 3);
    }
    // Spans 0.46 h to 0.64 h, so it ends where the lower teeth begin and stays clear of the upper
    // ones.
    ellipsePath(cr, w / 2, h * 0.55, w * 0.42, h * 0.09);
    shadeShape(cr, hex("#F07A8C"), 0);
    // The fixed seed puts the bubbles in the same places on every run.
    drawBubbles(cr, w, h, 8, withAlpha(palette::kWhite, 0.06), 17);
}

// A big tooth under a pale blue crust of ice with frost sparkles.
void icedTooth(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height;
    roundedRectPath(cr, w * 0.12, h * 0.06, w * 0.76, h * 0.86, w * 0.25);
    shadeShape(cr, palette::kEnamel, 3.5);
    cairo_new_path(cr);
    // The crust reaches from 0.05 w to 0.95 w, wider than the tooth at 0.12 w to 0.88 w, so it
    // wraps both sides. Its top edge zigzags between 0.36 h and 0.25 h.
    cairo_move_to(cr, w * 0.05, h * 0.35);
    for (int i = 0; i <= 6; ++i)
        cairo_line_to(cr, w * (0.05 + i * 0.15), h * (i % 2 ? 0.25 : 0.36));
    cairo_line_to(cr, w * 0.95, h * 0.9);
    cairo_line_to(cr, w * 0.05, h * 0.9);
    cairo_close_path(cr);
    setColour(cr, withAlpha(hex("#A8E4FF"), 0.75));
    cairo_fill_preserve(cr);
    setColour(cr, hex("#4FA3E8"));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (int i = 0; i < 3; ++i)
        drawSparkle(cr, w * (0.3 + i * 0.2), h * (0.5 + (i % 2) * 0.2), w * 0.07, palette::kWhite);
}

// A film of plaque the germs live on: a lumpy pale green patch.
void plaquePatch(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height, cx = w / 2, cy = h / 2;
    cairo_new_path(cr);
    for (int i = 0; i <= 24; ++i) {
        // 24 steps of 15 degrees; the extra point i = 24 returns to the starting angle at nearly
        // the same radius, so closing the path leaves no visible step.
        const double t = i * kPi / 12;
        const double rr = 1 + 0.08 * std::sin(i * 1.7);
        const double x = cx + std::cos(t) * (w / 2 - 6) * rr, y = cy + std::sin(t) * (h / 2 - 6) * rr;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    setColour(cr, withAlpha(hex("#B8E07A"), 0.7));
    cairo_fill_preserve(cr);
    setColour(cr, withAlpha(hex("#6E9E2E"), 0.9));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// The air blower of the microscope's tool bar: a hair dryer blowing warm air.
void hairDryer(cairo_t* cr, const ArtArgs& a) {
    cairo_save(cr);
    // From here on the shapes use a 100 by 100 grid that is stretched to the picture. Line widths
    // stretch with it, so they are grid units too.
    cairo_scale(cr, a.width / 100.0, a.height / 100.0);
    // The handle comes first so that the barrel, which reaches down to 58, hides its top end at
    // 50.
    roundedRectPath(cr, 38, 50, 18, 42, 7);
    shadeShape(cr, palette::kPurple);
    roundedRectPath(cr, 14, 22, 62, 36, 18);
    shadeShape(cr, palette::kPink);
    roundedRectPath(cr, 70, 28, 16, 24, 6);
    shadeShape(cr, darker(palette::kPink, 0.2));
    circlePath(cr, 32, 40, 9);
    shadeShape(cr, palette::kWhite, 2);
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, 90, 32 + i * 8);
        cairo_curve_to(cr, 94, 30 + i * 8, 96, 34 + i * 8, 99, 32 + i * 8);
    }
    setColour(cr, hex("#FFB020"));
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The shelf the microscope's three tools stand on.
void toolShelf(cairo_t* cr, const ArtArgs& a) {
    // The bottom keeps 10 units free against 6 at the top, because the panel's shadow falls about
    // 9.75 units below it.
    drawPanel(cr, 6, 6, a.width - 12, a.height - 16, 26, withAlpha(palette::kPanel, 0.92), palette::kPanelBorder, 6);
}

}  // namespace

// The drawing functions are private to this file, so this table is how the rest of the program
// reaches them. The keys are the names entries use in "art"; renaming one breaks the entries that
// ask for it.
void registerCloseUpArt(ArtTable& table) {
    table["microbe"] = microbe;
    table["splat"] = splat;
    table["gumCloseUp"] = gumCloseUp;
    table["inflamed"] = inflamed;
    table["magnifiedMouth"] = magnifiedMouth;
    table["icedTooth"] = icedTooth;
    table["plaquePatch"] = plaquePatch;
    table["hairDryer"] = hairDryer;
    table["toolShelf"] = toolShelf;
}

}  // namespace contentgen
