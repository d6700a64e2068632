// Screens' furniture: backgrounds, frames, buttons and their icons, labels, badges.
#include "content/generator/Json.h"
#include "content/generator/art/Draw.h"
#include "content/generator/art/Registry.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace contentgen {

namespace {


// An absent or empty parameter gives the caller's fallback. Other text is first compared with the
// names in the table, exactly and case-sensitively, and whatever matches none of them is handed to
// hex(). So a new name works in every art function that reads its colour through here as soon as
// it has a row in the table.
Colour colourParam(const ArtArgs& args, const char* key, Colour fallback) {
    const std::string text = getString(args.params, key, "");
    if (text.empty())
        return fallback;
    // The rows hold addresses, so the palette colour is read when a name matches, not copied when
    // the table is set up on the first call.
    static const struct { const char* name; const Colour* colour; } kNamed[] = {
        {"action", &palette::kAction}, {"confirm", &palette::kConfirm}, {"cancel", &palette::kCancel},
        {"gold", &palette::kGold}, {"sky", &palette::kSkyDeep}, {"mint", &palette::kMintDeep},
        {"pink", &palette::kPink}, {"purple", &palette::kPurple}, {"lock", &palette::kLock},
        {"white", &palette::kWhite}, {"dark", &palette::kTextDark}, {"gum", &palette::kGum},
        {"lips", &palette::kLips}, {"panel", &palette::kPanel}, {"border", &palette::kPanelBorder}};
    for (const auto& named : kNamed)
        if (text == named.name)
            return *named.colour;
    return hex(text.c_str());
}

// ---- icons, drawn white with a dark edge inside a box of `size` points centred on (cx, cy)

void iconStroke(cairo_t* cr, double width, Colour colour) {
    // cairo_stroke clears the current path. A caller that wants a second stroke over the same
    // shape has to build the path again, which is why the cross, the tick and the sound waves are
    // each drawn twice.
    cairo_set_line_width(cr, width);
    setColour(cr, colour);
    cairo_stroke(cr);
}

// Strokes and then fills the same path. A stroke lies half inside and half outside its path, and
// the white fill covers the inner half, so only about edge / 2 stays visible: an edge of 9 shows
// as a rim of 4.5. The stroke must come first and preserve the path, or the fill would have
// nothing to work on. The final fill leaves the path empty for the next shape.
void whiteWithEdge(cairo_t* cr, double edge, Colour edgeColour) {
    setColour(cr, edgeColour);
    cairo_set_line_width(cr, edge);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

// Each icon is a branch chosen by name, and a name that matches none draws nothing and reports
// nothing. Shapes are layered from back to front, so the order of the calls inside a branch
// decides what covers what.
void drawIcon(cairo_t* cr, const std::string& icon, double cx, double cy, double size, Colour edge) {
    // Offsets below are fractions of half the box, so -1 to 1 times s spans it from side to side
    // and the icons scale with size.
    const double s = size / 2;
    // The edge is 9 % of the size but at least 3, so small icons keep a visible outline: size 100
    // gives 9, while size 20 would give 1.8 and gets 3.
    const double e = std::max(3.0, size * 0.09);
    // Drops whatever path the caller left, which would otherwise be filled or stroked together
    // with the icon.
    cairo_new_path(cr);
    if (icon == "play") {
        cairo_move_to(cr, cx - s * 0.45, cy - s * 0.65);
        cairo_line_to(cr, cx + s * 0.7, cy);
        cairo_line_to(cr, cx - s * 0.45, cy + s * 0.65);
        cairo_close_path(cr);
        whiteWithEdge(cr, e, edge);
    } else if (icon == "close" || icon == "no") {
        cairo_move_to(cr, cx - s * 0.5, cy - s * 0.5);
        cairo_line_to(cr, cx + s * 0.5, cy + s * 0.5);
        cairo_move_to(cr, cx + s * 0.5, cy - s * 0.5);
        cairo_line_to(cr, cx - s * 0.5, cy + s * 0.5);
        // The cross is made of open lines, so its edge comes from a wider dark stroke under a
        // white one. At size 100, s is 50 and e is 9: 30 wide in dark, then 21 in white, leaving a
        // rim of 4.5. Both bars are in one path, so no dark edge cuts through the crossing.
        iconStroke(cr, s * 0.42 + e, edge);
        cairo_move_to(cr, cx - s * 0.5, cy - s * 0.5);
        cairo_line_to(cr, cx + s * 0.5, cy + s * 0.5);
        cairo_move_to(cr, cx + s * 0.5, cy - s * 0.5);
        cairo_line_to(cr, cx - s * 0.5, cy + s * 0.5);
        iconStroke(cr, s * 0.42, palette::kWhite);
    } else if (icon == "ok") {
        // A lambda because each stroke uses up the path and the tick is needed twice, first wide
        // for the edge and then narrower in white.
        auto tick = [&] {
            cairo_move_to(cr, cx - s * 0.6, cy + s * 0.02);
            cairo_line_to(cr, cx - s * 0.15, cy + s * 0.5);
            cairo_line_to(cr, cx + s * 0.65, cy - s * 0.5);
        };
        tick();
        iconStroke(cr, s * 0.42 + e, edge);
        tick();
        iconStroke(cr, s * 0.42, palette::kWhite);
    } else if (icon == "home") {
        cairo_move_to(cr, cx, cy - s * 0.75);
        cairo_line_to(cr, cx + s * 0.8, cy - s * 0.02);
        cairo_line_to(cr, cx + s * 0.55, cy - s * 0.02);
        cairo_line_to(cr, cx + s * 0.55, cy + s * 0.7);
        cairo_line_to(cr, cx + s * 0.15, cy + s * 0.7);
        cairo_line_to(cr, cx + s * 0.15, cy + s * 0.28);
        cairo_line_to(cr, cx - s * 0.15, cy + s * 0.28);
        cairo_line_to(cr, cx - s * 0.15, cy + s * 0.7);
        cairo_line_to(cr, cx - s * 0.55, cy + s * 0.7);
        cairo_line_to(cr, cx - s * 0.55, cy - s * 0.02);
        cairo_line_to(cr, cx - s * 0.8, cy - s * 0.02);
        cairo_close_path(cr);
        whiteWithEdge(cr, e, edge);
    } else if (icon == "music_on" || icon == "music_off") {
        // A speaker, with sound waves when on and a cross when off.
        cairo_move_to(cr, cx - s * 0.75, cy - s * 0.25);
        cairo_line_to(cr, cx - s * 0.4, cy - s * 0.25);
        cairo_line_to(cr, cx, cy - s * 0.62);
        cairo_line_to(cr, cx, cy + s * 0.62);
        cairo_line_to(cr, cx - s * 0.4, cy + s * 0.25);
        cairo_line_to(cr, cx - s * 0.75, cy + s * 0.25);
        cairo_close_path(cr);
        whiteWithEdge(cr, e, edge);
        if (icon == "music_on") {
            // The two arcs have radii of 0.57 and 0.84 of s and span 45 degrees either side of the
            // rightward axis. cairo_arc joins its start to an existing current point with a
            // straight line, so each arc has to begin on an empty path; the first stroke clears it
            // for the second arc.
            for (int wave = 1; wave <= 2; ++wave) {
                cairo_new_path(cr);
                cairo_arc(cr, cx + s * 0.05, cy, s * (0.3 + 0.27 * wave), -kPi / 4, kPi / 4);
                iconStroke(cr, s * 0.14 + e, edge);
                cairo_arc(cr, cx + s * 0.05, cy, s * (0.3 + 0.27 * wave), -kPi / 4, kPi / 4);
                iconStroke(cr, s * 0.14, palette::kWhite);
            }
        } else {
            // Sits where the sound waves would be, to the right of the speaker, and takes the
            // cancel colour on its second pass, not white.
            auto cross = [&] {
                cairo_move_to(cr, cx + s * 0.25, cy - s * 0.3);
                cairo_line_to(cr, cx + s * 0.8, cy + s * 0.3);
                cairo_move_to(cr, cx + s * 0.8, cy - s * 0.3);
                cairo_line_to(cr, cx + s * 0.25, cy + s * 0.3);
            };
            cross();
            iconStroke(cr, s * 0.16 + e, edge);
            cross();
            iconStroke(cr, s * 0.16, palette::kCancel);
        }
    } else if (icon == "gamepad") {
        roundedRectPath(cr, cx - s * 0.85, cy - s * 0.42, s * 1.7, s * 0.9, s * 0.42);
        whiteWithEdge(cr, e, edge);
        // Two overlapping bars form the direction pad, both centred on (-0.41, 0.01) in units of
        // s. They are filled as one path; under cairo's default winding rule the overlap stays
        // solid.
        cairo_rectangle(cr, cx - s * 0.62, cy - s * 0.06, s * 0.42, s * 0.14);
        cairo_rectangle(cr, cx - s * 0.48, cy - s * 0.2, s * 0.14, s * 0.42);
        setColour(cr, edge);
        cairo_fill(cr);
        circlePath(cr, cx + s * 0.35, cy - s * 0.1, s * 0.11);
        setColour(cr, palette::kCancel);
        cairo_fill(cr);
        circlePath(cr, cx + s * 0.58, cy + s * 0.12, s * 0.11);
        setColour(cr, palette::kConfirm);
        cairo_fill(cr);
    } else if (icon == "gift") {
        roundedRectPath(cr, cx - s * 0.62, cy - s * 0.12, s * 1.24, s * 0.82, s * 0.1);
        whiteWithEdge(cr, e, edge);
        // The lid reaches from -0.38 to -0.08 and so covers the top edge of the box, which starts
        // at -0.12. It has to be drawn after the box.
        roundedRectPath(cr, cx - s * 0.72, cy - s * 0.38, s * 1.44, s * 0.3, s * 0.08);
        whiteWithEdge(cr, e, edge);
        // The ribbon runs from the top of the lid at -0.38 down to the bottom of the box at 0.70,
        // hence the height of 1.08. Changing the box or the lid means changing this too.
        cairo_rectangle(cr, cx - s * 0.1, cy - s * 0.38, s * 0.2, s * 1.08);
        setColour(cr, palette::kCancel);
        cairo_fill(cr);
        // One loop of the bow per pass, mirrored by the sign of side. The curve starts and ends at
        // the knot, so it closes by itself, and the fill keeps the path for the outline.
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, cx, cy - s * 0.4);
            cairo_curve_to(cr, cx + side * s * 0.2, cy - s * 0.95, cx + side * s * 0.65, cy - s * 0.7, cx, cy - s * 0.4);
            setColour(cr, palette::kCancel);
            cairo_fill_preserve(cr);
            iconStroke(cr, e * 0.6, edge);
        }
    } else if (icon == "video") {
        roundedRectPath(cr, cx - s * 0.8, cy - s * 0.45, s * 1.1, s * 0.9, s * 0.18);
        whiteWithEdge(cr, e, edge);
        cairo_move_to(cr, cx + s * 0.35, cy - s * 0.05);
        cairo_line_to(cr, cx + s * 0.85, cy - s * 0.4);
        cairo_line_to(cr, cx + s * 0.85, cy + s * 0.4);
        cairo_line_to(cr, cx + s * 0.35, cy + s * 0.05);
        cairo_close_path(cr);
        whiteWithEdge(cr, e, edge);
        // The red play mark goes on last, over the white camera body, and has no edge of its own.
        cairo_move_to(cr, cx - s * 0.4, cy - s * 0.22);
        cairo_line_to(cr, cx - s * 0.05, cy);
        cairo_line_to(cr, cx - s * 0.4, cy + s * 0.22);
        cairo_close_path(cr);
        setColour(cr, palette::kCancel);
        cairo_fill(cr);
    } else if (icon == "star") {
        starPath(cr, cx, cy, s * 0.85, s * 0.42, 5);
        whiteWithEdge(cr, e, edge);
    } else if (icon == "heart") {
        cairo_move_to(cr, cx, cy + s * 0.7);
        // The left half climbs from the bottom tip to the notch and the next curve returns along
        // the right. Their control points mirror each other, so a change to one half needs the
        // same change in the other.
        cairo_curve_to(cr, cx - s * 1.1, cy - s * 0.1, cx - s * 0.5, cy - s * 0.95, cx, cy - s * 0.35);
        cairo_curve_to(cr, cx + s * 0.5, cy - s * 0.95, cx + s * 1.1, cy - s * 0.1, cx, cy + s * 0.7);
        cairo_close_path(cr);
        whiteWithEdge(cr, e, edge);
    } else if (icon == "more") {
        for (int dot = -1; dot <= 1; ++dot) {
            circlePath(cr, cx + dot * s * 0.55, cy, s * 0.2);
            whiteWithEdge(cr, e, edge);
        }
    }
}

// ---- art functions

void background(cairo_t* cr, const ArtArgs& a) {
    // The gradient is painted over the whole surface first, and the decoration, bubbles and
    // sparkles are laid over it in translucent white. An unknown theme keeps the mint colours set
    // below.
    const std::string theme = getString(a.params, "theme", "mint");
    Colour top = palette::kMintLight, bottom = palette::kMintDeep;
    if (theme == "sky") {
        top = palette::kSkyLight;
        bottom = palette::kSkyDeep;
    } else if (theme == "sunset") {
        top = hex("#FFE9C7");
        bottom = hex("#FFB8C8");
    }
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, a.height);
    cairo_pattern_add_color_stop_rgb(gradient, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    // The context holds its own reference to a pattern set as its source, so this only gives up
    // the one received on creation.
    cairo_pattern_destroy(gradient);
    // Only "tiles" is tested for. Any other value, including the default, adds no pattern, and the
    // bubbles further down are drawn in either case, as many as the separate "bubbles" parameter
    // says.
    const std::string decor = getString(a.params, "decor", "bubbles");
    if (decor == "tiles") {
        // Clinic wall: large soft tiles on the upper part, a floor band below. The floor keeps
        // its distance below the centre, where the screens stand their figures, on every height.
        const double tile = 80;
        // At a height of 800 the floor begins at 536, and at 1000 it begins at 636: 136 below the
        // centre both times.
        const double floor = a.height / 2 + 136;
        cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
        cairo_set_line_width(cr, 3);
        // Rows of tiles are laid like bricks: even rows start at x = -80 and odd ones at -40, so
        // both begin off the left edge and leave no gap there. The last row may run past the floor
        // line; with the floor at 536 it starts at 480 and ends near 560, and the translucent band
        // is then laid over it.
        for (double y = 0; y < floor; y += tile)
            for (double x = (static_cast<int>(y / tile) % 2) * tile / 2 - tile; x < a.width; x += tile) {
                roundedRectPath(cr, x + 4, y + 4, tile - 8, tile - 8, 14);
                cairo_stroke(cr);
            }
        cairo_rectangle(cr, 0, floor, a.width, a.height - floor);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
        cairo_fill(cr);
        // A brighter strip 10 high on top of the band marks the line where the floor meets the
        // wall.
        cairo_rectangle(cr, 0, floor, a.width, 10);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
        cairo_fill(cr);
    }
    drawBubbles(cr, a.width, a.height, getInt(a.params, "bubbles", 9), withAlpha(palette::kWhite, 0.32),
                static_cast<unsigned>(getInt(a.params, "seed", 7)));
    if (getBool(a.params, "stars", false)) {
        // The offset of 99 starts this engine from another state than the seed given to the
        // bubbles. The sparkles depend on the sequence of draws, so an extra draw in the loop
        // would move the ones that follow.
        std::minstd_rand engine(static_cast<unsigned>(getInt(a.params, "seed", 7)) + 99);
        std::uniform_real_distribution<double> unit(0, 1);
        for (int i = 0; i < 12; ++i) {
            // Radii fall between 8 and 18.
            const double r = 8 + unit(engine) * 10;
            drawSparkle(cr, unit(engine) * a.width, unit(engine) * a.height, r, withAlpha(palette::kWhite, 0.7));
        }
    }
}

void button(cairo_t* cr, const ArtArgs& a) {
    const Colour fill = colourParam(a, "colour", palette::kAction);
    const double m = 4;  // room for the outline and the drop shadow
    drawButtonFace(cr, m, m, a.width - 2 * m, a.height - 2 * m - 4, fill);
    const std::string icon = getString(a.params, "icon", "");
    const std::string label = getString(a.params, "label", "");
    // The content is centred in a slightly shorter box than the rectangle handed to
    // drawButtonFace. At a height of 100 that rectangle is 88 high with its middle at 48, while
    // faceH is 82 and the content is centred at 45.
    const double faceH = a.height - 2 * m - 10;
    const double cy = m + faceH / 2;
    const Colour edge = darker(fill, 0.5);
    // An icon alone is centred and sized from the smaller of the width and the face height. With a
    // label present the icon moves to the left end instead, and with neither only the bare face is
    // drawn.
    if (!icon.empty() && label.empty())
        drawIcon(cr, icon, a.width / 2, cy, std::min(a.width, faceH) * getNumber(a.params, "iconScale", 0.62), edge);
    if (!label.empty()) {
        double x = a.width / 2;
        double available = a.width - 40;
        // The icon takes its own width away from the label, and the label's centre moves right by
        // half of that. On a 400 by 118 button faceH is 100 and the icon 60, so the icon is
        // centred at x = 52, the label at 230, and the label may be 300 wide.
        if (!icon.empty()) {
            const double iconSize = faceH * 0.6;
            drawIcon(cr, icon, m + 18 + iconSize / 2, cy, iconSize, edge);
            x += iconSize / 2;
            available -= iconSize;
        }
        const double size = fitTextSize(cr, label, getNumber(a.params, "fontSize", faceH * 0.46), available);
        // drawText takes the y of the baseline, so the text is lowered by 0.36 of its size to look
        // vertically centred on cy: 18 for a size of 50. The other single-line texts here use the
        // same factor or one close to it.
        drawText(cr, label, x, cy + size * 0.36, size, palette::kWhite, edge, 3);
    }
}

void label(cairo_t* cr, const ArtArgs& a) {
    const std::string text = getString(a.params, "text", "");
    const Colour fill = colourParam(a, "fill", palette::kWhite);
    const Colour outline = colourParam(a, "outline", palette::kTextDark);
    // The requested size, by default 70 % of the height, is only a wish: fitTextSize also gets the
    // width that is free, less 12 for the outline and a margin.
    const double size = fitTextSize(cr, text, getNumber(a.params, "fontSize", a.height * 0.7), a.width - 12);
    drawText(cr, text, a.width / 2, a.height / 2 + size * 0.36, size, fill, outline, getNumber(a.params, "stroke", 3));
}

// Wrapped lines of text, each line centred; for pictures of sentences (act_en.png...).
void textCard(cairo_t* cr, const ArtArgs& a) {
    // Entries that are not strings are skipped and take up no line. A missing or non-array "lines"
    // leaves the list empty, and nothing is drawn.
    std::vector<std::string> lines;
    if (a.params.HasMember("lines") && a.params["lines"].IsArray())
        for (const rapidjson::Value& line : a.params["lines"].GetArray())
            if (line.IsString())
                lines.push_back(line.GetString());
    const double size = getNumber(a.params, "fontSize", 30);
    const Colour fill = colourParam(a, "fill", palette::kTextDark);
    const Colour outline = colourParam(a, "outline", palette::kWhite);
    // Spacing follows the requested size, not the fitted one, so a line that had to shrink keeps
    // the same slot as its neighbours.
    const double lineHeight = size * 1.35;
    // Centres the block as a whole. At size 30 a line takes 40.5, so three lines in a height of
    // 200 start at 39.25. With too many lines top goes negative, and the block overflows equally
    // above and below.
    const double top = (a.height - lineHeight * lines.size()) / 2;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Each line is fitted separately, so one long line gets smaller without shrinking the
        // others.
        const double fitted = fitTextSize(cr, lines[i], size, a.width - 12);
        drawText(cr, lines[i], a.width / 2, top + lineHeight * i + lineHeight * 0.72, fitted, fill, outline,
                 getNumber(a.params, "stroke", 3));
    }
}

void dialogFrame(cairo_t* cr, const ArtArgs& a) {
    const double m = 10;
    drawPanel(cr, m, m, a.width - 2 * m, a.height - 2 * m - 6, 32, colourParam(a, "fill", palette::kPanel),
              colourParam(a, "border", palette::kPanelBorder), 10);
    // This one parameter both switches the ribbon on and names its colour, since colourParam reads
    // it again below.
    const std::string ribbon = getString(a.params, "ribbon", "");
    if (!ribbon.empty()) {
        // A ribbon across the top edge carrying a title or an icon row.
        const double rw = a.width * 0.62, rh = 64, rx = (a.width - rw) / 2, ry = m - 4;
        const Colour colour = colourParam(a, "ribbon", palette::kCancel);
        // The folded tails are drawn before the band, 14 lower and in a darker shade. Their inner
        // ends reach 10 under the band, which then hides them. At a width of 500 the band spans 95
        // to 405, and the left tail runs from 105 out to 65.
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            const double ex = side < 0 ? rx - 30 : rx + rw + 30;
            cairo_move_to(cr, side < 0 ? rx + 10 : rx + rw - 10, ry + 14);
            cairo_line_to(cr, ex, ry + 14);
            // Since side is -1 on the left and 1 on the right, this point moves 14 back towards
            // the centre on both sides and cuts the notch into the tail's end.
            cairo_line_to(cr, ex + side * -14, ry + rh / 2 + 14);
            cairo_line_to(cr, ex, ry + rh + 14);
            cairo_line_to(cr, side < 0 ? rx + 10 : rx + rw - 10, ry + rh + 14);
            cairo_close_path(cr);
            shadeShape(cr, darker(colour, 0.2));
        }
        roundedRectPath(cr, rx, ry, rw, rh, 14);
        shadeShape(cr, colour);
        const std::string text = getString(a.params, "title", "");
        // Without a title the band carries three gold stars 46 apart, the middle one larger.
        if (!text.empty()) {
            const double size = fitTextSize(cr, text, 34, rw - 30);
            drawText(cr, text, a.width / 2, ry + rh / 2 + size * 0.36, size, palette::kWhite, darker(colour, 0.5), 3);
        } else {
            for (int i = -1; i <= 1; ++i)
                drawStar(cr, a.width / 2 + i * 46, ry + rh / 2, i == 0 ? 22 : 17, palette::kGold);
        }
    }
}

void sparkle(cairo_t* cr, const ArtArgs& a) {
    drawSparkle(cr, a.width / 2, a.height / 2, std::min(a.width, a.height) / 2, colourParam(a, "colour", palette::kGold));
}

void star(cairo_t* cr, const ArtArgs& a) {
    // The radius stays 4 short of the half frame, which leaves room for the outline and for the
    // shift of 2 downwards.
    drawStar(cr, a.width / 2, a.height / 2 + 2, std::min(a.width, a.height) / 2 - 4, colourParam(a, "colour", palette::kGold));
}

void stars(cairo_t* cr, const ArtArgs& a) {
    const int count = getInt(a.params, "count", 5);
    // The frame is split into equal slots with one star in the middle of each. For 500 by 100 and
    // a count of 5, step is 100, r is 46 and the centres are at 50, 150 and so on. Alternate stars
    // sit 3 higher or lower, which the margin of 4 in the radius allows for.
    const double step = a.width / count, r = std::min(step, a.height) / 2 - 4;
    for (int i = 0; i < count; ++i)
        drawStar(cr, step * (i + 0.5), a.height / 2 + (i % 2 ? 3 : -3), r, palette::kGold);
}

void coin(cairo_t* cr, const ArtArgs& a) {
    // In a square frame this leaves 3 free above the coin and 7 below it.
    drawCoin(cr, a.width / 2, a.height / 2 - 2, std::min(a.width, a.height) / 2 - 5);
}

void lock(cairo_t* cr, const ArtArgs& a) {
    drawLock(cr, a.width / 2, a.height / 2, std::min(a.width, a.height) * 0.8);
}

// The toothbrush of the main menu, head to the right (where the foam particles come out).
void toothbrush(cairo_t* cr, const ArtArgs& a) {
    const double h = a.height, w = a.width;
    const double handleH = h * 0.34, cy = h * 0.62;
    roundedRectPath(cr, 6, cy - handleH / 2, w * 0.7, handleH, handleH / 2);
    shadeShape(cr, hex("#5AB4FF"));
    roundedRectPath(cr, w * 0.12, cy - handleH * 0.18, w * 0.3, handleH * 0.36, handleH * 0.18);
    setColour(cr, withAlpha(palette::kWhite, 0.55));
    cairo_fill(cr);
    // The head starts at 0.62 of the width, before the handle ends, and is drawn over it, so the
    // two join without a gap.
    roundedRectPath(cr, w * 0.62, cy - handleH * 0.55, w * 0.34, handleH * 1.1, handleH * 0.4);
    shadeShape(cr, hex("#5AB4FF"));
    // Bristles: white and mint tufts rising from the head.
    const int tufts = 6;
    for (int i = 0; i < tufts; ++i) {
        // Six tufts at a pitch of 5 % of the width, each 3 narrower than the pitch so that a gap
        // shows. At a width of 400 they are 17 wide every 20, and the last one ends inside the
        // head.
        const double tx = w * 0.645 + i * (w * 0.3 / tufts);
        // The tufts reach slightly below the head's upper edge. At a height of 100 they run from 4
        // to 47 while the head begins at about 43, so no background shows between them.
        roundedRectPath(cr, tx, 4, w * 0.3 / tufts - 3, cy - handleH * 0.5 - 2, 4);
        shadeShape(cr, i % 2 ? palette::kMintLight : palette::kWhite, 2.5);
    }
}

void newTip(cairo_t* cr, const ArtArgs& a) {
    const double r = std::min(a.width, a.height) / 2 - 4;
    starPath(cr, a.width / 2, a.height / 2, r, r * 0.78, 12);
    shadeShape(cr, palette::kCancel);
    // The text size comes from the badge radius alone and is not fitted to a width, so this suits
    // a character or a very short word.
    drawText(cr, getString(a.params, "text", "!"), a.width / 2, a.height / 2 + r * 0.3, r * 0.85, palette::kWhite,
             darker(palette::kCancel, 0.5), 2.5);
}

// The stage platform of the patient selection: 0 locked (grey), 1 lit, 2 lit with a halo.
void stage(cairo_t* cr, const ArtArgs& a) {
    const int state = getInt(a.params, "state", 1);
    const double cx = a.width / 2, cy = a.height * 0.58, rx = a.width / 2 - 8, ry = a.height * 0.3;
    if (state == 2) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // Squashing the y axis turns the circular gradient and the circle into matching ellipses.
        // The save and restore around it keep the scale away from the platform drawn next.
        cairo_scale(cr, 1, ry / rx);
        // The glow is strongest out to half of rx and fades to nothing at rx + 6, which is still 2
        // inside the frame.
        cairo_pattern_t* glow = cairo_pattern_create_radial(0, 0, rx * 0.5, 0, 0, rx + 6);
        cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.95, 0.5, 0.9);
        cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.95, 0.5, 0);
        cairo_set_source(cr, glow);
        cairo_arc(cr, 0, 0, rx + 6, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
        cairo_restore(cr);
    }
    const Colour top = state == 0 ? hex("#C9D0DC") : palette::kGold;
    const Colour side = state == 0 ? hex("#8C96A8") : palette::kGoldOutline;
    // With the halo the platform is drawn smaller so that the glow shows around it. For a frame of
    // 216 by 100 the radii are 96 and 28 in state 1, and 90 and 25 in state 2.
    const double inset = state == 2 ? 10 : 4;
    // Only builds the path; the caller paints it. The restore comes before painting on purpose:
    // cairo keeps the path through it, and a stroke made afterwards has an even width instead of
    // being flattened by the scale.
    auto ellipse = [&](double y, double scale) {
        cairo_save(cr);
        cairo_translate(cr, cx, y);
        cairo_scale(cr, 1, (ry - inset * 0.5) / (rx - inset));
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, (rx - inset) * scale, 0, 2 * kPi);
        cairo_restore(cr);
    };
    // The same ellipse 14 lower is painted first. The top then covers all of it but the lower rim,
    // which reads as the platform's thickness.
    ellipse(cy + 14, 1);
    shadeShape(cr, side);
    ellipse(cy, 1);
    shadeShape(cr, top);
    ellipse(cy, 0.72);
    setColour(cr, withAlpha(palette::kWhite, state == 0 ? 0.3 : 0.45));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // Three sparkles for both lit states, at -0.7, 0 and 0.7 of rx from the centre, the middle one
    // raised.
    if (state != 0)
        for (int i = 0; i < 3; ++i)
            drawSparkle(cr, cx - rx * 0.7 + i * rx * 0.7, cy - ry * 0.1 + (i == 1 ? -ry * 0.35 : 0), 9, palette::kWhite);
}

void numberBadge(cairo_t* cr, const ArtArgs& a) {
    const double r = std::min(a.width, a.height) / 2 - 4;
    circlePath(cr, a.width / 2, a.height / 2, r);
    // The shadow goes down before the face and leaves the path in place, as shadeShape then paints
    // that same path. The bar, the slot, the gift box and the logo rely on this order too.
    dropShadow(cr, 3);
    shadeShape(cr, colourParam(a, "colour", palette::kPurple));
    const std::string text = getString(a.params, "text", "1");
    drawText(cr, text, a.width / 2, a.height / 2 + r * 0.38, r * 1.1, palette::kWhite, darker(palette::kPurple, 0.5), 2.5);
}

// A rounded bar holding the gold amount (the icon sits at its left end in the layout).
void bar(cairo_t* cr, const ArtArgs& a) {
    const double m = 6;
    roundedRectPath(cr, m, m, a.width - 2 * m, a.height - 2 * m - 4, (a.height - 2 * m) / 2);
    dropShadow(cr, 4);
    shadeShape(cr, colourParam(a, "colour", withAlpha(palette::kNight, 0.55)), 3);
}

void slot(cairo_t* cr, const ArtArgs& a) {
    const double m = 6;
    roundedRectPath(cr, m, m, a.width - 2 * m, a.height - 2 * m - 4, 22);
    dropShadow(cr, 4);
    shadeShape(cr, colourParam(a, "colour", palette::kSkyLight));
    // Inset by 8 on all four sides of the outer shape. The white is translucent, so the slot's own
    // colour tints the inner area.
    roundedRectPath(cr, m + 8, m + 8, a.width - 2 * m - 16, a.height - 2 * m - 20, 16);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_fill(cr);
}

// Cover of a locked item: grey at 70 % with the lock and, optionally, a price tag.
// A lock to buy: one clear padlock over the (greyed) item and its price tag below it; nothing
// else, so it covers no neighbour. "cover": true lays the locked grey over the whole frame too.
void lockCover(cairo_t* cr, const ArtArgs& a) {
    if (getBool(a.params, "cover", false)) {
        const double m = 6;
        // The same rectangle and corner radius as the outer shape in slot(), so the grey matches a
        // slot of equal size. Change them together.
        roundedRectPath(cr, m, m, a.width - 2 * m, a.height - 2 * m - 4, 22);
        setColour(cr, withAlpha(palette::kLock, 0.7));
        cairo_fill(cr);
    }
    // The price is drawn as given, and its presence also moves the padlock up from 45 % to 38 % of
    // the height to make room for the tag.
    const std::string price = getString(a.params, "price", "");
    const double size = std::min(a.width, a.height);
    if (getBool(a.params, "lock", true))
        drawLock(cr, a.width / 2, a.height * (price.empty() ? 0.45 : 0.38), size * 0.5);
    if (!price.empty()) {
        // In a frame of 100 by 100 the tag is 80 by 26 and spans 66 to 92 vertically. The coin
        // takes its left end, so the price is centred 7.8 right of the middle. The price is not
        // fitted to the tag, so a long one can run over its ends.
        const double tagW = size * 0.8, tagH = size * 0.26, tagY = a.height * 0.66;
        roundedRectPath(cr, (a.width - tagW) / 2, tagY, tagW, tagH, tagH / 2);
        shadeShape(cr, withAlpha(palette::kNight, 0.8), 2);
        drawCoin(cr, (a.width - tagW) / 2 + tagH * 0.55, tagY + tagH / 2, tagH * 0.42);
        drawText(cr, price, a.width / 2 + tagH * 0.3, tagY + tagH * 0.72, tagH * 0.62, palette::kGold,
                 darker(palette::kGoldOutline, 0.4), 2);
    }
}

void giftBox(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height;
    roundedRectPath(cr, w * 0.14, h * 0.42, w * 0.72, h * 0.5, 14);
    dropShadow(cr, 6);
    shadeShape(cr, palette::kPurple);
    // The lid overlaps the top of the box, and the gold band that follows runs from the lid's top
    // at 0.30 to the box's bottom at 0.92. The painting order is what hides the joints.
    roundedRectPath(cr, w * 0.08, h * 0.3, w * 0.84, h * 0.16, 10);
    shadeShape(cr, lighter(palette::kPurple, 0.2));
    cairo_rectangle(cr, w * 0.44, h * 0.3, w * 0.12, h * 0.62);
    shadeShape(cr, palette::kGold, 2.5);
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.5, h * 0.3);
        cairo_curve_to(cr, w * (0.5 + side * 0.1), h * 0.02, w * (0.5 + side * 0.42), h * 0.1, w * 0.5, h * 0.3);
        cairo_close_path(cr);
        shadeShape(cr, palette::kGold, 3);
    }
    drawSparkle(cr, w * 0.18, h * 0.2, w * 0.1, palette::kGold);
    drawSparkle(cr, w * 0.86, h * 0.34, w * 0.07, palette::kWhite);
}

// Treasure of the mini-game pack: a heap of coins.
void coinPile(cairo_t* cr, const ArtArgs& a) {
    const double r = std::min(a.width, a.height) * 0.22;
    // Centres as fractions of the frame, listed from the bottom row to the top. Later coins are
    // painted over earlier ones, so the order makes the heap look stacked.
    const double spots[][2] = {{0.3, 0.7}, {0.7, 0.7}, {0.5, 0.72}, {0.38, 0.5}, {0.62, 0.5}, {0.5, 0.3}};
    for (const auto& spot : spots)
        drawCoin(cr, a.width * spot[0], a.height * spot[1], r);
    drawSparkle(cr, a.width * 0.8, a.height * 0.22, r * 0.7, palette::kWhite);
}

void pliers(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height;
    const Colour steel = hex("#C9D6E6");
    // Each pass draws one handle and the jaw on the same side, mirrored about the vertical centre
    // line. At the top the inner corners stay 0.02 of the width from that line, which leaves a
    // narrow opening between the jaws.
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.5, h * 0.42);
        cairo_curve_to(cr, w * (0.5 + side * 0.2), h * 0.6, w * (0.5 + side * 0.3), h * 0.8, w * (0.5 + side * 0.26), h * 0.95);
        cairo_line_to(cr, w * (0.5 + side * 0.14), h * 0.95);
        cairo_curve_to(cr, w * (0.5 + side * 0.16), h * 0.8, w * (0.5 + side * 0.08), h * 0.62, w * 0.5, h * 0.52);
        cairo_close_path(cr);
        shadeShape(cr, palette::kCancel);
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.5, h * 0.46);
        cairo_curve_to(cr, w * (0.5 + side * 0.16), h * 0.32, w * (0.5 + side * 0.1), h * 0.12, w * (0.5 + side * 0.02), h * 0.05);
        cairo_line_to(cr, w * (0.5 + side * 0.1), h * 0.05);
        cairo_curve_to(cr, w * (0.5 + side * 0.2), h * 0.16, w * (0.5 + side * 0.24), h * 0.34, w * 0.5, h * 0.56);
        cairo_close_path(cr);
        shadeShape(cr, steel);
    }
    // The pivot is drawn last because it covers the place where all four pieces meet.
    circlePath(cr, w * 0.5, h * 0.47, w * 0.07);
    shadeShape(cr, palette::kGold, 2.5);
}

void microscope(cairo_t* cr, const ArtArgs& a) {
    const double w = a.width, h = a.height;
    roundedRectPath(cr, w * 0.18, h * 0.84, w * 0.64, h * 0.12, 8);
    shadeShape(cr, palette::kPurple);
    roundedRectPath(cr, w * 0.56, h * 0.35, w * 0.12, h * 0.52, 6);
    shadeShape(cr, lighter(palette::kPurple, 0.25));
    cairo_save(cr);
    cairo_translate(cr, w * 0.45, h * 0.36);
    // With y pointing down a negative angle turns anticlockwise, so the tube leans left by about
    // 29 degrees. Its two shapes are given relative to the translated origin, and the restore is
    // needed before the next part, which uses frame coordinates again.
    cairo_rotate(cr, -0.5);
    roundedRectPath(cr, -w * 0.09, -h * 0.32, w * 0.18, h * 0.5, 8);
    shadeShape(cr, hex("#5AB4FF"));
    roundedRectPath(cr, -w * 0.12, -h * 0.38, w * 0.24, h * 0.1, 5);
    shadeShape(cr, palette::kTextDark);
    cairo_restore(cr);
    roundedRectPath(cr, w * 0.24, h * 0.66, w * 0.4, h * 0.07, 4);
    shadeShape(cr, hex("#C9D6E6"), 2.5);
}

// The studio logo of the first screen: a waving tooth in a ring of stars.
void logo(cairo_t* cr, const ArtArgs& a) {
    // r is the unit for the disc, the stars and the tooth. The stars reach out to 1.26 r, about 45
    // % of the limiting side, which keeps them inside the frame; only 80 % of the height counts,
    // leaving the bottom free for the text.
    const double cx = a.width / 2, cy = a.height * 0.4, r = std::min(a.width, a.height * 0.8) * 0.36;
    circlePath(cr, cx, cy, r * 1.12);
    dropShadow(cr, 6);
    shadeShape(cr, palette::kSkyDeep);
    for (int i = 0; i < 8; ++i) {
        const double angle = i * kPi / 4;
        drawStar(cr, cx + r * 1.12 * std::cos(angle), cy + r * 1.12 * std::sin(angle), r * 0.14, palette::kGold);
    }
    // The tooth: crown with two roots, big eyes and a smile.
    const double s = r * 0.62;
    cairo_new_path(cr);
    // The outline starts at the upper left, goes over the crown, down the right root, through the
    // gap between the roots and back up the left side. The left half repeats the right half's
    // points mirrored and in reverse order, so edit them in pairs.
    cairo_move_to(cr, cx - s, cy - s * 0.5);
    cairo_curve_to(cr, cx - s, cy - s * 1.2, cx - s * 0.2, cy - s * 1.1, cx, cy - s * 0.8);
    cairo_curve_to(cr, cx + s * 0.2, cy - s * 1.1, cx + s, cy - s * 1.2, cx + s, cy - s * 0.5);
    cairo_curve_to(cr, cx + s, cy + s * 0.2, cx + s * 0.7, cy + s * 0.4, cx + s * 0.55, cy + s * 1.1);
    cairo_curve_to(cr, cx + s * 0.45, cy + s * 1.35, cx + s * 0.15, cy + s * 1.3, cx + s * 0.08, cy + s * 0.7);
    cairo_curve_to(cr, cx, cy + s * 0.55, cx, cy + s * 0.55, cx - s * 0.08, cy + s * 0.7);
    cairo_curve_to(cr, cx - s * 0.15, cy + s * 1.3, cx - s * 0.45, cy + s * 1.35, cx - s * 0.55, cy + s * 1.1);
    cairo_curve_to(cr, cx - s * 0.7, cy + s * 0.4, cx - s, cy + s * 0.2, cx - s, cy - s * 0.5);
    cairo_close_path(cr);
    shadeShape(cr, palette::kEnamel, 5);
    for (int side : {-1, 1}) {
        circlePath(cr, cx + side * s * 0.38, cy - s * 0.35, s * 0.22);
        setColour(cr, palette::kWhite);
        cairo_fill_preserve(cr);
        setColour(cr, palette::kTextDark);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // The offset of 0.04 is not multiplied by side, so both pupils shift the same way and the
        // eyes look in one direction. The highlights follow the same rule.
        circlePath(cr, cx + side * s * 0.38 + s * 0.04, cy - s * 0.32, s * 0.12);
        setColour(cr, palette::kTextDark);
        cairo_fill(cr);
        circlePath(cr, cx + side * s * 0.38 + s * 0.08, cy - s * 0.38, s * 0.045);
        setColour(cr, palette::kWhite);
        cairo_fill(cr);
        circlePath(cr, cx + side * s * 0.62, cy + s * 0.02, s * 0.1);
        setColour(cr, withAlpha(palette::kGum, 0.7));
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    // With y pointing down, angles between 0 and pi lie below the centre, so this part of the
    // circle curves upwards at its ends as a smile.
    cairo_arc(cr, cx, cy - s * 0.05, s * 0.3, 0.15 * kPi, 0.85 * kPi);
    setColour(cr, palette::kTextDark);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    const std::string text = getString(a.params, "text", "");
    if (!text.empty()) {
        const double size = fitTextSize(cr, text, a.height * 0.1, a.width - 20);
        drawText(cr, text, cx, a.height * 0.9, size, palette::kWhite, palette::kTextDark, 3.5);
    }
}

// The game's title: big letters in alternating colours on two lines, with sparkles.
void title(cairo_t* cr, const ArtArgs& a) {
    std::vector<std::string> lines;
    if (a.params.HasMember("lines") && a.params["lines"].IsArray())
        for (const rapidjson::Value& line : a.params["lines"].GetArray())
            lines.push_back(line.GetString());
    const Colour colours[] = {palette::kAction, palette::kPink, palette::kSkyDeep, palette::kConfirm, palette::kPurple};
    // The 1 stands in for an empty list and avoids a division by zero; the loop is then skipped
    // and only the two sparkles are drawn.
    const double lineHeight = a.height / std::max<size_t>(1, lines.size());
    for (size_t l = 0; l < lines.size(); ++l) {
        // The first line may fill 82 % of its row, later ones 72 %.
        const double size = fitTextSize(cr, lines[l], lineHeight * (l == 0 ? 0.82 : 0.72), a.width - 40);
        // Split into code points, not bytes, so that a letter encoded in several UTF-8 bytes is
        // drawn and coloured as one.
        const std::u32string text = decodeUtf8(lines[l]);
        // Letters are set one by one with 2 extra between them, and the centring has to count
        // those gaps: five letters measuring 200 make 208, so in a width of 400 the line starts at
        // x = 96.
        double total = measureText(cr, lines[l], size) + (text.size() - 1) * 2;
        double x = (a.width - total) / 2;
        const double baseline = lineHeight * l + lineHeight * 0.5 + size * 0.36;
        for (size_t i = 0; i < text.size(); ++i) {
            const std::string glyph = encodeUtf8(text[i]);
            const double bounce = (i % 2 ? -1 : 1) * size * 0.04;
            // The five colours repeat along the line, and each further line starts two places
            // later, so the second begins with the third colour.
            const Colour colour = colours[(i + l * 2) % 5];
            // A thick white rim, then the dark outline, then the letter.
            drawText(cr, glyph, x, baseline + bounce, size, palette::kWhite, palette::kWhite, 9, false);
            // x is the left edge of the letter in these calls, not its centre, and the returned
            // advance is what moves on to the next one. It is added only after the last pass, so
            // that the layers of a letter lie exactly on each other.
            const double advance = drawText(cr, glyph, x, baseline + bounce, size, colour, darker(colour, 0.55), 4, false);
            drawText(cr, glyph, x, baseline + bounce, size, lighter(colour, 0.25), colour, 0, false);
            x += advance + 2;
        }
    }
    drawSparkle(cr, 26, lineHeight * 0.25, 20, palette::kWhite);
    drawSparkle(cr, a.width - 26, a.height - lineHeight * 0.3, 18, palette::kWhite);
}

// Small white bubble for the toothbrush foam particles.
void bubble(cairo_t* cr, const ArtArgs& a) {
    const double r = std::min(a.width, a.height) / 2 - 1;
    // The inner circle sits up and to the left of the centre, so the brightest part of the bubble
    // is off centre, as if lit from there. The colour stops get more transparent towards the rim.
    cairo_pattern_t* fill = cairo_pattern_create_radial(a.width * 0.4, a.height * 0.4, r * 0.1, a.width / 2, a.height / 2, r);
    cairo_pattern_add_color_stop_rgba(fill, 0, 1, 1, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(fill, 0.7, 0.92, 0.98, 1, 0.7);
    cairo_pattern_add_color_stop_rgba(fill, 1, 0.8, 0.93, 1, 0.25);
    cairo_set_source(cr, fill);
    circlePath(cr, a.width / 2, a.height / 2, r);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    circlePath(cr, a.width * 0.36, a.height * 0.34, r * 0.22);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
}

void icon(cairo_t* cr, const ArtArgs& a) {
    // The box is 90 % of the smaller side, which leaves room for the edge around the shape.
    drawIcon(cr, getString(a.params, "icon", "star"), a.width / 2, a.height / 2, std::min(a.width, a.height) * 0.9,
             colourParam(a, "edge", palette::kTextDark));
}

// A square app icon for the promotion list: rounded tile, one big symbol.
void appIcon(cairo_t* cr, const ArtArgs& a) {
    const Colour fill = colourParam(a, "colour", palette::kSkyDeep);
    roundedRectPath(cr, 4, 4, a.width - 8, a.height - 8, a.width * 0.22);
    shadeShape(cr, fill);
    const std::string symbol = getString(a.params, "symbol", "star");
    // "coin" is not among drawIcon's names and needs its own call, and the gift is only drawn
    // larger. Other symbols go straight to drawIcon, so an unknown one leaves a plain tile.
    if (symbol == "coin")
        drawCoin(cr, a.width / 2, a.height / 2, a.width * 0.3);
    else if (symbol == "gift")
        drawIcon(cr, "gift", a.width / 2, a.height / 2, a.width * 0.7, darker(fill, 0.5));
    else
        drawIcon(cr, symbol, a.width / 2, a.height / 2, a.width * 0.62, darker(fill, 0.5));
}

}  // namespace

// The art functions have internal linkage, so code in other files reaches them through the entries
// made here; a new one needs its own line. They share one signature, which lets them sit in the
// same table. Helpers such as drawIcon take other arguments and stay out.
void registerUiArt(ArtTable& table) {
    table["background"] = background;
    table["button"] = button;
    table["label"] = label;
    table["textCard"] = textCard;
    table["dialogFrame"] = dialogFrame;
    table["sparkle"] = sparkle;
    table["star"] = star;
    table["coin"] = coin;
    table["stars"] = stars;
    table["lock"] = lock;
    table["toothbrush"] = toothbrush;
    table["newTip"] = newTip;
    table["stage"] = stage;
    table["numberBadge"] = numberBadge;
    table["bar"] = bar;
    table["slot"] = slot;
    table["lockCover"] = lockCover;
    table["giftBox"] = giftBox;
    table["coinPile"] = coinPile;
    table["pliers"] = pliers;
    table["microscope"] = microscope;
    table["logo"] = logo;
    table["title"] = title;
    table["bubble"] = bubble;
    table["icon"] = icon;
    table["appIcon"] = appIcon;
}

}  // namespace contentgen
