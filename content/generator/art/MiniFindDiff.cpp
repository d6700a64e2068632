// The find-the-odd-one mini-game: thirty picture pairs on 100 x 100 cards and the tick and
// cross marks. A pair is one motif drawn twice with one difference: pairs 1 to 8 another colour
// or shape, 9 to 18 a missing part, 19 to 30 one small detail a child still spots at 90 points.
#include "content/generator/Json.h"
#include "content/generator/art/Draw.h"
#include "content/generator/art/Registry.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

namespace {

// Selects the painter in findDiffPicture. A new motif needs its own case in that switch, otherwise
// just the empty card is drawn.
enum Motif { kTooth, kBrush, kStar, kApple, kBalloon, kSmiley, kFish, kFlower };

// Detail bits; each motif reads the ones it knows.
constexpr int kA = 1, kB = 2, kC = 4, kD = 8;

// Both pictures share the motif, so a pair can differ in colour or detail bits alone. Pairs 1 to 6
// differ in colour, the rest in bits; a row where both match would have no odd picture.
struct Pair {
    Motif motif;
    const char* colour;
    const char* oddColour;
    int details;     // the common picture's
    int oddDetails;  // the odd one's
};

// tooth: A cavity, B sparkle, C smile, D small cavity
// brush: A paste, B handle stripe, C bristle tuft colour
// star:  A face, B sparkle, C six points
// apple: A leaf, B stem, C bite, D shine
// balloon: A string, B shine, C bow
// smiley: A frown, B cheeks, C eyebrows, D closed eye
// fish: A stripes, B eye, C bubble, D fin spot
// flower: A centre, B leaf, C six petals, D stem
constexpr Pair kPairs[30] = {
    // plainly different: colour or shape
    {kBrush, "#3E9BFF", "#FF6FA5", kA, kA},
    {kBalloon, "#F2475C", "#3E9BFF", kA | kB, kA | kB},
    {kApple, "#F2475C", "#6CCB4B", kA | kB, kA | kB},
    {kStar, "#FFD23F", "#A46BE0", kA, kA},
    {kFish, "#FF9A2E", "#3FC4B0", kA | kB, kA | kB},
    {kFlower, "#FF6FA5", "#FFD23F", kA | kB | kD, kA | kB | kD},
    {kTooth, "#FFFFFF", "#FFFFFF", kC, kC | kA},
    {kSmiley, "#FFD23F", "#FFD23F", kB, kA | kB},
    // a missing part
    {kApple, "#F2475C", "#F2475C", kA | kB | kD, kB | kD},
    {kBalloon, "#A46BE0", "#A46BE0", kA | kB | kC, kB | kC},
    {kBrush, "#3FC45E", "#3FC45E", kA | kB, kB},
    {kFish, "#3E9BFF", "#3E9BFF", kA | kB | kC, kB | kC},
    {kFlower, "#A46BE0", "#A46BE0", kA | kB | kD, kB | kD},
    {kStar, "#FF9A2E", "#FF9A2E", kA | kB, kB},
    {kSmiley, "#FF9A2E", "#FF9A2E", kB | kC, kC},
    {kTooth, "#FFFFFF", "#FFFFFF", kB | kC, kC},
    {kFish, "#F2475C", "#F2475C", kA | kB | kC, kA | kC},
    {kApple, "#6CCB4B", "#6CCB4B", kA | kB | kD, kA | kD},
    // one small detail
    {kTooth, "#FFFFFF", "#FFFFFF", kC, kC | kD},
    {kBrush, "#FF6FA5", "#FF6FA5", kA, kA | kB},
    {kStar, "#FFD23F", "#FFD23F", kA, kA | kC},
    {kFlower, "#FF9A2E", "#FF9A2E", kA | kB | kD, kA | kB | kC | kD},
    {kBalloon, "#3FC45E", "#3FC45E", kA | kB | kC, kA | kC},
    {kSmiley, "#FFD23F", "#FFD23F", kB, kB | kC},
    {kFish, "#A46BE0", "#A46BE0", kA | kB, kA | kB | kD},
    {kApple, "#F2475C", "#F2475C", kA | kB | kD, kA | kB | kC | kD},
    {kBrush, "#3E9BFF", "#3E9BFF", kA | kB, kA | kB | kC},
    {kSmiley, "#6CCB4B", "#6CCB4B", kB, kB | kD},
    {kStar, "#3E9BFF", "#3E9BFF", kA | kB, kA},
    {kTooth, "#FFFFFF", "#FFFFFF", kB | kC, kB | kC | kD},
};

// Uses up the current path, so several segments can be gathered first and stroked together, and
// the next shape starts empty. The round cap and width remain set on the context.
void stroke(cairo_t* cr, Colour c, double width) {
    setColour(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void dot(cairo_t* cr, double x, double y, double r, Colour c) {
    circlePath(cr, x, y, r);
    setColour(cr, c);
    cairo_fill(cr);
}

// The gap is measured from the middle to each eye, not between them: cx 50 and gap 11 give x 39
// and 61.
void eyes(cairo_t* cr, double cx, double y, double gap, double r) {
    dot(cr, cx - gap, y, r, palette::kTextDark);
    dot(cr, cx + gap, y, r, palette::kTextDark);
}

// Here y is a height for the mouth, not the circle's centre. With y 64 and r 14, the smile follows
// the bottom of a circle centred at 58.4 and dips to 72.4. The frown runs the other way over the
// top of one centred at 78, peaking at 64.
void smile(cairo_t* cr, double cx, double y, double r, bool frown) {
    cairo_new_path(cr);
    if (frown)
        cairo_arc_negative(cr, cx, y + r, r, -0.2, kPi + 0.2);
    else
        cairo_arc(cr, cx, y - r * 0.4, r, 0.35, kPi - 0.35);
    stroke(cr, palette::kTextDark, 3);
}

// Takes no colour: the body is always enamel, so tooth pairs have to differ in their detail bits.
void tooth(cairo_t* cr, int d) {
    cairo_new_path(cr);
    cairo_move_to(cr, 50, 22);
    cairo_curve_to(cr, 62, 12, 84, 14, 82, 40);
    cairo_curve_to(cr, 80, 58, 74, 66, 72, 84);
    cairo_curve_to(cr, 70, 92, 62, 92, 60, 82);
    cairo_curve_to(cr, 58, 72, 42, 72, 40, 82);
    cairo_curve_to(cr, 38, 92, 30, 92, 28, 84);
    cairo_curve_to(cr, 26, 66, 20, 58, 18, 40);
    cairo_curve_to(cr, 16, 14, 38, 12, 50, 22);
    cairo_close_path(cr);
    shadeShape(cr, palette::kEnamel);
    if (d & kC) {
        eyes(cr, 50, 42, 11, 4);
        smile(cr, 50, 54, 8, false);
    }
    // The large cavity sits upper right and the small one upper left, so they do not overlap if
    // both bits are set.
    if (d & kA) {
        ellipsePath(cr, 66, 30, 9, 7);
        setColour(cr, hex("#5A3A22"));
        cairo_fill(cr);
    }
    if (d & kD)
        dot(cr, 34, 30, 4.5, hex("#5A3A22"));
    if (d & kB)
        drawSparkle(cr, 80, 16, 10, palette::kGold);
}

// Paints from back to front: handle, stripe, head, bristles, paste. The stripe starts at x 50,
// exactly where the head ends, so it stays fully visible.
void brush(cairo_t* cr, Colour c, int d) {
    roundedRectPath(cr, 14, 58, 72, 16, 8);
    shadeShape(cr, c);
    if (d & kB) {
        roundedRectPath(cr, 50, 58, 10, 16, 2);
        setColour(cr, palette::kWhite);
        cairo_fill(cr);
    }
    roundedRectPath(cr, 12, 38, 38, 22, 4);
    // This bit tints the whole head behind the bristle lines, not a single tuft.
    shadeShape(cr, (d & kC) ? palette::kMintLight : palette::kWhite, 2.5);
    for (int i = 0; i < 5; ++i) {
        cairo_move_to(cr, 17 + i * 7, 40);
        cairo_line_to(cr, 17 + i * 7, 56);
    }
    stroke(cr, palette::kSkyDeep, 1.5);
    // The paste's base runs from x 12 to 50 at y 38, matching the head's top edge; move the two
    // together.
    if (d & kA) {
        cairo_new_path(cr);
        cairo_move_to(cr, 12, 38);
        cairo_curve_to(cr, 14, 22, 30, 30, 34, 20);
        cairo_curve_to(cr, 40, 30, 50, 24, 50, 38);
        cairo_close_path(cr);
        shadeShape(cr, palette::kMintDeep, 2.5);
    }
}

void star(cairo_t* cr, Colour c, int d) {
    // The centre is at 54 because a five-pointed star reaches less far down than up: about y 14 to
    // 86, which looks centred on the card. The sixth point of the other form reaches y 94.
    starPath(cr, 50, 54, 40, 19, (d & kC) ? 6 : 5, -kPi / 2);
    shadeShape(cr, c);
    if (d & kA) {
        eyes(cr, 50, 52, 8, 3.5);
        smile(cr, 50, 62, 6, false);
    }
    if (d & kB)
        drawSparkle(cr, 84, 18, 10, palette::kWhite);
}

void apple(cairo_t* cr, Colour c, int d) {
    cairo_new_path(cr);
    cairo_move_to(cr, 50, 32);
    cairo_curve_to(cr, 30, 18, 8, 34, 14, 60);
    cairo_curve_to(cr, 20, 84, 38, 92, 50, 86);
    cairo_curve_to(cr, 62, 92, 80, 84, 86, 60);
    cairo_curve_to(cr, 92, 34, 70, 18, 50, 32);
    cairo_close_path(cr);
    shadeShape(cr, c);
    // The bite is a white disc laid over the edge, not a hole, so it has to follow the body. The
    // brown dot lies on the disc.
    if (d & kC) {
        circlePath(cr, 88, 56, 11);
        setColour(cr, palette::kWhite);
        cairo_fill(cr);
        dot(cr, 82, 52, 2, hex("#5A3A22"));
    }
    // The commas join the three calls into one statement, so all of them depend on the test.
    // Splitting them needs braces.
    if (d & kD)
        ellipsePath(cr, 30, 48, 6, 10), setColour(cr, withAlpha(palette::kWhite, 0.7)), cairo_fill(cr);
    // Stem and leaf are independent bits: pair 9 drops the leaf and keeps the stem, pair 18 does
    // the reverse.
    if (d & kB) {
        cairo_move_to(cr, 50, 32);
        cairo_curve_to(cr, 50, 22, 52, 16, 56, 10);
        stroke(cr, hex("#6B4226"), 4);
    }
    if (d & kA) {
        cairo_new_path(cr);
        cairo_move_to(cr, 54, 22);
        cairo_curve_to(cr, 60, 8, 76, 8, 80, 14);
        cairo_curve_to(cr, 74, 24, 62, 26, 54, 22);
        cairo_close_path(cr);
        shadeShape(cr, hex("#3FC45E"), 2.5);
    }
}

void balloon(cairo_t* cr, Colour c, int d) {
    // The string comes first so that the balloon and its knot cover its upper end at y 72.
    if (d & kA) {
        cairo_move_to(cr, 50, 72);
        cairo_curve_to(cr, 40, 80, 60, 86, 48, 96);
        stroke(cr, palette::kTextDark, 2);
    }
    ellipsePath(cr, 50, 42, 28, 33);
    shadeShape(cr, c);
    cairo_new_path(cr);
    cairo_move_to(cr, 45, 78);
    cairo_line_to(cr, 55, 78);
    cairo_line_to(cr, 50, 72);
    cairo_close_path(cr);
    shadeShape(cr, c, 2);
    if (d & kB)
        ellipsePath(cr, 38, 28, 5, 9), setColour(cr, withAlpha(palette::kWhite, 0.8)), cairo_fill(cr);
    if (d & kC) {
        // The two triangles meet at (50, 74), over the knot, so the bow must be painted after it.
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, 50, 74);
            cairo_line_to(cr, 50 + side * 12, 68);
            cairo_line_to(cr, 50 + side * 12, 80);
            cairo_close_path(cr);
            shadeShape(cr, palette::kGold, 1.5);
        }
    }
}

void smiley(cairo_t* cr, Colour c, int d) {
    circlePath(cr, 50, 50, 38);
    shadeShape(cr, c);
    // The open eye repeats the position and size that eyes() would give, and the line spans x 56
    // to 68, centred on the missing eye's 62. Change both branches together, or the pair will show
    // a second difference.
    if (d & kD) {
        dot(cr, 38, 42, 5, palette::kTextDark);
        cairo_move_to(cr, 56, 42);
        cairo_line_to(cr, 68, 42);
        stroke(cr, palette::kTextDark, 3.5);
    } else {
        eyes(cr, 50, 42, 12, 5);
    }
    smile(cr, 50, 64, 14, (d & kA) != 0);
    if (d & kB) {
        dot(cr, 27, 58, 6, withAlpha(palette::kPink, 0.7));
        dot(cr, 73, 58, 6, withAlpha(palette::kPink, 0.7));
    }
    if (d & kC) {
        // Both brows are collected in one path and stroked after the loop. Their outer ends are 3
        // units higher than the inner ones.
        for (int side : {-1, 1}) {
            cairo_move_to(cr, 50 + side * 6, 30);
            cairo_line_to(cr, 50 + side * 18, 27);
        }
        stroke(cr, palette::kTextDark, 3);
    }
}

void fish(cairo_t* cr, Colour c, int d) {
    // The tail's tip at x 70 lies under the body, which reaches x 76, so the tail is painted
    // first.
    cairo_new_path(cr);
    cairo_move_to(cr, 70, 52);
    cairo_line_to(cr, 92, 34);
    cairo_line_to(cr, 92, 70);
    cairo_close_path(cr);
    shadeShape(cr, darker(c, 0.1), 2.5);
    ellipsePath(cr, 44, 52, 32, 22);
    shadeShape(cr, c);
    // The stripes stand at x 46 and 58 and are not clipped. At x 58 the body spans roughly y 32 to
    // 72, so longer lines would stick out.
    if (d & kA) {
        for (int i = 0; i < 2; ++i) {
            cairo_move_to(cr, 46 + i * 12, 34);
            cairo_line_to(cr, 46 + i * 12, 70);
        }
        stroke(cr, withAlpha(palette::kWhite, 0.8), 4);
    }
    // The pupil is one unit left of the white, looking the way the fish faces.
    if (d & kB) {
        dot(cr, 26, 46, 6, palette::kWhite);
        dot(cr, 25, 46, 3, palette::kTextDark);
    }
    // The spot spans x 40 to 48 and overlaps the first stripe, so it has to come after the stripes
    // to stay whole, as in pair 25.
    if (d & kD)
        dot(cr, 44, 64, 4, palette::kGold);
    if (d & kC) {
        circlePath(cr, 12, 24, 6);
        stroke(cr, palette::kSkyDeep, 2);
        circlePath(cr, 20, 12, 4);
        stroke(cr, palette::kSkyDeep, 2);
    }
}

void flower(cairo_t* cr, Colour c, int d) {
    if (d & kD) {
        cairo_move_to(cr, 50, 60);
        cairo_line_to(cr, 50, 96);
        stroke(cr, hex("#3FA34D"), 5);
    }
    if (d & kB) {
        ellipsePath(cr, 64, 82, 12, 6);
        shadeShape(cr, hex("#3FC45E"), 2);
    }
    // The count sets the angle step, 72 or 60 degrees, with the first petal straight up.
    // Neighbouring petals overlap, and later ones lie on top.
    const int petals = (d & kC) ? 6 : 5;
    for (int i = 0; i < petals; ++i) {
        const double a = -kPi / 2 + i * 2 * kPi / petals;
        circlePath(cr, 50 + std::cos(a) * 20, 42 + std::sin(a) * 20, 14);
        shadeShape(cr, c, 2.5);
    }
    // Petals stop 6 units from the middle along their own axis and leave a small gap there. The
    // centre's radius of 11 covers it; pair 13 leaves it open in the odd picture.
    if (d & kA) {
        circlePath(cr, 50, 42, 11);
        shadeShape(cr, palette::kGold, 2.5);
    }
}

// {"art": "findDiffPicture", "pair": 1-30, "odd": bool}
void findDiffPicture(cairo_t* cr, const ArtArgs& a) {
    // Pair numbers start at 1 and the array at 0. Clamping comes before the subtraction, so 0
    // gives the first pair and 31 the last, and the index stays within the table.
    const Pair& pair = kPairs[std::clamp(getInt(a.params, "pair", 1), 1, 30) - 1];
    const bool odd = getBool(a.params, "odd", false);
    cairo_scale(cr, a.width / 100, a.height / 100);
    // The card: a light round tile, so each picture reads as one tappable thing.
    roundedRectPath(cr, 4, 4, 92, 92, 16);
    setColour(cr, withAlpha(palette::kWhite, 0.85));
    // Keeps the path so that the border below follows the same rounded rectangle.
    cairo_fill_preserve(cr);
    setColour(cr, withAlpha(palette::kSkyDeep, 0.5));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Colour and bits must come from the same side of the pair. The colour is parsed for a tooth
    // too, though its painter does not take it.
    const Colour c = hex(odd ? pair.oddColour : pair.colour);
    const int d = odd ? pair.oddDetails : pair.details;
    switch (pair.motif) {
    case kTooth: tooth(cr, d); break;
    case kBrush: brush(cr, c, d); break;
    case kStar: star(cr, c, d); break;
    case kApple: apple(cr, c, d); break;
    case kBalloon: balloon(cr, c, d); break;
    case kSmiley: smiley(cr, c, d); break;
    case kFish: fish(cr, c, d); break;
    case kFlower: flower(cr, c, d); break;
    }
}

// {"art": "findDiffMark", "right": bool}: a green tick or a red cross on a white disc.
void findDiffMark(cairo_t* cr, const ArtArgs& a) {
    // Without the parameter the tick is drawn.
    const bool right = getBool(a.params, "right", true);
    cairo_scale(cr, a.width / 80, a.height / 80);
    circlePath(cr, 40, 40, 34);
    setColour(cr, withAlpha(palette::kWhite, 0.9));
    cairo_fill(cr);
    cairo_new_path(cr);
    if (right) {
        cairo_move_to(cr, 20, 42);
        cairo_line_to(cr, 34, 56);
        cairo_line_to(cr, 60, 24);
    } else {
        cairo_move_to(cr, 24, 24);
        cairo_line_to(cr, 56, 56);
        cairo_move_to(cr, 56, 24);
        cairo_line_to(cr, 24, 56);
    }
    // The round join softens the tick's corner. It stays set for the second stroke as well.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The mark is stroked twice, white at 16 and then coloured at 10, which leaves a white rim 3
    // units wide on each side. The first stroke uses up the path, so the same points are laid out
    // again; edit both copies alike.
    stroke(cr, palette::kWhite, 16);
    cairo_new_path(cr);
    if (right) {
        cairo_move_to(cr, 20, 42);
        cairo_line_to(cr, 34, 56);
        cairo_line_to(cr, 60, 24);
    } else {
        cairo_move_to(cr, 24, 24);
        cairo_line_to(cr, 56, 56);
        cairo_move_to(cr, 56, 24);
        cairo_line_to(cr, 24, 56);
    }
    stroke(cr, right ? palette::kConfirm : palette::kCancel, 10);
}

}  // namespace

// Each key must match the "art" value the requests use, since the painters have no linkage outside
// this file.
void registerMiniFindDiffArt(ArtTable& table) {
    table["findDiffPicture"] = findDiffPicture;
    table["findDiffMark"] = findDiffMark;
}

}  // namespace contentgen
