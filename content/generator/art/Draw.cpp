/*
 * Draws the shared building blocks of the pictures with cairo: colours, outlines, shaded shapes,
 * panels, small icons and text. The ...Path functions only add an outline to the context's current
 * path, and the caller then fills it, strokes it or hands it to shadeShape or dropShadow.
 * shadeShape uses the path up, while dropShadow puts it back for the next step. Text is split from
 * UTF-8 into code points, each measured and drawn alone in a font that suits it. Source colour,
 * line width, line join and font often stay changed after a call, so callers set their own before
 * they paint.
 */
#include "content/generator/art/Draw.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace contentgen {

namespace {
}

Colour hex(const char* text, double alpha) {
    // Stays 0 when the text holds no hex digits, which gives black. The text must not be null.
    unsigned value = 0;
    std::sscanf(text + (text[0] == '#' ? 1 : 0), "%6x", &value);
    // Splits the number into bytes: "#FF8FA3" gives 255, 143 and 163, so 1.0, 0.56 and 0.64. Short
    // forms are not expanded: "#FFF" is read as 000FFF.
    return {((value >> 16) & 255) / 255.0, ((value >> 8) & 255) / 255.0, (value & 255) / 255.0, alpha};
}

// Scales the channels towards black: amount 0 changes nothing and 1 gives black. The alpha is
// kept.
Colour darker(Colour c, double amount) { return {c.r * (1 - amount), c.g * (1 - amount), c.b * (1 - amount), c.a}; }
Colour lighter(Colour c, double amount) {
    // Covers the given share of the way to white, so a channel of 0.4 with amount 0.5 becomes 0.7.
    // The alpha is kept.
    return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount, c.a};
}
// Replaces the alpha rather than multiplying it, so an earlier transparency is lost.
Colour withAlpha(Colour c, double alpha) { return {c.r, c.g, c.b, alpha}; }
void setColour(cairo_t* cr, Colour c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

namespace palette {
// These are computed by hex() while the program starts. A global in another source file that
// copies one during its own start-up may run first and read zeros; use them from functions
// instead.
const Colour kMintLight = hex("#BFF3E6"), kMintDeep = hex("#7ADCC8"), kSkyLight = hex("#CDEBFF"),
             kSkyDeep = hex("#8CCBFF"), kEnamel = hex("#FFFDF5"), kEnamelShade = hex("#E9E1C8"),
             kGum = hex("#FF8FA3"), kLips = hex("#E2566F"), kMouth = hex("#7A1F35"), kAction = hex("#FFB020"),
             kActionOutline = hex("#C77800"), kConfirm = hex("#43C463"), kCancel = hex("#FF6B6B"),
             kLock = hex("#8C96A8"), kGold = hex("#FFD23F"), kGoldOutline = hex("#D99A00"),
             kTextDark = hex("#3A2E5A"), kWhite = hex("#FFFFFF"), kPanel = hex("#FFF8E8"),
             kPanelBorder = hex("#5BB8E8"), kPink = hex("#FF9EC4"), kPurple = hex("#9B6BD6"),
             kNight = hex("#2B2450");
}

void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // Caps the radius at half the shorter side so that the corner arcs can't overlap. A box of 18
    // by 42 with radius 30 gets 9, which makes a capsule.
    radius = std::min({radius, w / 2, h / 2});
    // Without a new sub-path cairo would draw a line from the previous current point to the first
    // arc. The straight sides need no calls of their own, as each arc is joined to the end of the
    // one before.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -kPi / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, kPi / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, kPi / 2, kPi);
    cairo_arc(cr, x + radius, y + radius, radius, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Roles 0 to 4 have their own look and any other number gets the last one. The three colours are
// matched to the fields of PatientLook by position, so their order matters.
PatientLook patientLook(int role) {
    switch (role) {
    case 0: return {hex("#FFD9B8"), hex("#3C9BFF"), hex("#7A4A2A")};
    case 1: return {hex("#FFDCC4"), hex("#FF6FA8"), hex("#B0542A")};
    case 2: return {hex("#E4DDF4"), hex("#8E44C9"), hex("#2E2440")};
    case 3: return {hex("#8FD86A"), hex("#4DB848"), hex("#FFE7A8")};
    case 4: return {hex("#FFD0A8"), hex("#E8443A"), hex("#F4F1EA")};
    default: return {hex("#AEB8C8"), hex("#7F8DA6"), hex("#F2F4F8")};
    }
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // A unit circle is stretched into the ellipse. Neither radius may be 0, since that puts the
    // context into an error state and later drawing is ignored.
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    // Restoring undoes the stretch but keeps the path, which is not part of the saved state. A
    // later stroke therefore has an even width all round.
    cairo_restore(cr);
}

void circlePath(cairo_t* cr, double cx, double cy, double radius) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // The first point is straight up, and `turn` rotates the star clockwise in radians. Outer
        // and inner corners alternate: five points make ten corners, 36 degrees apart.
        const double angle = -kPi / 2 + turn + i * kPi / points;
        const double r = i % 2 ? inner : outer;
        cairo_line_to(cr, cx + r * std::cos(angle), cy + r * std::sin(angle));
    }
    cairo_close_path(cr);
}

// Paints the current path as a rounded-looking body: flat colour, shadow below, highlight at the
// upper left, then an optional outline. It leaves the current path empty, and callers rely on that
// when they begin their next shape right away.
void shadeShape(cairo_t* cr, Colour fill, double outline) {
    double x1, y1, x2, y2;
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    // Clipping empties the current path, so a copy is kept for the outline.
    cairo_path_t* path = cairo_copy_path(cr);
    setColour(cr, fill);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // Shadow: the lower part, a darker shade.
    const double h = y2 - y1, w = x2 - x1;
    // The shadow starts at 55% of the height: for a shape from y = 10 to y = 110 it fades in from
    // 65 and is strongest at 110.
    cairo_pattern_t* shadow = cairo_pattern_create_linear(0, y1 + h * 0.55, 0, y2);
    const Colour dark = darker(fill, 0.22);
    cairo_pattern_add_color_stop_rgba(shadow, 0, dark.r, dark.g, dark.b, 0);
    // The strength is multiplied by the fill's alpha, as is the highlight's, so a translucent
    // shape doesn't get a heavy shadow.
    cairo_pattern_add_color_stop_rgba(shadow, 1, dark.r, dark.g, dark.b, 0.8 * fill.a);
    cairo_set_source(cr, shadow);
    // Paints everywhere, but the clip holds it to the shape.
    cairo_paint(cr);
    cairo_pattern_destroy(shadow);
    // Highlight: a soft white ellipse at the top-left.
    cairo_save(cr);
    cairo_translate(cr, x1 + w * 0.36, y1 + h * 0.26);
    // The lower bound of 1 keeps the scale above zero for a shape without width or height, which
    // would otherwise break the context.
    cairo_scale(cr, std::max(w, 1.0) * 0.42, std::max(h, 1.0) * 0.24);
    cairo_pattern_t* light = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(light, 0, 1, 1, 1, 0.38 * fill.a);
    cairo_pattern_add_color_stop_rgba(light, 1, 1, 1, 1, 0);
    cairo_set_source(cr, light);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(light);
    cairo_restore(cr);
    // The inner restore dropped the highlight's scale and this one drops the clip. The outline has
    // to come after both, or its outer half would be cut off and its width distorted.
    cairo_restore(cr);
    if (outline > 0) {
        cairo_new_path(cr);
        cairo_append_path(cr, path);
        setColour(cr, withAlpha(darker(fill, 0.45), fill.a));
        // The stroke is centred on the edge, so half of it lies outside the shape and adds to its
        // size.
        cairo_set_line_width(cr, outline);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_path_destroy(path);
}

// Paints a soft shadow of the current path, shifted down by `depth`, then restores the path. Call
// it before filling the shape, as it paints straight over what is there.
void dropShadow(cairo_t* cr, double depth) {
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_save(cr);
    for (int i = 3; i >= 1; --i) {  // three widening passes approximate a blur
        cairo_new_path(cr);
        cairo_save(cr);
        // The shift applies only while the copy is added. Path points are fixed as they are added,
        // so the restore below doesn't move them.
        cairo_translate(cr, 0, depth);
        cairo_append_path(cr, path);
        cairo_restore(cr);
        cairo_set_source_rgba(cr, 0.1, 0.08, 0.2, 0.09);
        // Line widths are 7.5, 5 and 2.5. The outermost rim is touched by one pass and the inside
        // by all three, so the faint paint adds up towards the middle.
        cairo_set_line_width(cr, i * 2.5);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_new_path(cr);
    // Puts the original outline back at its unshifted place, since the passes used the path up.
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
}

void drawPanel(cairo_t* cr, double x, double y, double w, double h, double radius, Colour fill, Colour border,
               double borderWidth) {
    // The border is not a stroke: the full shape is filled in the border colour and a smaller one
    // is laid over it. With w = 200 and a border of 6 the inner face is 188 wide.
    roundedRectPath(cr, x, y, w, h, radius);
    dropShadow(cr, 6);
    cairo_new_path(cr);
    roundedRectPath(cr, x, y, w, h, radius);
    setColour(cr, border);
    cairo_fill(cr);
    const double inset = borderWidth;
    // The inner radius shrinks by the border's width so that the border keeps its thickness round
    // the corners, but it never goes below 4.
    roundedRectPath(cr, x + inset, y + inset, w - 2 * inset, h - 2 * inset, std::max(4.0, radius - inset));
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y, 0, y + h);
    const Colour top = lighter(fill, 0.5), bottom = darker(fill, 0.04);
    cairo_pattern_add_color_stop_rgb(gradient, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
    // A light rim inside the border reads as a bevel.
    roundedRectPath(cr, x + inset + 2, y + inset + 2, w - 2 * inset - 4, h - 2 * inset - 4, std::max(4.0, radius - inset - 2));
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The dark contour comes last so that no fill covers its inner half.
    roundedRectPath(cr, x, y, w, h, radius);
    setColour(cr, darker(border, 0.4));
    cairo_set_line_width(cr, kOutline);
    cairo_stroke(cr);
}

void drawButtonFace(cairo_t* cr, double x, double y, double w, double h, Colour fill) {
    const double radius = std::min(w, h) / 2;
    // The face takes h - 6 and the base has the same size but sits 6 lower, so together they fill
    // h. For h = 60 the face covers 0 to 54 and the base shows below it down to 60.
    roundedRectPath(cr, x, y, w, h - 6, radius);
    dropShadow(cr, 5);
    cairo_new_path(cr);
    // A darker base below the face gives the button its thickness.
    roundedRectPath(cr, x, y + 6, w, h - 6, radius);
    setColour(cr, darker(fill, 0.3));
    cairo_fill_preserve(cr);
    setColour(cr, darker(fill, 0.5));
    cairo_set_line_width(cr, kOutline);
    cairo_stroke(cr);
    // The radius was taken from the full height; roundedRectPath trims it to half of h - 6, so the
    // ends stay round.
    roundedRectPath(cr, x, y, w, h - 6, radius);
    shadeShape(cr, fill);
}

void drawSparkle(cairo_t* cr, double cx, double cy, double radius, Colour colour) {
    // A faint round glow lies behind the star and fades to nothing at the same radius the long
    // points reach.
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(glow, 0, colour.r, colour.g, colour.b, 0.55 * colour.a);
    cairo_pattern_add_color_stop_rgba(glow, 1, colour.r, colour.g, colour.b, 0);
    cairo_set_source(cr, glow);
    circlePath(cr, cx, cy, radius);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    cairo_new_sub_path(cr);
    const double inner = radius * 0.16;
    for (int i = 0; i < 8; ++i) {
        const double angle = -kPi / 2 + i * kPi / 4;
        // Even corners are tips and odd ones the narrow waist between them. The upper and lower
        // tips (i = 0 and 4) have the full radius, the side tips (i = 2 and 6) 0.8 of it.
        const double r = i % 2 ? inner : radius * (i % 4 == 0 ? 1.0 : 0.8);
        cairo_line_to(cr, cx + r * std::cos(angle), cy + r * std::sin(angle));
    }
    cairo_close_path(cr);
    setColour(cr, lighter(colour, 0.6));
    cairo_fill(cr);
    circlePath(cr, cx, cy, radius * 0.14);
    cairo_set_source_rgba(cr, 1, 1, 1, colour.a);
    cairo_fill(cr);
}

void drawStar(cairo_t* cr, double cx, double cy, double radius, Colour fill) {
    starPath(cr, cx, cy, radius, radius * 0.5, 5);
    // Set before shadeShape because that strokes the outline; round joins blunt the points. The
    // setting stays on the context afterwards.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    shadeShape(cr, fill, std::max(2.0, radius * 0.12));
}

void drawCoin(cairo_t* cr, double cx, double cy, double radius) {
    using namespace palette;
    // A darker disc 8% lower peeks out under the coin and reads as its thickness.
    circlePath(cr, cx, cy + radius * 0.08, radius);
    setColour(cr, kGoldOutline);
    cairo_fill(cr);
    circlePath(cr, cx, cy, radius);
    shadeShape(cr, kGold, std::max(2.0, radius * 0.12));
    circlePath(cr, cx, cy, radius * 0.7);
    setColour(cr, darker(kGold, 0.12));
    cairo_set_line_width(cr, std::max(1.5, radius * 0.08));
    cairo_stroke(cr);
    // A small tooth embossed on the coin: the game's own money.
    const double s = radius * 0.42;
    // The outline runs from the left over two bumps with a dip between them, down the right root,
    // up to the gap and back along the left root. The two halves mirror each other in x, so change
    // both together. No control point is farther than about 0.66 of the radius from the middle,
    // which keeps the tooth inside the ring at 0.7.
    cairo_move_to(cr, cx - s, cy - s * 0.6);
    cairo_curve_to(cr, cx - s, cy - s * 1.2, cx - s * 0.2, cy - s * 1.1, cx, cy - s * 0.8);
    cairo_curve_to(cr, cx + s * 0.2, cy - s * 1.1, cx + s, cy - s * 1.2, cx + s, cy - s * 0.6);
    cairo_curve_to(cr, cx + s, cy, cx + s * 0.6, cy + s * 0.3, cx + s * 0.5, cy + s);
    cairo_curve_to(cr, cx + s * 0.4, cy + s * 1.2, cx + s * 0.15, cy + s * 1.1, cx, cy + s * 0.5);
    cairo_curve_to(cr, cx - s * 0.15, cy + s * 1.1, cx - s * 0.4, cy + s * 1.2, cx - s * 0.5, cy + s);
    cairo_curve_to(cr, cx - s * 0.6, cy + s * 0.3, cx - s, cy, cx - s, cy - s * 0.6);
    cairo_close_path(cr);
    setColour(cr, lighter(kGold, 0.45));
    cairo_fill_preserve(cr);
    setColour(cr, kGoldOutline);
    cairo_set_line_width(cr, std::max(1.5, radius * 0.07));
    cairo_stroke(cr);
}

void drawLock(cairo_t* cr, double cx, double cy, double size) {
    const Colour metal = hex("#B8C2D4");
    const double bodyW = size * 0.8, bodyH = size * 0.6;
    // The shackle is stroked twice on the same arc, wide and dark, then narrow and light. What
    // stays visible of the first is a dark edge of 0.03 size on both sides.
    cairo_set_line_width(cr, size * 0.14);
    setColour(cr, darker(metal, 0.45));
    // The arc starts no sub-path of its own, so the path must be empty on entry or a line would
    // lead to it from the last point.
    cairo_arc(cr, cx, cy - size * 0.05, size * 0.26, kPi, 2 * kPi);
    cairo_stroke(cr);
    cairo_set_line_width(cr, size * 0.08);
    setColour(cr, lighter(metal, 0.3));
    cairo_arc(cr, cx, cy - size * 0.05, size * 0.26, kPi, 2 * kPi);
    cairo_stroke(cr);
    // Drawn after the shackle so that the body covers its two open ends.
    roundedRectPath(cr, cx - bodyW / 2, cy - size * 0.08, bodyW, bodyH, size * 0.12);
    shadeShape(cr, hex("#FFC53D"), std::max(2.0, size * 0.06));
    circlePath(cr, cx, cy + size * 0.15, size * 0.08);
    setColour(cr, hex("#6B4A00"));
    cairo_fill(cr);
    // The slot below the round hole uses the source colour still set from the hole.
    cairo_rectangle(cr, cx - size * 0.035, cy + size * 0.15, size * 0.07, size * 0.14);
    cairo_fill(cr);
}

void drawBubbles(cairo_t* cr, double w, double h, int count, Colour colour, unsigned seed) {
    // The generator starts from the given seed on every call, so a picture keeps its bubbles from
    // run to run. The distribution's results may differ between standard libraries.
    std::minstd_rand engine(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < count; ++i) {
        // The numbers are drawn in the order x, y, radius. An extra draw or a new order would move
        // every bubble after it.
        const double x = unit(engine) * w, y = unit(engine) * h;
        // The radius is 4% to 14% of the shorter side. Centres may lie right at the border, so a
        // bubble can stick out of the area; callers clip where that matters.
        const double r = (0.04 + unit(engine) * 0.1) * std::min(w, h);
        cairo_pattern_t* fill = cairo_pattern_create_radial(x - r * 0.3, y - r * 0.3, r * 0.1, x, y, r);
        // The spot near the upper left has a quarter of the rim's alpha, which makes the bubble
        // look hollow and lit from that side.
        cairo_pattern_add_color_stop_rgba(fill, 0, colour.r, colour.g, colour.b, colour.a * 0.25);
        cairo_pattern_add_color_stop_rgba(fill, 1, colour.r, colour.g, colour.b, colour.a);
        cairo_set_source(cr, fill);
        circlePath(cr, x, y, r);
        cairo_fill(cr);
        cairo_pattern_destroy(fill);
    }
}

// Picks the font for a code point. CJK punctuation and full-width forms count as CJK, so they
// match the characters around them. Code points above 0xFFFF do not, so they take the other font.
bool isCjk(char32_t code) {
    return (code >= 0x2E80 && code <= 0x9FFF) || (code >= 0xF900 && code <= 0xFAFF) ||
           (code >= 0xFF00 && code <= 0xFFEF) || (code >= 0x3000 && code <= 0x303F);
}

std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    // The first byte tells how many bytes follow. Nothing is rejected: a stray continuation byte
    // becomes a code point of its own.
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t code = c;
        int extra = 0;
        if (c >= 0xF0) { code = c & 0x07; extra = 3; }
        else if (c >= 0xE0) { code = c & 0x0F; extra = 2; }
        else if (c >= 0xC0) { code = c & 0x1F; extra = 1; }
        // Each following byte adds six bits: E4 B8 AD goes 0x4, 0x138, 0x4E2D. The size check
        // stops a sequence cut off at the end from reading past the string; the bits read so far
        // are kept.
        for (int k = 1; k <= extra && i + k < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += 1 + extra;
        out += code;
    }
    return out;
}

// The reverse of decodeUtf8 for one code point: 0x4E2D becomes E4 B8 AD. It exists because cairo
// takes UTF-8, while the text is drawn one code point at a time.
std::string encodeUtf8(char32_t code) {
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

namespace {

void selectFontFor(cairo_t* cr, char32_t code, double size) {
    if (isCjk(code))
        cairo_select_font_face(cr, "Noto Sans CJK SC", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    else
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
}

// Adds the outline path of the text at (x, baseline y); returns the advance.
double textPath(cairo_t* cr, const std::u32string& text, double x, double y, double size, bool addPath) {
    // Measuring and drawing share this loop, so the width used for centring always matches what is
    // drawn. As every code point is handled alone, there is no kerning and no joining of
    // characters.
    double advance = 0;
    for (char32_t code : text) {
        selectFontFor(cr, code, size);
        const std::string glyph = encodeUtf8(code);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, glyph.c_str(), &extents);
        if (addPath) {
            cairo_move_to(cr, x + advance, y);
            cairo_text_path(cr, glyph.c_str());
        }
        // The advance is used rather than the ink width, so spaces and side gaps count.
        advance += extents.x_advance;
    }
    return advance;
}

}  // namespace

double measureText(cairo_t* cr, const std::string& utf8, double size) {
    return textPath(cr, decodeUtf8(utf8), 0, 0, size, false);
}

double fitTextSize(cairo_t* cr, const std::string& utf8, double size, double maxWidth) {
    const double width = measureText(cr, utf8, size);
    // Width grows in proportion to the size, so one division is enough: size 40 at width 200 with
    // a limit of 150 gives 30. Text that fits keeps its size, and empty text returns before the
    // division.
    return width <= maxWidth ? size : size * maxWidth / width;
}

double drawText(cairo_t* cr, const std::string& utf8, double cx, double y, double size, Colour fill, Colour outline,
                double outlineWidth, bool centre) {
    const std::u32string text = decodeUtf8(utf8);
    const double width = textPath(cr, text, 0, 0, size, false);
    // With `centre` off, cx is the left edge of the text. y is the baseline in both cases, not the
    // middle of the letters.
    const double x = centre ? cx - width / 2 : cx;
    // Clears what a caller may have left in the path, which would otherwise be stroked and filled
    // along with the letters.
    cairo_new_path(cr);
    textPath(cr, text, x, y, size, true);
    if (outlineWidth > 0) {
        setColour(cr, outline);
        cairo_set_line_width(cr, outlineWidth * 2);  // the stroke straddles the edge
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The outline goes first and the path is kept, so the fill covers the stroke's inner half.
        // An outlineWidth of 2 is stroked 4 wide and 2 remain visible outside the letter.
        cairo_stroke_preserve(cr);
    }
    setColour(cr, fill);
    cairo_fill(cr);
    // The returned width is the text's advance and leaves the outline out.
    return width;
}

}  // namespace contentgen
