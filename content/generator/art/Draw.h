#pragma once

#include <cairo.h>

#include <string>

namespace contentgen {

// An sRGB colour, 0..1 per channel.
struct Colour {
    double r = 0, g = 0, b = 0, a = 1;
};

Colour hex(const char* text, double alpha = 1.0);  // "#RRGGBB"
Colour darker(Colour c, double amount);            // towards black by `amount` (0..1)
Colour lighter(Colour c, double amount);           // towards white
Colour withAlpha(Colour c, double alpha);
void setColour(cairo_t* cr, Colour c);

// The kit's palette (see content/ART-KIT.md): every picture takes its colours from here.
namespace palette {
extern const Colour kMintLight, kMintDeep, kSkyLight, kSkyDeep, kEnamel, kEnamelShade, kGum, kLips,
    kMouth, kAction, kActionOutline, kConfirm, kCancel, kLock, kGold, kGoldOutline, kTextDark, kWhite,
    kPanel, kPanelBorder, kPink, kPurple, kNight;
}

// Outline weight of characters, tools, buttons and frames, in points.
constexpr double kOutline = 3.5;

constexpr double kPi = 3.14159265358979323846;

// The colours each patient is known by, wherever it is drawn (heads, figures, treatment faces):
// roles 0 to 5 in the order of the role table.
struct PatientLook {
    Colour skin;
    Colour signature;  // the one colour a child names the patient by
    Colour hair;
};
PatientLook patientLook(int role);

void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius);
void circlePath(cairo_t* cr, double cx, double cy, double radius);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn = 0);

// The kit's standard shape treatment on the current path: fill, a soft top-left highlight, a
// shadow at the bottom, then the dark outline (a darker shade of the fill). Consumes the path.
void shadeShape(cairo_t* cr, Colour fill, double outline = kOutline);

// A soft drop shadow of the current path, offset down by `depth` points. Keeps the path.
void dropShadow(cairo_t* cr, double depth = 5);

// A rounded panel with border, highlight and drop shadow (dialog frames, bars, cards).
void drawPanel(cairo_t* cr, double x, double y, double w, double h, double radius, Colour fill,
               Colour border, double borderWidth = 6);

// A round or pill button face with the kit's shading; the icon or label goes on top.
void drawButtonFace(cairo_t* cr, double x, double y, double w, double h, Colour fill);

void drawSparkle(cairo_t* cr, double cx, double cy, double radius, Colour colour);
void drawStar(cairo_t* cr, double cx, double cy, double radius, Colour fill);
void drawCoin(cairo_t* cr, double cx, double cy, double radius);
void drawLock(cairo_t* cr, double cx, double cy, double size);
// Soft round bubbles or blobs for backgrounds, placed from a seed so a picture is stable.
void drawBubbles(cairo_t* cr, double w, double h, int count, Colour colour, unsigned seed);

// Outlined text, DejaVu Sans Bold for Latin and Noto Sans CJK SC Bold for Chinese, centred on
// (cx, baseline y) when `centre`, else starting at cx. Returns the advance width in points.
double drawText(cairo_t* cr, const std::string& utf8, double cx, double y, double size, Colour fill,
                Colour outline, double outlineWidth = 3, bool centre = true);
double measureText(cairo_t* cr, const std::string& utf8, double size);
// Largest size up to `size` at which `utf8` fits `maxWidth`.
double fitTextSize(cairo_t* cr, const std::string& utf8, double size, double maxWidth);

bool isCjk(char32_t code);
std::u32string decodeUtf8(const std::string& utf8);
std::string encodeUtf8(char32_t code);

}  // namespace contentgen
