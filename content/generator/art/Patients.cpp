// The six patients: a big head with large eyes, one signature colour and feature each.
// Role table: 0 Boy (blue cap), 1 Girl (pink bows), 2 Vampire (fangs, widow's peak),
// 3 Dragon (green scales, horns), 4 Airen the dwarf (red hat, white beard), 5 Kaola (koala ears).
#include "content/generator/Json.h"
#include "content/generator/art/Draw.h"
#include "content/generator/art/Registry.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

namespace {

// The parts are painted back to front: outlined white, dark pupil, then two white glints, so a
// later part covers an earlier one. `look` moves the pupil sideways, positive to the right. Both
// eyes of a face get the same value rather than a mirrored one, so they look in one direction
// instead of crossing.
void eye(cairo_t* cr, double cx, double cy, double r, double look) {
    ellipsePath(cr, cx, cy, r * 0.82, r);
    setColour(cr, palette::kWhite);
    cairo_fill_preserve(cr);
    setColour(cr, palette::kTextDark);
    cairo_set_line_width(cr, std::max(2.0, r * 0.14));
    cairo_stroke(cr);
    // With r = 22 and look = 0.3 the pupil moves 0.3 * 22 * 0.22, about 1.5 units to the right.
    // The glints use the same shift, so they stay on the pupil whichever way it looks.
    ellipsePath(cr, cx + look * r * 0.22, cy + r * 0.1, r * 0.5, r * 0.6);
    setColour(cr, palette::kTextDark);
    cairo_fill(cr);
    circlePath(cr, cx + look * r * 0.22 + r * 0.18, cy - r * 0.15, r * 0.18);
    setColour(cr, palette::kWhite);
    cairo_fill(cr);
    circlePath(cr, cx + look * r * 0.22 - r * 0.15, cy + r * 0.3, r * 0.08);
    cairo_fill(cr);
}

// The mouth: "smile" shows a row of white teeth, "open" the whole inside (treatment pose).
void mouth(cairo_t* cr, double cx, double cy, double r, const std::string& mood, int role) {
    // Any mood other than "open" is drawn as the smile, so an unknown word still gives a mouth.
    const double w = r * (mood == "open" ? 0.62 : 0.46);
    cairo_new_path(cr);
    if (mood == "open") {
        ellipsePath(cr, cx, cy + r * 0.05, w, r * 0.36);
    } else {
        // The smile is a crescent: the first curve is the lower lip and the second returns along a
        // flatter upper lip. In the middle it spans from about cy + 0.02r to cy + 0.27r, with the
        // corners higher, at cy - 0.05r.
        cairo_move_to(cr, cx - w, cy - r * 0.05);
        cairo_curve_to(cr, cx - w * 0.6, cy + r * 0.38, cx + w * 0.6, cy + r * 0.38, cx + w, cy - r * 0.05);
        cairo_curve_to(cr, cx + w * 0.4, cy + r * 0.04, cx - w * 0.4, cy + r * 0.04, cx - w, cy - r * 0.05);
        cairo_close_path(cr);
    }
    // The outline is needed again after the clip, but cairo_clip consumes the current path and
    // cairo_restore does not bring it back. The copy belongs to this function and must be released
    // with cairo_path_destroy.
    cairo_path_t* shape = cairo_copy_path(cr);
    setColour(cr, palette::kMouth);
    cairo_fill_preserve(cr);
    // The clip keeps tongue and teeth inside the lips, so both can be plain shapes that stick out
    // past the edge. It has to be undone before the outline is stroked, otherwise the outer half
    // of the lip line would be cut away.
    cairo_save(cr);
    cairo_clip(cr);
    // Tongue at the bottom, teeth along the top.
    ellipsePath(cr, cx, cy + r * (mood == "open" ? 0.36 : 0.26), w * 0.6, r * 0.16);
    setColour(cr, palette::kGum);
    cairo_fill(cr);
    // The strip starts slightly above the opening and the clip trims it to the lip. For the open
    // mouth the ellipse begins at cy - 0.31r and the strip at cy - 0.32r, so no gap shows above
    // the teeth.
    const double teethTop = mood == "open" ? cy - r * 0.32 : cy - r * 0.08;
    cairo_rectangle(cr, cx - w, teethTop, w * 2, r * 0.12);
    setColour(cr, palette::kEnamel);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, shape);
    setColour(cr, darker(palette::kLips, 0.3));
    cairo_set_line_width(cr, std::max(2.0, r * 0.05));
    cairo_stroke(cr);
    cairo_path_destroy(shape);
    if (role == 2) {  // the vampire's fangs overlap the lip
        // Drawn after the clip is gone and the lip is stroked, which is what lets the fangs cross
        // the lip line. For an open mouth with r = 100, w is 62, so the fangs sit at cx - 27.9 and
        // cx + 27.9 and reach from cy - 32 down to cy - 12.
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            const double fx = cx + side * w * 0.45;
            const double top = mood == "open" ? cy - r * 0.32 : cy - r * 0.06;
            cairo_move_to(cr, fx - r * 0.07, top);
            cairo_line_to(cr, fx, top + r * 0.2);
            cairo_line_to(cr, fx + r * 0.07, top);
            cairo_close_path(cr);
            setColour(cr, palette::kWhite);
            cairo_fill_preserve(cr);
            setColour(cr, palette::kTextDark);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
    }
}

// Every offset and nearly every size is a fraction of r, so the caller can move or shrink the
// whole face through cx, cy and r alone; the dwarf relies on this. The mouth comes last and
// therefore lies over the nose where they meet.
void face(cairo_t* cr, double cx, double cy, double r, const std::string& mood, int role) {
    const double eyeY = cy - r * 0.08, eyeX = r * 0.36, eyeR = r * 0.22;
    for (int side : {-1, 1}) {
        eye(cr, cx + side * eyeX, eyeY, eyeR, 0.3);
        ellipsePath(cr, cx + side * r * 0.6, cy + r * 0.22, r * 0.13, r * 0.08);  // blush
        setColour(cr, withAlpha(palette::kGum, 0.55));
        cairo_fill(cr);
        cairo_new_path(cr);  // eyebrows, raised and friendly
        // Cairo's y axis points down, so negative angles lie above the centre, and -0.7 pi to -0.3
        // pi is the top part of the circle. The brow peaks 1.7 eye radii above the middle of the
        // eye.
        cairo_arc(cr, cx + side * eyeX, eyeY - eyeR * 0.6, eyeR * 1.1, -kPi * 0.7, -kPi * 0.3);
        // The dragon's brows come from its skin colour because its hair colour is the one used for
        // the horns.
        setColour(cr, role == 3 ? darker(patientLook(3).skin, 0.5) : darker(patientLook(role).hair, 0.2));
        cairo_set_line_width(cr, std::max(2.0, r * 0.06));
        cairo_stroke(cr);
    }
    if (role == 5) {  // the koala's big nose sits between the eyes and the mouth
        ellipsePath(cr, cx, cy + r * 0.18, r * 0.2, r * 0.15);
        shadeShape(cr, hex("#3B3F4E"), 2.5);
    } else if (role == 3) {
        for (int side : {-1, 1}) {
            circlePath(cr, cx + side * r * 0.1, cy + r * 0.15, r * 0.04);
            setColour(cr, darker(patientLook(3).skin, 0.5));
            cairo_fill(cr);
        }
    } else {
        // cairo_arc joins its start to any current point with a straight line, so it must begin on
        // an empty path. The angles 0.1 pi to 0.9 pi run through the bottom of the circle and give
        // a small upturned curve.
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy + r * 0.12, r * 0.06, 0.1 * kPi, 0.9 * kPi);
        setColour(cr, darker(patientLook(role).skin, 0.3));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
    // The koala's nose reaches down to cy + 0.33r, so its mouth is set 0.06r lower than the
    // others.
    mouth(cr, cx, cy + r * (role == 5 ? 0.48 : 0.42), r, mood, role);
}

// Features behind the head (ears, horns, pigtails, hat back).
void back(cairo_t* cr, const PatientLook& look, int role, double cx, double cy, double r) {
    // These shapes are meant to be partly hidden: the head is painted over them next, so their
    // inner ends need no neat edge. A pigtail, for example, spans 0.7r to 1.3r from the centre
    // while the girl's head ends at 0.95r.
    if (role == 1) {
        for (int side : {-1, 1}) {
            ellipsePath(cr, cx + side * r * 1.0, cy + r * 0.15, r * 0.3, r * 0.45);
            shadeShape(cr, look.hair);
        }
    } else if (role == 3) {
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            // Both base corners of the horn lie inside the head ellipse and vanish under it.
            // Moving them outwards would show a horn that does not touch the head.
            cairo_move_to(cr, cx + side * r * 0.35, cy - r * 0.75);
            cairo_curve_to(cr, cx + side * r * 0.5, cy - r * 1.3, cx + side * r * 0.8, cy - r * 1.35, cx + side * r * 0.95, cy - r * 1.3);
            cairo_curve_to(cr, cx + side * r * 0.8, cy - r * 1.1, cx + side * r * 0.75, cy - r * 0.85, cx + side * r * 0.7, cy - r * 0.55);
            cairo_close_path(cr);
            shadeShape(cr, look.hair);
        }
    } else if (role == 5) {
        for (int side : {-1, 1}) {
            circlePath(cr, cx + side * r * 0.85, cy - r * 0.55, r * 0.48);
            shadeShape(cr, look.skin);
            circlePath(cr, cx + side * r * 0.85, cy - r * 0.52, r * 0.28);
            setColour(cr, hex("#FFC9D6"));
            cairo_fill(cr);
        }
    } else if (role == 2) {
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            // As with the horns, the two base corners are inside the head outline, so only the
            // pointed tip at 1.28r and the edges leading to it stand out.
            cairo_move_to(cr, cx + side * r * 0.86, cy - r * 0.2);
            cairo_line_to(cr, cx + side * r * 1.28, cy - r * 0.55);
            cairo_line_to(cr, cx + side * r * 0.92, cy + r * 0.22);
            cairo_close_path(cr);
            shadeShape(cr, look.skin);
        }
    } else if (role == 0 || role == 4) {
        for (int side : {-1, 1}) {
            ellipsePath(cr, cx + side * r * 0.93, cy + r * 0.05, r * 0.16, r * 0.22);
            shadeShape(cr, look.skin);
        }
    }
}

// Features in front of the head (hair, cap, hat, beard, scales).
void front(cairo_t* cr, const PatientLook& look, int role, double cx, double cy, double r) {
    // Runs after the head is filled, so everything here covers skin. For all roles but the dwarf
    // it also comes after the face and can cover brows or eyes, which limits how low a hairline or
    // brim may reach.
    switch (role) {
    case 0: {  // blue cap with a brim, hair tufts at the sides
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, cx + side * r * 0.9, cy - r * 0.35);
            cairo_line_to(cr, cx + side * r * 0.78, cy - r * 0.05);
            cairo_line_to(cr, cx + side * r * 0.62, cy - r * 0.38);
            cairo_close_path(cr);
            shadeShape(cr, look.hair, 2.5);
        }
        cairo_new_path(cr);
        // The arc runs over the top from just above the left end to just above the right end, and
        // closing the path draws the flat lower edge at about cy - 0.41r. The crown of the cap is
        // at cy - 1.27r, where the button sits.
        cairo_arc(cr, cx, cy - r * 0.35, r * 0.92, kPi * 1.02, kPi * 1.98);
        cairo_close_path(cr);
        shadeShape(cr, look.signature);
        cairo_new_path(cr);
        // The brim is centred to the right of the head, from cx - 0.05r to cx + 1.15r, so the cap
        // looks turned to that side.
        ellipsePath(cr, cx + r * 0.55, cy - r * 0.36, r * 0.6, r * 0.14);
        shadeShape(cr, darker(look.signature, 0.15));
        circlePath(cr, cx, cy - r * 1.25, r * 0.1);
        shadeShape(cr, palette::kWhite, 2);
        drawStar(cr, cx - r * 0.2, cy - r * 0.78, r * 0.16, palette::kGold);
        break;
    }
    case 1: {  // fringe and two pink bows
        cairo_new_path(cr);
        cairo_move_to(cr, cx - r * 0.95, cy - r * 0.1);
        cairo_curve_to(cr, cx - r * 1.0, cy - r * 1.15, cx + r * 1.0, cy - r * 1.15, cx + r * 0.95, cy - r * 0.1);
        // The lower edge returns from right to left in two sweeps that meet at cx - 0.1r, cy -
        // 0.7r. That raised, off-centre point is the parting of the fringe.
        cairo_curve_to(cr, cx + r * 0.6, cy - r * 0.55, cx + r * 0.1, cy - r * 0.5, cx - r * 0.1, cy - r * 0.7);
        cairo_curve_to(cr, cx - r * 0.3, cy - r * 0.45, cx - r * 0.7, cy - r * 0.5, cx - r * 0.95, cy - r * 0.1);
        cairo_close_path(cr);
        shadeShape(cr, look.hair);
        for (int side : {-1, 1}) {
            const double bx = cx + side * r * 0.78, by = cy - r * 0.72;
            for (int wing : {-1, 1}) {
                cairo_new_path(cr);
                cairo_move_to(cr, bx, by);
                cairo_line_to(cr, bx + wing * r * 0.32, by - r * 0.2);
                cairo_line_to(cr, bx + wing * r * 0.32, by + r * 0.2);
                cairo_close_path(cr);
                shadeShape(cr, look.signature, 2.5);
            }
            circlePath(cr, bx, by, r * 0.09);
            shadeShape(cr, darker(look.signature, 0.1), 2);
        }
        break;
    }
    case 2: {  // slicked black hair with a widow's peak
        cairo_new_path(cr);
        cairo_move_to(cr, cx - r * 0.98, cy - r * 0.05);
        cairo_curve_to(cr, cx - r * 1.05, cy - r * 1.1, cx + r * 1.05, cy - r * 1.1, cx + r * 0.98, cy - r * 0.05);
        // Both sweeps of the hairline end at the centre at cy - 0.35r, lower than the roughly cy -
        // 0.47r they have halfway along. This dip forms the peak.
        cairo_curve_to(cr, cx + r * 0.8, cy - r * 0.5, cx + r * 0.3, cy - r * 0.62, cx, cy - r * 0.35);
        cairo_curve_to(cr, cx - r * 0.3, cy - r * 0.62, cx - r * 0.8, cy - r * 0.5, cx - r * 0.98, cy - r * 0.05);
        cairo_close_path(cr);
        shadeShape(cr, look.hair);
        break;
    }
    case 3: {  // scales on the cheeks and a row of spikes on top
        // The spikes are 0.22r apart but 0.24r wide, so neighbours overlap slightly and leave no
        // gap. Base and tip drop with the distance from the middle to follow the round head: the
        // centre spike is 0.28r high, the outermost ones 0.22r.
        for (int i = -2; i <= 2; ++i) {
            cairo_new_path(cr);
            const double x = cx + i * r * 0.22;
            cairo_move_to(cr, x - r * 0.12, cy - r * 0.9 + std::abs(i) * r * 0.05);
            cairo_line_to(cr, x, cy - r * 1.18 + std::abs(i) * r * 0.08);
            cairo_line_to(cr, x + r * 0.12, cy - r * 0.9 + std::abs(i) * r * 0.05);
            cairo_close_path(cr);
            shadeShape(cr, hex("#FFB020"), 2.5);
        }
        // Each row is x offset, y offset and radius, all as fractions of r.
        const double spots[][3] = {{-0.55, -0.5, 0.09}, {-0.7, -0.3, 0.06}, {0.6, -0.48, 0.08}, {0.72, -0.25, 0.06}, {0.0, -0.62, 0.07}};
        for (const auto& spot : spots) {
            circlePath(cr, cx + spot[0] * r, cy + spot[1] * r, spot[2] * r);
            setColour(cr, darker(look.skin, 0.18));
            cairo_fill(cr);
        }
        break;
    }
    case 4: {  // white beard around the chin, red pointy hat
        // The beard's upper edge passes the centre at cy + 0.3r, which is where the dwarf's mouth
        // begins. This overlap is why his face is drawn after this function and not before it.
        cairo_new_path(cr);
        cairo_move_to(cr, cx - r * 0.92, cy + r * 0.05);
        cairo_curve_to(cr, cx - r * 0.9, cy + r * 1.3, cx + r * 0.9, cy + r * 1.3, cx + r * 0.92, cy + r * 0.05);
        cairo_curve_to(cr, cx + r * 0.6, cy + r * 0.35, cx + r * 0.35, cy + r * 0.28, cx, cy + r * 0.3);
        cairo_curve_to(cr, cx - r * 0.35, cy + r * 0.28, cx - r * 0.6, cy + r * 0.35, cx - r * 0.92, cy + r * 0.05);
        cairo_close_path(cr);
        shadeShape(cr, look.hair);
        cairo_new_path(cr);
        cairo_move_to(cr, cx - r * 1.0, cy - r * 0.42);
        cairo_curve_to(cr, cx - r * 0.6, cy - r * 1.2, cx + r * 0.2, cy - r * 1.9, cx + r * 0.75, cy - r * 1.75);
        cairo_curve_to(cr, cx + r * 0.5, cy - r * 1.4, cx + r * 0.85, cy - r * 0.9, cx + r * 1.0, cy - r * 0.42);
        cairo_close_path(cr);
        shadeShape(cr, look.signature);
        // The white band covers the hat's lower edge, which lies at cy - 0.42r inside the band's
        // range of cy - 0.55r to cy - 0.31r.
        roundedRectPath(cr, cx - r * 1.05, cy - r * 0.55, r * 2.1, r * 0.24, r * 0.12);
        shadeShape(cr, palette::kWhite, 2.5);
        circlePath(cr, cx + r * 0.78, cy - r * 1.75, r * 0.13);
        shadeShape(cr, palette::kWhite, 2.5);
        break;
    }
    default: {  // koala: a light muzzle patch and a tuft of fur
        // Also reached by any role outside 0 to 4. Only the fur tuft is drawn here; the light
        // muzzle is painted by drawPatientHead, because it must lie under the nose and mouth.
        cairo_new_path(cr);
        cairo_move_to(cr, cx - r * 0.15, cy - r * 0.92);
        cairo_line_to(cr, cx - r * 0.05, cy - r * 1.1);
        cairo_line_to(cr, cx + r * 0.05, cy - r * 0.92);
        cairo_line_to(cr, cx + r * 0.16, cy - r * 1.06);
        cairo_line_to(cr, cx + r * 0.2, cy - r * 0.88);
        cairo_close_path(cr);
        shadeShape(cr, look.skin, 2.5);
        break;
    }
    }
}

}  // namespace

// A patient's head centred on (cx, cy) with head radius r; mood "smile" or "open".
void drawPatientHead(cairo_t* cr, int role, double cx, double cy, double r, const std::string& mood) {
    const PatientLook look = patientLook(role);
    // The order is the layering: back features, skull, light muzzle, face, front features. r is a
    // nominal radius, since the skull is slightly squashed for some roles and horns, ears and hats
    // reach well beyond it, so callers must leave room.
    back(cr, look, role, cx, cy, r);
    if (role == 3)
        ellipsePath(cr, cx, cy, r * 0.98, r * 0.92);
    else if (role == 5)
        ellipsePath(cr, cx, cy, r * 1.02, r * 0.9);
    else
        ellipsePath(cr, cx, cy, r * 0.95, r);
    shadeShape(cr, look.skin);
    if (role == 5) {
        ellipsePath(cr, cx, cy + r * 0.35, r * 0.5, r * 0.38);
        setColour(cr, lighter(look.skin, 0.55));
        cairo_fill(cr);
    }
    if (role == 3) {
        ellipsePath(cr, cx, cy + r * 0.4, r * 0.62, r * 0.4);
        setColour(cr, lighter(look.skin, 0.35));
        cairo_fill(cr);
    }
    // The dwarf's face waits until after front, or his beard would cover the mouth. It is also
    // drawn a little smaller and higher to fit between hat and beard.
    if (role != 4)
        face(cr, cx, cy, r, mood, role);
    front(cr, look, role, cx, cy, r);
    if (role == 4)
        face(cr, cx, cy - r * 0.05, r * 0.92, mood, role);
}

namespace {

// Greys the picture out and lays the lock over it: how a not-yet-open patient looks.
void greyOut(cairo_t* cr) {
    // Works on the whole target surface, ignoring the context's transform and clip. It needs an
    // image surface with four bytes per pixel, in the order blue, green, red, alpha. The target is
    // only borrowed, so it is not destroyed here.
    cairo_surface_t* surface = cairo_get_target(cr);
    // Cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards;
    // without them pending drawing could be missed or the changes ignored.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = data + y * stride + x * 4;
            const double a = p[3] / 255.0;
            if (a == 0)
                continue;
            // Colours are stored multiplied by alpha, so the sum is divided by it to get the true
            // brightness, and the results below are multiplied by it again. Alpha itself stays
            // unchanged, which keeps soft edges soft.
            const double luma = (0.11 * p[0] + 0.59 * p[1] + 0.3 * p[2]) / std::max(a, 1e-6) / 255.0;
            const double tone = 0.45 + 0.45 * luma;  // a light slate grey keeps the shapes readable
            // The blue share is the largest, giving the slate tint. Opaque black becomes red 94,
            // green 100, blue 119 and opaque white becomes 188, 201, 226, so the full brightness
            // range is squeezed into a narrow band.
            p[0] = static_cast<unsigned char>(std::min(255.0, (tone * 0.93 + 0.05) * 255 * a));
            p[1] = static_cast<unsigned char>(std::min(255.0, tone * 0.88 * 255 * a));
            p[2] = static_cast<unsigned char>(std::min(255.0, tone * 0.82 * 255 * a));
        }
    cairo_surface_mark_dirty(surface);
}

void head(cairo_t* cr, const ArtArgs& a) {
    const int role = getInt(a.params, "role", 0);
    // The dwarf's tall hat needs head room.
    const double r = std::min(a.width, a.height) * (role == 4 ? 0.29 : 0.34);
    // On a 200 by 200 picture the dwarf gets r = 58 centred at y = 126, and his pompom tops out
    // near y = 17. With the common values, r = 68 at y = 112, it would rise about 16 units past
    // the upper edge.
    drawPatientHead(cr, role, a.width / 2, a.height * (role == 4 ? 0.63 : 0.56), r, getString(a.params, "mood", "smile"));
    if (getBool(a.params, "locked", false)) {
        // The lock must be drawn after this call, otherwise it would turn grey with the patient.
        greyOut(cr);
        // A head that is bought ("padlock": false) wears the price lock of its stage instead.
        if (getBool(a.params, "padlock", true))
            drawLock(cr, a.width * 0.75, a.height * 0.78, r * 0.7);
    }
}

// The whole patient: head about 60 % of the figure, a small body in the signature colour.
void drawFigure(cairo_t* cr, int role, double w, double h, const std::string& mood, bool wave) {
    const PatientLook look = patientLook(role);
    // The smaller of the two limits wins, so the figure fits narrow and low boxes alike. For w =
    // 200 and h = 300, r is 80, headY 115, bodyTop 175 and bodyBottom 272. The dwarf's hat moves
    // headY to 167 and bodyTop to 227, leaving him a body of 45 units instead of 97.
    const double r = std::min(w * 0.4, h * 0.3);
    const double headY = h * 0.05 + r * (role == 4 ? 1.9 : 1.25);
    const double bodyTop = headY + r * 0.75, bodyBottom = h - r * 0.35;
    const double bodyW = r * 1.25, cx = w / 2;
    // Dragon and koala wear no clothes, so their arms and body take the skin colour.
    const Colour cloth = role == 5 ? look.skin : role == 3 ? look.skin : look.signature;
    // Legs and shoes.
    for (int side : {-1, 1}) {
        roundedRectPath(cr, cx + side * bodyW * 0.3 - r * 0.16, bodyBottom - r * 0.5, r * 0.32, r * 0.6, r * 0.14);
        shadeShape(cr, role == 3 || role == 5 ? look.skin : hex("#4A5C8C"));
        ellipsePath(cr, cx + side * bodyW * 0.34, bodyBottom + r * 0.12, r * 0.26, r * 0.15);
        shadeShape(cr, role == 3 || role == 5 ? darker(look.skin, 0.15) : palette::kTextDark);
    }
    // Tail and cape are painted before arms and body so that those cover the parts nearest the
    // middle.
    if (role == 3) {  // the dragon's tail curls out behind
        cairo_new_path(cr);
        cairo_move_to(cr, cx + bodyW * 0.3, bodyBottom - r * 0.4);
        cairo_curve_to(cr, cx + bodyW * 1.1, bodyBottom - r * 0.2, cx + bodyW * 1.2, bodyBottom - r * 0.9, cx + bodyW * 0.95, bodyBottom - r * 1.1);
        cairo_line_to(cr, cx + bodyW * 0.9, bodyBottom - r * 0.75);
        cairo_curve_to(cr, cx + bodyW * 0.8, bodyBottom - r * 0.5, cx + bodyW * 0.5, bodyBottom - r * 0.65, cx + bodyW * 0.2, bodyBottom - r * 0.75);
        cairo_close_path(cr);
        shadeShape(cr, look.skin);
    }
    if (role == 2) {  // the vampire's cape, purple inside
        cairo_new_path(cr);
        cairo_move_to(cr, cx - bodyW * 0.5, bodyTop);
        cairo_line_to(cr, cx - bodyW * 0.95, bodyBottom);
        cairo_line_to(cr, cx + bodyW * 0.95, bodyBottom);
        cairo_line_to(cr, cx + bodyW * 0.5, bodyTop);
        cairo_close_path(cr);
        shadeShape(cr, hex("#2E2440"));
    }
    // Arms: one waves when `wave`.
    for (int side : {-1, 1}) {
        cairo_save(cr);
        // The origin moves to the shoulder so that the arm can be drawn hanging straight down and
        // then swing around that point. The save and restore keep one arm's rotation from reaching
        // the next.
        cairo_translate(cr, cx + side * bodyW * 0.45, bodyTop + r * 0.25);
        // A negative angle swings a hanging arm to the right. The resting arms lean outwards by
        // 0.45 on each side, while -2.3 radians, about 132 degrees, lifts the right-hand arm above
        // the shoulder.
        cairo_rotate(cr, wave && side > 0 ? -2.3 : -side * 0.45);
        roundedRectPath(cr, -r * 0.13, 0, r * 0.26, r * 0.75, r * 0.13);
        shadeShape(cr, cloth);
        circlePath(cr, 0, r * 0.8, r * 0.15);
        shadeShape(cr, look.skin);
        cairo_restore(cr);
    }
    // Body.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - bodyW * 0.42, bodyTop);
    cairo_curve_to(cr, cx - bodyW * 0.6, bodyTop + r * 0.4, cx - bodyW * 0.6, bodyBottom - r * 0.2, cx - bodyW * 0.5, bodyBottom - r * 0.3);
    cairo_line_to(cr, cx + bodyW * 0.5, bodyBottom - r * 0.3);
    cairo_curve_to(cr, cx + bodyW * 0.6, bodyBottom - r * 0.2, cx + bodyW * 0.6, bodyTop + r * 0.4, cx + bodyW * 0.42, bodyTop);
    cairo_close_path(cr);
    shadeShape(cr, cloth);
    if (role == 3 || role == 5) {  // a light belly
        ellipsePath(cr, cx, (bodyTop + bodyBottom) / 2, bodyW * 0.3, (bodyBottom - bodyTop) * 0.32);
        setColour(cr, lighter(look.skin, 0.45));
        cairo_fill(cr);
    } else {
        // A little tooth badge on the shirt: everybody here is a patient of the clinic.
        circlePath(cr, cx, bodyTop + r * 0.45, r * 0.16);
        shadeShape(cr, palette::kWhite, 2);
    }
    // The head goes last to hide the neck edge: the body starts at headY + 0.75r, while the skull
    // reaches at least headY + 0.9r.
    drawPatientHead(cr, role, cx, headY, r, mood);
}

void figure(cairo_t* cr, const ArtArgs& a) {
    drawFigure(cr, getInt(a.params, "role", 0), a.width, a.height, getString(a.params, "mood", "smile"),
               getBool(a.params, "wave", false));
}

// The introduction photo: a white card with a sky backdrop and the patient, slightly tilted.
void photo(cairo_t* cr, const ArtArgs& a) {
    const int role = getInt(a.params, "role", 0);
    const double m = 14;
    cairo_save(cr);
    // Moving the centre to the origin, rotating and moving back turns the card around its middle.
    // `tilt` is in degrees, and a negative value leans it anticlockwise.
    cairo_translate(cr, a.width / 2, a.height / 2);
    cairo_rotate(cr, getNumber(a.params, "tilt", -3) * kPi / 180);
    cairo_translate(cr, -a.width / 2, -a.height / 2);
    const double w = a.width - 2 * m - 16, h = a.height - 2 * m - 16, x = m + 8, y = m + 8;
    roundedRectPath(cr, x, y, w, h, 18);
    dropShadow(cr, 6);
    shadeShape(cr, palette::kWhite, 3);
    const double inset = 18;
    // The extra 40 leaves a wider strip below the picture for the stars. A 400 by 500 canvas gives
    // a card from y = 22 to 478 and a window from y = 40 to 420, so 58 units remain underneath.
    roundedRectPath(cr, x + inset, y + inset, w - 2 * inset, h - 2 * inset - 40, 12);
    cairo_save(cr);
    // The preserving form keeps the window path for the sky fill that follows. The clip then also
    // holds bubbles and patient inside the window.
    cairo_clip_preserve(cr);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(sky, 0, palette::kSkyLight.r, palette::kSkyLight.g, palette::kSkyLight.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, palette::kSkyDeep.r, palette::kSkyDeep.g, palette::kSkyDeep.b);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    // The context holds its own reference to the pattern while it is the source, so this one can
    // be released now.
    cairo_pattern_destroy(sky);
    drawBubbles(cr, a.width, a.height, 6, withAlpha(palette::kWhite, 0.4), static_cast<unsigned>(role + 11));
    // The figure is laid out for the full window height but starts 20 units lower, so its box ends
    // 20 below the window and the clip trims whatever reaches that far.
    cairo_translate(cr, x + inset, y + inset + 20);
    drawFigure(cr, role, w - 2 * inset, h - 2 * inset - 40, "smile", true);
    cairo_restore(cr);
    // The restore removed the clip and the shift but kept the tilt. The path is built again
    // because the sky fill consumed it, and the frame is stroked unclipped so that its full width
    // shows.
    roundedRectPath(cr, x + inset, y + inset, w - 2 * inset, h - 2 * inset - 40, 12);
    setColour(cr, palette::kEnamelShade);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (int i = 0; i < 3; ++i)
        drawStar(cr, a.width / 2 + (i - 1) * 44, y + h - 30, i == 1 ? 17 : 13, palette::kGold);
    cairo_restore(cr);
}

}  // namespace

void registerPatientArt(ArtTable& table) {
    // The drawing functions are private to this source file, so these table entries are how other
    // code reaches them. Assigning replaces whatever the table held under the same name.
    table["head"] = head;
    table["figure"] = figure;
    table["photo"] = photo;
}

}  // namespace contentgen
