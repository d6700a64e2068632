// Stickers for the result picture: fifteen small motifs, each with a white die-cut edge.
#include "content/generator/Json.h"
#include "content/generator/art/Draw.h"
#include "content/generator/art/Registry.h"

#include <cmath>

namespace contentgen {

// Paints one motif, picked by the "motif" number, in the middle of the requested area. sticker
// derives a centre and a unit s from the size, and the cases place their points as fractions of s.
// A case usually builds a path, calls stickerEdge for shadow and rim, and then shades the same
// path, which covers the inner half of the rim; details follow on top. The order matters because
// stickerEdge keeps the path for the fill. The fallback motif borrows drawPatientHead, which is
// declared here and defined elsewhere.
void drawPatientHead(cairo_t* cr, int role, double cx, double cy, double r, const std::string& mood);

namespace {

constexpr double kPi = 3.14159265358979323846;

// The die-cut look: a thick white rim and a soft shadow around the current path.
void stickerEdge(cairo_t* cr) {
    // Needs the outline as the current path and goes before the fill. Shadow first, then rim, so
    // the white lies on top of the shadow.
    dropShadow(cr, 3);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // A stroke is centred on the path, so 6 of the 12 units show outside the motif. The width is
    // fixed and does not grow with the sticker.
    cairo_set_line_width(cr, 12);
    cairo_stroke_preserve(cr);
}

// Starts at the lower point, 0.8 s below the centre, climbs the left side to the notch 0.45 s
// above it and returns by the mirrored curve on the right.
void heartPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy + s * 0.8);
    cairo_curve_to(cr, cx - s * 1.3, cy - s * 0.1, cx - s * 0.6, cy - s * 1.1, cx, cy - s * 0.45);
    cairo_curve_to(cr, cx + s * 0.6, cy - s * 1.1, cx + s * 1.3, cy - s * 0.1, cx, cy + s * 0.8);
    cairo_close_path(cr);
}

void sticker(cairo_t* cr, const ArtArgs& a) {
    const int motif = getInt(a.params, "motif", 1);
    // Using 0.38 of the shorter side leaves room for the rim, the shadow and motifs that reach
    // past s. On a 100 x 100 sticker s is 38 and 12 units remain around it.
    const double cx = a.width / 2, cy = a.height / 2, s = std::min(a.width, a.height) * 0.38;
    // Several cases begin by adding to the path, so leftovers from an earlier drawing must go
    // first.
    cairo_new_path(cr);
    switch (motif) {
    case 1:  // star
        starPath(cr, cx, cy + s * 0.05, s, s * 0.5, 5);
        stickerEdge(cr);
        shadeShape(cr, palette::kGold);
        break;
    case 2:  // heart
        heartPath(cr, cx, cy, s);
        stickerEdge(cr);
        shadeShape(cr, palette::kCancel);
        break;
    case 3: {  // flower
        // Six petals sit 60 degrees apart. Their centres are 0.55 s from the middle and from their
        // neighbours, and with a radius of 0.42 s the petals overlap. The edge is applied once,
        // after the loop.
        for (int i = 0; i < 6; ++i)
            circlePath(cr, cx + s * 0.55 * std::cos(i * kPi / 3), cy + s * 0.55 * std::sin(i * kPi / 3), s * 0.42);
        stickerEdge(cr);
        shadeShape(cr, palette::kPink);
        circlePath(cr, cx, cy, s * 0.35);
        shadeShape(cr, palette::kGold, 2.5);
        break;
    }
    case 4: {  // rainbow
        // With y pointing down, the angles from pi to 2 pi trace the upper half of the circle.
        cairo_arc(cr, cx, cy + s * 0.45, s * 1.0, kPi, 2 * kPi);
        cairo_close_path(cr);
        stickerEdge(cr);
        // This edge is not followed by a fill, so the path it kept has to be dropped by hand.
        cairo_new_path(cr);
        const Colour bands[] = {palette::kCancel, palette::kAction, palette::kGold, palette::kConfirm, palette::kSkyDeep};
        // Half discs are painted from large to small, and each covers all but the outer 0.12 s of
        // the one before. With s = 38 the radii are about 38, 33, 29, 24 and 20; the white one of
        // 15 then opens the arch.
        for (int i = 0; i < 5; ++i) {
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy + s * 0.45, s * (1.0 - i * 0.12), kPi, 2 * kPi);
            cairo_close_path(cr);
            setColour(cr, bands[i]);
            cairo_fill(cr);
        }
        cairo_arc(cr, cx, cy + s * 0.45, s * 0.4, kPi, 2 * kPi);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        break;
    }
    case 5: {  // crown
        cairo_move_to(cr, cx - s, cy + s * 0.6);
        cairo_line_to(cr, cx - s, cy - s * 0.5);
        cairo_line_to(cr, cx - s * 0.5, cy);
        cairo_line_to(cr, cx, cy - s * 0.8);
        cairo_line_to(cr, cx + s * 0.5, cy);
        cairo_line_to(cr, cx + s, cy - s * 0.5);
        cairo_line_to(cr, cx + s, cy + s * 0.6);
        cairo_close_path(cr);
        stickerEdge(cr);
        shadeShape(cr, palette::kGold);
        circlePath(cr, cx, cy + s * 0.25, s * 0.16);
        shadeShape(cr, palette::kCancel, 2);
        break;
    }
    case 6: {  // sun
        // The inner radius of 0.72 s makes short, blunt rays, and the disc of 0.6 s painted
        // afterwards leaves them showing around it.
        starPath(cr, cx, cy, s, s * 0.72, 12);
        stickerEdge(cr);
        shadeShape(cr, palette::kAction);
        circlePath(cr, cx, cy, s * 0.6);
        shadeShape(cr, palette::kGold, 2.5);
        break;
    }
    case 7: {  // moon
        // The outer arc runs clockwise around the left side, from 54 to 306 degrees. The second
        // arc runs back along a smaller circle shifted to the right, which hollows out the
        // crescent. The arc ends nearly meet, and short straight lines join them.
        cairo_arc(cr, cx, cy, s, 0.3 * kPi, 1.7 * kPi);
        cairo_arc_negative(cr, cx + s * 0.45, cy - s * 0.1, s * 0.75, 1.55 * kPi, 0.45 * kPi);
        cairo_close_path(cr);
        stickerEdge(cr);
        shadeShape(cr, hex("#FFE58A"));
        break;
    }
    case 8: {  // balloon
        cairo_move_to(cr, cx, cy + s * 0.75);
        cairo_curve_to(cr, cx - s * 1.1, cy + s * 0.2, cx - s * 0.8, cy - s * 1.0, cx, cy - s * 1.0);
        cairo_curve_to(cr, cx + s * 0.8, cy - s * 1.0, cx + s * 1.1, cy + s * 0.2, cx, cy + s * 0.75);
        cairo_close_path(cr);
        stickerEdge(cr);
        shadeShape(cr, palette::kSkyDeep);
        // The string is an open line, so it is stroked separately after the balloon is shaded and
        // gets no white rim. It hangs to 1.15 s, about 0.44 of a square sticker's side, still
        // inside the lower half.
        cairo_move_to(cr, cx, cy + s * 0.75);
        cairo_curve_to(cr, cx - s * 0.2, cy + s * 0.9, cx + s * 0.2, cy + s * 1.0, cx, cy + s * 1.15);
        setColour(cr, palette::kTextDark);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        break;
    }
    case 9: {  // happy tooth
        cairo_move_to(cr, cx - s * 0.8, cy - s * 0.4);
        cairo_curve_to(cr, cx - s * 0.8, cy - s * 1.0, cx - s * 0.15, cy - s * 0.95, cx, cy - s * 0.7);
        cairo_curve_to(cr, cx + s * 0.15, cy - s * 0.95, cx + s * 0.8, cy - s * 1.0, cx + s * 0.8, cy - s * 0.4);
        cairo_curve_to(cr, cx + s * 0.8, cy + s * 0.2, cx + s * 0.55, cy + s * 0.3, cx + s * 0.45, cy + s * 0.9);
        cairo_curve_to(cr, cx + s * 0.3, cy + s * 1.05, cx + s * 0.1, cy + s * 0.9, cx, cy + s * 0.45);
        cairo_curve_to(cr, cx - s * 0.1, cy + s * 0.9, cx - s * 0.3, cy + s * 1.05, cx - s * 0.45, cy + s * 0.9);
        cairo_curve_to(cr, cx - s * 0.55, cy + s * 0.3, cx - s * 0.8, cy + s * 0.2, cx - s * 0.8, cy - s * 0.4);
        cairo_close_path(cr);
        stickerEdge(cr);
        shadeShape(cr, palette::kEnamel);
        for (int side : {-1, 1}) {
            circlePath(cr, cx + side * s * 0.3, cy - s * 0.3, s * 0.1);
            setColour(cr, palette::kTextDark);
            cairo_fill(cr);
        }
        // Uses the dark colour still set by the eyes, so it must follow them directly. With y
        // pointing down, 27 to 153 degrees is the lower part of the circle, which gives a smile.
        cairo_arc(cr, cx, cy - s * 0.1, s * 0.25, 0.15 * kPi, 0.85 * kPi);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        break;
    }
    case 10: {  // butterfly
        // The wings are finished one side at a time because they differ in colour. The body comes
        // last and lies over the seam between them.
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            circlePath(cr, cx + side * s * 0.5, cy - s * 0.3, s * 0.5);
            circlePath(cr, cx + side * s * 0.4, cy + s * 0.45, s * 0.35);
            stickerEdge(cr);
            shadeShape(cr, side < 0 ? palette::kPurple : palette::kPink);
        }
        roundedRectPath(cr, cx - s * 0.1, cy - s * 0.7, s * 0.2, s * 1.4, s * 0.1);
        shadeShape(cr, palette::kTextDark, 2);
        break;
    }
    case 11: {  // candy
        // The wrapper ends are mirrored by side and point inwards to 0.4 s. The round sweet of
        // 0.55 s is drawn later and hides those points, and its own rim separates it from the
        // wrapper.
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, cx + side * s * 0.4, cy);
            cairo_line_to(cr, cx + side * s * 1.05, cy - s * 0.45);
            cairo_line_to(cr, cx + side * s * 1.05, cy + s * 0.45);
            cairo_close_path(cr);
            stickerEdge(cr);
            shadeShape(cr, palette::kAction);
        }
        circlePath(cr, cx, cy, s * 0.55);
        stickerEdge(cr);
        shadeShape(cr, palette::kCancel);
        cairo_arc(cr, cx, cy, s * 0.3, 0, 1.5 * kPi);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        break;
    }
    case 12: {  // cupcake
        cairo_move_to(cr, cx - s * 0.7, cy);
        cairo_line_to(cr, cx - s * 0.5, cy + s * 0.9);
        cairo_line_to(cr, cx + s * 0.5, cy + s * 0.9);
        cairo_line_to(cr, cx + s * 0.7, cy);
        cairo_close_path(cr);
        stickerEdge(cr);
        shadeShape(cr, palette::kSkyDeep);
        // The icing is three puffs side by side and one above. It is drawn after the cup, so its
        // rim overlaps the cup's upper edge.
        for (int i = -1; i <= 1; ++i)
            circlePath(cr, cx + i * s * 0.45, cy - s * 0.1, s * 0.4);
        circlePath(cr, cx, cy - s * 0.5, s * 0.4);
        stickerEdge(cr);
        shadeShape(cr, palette::kPink);
        circlePath(cr, cx, cy - s * 0.95, s * 0.15);
        shadeShape(cr, palette::kCancel, 2);
        break;
    }
    case 13: {  // fish
        cairo_move_to(cr, cx + s * 0.7, cy);
        cairo_curve_to(cr, cx + s * 0.3, cy - s * 0.7, cx - s * 0.6, cy - s * 0.6, cx - s * 0.6, cy);
        cairo_curve_to(cr, cx - s * 0.6, cy + s * 0.6, cx + s * 0.3, cy + s * 0.7, cx + s * 0.7, cy);
        // The body curve has returned to its start at 0.7 s, and the tail continues from there in
        // the same path, so one rim surrounds both. The eye on the left makes the fish face left.
        cairo_line_to(cr, cx + s * 1.05, cy - s * 0.45);
        cairo_line_to(cr, cx + s * 1.05, cy + s * 0.45);
        cairo_close_path(cr);
        stickerEdge(cr);
        shadeShape(cr, palette::kAction);
        circlePath(cr, cx - s * 0.3, cy - s * 0.12, s * 0.1);
        setColour(cr, palette::kTextDark);
        cairo_fill(cr);
        break;
    }
    case 14: {  // cloud
        circlePath(cr, cx - s * 0.5, cy + s * 0.15, s * 0.45);
        circlePath(cr, cx, cy - s * 0.2, s * 0.6);
        circlePath(cr, cx + s * 0.55, cy + s * 0.15, s * 0.45);
        roundedRectPath(cr, cx - s * 0.9, cy + s * 0.05, s * 1.85, s * 0.55, s * 0.27);
        stickerEdge(cr);
        // Under the winding rule, overlapping shapes drawn in the same direction fill solid; the
        // even-odd rule would cut holes where two of them overlap.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        shadeShape(cr, hex("#F2FAFF"));
        break;
    }
    // Also catches numbers outside 1 to 14, so an unknown motif still gives a picture.
    default: {  // a patient's face: the koala, every child's favourite
        circlePath(cr, cx, cy, s * 1.05);
        stickerEdge(cr);
        // The circle serves for shadow and rim alone and is not filled, so its path is cleared
        // before the head is drawn.
        cairo_new_path(cr);
        drawPatientHead(cr, 5, cx, cy + s * 0.15, s * 0.62, "smile");
        break;
    }
    }
}

}  // namespace

// The motifs share this one name; the "motif" param tells them apart, with 1, the star, when it is
// absent.
void registerStickerArt(ArtTable& table) { table["sticker"] = sticker; }

}  // namespace contentgen
