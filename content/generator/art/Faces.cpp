// The patients' faces in the treatment chair: a big head whose open mouth the scene fills
// with its own mouth, teeth and gums, and eye whites whose irises the scene moves.
// Poses: 1 at rest, 2 frightened, 3 and 4 crying (drawn in turn), 5 blinking.
//
// The picture is 620 x 640 points. Where the scene's layout puts things, in this picture's
// space (y down): the mouth opening centred at (310, 440), 440 x 280; the eyes at (210, 210)
// and (410, 210). The role layouts place their nodes to match.
#include "content/generator/Json.h"
#include "content/generator/art/Draw.h"
#include "content/generator/art/Registry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace contentgen {

namespace {

constexpr double kHeadX = 310, kHeadY = 330, kHeadR = 280;
constexpr double kEyeY = 210, kEyeDX = 100, kEyeRX = 52, kEyeRY = 62;
constexpr double kMouthX = 310, kMouthY = 440, kMouthRX = 228, kMouthRY = 148;

void triangle(cairo_t* cr, double x0, double y0, double x1, double y1, double x2, double y2) {
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_close_path(cr);
}

// Behind the head: ears, pigtails, horns.
void behind(cairo_t* cr, int role, const PatientLook& look) {
    const double cx = kHeadX, cy = kHeadY, r = kHeadR;
    switch (role) {
    case 0:
    case 4:
        for (int side : {-1, 1}) {
            ellipsePath(cr, cx + side * r * 0.93, cy - r * 0.1, r * 0.14, r * 0.2);
            shadeShape(cr, look.skin);
        }
        break;
    case 1:
        for (int side : {-1, 1}) {
            ellipsePath(cr, cx + side * r * 0.98, cy + r * 0.05, r * 0.2, r * 0.42);
            shadeShape(cr, look.hair);
        }
        break;
    case 2:
        for (int side : {-1, 1}) {
            triangle(cr, cx + side * r * 0.86, cy - r * 0.35, cx + side * r * 1.08, cy - r * 0.8, cx + side * r * 0.9,
                     cy + r * 0.05);
            shadeShape(cr, look.skin);
        }
        break;
    case 3:
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, cx + side * r * 0.35, cy - r * 0.8);
            cairo_curve_to(cr, cx + side * r * 0.45, cy - r * 1.05, cx + side * r * 0.6, cy - r * 1.12, cx + side * r * 0.72,
                           cy - r * 1.1);
            cairo_curve_to(cr, cx + side * r * 0.65, cy - r * 0.95, cx + side * r * 0.66, cy - r * 0.82, cx + side * r * 0.62,
                           cy - r * 0.65);
            cairo_close_path(cr);
            shadeShape(cr, look.hair);
        }
        break;
    default:  // koala: big round ears lined pink
        for (int side : {-1, 1}) {
            circlePath(cr, cx + side * r * 0.82, cy - r * 0.62, r * 0.34);
            shadeShape(cr, look.skin);
            circlePath(cr, cx + side * r * 0.82, cy - r * 0.6, r * 0.2);
            setColour(cr, hex("#FFC9D6"));
            cairo_fill(cr);
        }
        break;
    }
}

// In front of the head: cap, fringe and bows, hair, spikes and scales, hat and beard.
void inFront(cairo_t* cr, int role, const PatientLook& look) {
    const double cx = kHeadX, cy = kHeadY, r = kHeadR;
    switch (role) {
    case 0:  // blue cap with a star and a brim
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy - r * 0.52, r * 0.86, kPi * 1.04, kPi * 1.96);
        cairo_close_path(cr);
        shadeShape(cr, look.signature);
        ellipsePath(cr, cx + r * 0.5, cy - r * 0.53, r * 0.55, r * 0.1);
        shadeShape(cr, darker(look.signature, 0.15));
        drawStar(cr, cx - r * 0.15, cy - r * 0.86, r * 0.13, palette::kGold);
        for (int side : {-1, 1}) {
            triangle(cr, cx + side * r * 0.86, cy - r * 0.5, cx + side * r * 0.8, cy - r * 0.25, cx + side * r * 0.66,
                     cy - r * 0.5);
            shadeShape(cr, look.hair, 2.5);
        }
        break;
    case 1:  // auburn fringe and two pink bows
        cairo_new_path(cr);
        cairo_move_to(cr, cx - r * 0.94, cy - r * 0.2);
        cairo_curve_to(cr, cx - r * 1.0, cy - r * 1.18, cx + r * 1.0, cy - r * 1.18, cx + r * 0.94, cy - r * 0.2);
        cairo_curve_to(cr, cx + r * 0.6, cy - r * 0.62, cx + r * 0.1, cy - r * 0.6, cx, cy - r * 0.75);
        cairo_curve_to(cr, cx - r * 0.2, cy - r * 0.55, cx - r * 0.7, cy - r * 0.6, cx - r * 0.94, cy - r * 0.2);
        cairo_close_path(cr);
        shadeShape(cr, look.hair);
        for (int side : {-1, 1}) {
            const double bx = cx + side * r * 0.8, by = cy - r * 0.78;
            for (int wing : {-1, 1}) {
                triangle(cr, bx, by, bx + wing * r * 0.26, by - r * 0.16, bx + wing * r * 0.26, by + r * 0.16);
                shadeShape(cr, look.signature, 2.5);
            }
            circlePath(cr, bx, by, r * 0.07);
            shadeShape(cr, darker(look.signature, 0.1), 2);
        }
        break;
    case 2:  // slicked black hair with a widow's peak
        cairo_new_path(cr);
        cairo_move_to(cr, cx - r * 0.97, cy - r * 0.15);
        cairo_curve_to(cr, cx - r * 1.05, cy - r * 1.15, cx + r * 1.05, cy - r * 1.15, cx + r * 0.97, cy - r * 0.15);
        cairo_curve_to(cr, cx + r * 0.8, cy - r * 0.6, cx + r * 0.3, cy - r * 0.72, cx, cy - r * 0.45);
        cairo_curve_to(cr, cx - r * 0.3, cy - r * 0.72, cx - r * 0.8, cy - r * 0.6, cx - r * 0.97, cy - r * 0.15);
        cairo_close_path(cr);
        shadeShape(cr, look.hair);
        break;
    case 3:  // orange spikes on top, darker scales on the cheeks
        for (int i = -2; i <= 2; ++i) {
            const double x = cx + i * r * 0.2;
            triangle(cr, x - r * 0.1, cy - r * 0.86 + std::abs(i) * r * 0.05, x, cy - r * 1.12 + std::abs(i) * r * 0.07,
                     x + r * 0.1, cy - r * 0.86 + std::abs(i) * r * 0.05);
            shadeShape(cr, hex("#FFB020"), 2.5);
        }
        for (const auto& s : {std::array<double, 3>{-0.72, -0.05, 0.07}, {-0.8, 0.15, 0.05}, {0.72, -0.05, 0.07},
                              {0.8, 0.15, 0.05}, {-0.25, -0.75, 0.06}, {0.25, -0.72, 0.05}}) {
            circlePath(cr, cx + s[0] * r, cy + s[1] * r, s[2] * r);
            setColour(cr, darker(look.skin, 0.2));
            cairo_fill(cr);
        }
        break;
    case 4:  // big white beard round the mouth and a red pointy hat
        cairo_new_path(cr);
        cairo_move_to(cr, cx - r * 0.95, cy - r * 0.05);
        cairo_curve_to(cr, cx - r * 1.05, cy + r * 1.25, cx + r * 1.05, cy + r * 1.25, cx + r * 0.95, cy - r * 0.05);
        cairo_curve_to(cr, cx + r * 0.7, cy + r * 0.12, cx + r * 0.4, cy + r * 0.05, cx, cy + r * 0.08);
        cairo_curve_to(cr, cx - r * 0.4, cy + r * 0.05, cx - r * 0.7, cy + r * 0.12, cx - r * 0.95, cy - r * 0.05);
        cairo_close_path(cr);
        shadeShape(cr, look.hair);
        cairo_new_path(cr);
        cairo_move_to(cr, cx - r * 0.98, cy - r * 0.55);
        cairo_curve_to(cr, cx - r * 0.6, cy - r * 0.95, cx + r * 0.1, cy - r * 1.2, cx + r * 0.85, cy - r * 1.12);
        cairo_curve_to(cr, cx + r * 0.55, cy - r * 0.95, cx + r * 0.8, cy - r * 0.75, cx + r * 0.98, cy - r * 0.55);
        cairo_close_path(cr);
        shadeShape(cr, look.signature);
        roundedRectPath(cr, cx - r * 1.02, cy - r * 0.66, r * 2.04, r * 0.2, r * 0.1);
        shadeShape(cr, palette::kWhite, 2.5);
        circlePath(cr, cx + r * 0.86, cy - r * 1.1, r * 0.1);
        shadeShape(cr, palette::kWhite, 2.5);
        break;
    default:  // koala: a tuft of fur
        triangle(cr, cx - r * 0.12, cy - r * 0.95, cx, cy - r * 1.1, cx + r * 0.12, cy - r * 0.95);
        shadeShape(cr, look.skin, 2.5);
        break;
    }
}

void eyes(cairo_t* cr, int pose, const PatientLook& look, int role) {
    const Colour brow = role == 3 ? darker(look.skin, 0.5) : role == 4 || role == 5 ? hex("#8C96A8") : darker(look.hair, 0.2);
    for (int side : {-1, 1}) {
        const double ex = kHeadX + side * kEyeDX;
        if (pose == 5) {
            // Blink: a closed lid with lashes.
            cairo_new_path(cr);
            cairo_arc(cr, ex, kEyeY - 8, kEyeRX * 0.9, 0.15 * kPi, 0.85 * kPi);
            setColour(cr, palette::kTextDark);
            cairo_set_line_width(cr, 5);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        } else {
            const double grow = pose == 2 ? 1.12 : 1.0;
            ellipsePath(cr, ex, kEyeY, kEyeRX * grow, kEyeRY * grow);
            setColour(cr, palette::kWhite);
            cairo_fill_preserve(cr);
            setColour(cr, palette::kTextDark);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            if (pose == 3 || pose == 4) {
                // Crying: the lids droop, a little more on the second frame.
                const double lid = pose == 3 ? 0.35 : 0.5;
                cairo_save(cr);
                ellipsePath(cr, ex, kEyeY, kEyeRX, kEyeRY);
                cairo_clip(cr);
                cairo_rectangle(cr, ex - kEyeRX, kEyeY - kEyeRY, 2 * kEyeRX, 2 * kEyeRY * lid);
                setColour(cr, darker(look.skin, 0.08));
                cairo_fill(cr);
                cairo_restore(cr);
                cairo_move_to(cr, ex - kEyeRX, kEyeY - kEyeRY + 2 * kEyeRY * lid);
                cairo_line_to(cr, ex + kEyeRX, kEyeY - kEyeRY + 2 * kEyeRY * lid);
                setColour(cr, palette::kTextDark);
                cairo_set_line_width(cr, 3.5);
                cairo_stroke(cr);
            }
        }
        // Brows: friendly, raised high in fright, slanted up in the middle when crying.
        cairo_new_path(cr);
        const double by = kEyeY - kEyeRY - (pose == 2 ? 34 : 18);
        if (pose == 3 || pose == 4) {
            cairo_move_to(cr, ex - side * 40, by + 2);
            cairo_line_to(cr, ex + side * 38, by + 16);
        } else {
            cairo_arc(cr, ex, by + 40, 48, -kPi * 0.72, -kPi * 0.28);
        }
        setColour(cr, brow);
        cairo_set_line_width(cr, 9);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    if (pose == 2) {  // a drop of sweat
        cairo_new_path(cr);
        cairo_move_to(cr, kHeadX + kHeadR * 0.68, kEyeY - 40);
        cairo_curve_to(cr, kHeadX + kHeadR * 0.78, kEyeY, kHeadX + kHeadR * 0.74, kEyeY + 20, kHeadX + kHeadR * 0.68, kEyeY + 20);
        cairo_curve_to(cr, kHeadX + kHeadR * 0.62, kEyeY + 20, kHeadX + kHeadR * 0.58, kEyeY, kHeadX + kHeadR * 0.68, kEyeY - 40);
        shadeShape(cr, hex("#7CCBFF"), 2.5);
    }
}

void drawTreatFace(cairo_t* cr, double width, double height, int role, int pose) {
    const PatientLook look = patientLook(role);
    cairo_save(cr);
    cairo_scale(cr, width / 620.0, height / 640.0);
    behind(cr, role, look);
    ellipsePath(cr, kHeadX, kHeadY, kHeadR * 0.96, kHeadR);
    shadeShape(cr, look.skin);
    if (role == 3 || role == 5) {  // a lighter muzzle round the mouth
        ellipsePath(cr, kMouthX, kMouthY, kMouthRX + 40, kMouthRY + 36);
        setColour(cr, lighter(look.skin, role == 3 ? 0.35 : 0.55));
        cairo_fill(cr);
    }
    for (int side : {-1, 1}) {  // blush
        ellipsePath(cr, kHeadX + side * kHeadR * 0.7, kEyeY + 95, 34, 20);
        setColour(cr, withAlpha(palette::kGum, 0.5));
        cairo_fill(cr);
    }
    inFront(cr, role, look);
    eyes(cr, pose, look, role);
    // The nose, between the eyes and the mouth.
    if (role == 5) {
        ellipsePath(cr, kHeadX, kEyeY + 62, 40, 26);
        shadeShape(cr, hex("#3B3F4E"), 2.5);
    } else if (role == 3) {
        for (int side : {-1, 1}) {
            circlePath(cr, kHeadX + side * 14, kEyeY + 64, 6);
            setColour(cr, darker(look.skin, 0.5));
            cairo_fill(cr);
        }
    } else {
        cairo_new_path(cr);
        cairo_arc(cr, kHeadX, kEyeY + 58, 14, 0.1 * kPi, 0.9 * kPi);
        setColour(cr, darker(look.skin, 0.3));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
    // The mouth opening; the scene lays the mouth itself over it.
    ellipsePath(cr, kMouthX, kMouthY, kMouthRX, kMouthRY);
    setColour(cr, palette::kMouth);
    cairo_fill(cr);
    cairo_restore(cr);
}

void treatFace(cairo_t* cr, const ArtArgs& a) {
    drawTreatFace(cr, a.width, a.height, getInt(a.params, "role", 0), getInt(a.params, "pose", 1));
}

// One pose drawn on a fresh surface the size of cr's target, under cr's transform.
cairo_surface_t* poseSurface(cairo_t* cr, const ArtArgs& a, int role, int pose) {
    cairo_surface_t* target = cairo_get_target(cr);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(target),
                                                          cairo_image_surface_get_height(target));
    cairo_t* pen = cairo_create(surface);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    cairo_set_matrix(pen, &matrix);
    // The same pen as the canvas's, so the pose is drawn exactly as on its own frame.
    cairo_set_line_cap(pen, cairo_get_line_cap(cr));
    cairo_set_line_join(pen, cairo_get_line_join(cr));
    cairo_set_line_width(pen, cairo_get_line_width(cr));
    cairo_set_miter_limit(pen, cairo_get_miter_limit(cr));
    cairo_set_antialias(pen, cairo_get_antialias(cr));
    cairo_set_tolerance(pen, cairo_get_tolerance(cr));
    drawTreatFace(pen, a.width, a.height, role, pose);
    cairo_destroy(pen);
    cairo_surface_flush(surface);
    return surface;
}

// What one pose adds to the base face (pose `base`, drawn under it by the scene): the pose's
// own pixels where it differs from the base, with a ring of `ring` pixels round them so that
// filtering at the part's edge samples the same colours as the whole face would. A ring pixel
// is left out (transparent) where it is clearly not opaque: there the base under it is right.
// Drawn over the base, the part gives the whole pose.
void treatFacePart(cairo_t* cr, const ArtArgs& a) {
    const int role = getInt(a.params, "role", 0);
    const int pose = getInt(a.params, "pose", 1);
    const int base = getInt(a.params, "base", 1);
    const int ring = std::max(0, getInt(a.params, "ring", 3));
    cairo_surface_t* target = cairo_get_target(cr);
    cairo_surface_flush(target);
    const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
    const int stride = cairo_image_surface_get_stride(target);
    cairo_surface_t* posed = poseSurface(cr, a, role, pose);
    cairo_surface_t* under = poseSurface(cr, a, role, base);
    const unsigned char* p = cairo_image_surface_get_data(posed);
    const unsigned char* b = cairo_image_surface_get_data(under);
    const int from = cairo_image_surface_get_stride(posed);
    auto differs = [&](int x, int y) { return std::memcmp(p + y * from + x * 4, b + y * from + x * 4, 4) != 0; };
    // Rows then columns: every pixel within `ring` of a differing one.
    std::vector<unsigned char> rows(static_cast<size_t>(width) * height, 0), near(rows.size(), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (differs(x, y))
                for (int dx = std::max(0, x - ring); dx <= std::min(width - 1, x + ring); ++dx)
                    rows[static_cast<size_t>(y) * width + dx] = 1;
    std::vector<int> edge;  // pixels to grow from
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (rows[static_cast<size_t>(y) * width + x])
                for (int dy = std::max(0, y - ring); dy <= std::min(height - 1, y + ring); ++dy)
                    if (!near[static_cast<size_t>(dy) * width + x]) {
                        near[static_cast<size_t>(dy) * width + x] = 1;
                        edge.push_back(dy * width + x);
                    }
    // Filtering mixes each kept pixel with its neighbours: where the part ends on an outline or
    // a shade step, the base under it shows through the mix. So the part grows over neighbours
    // that differ clearly from a kept pixel, until it ends in even colour (or gives up at kGrow).
    constexpr int kEven = 4, kGrow = 24;
    const auto step = [&](int at, int to) {
        const unsigned char* a = p + (at / width) * from + (at % width) * 4;
        const unsigned char* c = p + (to / width) * from + (to % width) * 4;
        int most = 0;
        for (int k = 0; k < 4; ++k)
            most = std::max(most, std::abs(a[k] - c[k]));
        return most > kEven;
    };
    for (int round = 0; round < kGrow && !edge.empty(); ++round) {
        std::vector<int> next;
        for (int at : edge) {
            const int x = at % width, y = at / width;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                        continue;
                    const int to = ny * width + nx;
                    if (!near[static_cast<size_t>(to)] && step(at, to)) {
                        near[static_cast<size_t>(to)] = 1;
                        next.push_back(to);
                    }
                }
        }
        edge = std::move(next);
    }
    static constexpr unsigned char kClear[4] = {};
    unsigned char* out = cairo_image_surface_get_data(target);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* pixel = p + y * from + x * 4;
            // Nearly opaque pixels (where shapes meet, coverage can fall a shade short) are kept
            // too: the base under them adds at most a few levels.
            const bool keep = near[static_cast<size_t>(y) * width + x] && (pixel[3] >= 248 || differs(x, y));
            std::memcpy(out + y * stride + x * 4, keep ? pixel : kClear, 4);
        }
    cairo_surface_mark_dirty(target);
    cairo_surface_destroy(posed);
    cairo_surface_destroy(under);
}

}  // namespace

void registerFaceArt(ArtTable& table) {
    table["treatFace"] = treatFace;
    table["treatFacePart"] = treatFacePart;
}

}  // namespace contentgen
