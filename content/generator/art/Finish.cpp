// The pictures of the end of a treatment: the locked tool's dialog (price tag, slot reel), the
// care list's tick box and row, and the result screen (balloons, cheers, tool-bar buttons,
// shutter).
#include "content/generator/Json.h"
#include "content/generator/art/Draw.h"
#include "content/generator/art/Registry.h"

#include <algorithm>
#include <cmath>

namespace contentgen {

namespace {

// An absent or empty parameter gives the fallback, and the listed names give palette colours. Any
// other text goes to hex() as it stands, so a picture can also be asked for in "#RRGGBB". A new
// colour name needs its own test above that last line, or it would be read as hex digits.
Colour namedColour(const ArtArgs& a, const char* key, Colour fallback) {
    const std::string text = getString(a.params, key, "");
    if (text.empty())
        return fallback;
    if (text == "action")
        return palette::kAction;
    if (text == "confirm")
        return palette::kConfirm;
    if (text == "cancel")
        return palette::kCancel;
    if (text == "purple")
        return palette::kPurple;
    if (text == "pink")
        return palette::kPink;
    if (text == "sky")
        return palette::kSkyDeep;
    if (text == "gold")
        return palette::kGold;
    return hex(text.c_str());
}

// A coin and an amount side by side: the price on the buy button.
void priceTag(cairo_t* cr, const ArtArgs& a) {
    const double r = a.height * 0.4;
    const std::string text = getString(a.params, "text", "400");
    // The text gets what the coin leaves. At 160 x 50, r is 20, so the amount may be 160 - 40 - 14
    // = 106 wide and at most 40 high. The row below uses a gap of 8, not 14, so even the longest
    // amount keeps 3 points free at each end.
    const double size = fitTextSize(cr, text, a.height * 0.8, a.width - 2 * r - 14);
    const double textW = measureText(cr, text, size);
    const double left = (a.width - (2 * r + 8 + textW)) / 2;
    drawCoin(cr, left + r, a.height / 2, r);
    // With `centre` false the x given is the text's left edge, which is what `left` was worked out
    // for. The baseline sits 0.36 of the size below the middle, so the digits look centred beside
    // the coin.
    drawText(cr, text, left + 2 * r + 8, a.height / 2 + size * 0.36, size, palette::kGold, palette::kTextDark, 3, false);
}

// Three windows of a slot machine with a cherry, a seven and a star: "win it in a game".
void slotReel(cairo_t* cr, const ArtArgs& a) {
    const double m = 5;
    roundedRectPath(cr, m, m, a.width - 2 * m, a.height - 2 * m, 14);
    shadeShape(cr, palette::kNight, 3);
    // The 16 is four gaps of 4: one before each window and one after the last. At a width of 206 a
    // cell is (206 - 10 - 16) / 3 = 60, so the windows start at 9, 73 and 137 and the last ends at
    // 197, 4 short of the reel's edge.
    const double cell = (a.width - 2 * m - 16) / 3;
    for (int i = 0; i < 3; ++i) {
        const double x = m + 4 + i * (cell + 4), y = m + 6, h = a.height - 2 * m - 12;
        roundedRectPath(cr, x, y, cell, h, 8);
        setColour(cr, palette::kWhite);
        cairo_fill(cr);
        // Symbols scale with the shorter side of the window, so they stay inside it in a wide reel
        // as well as a tall one.
        const double cx = x + cell / 2, cy = y + h / 2, s = std::min(cell, h) * 0.36;
        if (i == 0) {
            circlePath(cr, cx - s * 0.4, cy + s * 0.3, s * 0.45);
            shadeShape(cr, palette::kCancel, 2);
            circlePath(cr, cx + s * 0.45, cy + s * 0.35, s * 0.45);
            shadeShape(cr, palette::kCancel, 2);
            // The stalks come after both cherries because each end lies just inside a cherry's top
            // edge. shadeShape has consumed the last circle, so this starts a clean path.
            cairo_move_to(cr, cx - s * 0.4, cy - s * 0.1);
            cairo_line_to(cr, cx + s * 0.2, cy - s * 0.9);
            cairo_line_to(cr, cx + s * 0.45, cy - s * 0.05);
            cairo_set_line_width(cr, 3);
            setColour(cr, hex("#2E8B3E"));
            cairo_stroke(cr);
        } else if (i == 1) {
            const double size = s * 2.2;
            drawText(cr, "7", cx, cy + size * 0.36, size, palette::kCancel, darker(palette::kCancel, 0.5), 2);
        } else {
            drawStar(cr, cx, cy, s, palette::kGold);
        }
    }
}

// The care list's box: an empty rounded box, or (ticked) the green tick drawn over it.
void tickBox(cairo_t* cr, const ArtArgs& a) {
    const double m = 5, s = std::min(a.width, a.height);
    if (!getBool(a.params, "ticked", false)) {
        roundedRectPath(cr, m, m, a.width - 2 * m, a.height - 2 * m, s * 0.22);
        shadeShape(cr, palette::kWhite, 3.5);
        return;
    }
    // Stroking consumes the path, so the tick is traced once for each pass. The wide dark pass
    // goes first and the narrower green one leaves its rim showing: for s = 80 the widths are 19.2
    // and 12, a rim of 3.6 on each side.
    auto tick = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, a.width * 0.2, a.height * 0.5);
        cairo_line_to(cr, a.width * 0.42, a.height * 0.74);
        cairo_line_to(cr, a.width * 0.86, a.height * 0.16);
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    tick();
    cairo_set_line_width(cr, s * 0.24);
    setColour(cr, darker(palette::kConfirm, 0.45));
    cairo_stroke(cr);
    tick();
    cairo_set_line_width(cr, s * 0.15);
    setColour(cr, palette::kConfirm);
    cairo_stroke(cr);
}

// A row of the care list: a light rounded stripe with a dotted line from icon to box.
void careRow(cairo_t* cr, const ArtArgs& a) {
    const double m = 4;
    roundedRectPath(cr, m, m, a.width - 2 * m, a.height - 2 * m, (a.height - 2 * m) / 2);
    setColour(cr, withAlpha(palette::kSkyLight, 0.9));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    setColour(cr, withAlpha(palette::kPanelBorder, 0.8));
    cairo_stroke(cr);
    setColour(cr, withAlpha(palette::kPanelBorder, 0.9));
    // The dots keep to the middle of the row, clear of the icon and the box. A row 400 wide has
    // them from 120 up to, but not including, 304: 11 dots, the last at 300.
    for (double x = a.width * 0.3; x < a.width * 0.76; x += 18) {
        circlePath(cr, x, a.height / 2, 3.5);
        cairo_fill(cr);
    }
}

// A balloon on a string, in its own colour.
void balloon(cairo_t* cr, const ArtArgs& a) {
    const Colour fill = namedColour(a, "colour", palette::kCancel);
    // The centre is ry + 6 down, which leaves 6 points above the balloon for its outline. At a
    // height of 300, ry is 99, the body ends at 204 and the string runs from there to 296.
    const double cx = a.width / 2, rx = a.width * 0.42, ry = a.height * 0.33, cy = ry + 6;
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy + ry);
    cairo_curve_to(cr, cx - 12, cy + ry + 40, cx + 14, cy + ry + 80, cx - 4, a.height - 4);
    cairo_set_line_width(cr, 2.5);
    setColour(cr, darker(palette::kLock, 0.3));
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 9, cy + ry + 12);
    cairo_line_to(cr, cx + 9, cy + ry + 12);
    // The knot's tip reaches 4 points up into the body. The body is drawn afterwards and hides the
    // join, as it does the top of the string.
    cairo_line_to(cr, cx, cy + ry - 4);
    cairo_close_path(cr);
    shadeShape(cr, fill, 2.5);
    ellipsePath(cr, cx, cy, rx, ry);
    shadeShape(cr, fill);
    ellipsePath(cr, cx - rx * 0.4, cy - ry * 0.45, rx * 0.16, ry * 0.24);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_fill(cr);
}

// The two celebrations need no language: a ribbon of three stars, and a big "100" with sparkles.
void cheer(cairo_t* cr, const ArtArgs& a) {
    const std::string kind = getString(a.params, "kind", "stars");
    if (kind == "stars") {
        const double h = a.height * 0.56, y = a.height - h - 8;
        roundedRectPath(cr, 8, y, a.width - 16, h, h / 2);
        // The shadow must come first: dropShadow keeps the path for shadeShape, which then uses it
        // up.
        dropShadow(cr, 5);
        shadeShape(cr, palette::kCancel);
        for (int i = 0; i < 3; ++i) {
            // The middle star is larger and set higher, so the three form an arch rising above the
            // ribbon. At a height of 100 the ribbon spans 36 to 92, the middle star's top is at 3
            // and the others' at 23.
            const double r = i == 1 ? a.height * 0.42 : a.height * 0.32;
            drawStar(cr, a.width * (0.25 + 0.25 * i), i == 1 ? a.height * 0.45 : a.height * 0.55, r, palette::kGold);
        }
        return;
    }
    const double size = a.height * 0.86;
    drawText(cr, "100", a.width / 2, a.height / 2 + size * 0.36, size, palette::kAction, palette::kTextDark, 5);
    drawSparkle(cr, a.width * 0.1, a.height * 0.25, a.height * 0.16, palette::kGold);
    drawSparkle(cr, a.width * 0.92, a.height * 0.7, a.height * 0.13, palette::kWhite);
    drawSparkle(cr, a.width * 0.86, a.height * 0.14, a.height * 0.1, palette::kGold);
}

// Symbols of the result screen's buttons, drawn white with a dark edge.
void finishSymbol(cairo_t* cr, const std::string& symbol, double cx, double cy, double s, Colour edge) {
    const double e = std::max(3.0, s * 0.08);
    // The stroke goes under the fill, so the white covers its inner half and only e / 2 of edge
    // shows: 2.4 points for s = 60. The fill consumes the path, so each shape needs its own call.
    auto whiteEdged = [&] {
        setColour(cr, edge);
        cairo_set_line_width(cr, e);
        cairo_stroke_preserve(cr);
        setColour(cr, palette::kWhite);
        cairo_fill(cr);
    };
    cairo_new_path(cr);
    if (symbol == "camera") {
        roundedRectPath(cr, cx - s * 0.5, cy - s * 0.28, s, s * 0.66, s * 0.12);
        whiteEdged();
        roundedRectPath(cr, cx - s * 0.2, cy - s * 0.42, s * 0.4, s * 0.18, s * 0.05);
        whiteEdged();
        circlePath(cr, cx, cy + s * 0.05, s * 0.22);
        setColour(cr, edge);
        cairo_fill(cr);
        circlePath(cr, cx, cy + s * 0.05, s * 0.12);
        setColour(cr, palette::kSkyDeep);
        cairo_fill(cr);
    } else if (symbol == "sticker") {
        drawStar(cr, cx, cy, s * 0.5, palette::kGold);
        cairo_new_path(cr);
        cairo_move_to(cr, cx + s * 0.15, cy + s * 0.45);
        cairo_line_to(cr, cx + s * 0.45, cy + s * 0.45);
        cairo_line_to(cr, cx + s * 0.45, cy + s * 0.15);
        cairo_close_path(cr);
        whiteEdged();
    } else if (symbol == "next") {
        cairo_move_to(cr, cx - s * 0.5, cy - s * 0.16);
        cairo_line_to(cr, cx + s * 0.05, cy - s * 0.16);
        cairo_line_to(cr, cx + s * 0.05, cy - s * 0.45);
        cairo_line_to(cr, cx + s * 0.55, cy);
        cairo_line_to(cr, cx + s * 0.05, cy + s * 0.45);
        cairo_line_to(cr, cx + s * 0.05, cy + s * 0.16);
        cairo_line_to(cr, cx - s * 0.5, cy + s * 0.16);
        cairo_close_path(cr);
        whiteEdged();
    } else if (symbol == "redo") {
        // An arrow bending back to the left: undo the last sticker.
        cairo_arc(cr, cx + s * 0.05, cy + s * 0.1, s * 0.34, -kPi * 0.95, kPi * 0.35);
        setColour(cr, edge);
        // An open arc can't use whiteEdged, whose fill would close it into a blob. Two strokes do
        // the same job, and the extra `e` of width leaves the same e / 2 of edge on each side.
        cairo_set_line_width(cr, s * 0.2 + e);
        cairo_stroke(cr);
        cairo_arc(cr, cx + s * 0.05, cy + s * 0.1, s * 0.34, -kPi * 0.95, kPi * 0.35);
        setColour(cr, palette::kWhite);
        cairo_set_line_width(cr, s * 0.2);
        cairo_stroke(cr);
        // The arrowhead is drawn last so that it covers the arc's blunt start.
        cairo_move_to(cr, cx - s * 0.55, cy - s * 0.3);
        cairo_line_to(cr, cx - s * 0.05, cy - s * 0.1);
        cairo_line_to(cr, cx - s * 0.5, cy + s * 0.25);
        cairo_close_path(cr);
        whiteEdged();
    }
}

// A round button face with one of the symbols above.
void finishButton(cairo_t* cr, const ArtArgs& a) {
    const Colour fill = namedColour(a, "colour", palette::kAction);
    const double m = 4;
    drawButtonFace(cr, m, m, a.width - 2 * m, a.height - 2 * m - 4, fill);
    // faceH is 6 less than the height given to the button, which lifts the symbol 3 points above
    // the middle of that box. At a height of 100 the box is centred on 48 and the symbol on 45.
    const double faceH = a.height - 2 * m - 10;
    finishSymbol(cr, getString(a.params, "symbol", "next"), a.width / 2, m + faceH / 2,
                 std::min(a.width, faceH) * 0.6, darker(fill, 0.5));
}

// One half of the camera shutter: night blue with a lighter rim on the edge that meets the other.
void shutter(cairo_t* cr, const ArtArgs& a) {
    setColour(cr, palette::kNight);
    cairo_rectangle(cr, 0, 0, a.width, a.height);
    cairo_fill(cr);
    // "edge" names the side of this picture that carries the rim, not the half's place on screen:
    // "top" suits the lower half, whose top edge meets the other. Any other value puts the rim at
    // the bottom.
    const bool top = getString(a.params, "edge", "top") == "top";
    const double y = top ? 0 : a.height - 10;
    cairo_rectangle(cr, 0, y, a.width, 10);
    setColour(cr, lighter(palette::kNight, 0.3));
    cairo_fill(cr);
}

// The result screen's tool bar: a wide rounded panel.
void tabBar(cairo_t* cr, const ArtArgs& a) {
    // The margin is 8 points on three sides but 14 at the bottom, where the panel's drop shadow
    // falls.
    drawPanel(cr, 8, 8, a.width - 16, a.height - 22, 32, withAlpha(palette::kPanel, 0.95), palette::kPanelBorder, 7);
}

}  // namespace

// The drawing functions are local to this file, so a new picture can be reached from outside only
// once it has an entry here.
void registerFinishArt(ArtTable& table) {
    table["priceTag"] = priceTag;
    table["slotReel"] = slotReel;
    table["tickBox"] = tickBox;
    table["careRow"] = careRow;
    table["balloon"] = balloon;
    table["cheer"] = cheer;
    table["finishButton"] = finishButton;
    table["shutter"] = shutter;
    table["tabBar"] = tabBar;
}

}  // namespace contentgen
