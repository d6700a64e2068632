// The whack-a-hamster mini-game: six hamsters of different fur and face with their dazed hit
// faces, the clock, the bomb and its flash, the five grassy terrace boards and the distant hills.
//
// The boards are drawn in the 640 x 640 hole field, whose hole centres are fixed by the game:
// each board k holds the openings of hole row k and, from k = 1, the ground in front of row
// k - 1, whose edge dips along the front rim of each hole so a risen object shows whole above it.
#include "content/generator/Json.h"
#include "content/generator/art/Draw.h"
#include "content/generator/art/Registry.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

namespace {

constexpr double kField = 640;
// Hole centres in the field, y pointing up, rows back (0) to front (3).
constexpr double kHoleX[4][3] = {{154, 320, 498}, {150, 320, 502}, {140, 320, 510}, {130, 320, 518}};
constexpr double kHoleY[4] = {530, 420, 315, 196};

double holeRadiusX(int row) { return 58 + 3 * row; }
double holeRadiusY(int row) { return 20 + row; }
double openingCentreY(int row) { return kField - (kHoleY[row] + 10); }  // cairo's y points down

void ellipseArcAcross(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // From the left end to the right end through the lowest point (cairo's y points down).
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc_negative(cr, 0, 0, 1, kPi, 0);
    cairo_restore(cr);
}

// The top edge of board k from left to right: a gentle hill for the back board, else the line
// through the openings of row k - 1, dipping along each one's front rim.
void boardEdge(cairo_t* cr, int board) {
    if (board == 0) {
        const double top = kField - 620;
        cairo_move_to(cr, 0, top + 30);
        cairo_curve_to(cr, 160, top - 10, 460, top - 10, kField, top + 30);
        return;
    }
    const int row = board - 1;
    const double y = openingCentreY(row);
    cairo_move_to(cr, 0, y);
    for (int col = 0; col < 3; ++col) {
        const double x = kHoleX[row][col];
        cairo_line_to(cr, x - holeRadiusX(row), y);
        ellipseArcAcross(cr, x, y, holeRadiusX(row), holeRadiusY(row));
    }
    cairo_line_to(cr, kField, y);
}

void drawOpening(cairo_t* cr, int row, int col) {
    const double x = kHoleX[row][col], y = openingCentreY(row);
    const double rx = holeRadiusX(row), ry = holeRadiusY(row);
    ellipsePath(cr, x, y, rx + 5, ry + 4);
    setColour(cr, hex("#8A5A36"));
    cairo_fill(cr);
    ellipsePath(cr, x, y, rx, ry);
    cairo_pattern_t* depth = cairo_pattern_create_linear(0, y - ry, 0, y + ry);
    cairo_pattern_add_color_stop_rgb(depth, 0, 0.13, 0.08, 0.05);
    cairo_pattern_add_color_stop_rgb(depth, 1, 0.30, 0.19, 0.11);
    cairo_set_source(cr, depth);
    cairo_fill(cr);
    cairo_pattern_destroy(depth);
}

// {"art": "hamsterBoard", "board": 0-4}
void hamsterBoard(cairo_t* cr, const ArtArgs& a) {
    const int board = std::clamp(getInt(a.params, "board", 0), 0, 4);
    cairo_scale(cr, a.width / kField, a.height / kField);
    // Each board reaches a little below the next one's edge; the front board goes to the ground.
    const double bottom = board == 4 ? kField : openingCentreY(board) + 34;
    const Colour grass = lighter(hex("#4DBA4A"), 0.22 - board * 0.05);
    cairo_new_path(cr);
    boardEdge(cr, board);
    if (board == 4) {
        cairo_line_to(cr, kField, bottom - 60);
        cairo_curve_to(cr, kField - 40, bottom, 40, bottom, 0, bottom - 60);
    } else {
        cairo_line_to(cr, kField, bottom);
        cairo_line_to(cr, 0, bottom);
    }
    cairo_close_path(cr);
    cairo_path_t* shape = cairo_copy_path(cr);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, bottom - 130, 0, bottom);
    cairo_pattern_add_color_stop_rgb(fill, 0, grass.r, grass.g, grass.b);
    const Colour deep = darker(grass, 0.18);
    cairo_pattern_add_color_stop_rgb(fill, 1, deep.r, deep.g, deep.b);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);

    if (board == 4) {  // the island's earthy underside over the clouds
        cairo_save(cr);
        cairo_append_path(cr, shape);
        cairo_clip(cr);
        cairo_rectangle(cr, 0, bottom - 95, kField, 95);
        setColour(cr, hex("#A66E3F"));
        cairo_fill(cr);
        for (int i = 0; i < 9; ++i) {
            circlePath(cr, 40 + i * 70, bottom - 60 + (i % 3) * 14, 9 + (i % 2) * 4);
            setColour(cr, hex("#8A5A36"));
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
    // A lighter grass lip along the edge, the rims lit where the ground meets the holes.
    cairo_new_path(cr);
    boardEdge(cr, board);
    setColour(cr, darker(grass, 0.35));
    cairo_set_line_width(cr, 9);
    cairo_stroke(cr);
    cairo_new_path(cr);
    boardEdge(cr, board);
    setColour(cr, lighter(grass, 0.45));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    if (board > 0) {
        const int row = board - 1;
        for (int col = 0; col < 3; ++col) {
            cairo_new_path(cr);
            ellipseArcAcross(cr, kHoleX[row][col], openingCentreY(row), holeRadiusX(row) + 2, holeRadiusY(row) + 2);
            setColour(cr, hex("#B07A4A"));
            cairo_set_line_width(cr, 7);
            cairo_stroke(cr);
        }
    }
    // A few tufts, placed between the holes.
    const double tuftY = board == 4 ? bottom - 120 : bottom - 30;
    for (int i = 0; i < 4; ++i) {
        const double x = 60 + i * 175 + (board % 2) * 40;
        for (int blade = -1; blade <= 1; ++blade) {
            cairo_move_to(cr, x + blade * 6, tuftY);
            cairo_line_to(cr, x + blade * 10, tuftY - 14 + std::abs(blade) * 4);
        }
        setColour(cr, lighter(grass, 0.35));
        cairo_set_line_width(cr, 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    if (board < 4)
        for (int col = 0; col < 3; ++col)
            drawOpening(cr, board, col);
    cairo_path_destroy(shape);
}

// {"art": "hamsterWave"}: distant rolling hills behind the terraces (tinted by the game).
void hamsterWave(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height;
    const Colour bands[3] = {hex("#CFEFD8"), hex("#A8E2B4"), hex("#86D494")};
    for (int band = 0; band < 3; ++band) {
        const double top = h * (0.12 + band * 0.22), amp = h * 0.08;
        cairo_new_path(cr);
        cairo_move_to(cr, 0, top + amp);
        for (int i = 0; i < 4; ++i) {
            const double x0 = w * i / 4, x1 = w * (i + 1) / 4;
            const double lift = (i + band) % 2 ? amp : -amp;
            cairo_curve_to(cr, x0 + (x1 - x0) * 0.3, top + lift, x0 + (x1 - x0) * 0.7, top + lift, x1, top + amp * 0.5);
        }
        cairo_line_to(cr, w, h);
        cairo_line_to(cr, 0, h);
        cairo_close_path(cr);
        setColour(cr, bands[band]);
        cairo_fill(cr);
    }
}

struct HamsterLook {
    const char* fur;
    const char* belly;
};

// Kinds 0 to 3 score 10, kinds 4 and 5 (gold with a crown, pink with a star) score 20.
constexpr HamsterLook kHamsters[6] = {
    {"#F4A84A", "#FFE3B8"}, {"#F6F0E6", "#FFFFFF"}, {"#A9A9BC", "#E4E4EE"},
    {"#9A6A45", "#E2C09A"}, {"#FFD23F", "#FFF1B8"}, {"#F3A6D6", "#FFE0F1"},
};

void drawEye(cairo_t* cr, double x, double y, int style, bool left) {
    setColour(cr, palette::kTextDark);
    cairo_new_path(cr);
    switch (style) {
    case 1:  // happy arcs
        cairo_arc(cr, x, y + 3, 7, kPi * 1.1, kPi * 1.9);
        cairo_set_line_width(cr, 3.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        return;
    case 3:  // sleepy half-lids
        ellipsePath(cr, x, y + 1, 7, 5);
        cairo_fill(cr);
        cairo_rectangle(cr, x - 9, y - 7, 18, 7);
        setColour(cr, hex("#9A6A45"));
        cairo_fill(cr);
        cairo_move_to(cr, x - 8, y);
        cairo_line_to(cr, x + 8, y);
        setColour(cr, palette::kTextDark);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        return;
    case 5:  // star eyes
        starPath(cr, x, y, 9, 4, 5);
        setColour(cr, hex("#7A3FB0"));
        cairo_fill(cr);
        return;
    default: {
        const double r = style == 2 ? 9.5 : 7;
        circlePath(cr, x, y, r);
        cairo_fill(cr);
        circlePath(cr, x - r * 0.35, y - r * 0.35, r * 0.38);
        setColour(cr, palette::kWhite);
        cairo_fill(cr);
        if (style == 4) {  // lashes
            cairo_move_to(cr, x + (left ? -r : r), y - r * 0.6);
            cairo_line_to(cr, x + (left ? -r - 5 : r + 5), y - r - 3);
            setColour(cr, palette::kTextDark);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
        }
    }
    }
}

void drawDazedEye(cairo_t* cr, double x, double y) {
    cairo_new_path(cr);
    cairo_move_to(cr, x - 6, y - 6);
    cairo_line_to(cr, x + 6, y + 6);
    cairo_move_to(cr, x + 6, y - 6);
    cairo_line_to(cr, x - 6, y + 6);
    setColour(cr, palette::kTextDark);
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// {"art": "hamster", "kind": 0-5, "face": "n" | "d" (dazed, just hit)}. Drawn in the lower part
// of its picture, so a hamster sunk to its hole's down position hides behind the ground.
void hamster(cairo_t* cr, const ArtArgs& a) {
    const int kind = std::clamp(getInt(a.params, "kind", 0), 0, 5);
    const bool dazed = getString(a.params, "face", "n") == "d";
    cairo_scale(cr, a.width / 120, a.height / 170);
    const Colour fur = hex(kHamsters[kind].fur), belly = hex(kHamsters[kind].belly);
    const Colour pink = hex("#FF9EB5");

    for (int side : {-1, 1}) {  // ears
        circlePath(cr, 60 + side * 32, 64, 15);
        shadeShape(cr, fur, 3);
        circlePath(cr, 60 + side * 32, 65, 8);
        setColour(cr, pink);
        cairo_fill(cr);
    }
    ellipsePath(cr, 60, 118, 50, 56);
    shadeShape(cr, fur, 3.5);
    ellipsePath(cr, 60, 148, 32, 26);
    setColour(cr, belly);
    cairo_fill(cr);
    if (kind == 1) {  // the white one's brown patch
        cairo_save(cr);
        ellipsePath(cr, 60, 118, 48, 54);
        cairo_clip(cr);
        ellipsePath(cr, 38, 96, 20, 17);
        setColour(cr, hex("#C08A5A"));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    for (int side : {-1, 1}) {  // cheeks and paws
        ellipsePath(cr, 60 + side * 30, 122, 10, 7);
        setColour(cr, withAlpha(pink, 0.8));
        cairo_fill(cr);
        ellipsePath(cr, 60 + side * 18, 152, 9, 7);
        shadeShape(cr, lighter(fur, 0.3), 2.5);
    }
    if (dazed) {
        drawDazedEye(cr, 44, 100);
        drawDazedEye(cr, 76, 100);
        ellipsePath(cr, 60, 126, 8, 9);
        setColour(cr, hex("#7A1F35"));
        cairo_fill(cr);
        for (int i = 0; i < 3; ++i)  // stars round the head
            drawStar(cr, 30 + i * 30, 44 - (i % 2) * 10, 8, palette::kGold);
    } else {
        const int style = kind == 4 ? 4 : kind == 5 ? 5 : kind;
        drawEye(cr, 44, 100, style, true);
        drawEye(cr, 76, 100, style, false);
        // Nose, smile and two big clean front teeth.
        ellipsePath(cr, 60, 112, 5, 4);
        setColour(cr, hex("#E2566F"));
        cairo_fill(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, 50, 118);
        cairo_curve_to(cr, 54, 122, 58, 121, 60, 117);
        cairo_curve_to(cr, 62, 121, 66, 122, 70, 118);
        setColour(cr, palette::kTextDark);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        roundedRectPath(cr, 54, 119, 12, 11, 2);
        setColour(cr, palette::kEnamel);
        cairo_fill_preserve(cr);
        setColour(cr, palette::kTextDark);
        cairo_set_line_width(cr, 1.8);
        cairo_stroke(cr);
        cairo_move_to(cr, 60, 119);
        cairo_line_to(cr, 60, 130);
        cairo_stroke(cr);
    }
    if (kind == 4) {  // the gold one's crown
        cairo_new_path(cr);
        cairo_move_to(cr, 42, 66);
        cairo_line_to(cr, 42, 44);
        cairo_line_to(cr, 51, 55);
        cairo_line_to(cr, 60, 40);
        cairo_line_to(cr, 69, 55);
        cairo_line_to(cr, 78, 44);
        cairo_line_to(cr, 78, 66);
        cairo_close_path(cr);
        shadeShape(cr, hex("#FFB020"), 2.5);
    } else if (kind == 5) {  // the pink one's star
        starPath(cr, 60, 72, 11, 5, 5);
        shadeShape(cr, palette::kWhite, 2);
    }
}

// {"art": "hamsterClock"}: the alarm clock worth three more seconds.
void hamsterClock(cairo_t* cr, const ArtArgs& a) {
    cairo_scale(cr, a.width / 120, a.height / 170);
    for (int side : {-1, 1}) {
        circlePath(cr, 60 + side * 30, 70, 14);
        shadeShape(cr, palette::kGold, 3);
    }
    for (int side : {-1, 1}) {
        cairo_move_to(cr, 60 + side * 28, 150);
        cairo_line_to(cr, 60 + side * 38, 166);
        setColour(cr, palette::kTextDark);
        cairo_set_line_width(cr, 5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    circlePath(cr, 60, 115, 46);
    shadeShape(cr, hex("#3E9BFF"), 3.5);
    circlePath(cr, 60, 115, 35);
    setColour(cr, palette::kWhite);
    cairo_fill_preserve(cr);
    setColour(cr, hex("#2F6FB8"));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    for (int i = 0; i < 12; ++i) {
        const double angle = i * kPi / 6;
        circlePath(cr, 60 + 29 * std::cos(angle), 115 + 29 * std::sin(angle), i % 3 ? 1.5 : 3);
        setColour(cr, palette::kTextDark);
        cairo_fill(cr);
    }
    cairo_move_to(cr, 60, 115);
    cairo_line_to(cr, 60, 92);
    cairo_move_to(cr, 60, 115);
    cairo_line_to(cr, 76, 122);
    setColour(cr, palette::kTextDark);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // A green plus: this one gives time.
    circlePath(cr, 96, 80, 15);
    shadeShape(cr, palette::kConfirm, 2.5);
    cairo_move_to(cr, 89, 80);
    cairo_line_to(cr, 103, 80);
    cairo_move_to(cr, 96, 73);
    cairo_line_to(cr, 96, 87);
    setColour(cr, palette::kWhite);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

// {"art": "hamsterBomb", "flash": false | true}: the bomb, or the flash it leaves when hit.
void hamsterBomb(cairo_t* cr, const ArtArgs& a) {
    cairo_scale(cr, a.width / 120, a.height / 170);
    if (getBool(a.params, "flash", false)) {
        starPath(cr, 60, 112, 58, 30, 10);
        shadeShape(cr, palette::kAction, 3);
        starPath(cr, 60, 112, 38, 20, 8, 0.2);
        setColour(cr, palette::kGold);
        cairo_fill(cr);
        circlePath(cr, 60, 112, 14);
        setColour(cr, palette::kWhite);
        cairo_fill(cr);
        return;
    }
    cairo_new_path(cr);
    cairo_move_to(cr, 72, 70);
    cairo_curve_to(cr, 80, 52, 96, 58, 98, 44);
    setColour(cr, hex("#8A5A36"));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    drawSparkle(cr, 99, 40, 14, palette::kAction);
    drawSparkle(cr, 99, 40, 8, palette::kGold);
    roundedRectPath(cr, 60, 66, 22, 16, 4);
    shadeShape(cr, palette::kLock, 2.5);
    circlePath(cr, 56, 120, 46);
    shadeShape(cr, hex("#3A3F5A"), 3.5);
    // Cross eyebrows and eyes: a child reads "don't touch".
    for (int side : {-1, 1}) {
        circlePath(cr, 56 + side * 15, 118, 6);
        setColour(cr, palette::kWhite);
        cairo_fill(cr);
        cairo_move_to(cr, 56 + side * 24, 102);
        cairo_line_to(cr, 56 + side * 7, 108);
        setColour(cr, palette::kCancel);
        cairo_set_line_width(cr, 4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

}  // namespace

void registerMiniHamsterArt(ArtTable& table) {
    table["hamster"] = hamster;
    table["hamsterClock"] = hamsterClock;
    table["hamsterBomb"] = hamsterBomb;
    table["hamsterBoard"] = hamsterBoard;
    table["hamsterWave"] = hamsterWave;
}

}  // namespace contentgen
