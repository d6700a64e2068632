/*
 * Draws the demo's pictures, fonts and sprite sheet in memory and writes them, with their
 * description files, into a fresh temporary folder. DemoAssets::create makes the folder, lets
 * writeAll run the writers in turn, and adds the folder to the engine's search paths only when
 * they all succeed. The writers paint shapes, given as point tests, or SDL_ttf glyphs onto a
 * Canvas and save it as PNG. The destructor takes the search path out again and deletes the
 * folder.
 */
#include "desktop/demo/DemoScene.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace desktop {

namespace {

using engine::log;

// Both font writers need this exact file; without it they fail and create() returns nullptr.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct Rgba {
    std::uint8_t r, g, b, a;
};

// A straight-alpha RGBA picture that shapes are painted onto with 4 x 4 supersampled edges.
class Canvas {
public:
    // Every pixel starts as transparent black. The cast comes first so that the whole product is
    // computed in size_t.
    Canvas(int wide, int high) : wide_(wide), high_(high), pixels_(static_cast<std::size_t>(wide) * high * 4, 0) {}

    // inside(x, y): is the point (pixels, y down) in the shape?
    void paint(const std::function<bool(float x, float y)>& inside, Rgba color) {
        for (int y = 0; y < high_; ++y) {
            for (int x = 0; x < wide_; ++x) {
                int hits = 0;
                // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel each way. The share
                // that hits becomes the coverage: 8 of 16 gives 0.5.
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        hits += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4);
                if (hits)
                    blend(x, y, color, hits / 16.0f);
            }
        }
    }

    // Copies an SDL surface in (any format) with its top-left at (x, y).
    void blit(SDL_Surface* source, int atX, int atY) {
        // RGBA32 means the bytes lie in memory as R, G, B, A on any machine, which the indexing of
        // p below relies on.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGBA32, 0);
        if (!rgba)
            return;
        for (int y = 0; y < rgba->h; ++y) {
            // Rows may be padded, so they are stepped by pitch and not by width * 4.
            const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x) {
                const std::uint8_t* p = row + x * 4;
                // The source alpha goes in as coverage with an opaque colour, so it counts once:
                // alpha 51 gives coverage 0.2.
                if (p[3])
                    blend(atX + x, atY + y, {p[0], p[1], p[2], 255}, p[3] / 255.0f);
            }
        }
        SDL_FreeSurface(rgba);
    }

    bool save(const std::string& path) {
        // The surface only borrows pixels_; freeing it leaves the vector's memory alone.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels_.data(), wide_, high_, 32, wide_ * 4,
                                                                  SDL_PIXELFORMAT_RGBA32);
        const bool saved = surface && IMG_SavePNG(surface, path.c_str()) == 0;
        if (!saved)
            log("demo: cannot write %s: %s", path.c_str(), SDL_GetError());
        SDL_FreeSurface(surface);
        return saved;
    }

private:
    // Source-over blending for straight alpha: colours are weighted by their alphas, then divided
    // by the resulting alpha. Opaque 200 at coverage 0.5 over an empty pixel gives outA 0.5 and
    // colour 200 * 0.5 / 0.5 = 200, so soft edges do not darken.
    void blend(int x, int y, Rgba color, float coverage) {
        // Points off the canvas are dropped here, so blit may be given a position that hangs over
        // an edge.
        if (x < 0 || y < 0 || x >= wide_ || y >= high_)
            return;
        std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * wide_ + x) * 4];
        const float srcA = color.a / 255.0f * coverage, dstA = p[3] / 255.0f;
        const float outA = srcA + dstA * (1 - srcA);
        // Both sides fully transparent: mix would divide by zero.
        if (outA <= 0)
            return;
        auto mix = [&](std::uint8_t src, std::uint8_t dst) {
            return static_cast<std::uint8_t>(std::lround((src * srcA + dst * dstA * (1 - srcA)) / outA));
        };
        p[0] = mix(color.r, p[0]);
        p[1] = mix(color.g, p[1]);
        p[2] = mix(color.b, p[2]);
        p[3] = static_cast<std::uint8_t>(std::lround(outA * 255));
    }

    int wide_, high_;
    // Four bytes per pixel, rows from the top without padding: (x, y) starts at (y * wide_ + x) *
    // 4.
    std::vector<std::uint8_t> pixels_;
};

// Dividing by the radii turns the ellipse into a unit circle; neither radius may be 0.
bool inEllipse(float x, float y, float cx, float cy, float rx, float ry) {
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1;
}

// Clamps the point to the rectangle shrunk by the radius and measures the distance to it. For
// 0..220 by 0..70 with radius 20, (5, 5) clamps to (20, 20): 225 + 225 = 450 is more than 400, so
// it is outside. The radius may be at most half the shorter side, or the clamp bounds cross.
bool inRoundedRect(float x, float y, float left, float top, float right, float bottom, float radius) {
    const float cx = std::clamp(x, left + radius, right - radius);
    const float cy = std::clamp(y, top + radius, bottom - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

// The allowed distance falls from outer at a tip to inner halfway to the next one. The added
// quarter turn puts a tip straight up: there atan2 gives -pi/2, so angle and within are 0 and edge
// is outer.
bool inStar(float x, float y, float cx, float cy, float outer, float inner) {
    const float angle = std::atan2(y - cy, x - cx) + 3.14159265f / 2;
    const float sector = 2 * 3.14159265f / 5;
    // fmod keeps the sign of a negative angle; adding a sector and taking fmod again brings it
    // into range.
    const float within = std::fmod(std::fmod(angle, sector) + sector, sector) / sector;  // 0..1 across a point
    const float edge = inner + (outer - inner) * std::fabs(1 - 2 * within);
    return std::hypot(x - cx, y - cy) <= edge;
}

// Tests the curve (u^2 + v^2 - 1)^3 = u^2 v^3, with v turned to point up. The curve reaches
// further above its origin than below it, so 0.15 moves it down: with size 24, by 3.6 pixels.
bool inHeart(float x, float y, float cx, float cy, float size) {
    const float u = (x - cx) / size, v = -(y - cy) / size + 0.15f;
    const float a = u * u + v * v - 1;
    return a * a * a - u * u * v * v * v <= 0;
}

// The tooth: a wide crown over two roots, y down.
bool inTooth(float x, float y, float grow) {
    return inEllipse(x, y, 64, 46, 50 + grow, 38 + grow) || inEllipse(x, y, 42, 88, 17 + grow, 34 + grow) ||
           inEllipse(x, y, 86, 88, 17 + grow, 34 + grow);
}

bool writeText(const std::string& path, const std::string& text) {
    // Binary mode keeps the line ends as they are. A failed open leaves the stream in a failed
    // state, which the check after the write reports.
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) {
        log("demo: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

// SDL_ttf started (it counts starts) and one font opened, both closed again at scope exit.
class TtfSession {
public:
    TtfSession() : started_(TTF_Init() == 0) {}
    ~TtfSession() {
        // The font has to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
        if (font_)
            TTF_CloseFont(font_);
        if (started_)
            TTF_Quit();
    }
    // A copy would close the same font and end the same start twice.
    TtfSession(const TtfSession&) = delete;
    TtfSession& operator=(const TtfSession&) = delete;

    // The session keeps ownership of the font, so callers must not close it. Call this once per
    // session, as font_ holds a single font.
    TTF_Font* open(int pixelSize) {
        font_ = started_ ? TTF_OpenFont(kFontFile, pixelSize) : nullptr;
        if (!font_)
            log("demo: cannot open %s: %s", kFontFile, TTF_GetError());
        return font_;
    }

private:
    bool started_;
    TTF_Font* font_ = nullptr;
};

// A bitmap font of printable ASCII, rasterised with SDL_ttf into one page.
bool writeBitmapFont(const std::string& folder) {
    TtfSession ttf;
    TTF_Font* font = ttf.open(30);
    if (!font)
        return false;
    constexpr int kPageWide = 512;
    const int lineHeight = TTF_FontLineSkip(font);
    const int glyphHeight = TTF_FontHeight(font);
    struct Placed {
        int code, x, y, w, advance;
        SDL_Surface* surface;
    };
    // Glyphs are placed first and painted in a second pass, because the page height is known only
    // after the last one has its row.
    std::vector<Placed> placed;
    int penX = 0, penY = 0;
    for (int code = 32; code < 127; ++code) {
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        TTF_GlyphMetrics32(font, static_cast<Uint32>(code), &minX, &maxX, &minY, &maxY, &advance);
        // A space gets no picture, only an advance. The glyphs are white so that a label's colour
        // can tint them.
        SDL_Surface* surface = code == ' ' ? nullptr : TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(code), {255, 255, 255, 255});
        const int w = surface ? surface->w : 0;
        // Starts a new row when the glyph and its 2 pixel gap would pass the edge: at penX 500 a
        // width of 20 gives 522, more than 512. The gap keeps neighbours from showing at a glyph's
        // border.
        if (penX + w + 2 > kPageWide) {
            penX = 0;
            penY += glyphHeight + 2;
        }
        placed.push_back({code, penX, penY, w, advance, surface});
        penX += w + 2;
    }
    const int pageHigh = penY + glyphHeight + 2;
    Canvas page(kPageWide, pageHigh);
    std::string fnt = "info face=\"DejaVu Sans Bold\" size=30\n";
    fnt += "common lineHeight=" + std::to_string(lineHeight) + " base=" + std::to_string(TTF_FontAscent(font)) +
           " scaleW=" + std::to_string(kPageWide) + " scaleH=" + std::to_string(pageHigh) + " pages=1\n";
    fnt += "page id=0 file=\"font.png\"\nchars count=" + std::to_string(placed.size()) + "\n";
    for (const Placed& p : placed) {
        if (p.surface) {
            page.blit(p.surface, p.x, p.y);
            SDL_FreeSurface(p.surface);
        }
        // Room for the longest line: 67 fixed characters, six ints of up to 11 each and the
        // terminator make 134.
        char line[160];
        std::snprintf(line, sizeof line, "char id=%d x=%d y=%d width=%d height=%d xoffset=0 yoffset=0 xadvance=%d page=0\n",
                      p.code, p.x, p.y, p.w, p.surface ? glyphHeight : 0, p.advance);
        fnt += line;
    }
    return page.save(folder + "/font.png") && writeText(folder + "/font.fnt", fnt);
}

// Ten cells of 32 x 44 pixels with the digits 0 to 9, gold with a dark rim.
bool writeDigitStrip(const std::string& folder) {
    TtfSession ttf;
    TTF_Font* font = ttf.open(36);
    if (!font)
        return false;
    // The cells must all be equal and in digit order, and match the 32, 44 and '0' that the demo
    // scene gives its LabelAtlas.
    constexpr int kCellWide = 32, kCellHigh = 44;
    Canvas strip(kCellWide * 10, kCellHigh);
    for (int digit = 0; digit < 10; ++digit) {
        const Uint32 code = static_cast<Uint32>('0' + digit);
        // The outline is a setting of the font, so it is switched on for the rim and off again for
        // the fill.
        TTF_SetFontOutline(font, 2);
        SDL_Surface* rim = TTF_RenderGlyph32_Blended(font, code, {60, 30, 0, 255});
        TTF_SetFontOutline(font, 0);
        SDL_Surface* fill = TTF_RenderGlyph32_Blended(font, code, {255, 215, 60, 255});
        if (rim && fill) {
            // Centres the rim in its cell: digit 2 with a rim 26 wide starts at 64 + 3 = 67. The
            // fill lacks the 2 pixel outline on each side, so it goes 2 further in, and after the
            // rim to lie on top.
            const int x = digit * kCellWide + (kCellWide - rim->w) / 2, y = (kCellHigh - rim->h) / 2;
            strip.blit(rim, x, y);
            strip.blit(fill, x + 2, y + 2);
        }
        SDL_FreeSurface(rim);
        SDL_FreeSurface(fill);
    }
    return strip.save(folder + "/digits.png");
}

bool writeSheet(const std::string& folder) {
    Canvas sheet(128, 128);
    sheet.paint([](float x, float y) { return inStar(x, y, 32, 33, 30, 13); }, {255, 255, 255, 255});
    sheet.paint([](float x, float y) { return inHeart(x, y, 96, 30, 24); }, {230, 50, 80, 255});
    // A toothbrush: a blue handle and white bristles on the right.
    sheet.paint([](float x, float y) { return inRoundedRect(x, y, 2, 82, 92, 96, 7); }, {40, 110, 220, 255});
    sheet.paint([](float x, float y) { return inRoundedRect(x, y, 84, 72, 126, 96, 5); }, {40, 110, 220, 255});
    // Tufts start at 87, 95, 103, 111 and 119; the last ends at 125, inside the head's right edge
    // at 126. They reach 4 pixels down over the head.
    for (int tuft = 0; tuft < 5; ++tuft) {
        const float left = 87 + tuft * 8.0f;
        sheet.paint([left](float x, float y) { return inRoundedRect(x, y, left, 64, left + 6, 76, 2); },
                    {250, 250, 250, 255});
    }
    // The frame rectangles repeat where the shapes were painted above, so a moved or enlarged
    // shape needs its rectangle changed too.
    const std::string plist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>star.png</key>
    <dict><key>rect</key><string>{{0,0},{64,64}}</string><key>offset</key><string>{0,0}</string><key>originalSize</key><string>{64,64}</string></dict>
    <key>heart.png</key>
    <dict><key>rect</key><string>{{64,0},{64,64}}</string><key>offset</key><string>{0,0}</string><key>originalSize</key><string>{64,64}</string></dict>
    <key>brush.png</key>
    <dict><key>rect</key><string>{{0,64},{128,34}}</string><key>offset</key><string>{0,0}</string><key>originalSize</key><string>{128,34}</string></dict>
  </dict>
  <key>texture</key>
  <dict><key>file</key><string>sheet.png</string><key>size</key><string>{128,128}</string></dict>
</dict>
</plist>
)";
    return sheet.save(folder + "/sheet.png") && writeText(folder + "/sheet.plist", plist);
}

bool writePictures(const std::string& folder) {
    Canvas tooth(128, 128);
    // The grown tooth goes first, and the plain one over it leaves a darker rim. Grown by 4, the
    // roots end at 88 + 38 = 126, still on the 128 pixel canvas.
    tooth.paint([](float x, float y) { return inTooth(x, y, 4); }, {120, 140, 160, 255});
    tooth.paint([](float x, float y) { return inTooth(x, y, 0); }, {255, 255, 250, 255});
    tooth.paint([](float x, float y) { return inEllipse(x, y, 44, 34, 10, 7); }, {220, 235, 255, 255});

    Canvas circle(160, 160);
    circle.paint([](float x, float y) { return inEllipse(x, y, 80, 80, 78, 78); }, {255, 255, 255, 255});

    auto button = [](Rgba color) {
        Canvas canvas(220, 70);
        canvas.paint([](float x, float y) { return inRoundedRect(x, y, 0, 0, 220, 70, 20); }, {30, 40, 50, 255});
        // Inset by 3 with the radius also 3 smaller, 17 for 20, so the dark rim is as wide round
        // the corners as along the sides.
        canvas.paint([](float x, float y) { return inRoundedRect(x, y, 3, 3, 217, 67, 17); }, color);
        return canvas;
    };
    Canvas normal = button({70, 185, 95, 255});
    Canvas pressed = button({35, 120, 60, 255});
    Canvas disabled = button({150, 150, 150, 255});

    Canvas bar(300, 28);
    bar.paint([](float x, float y) { return inRoundedRect(x, y, 0, 0, 300, 28, 12); }, {255, 150, 40, 255});
    // 8 pixels larger each way than the bar, which leaves a 4 pixel margin when both are centred
    // on one point.
    Canvas barBack(308, 36);
    barBack.paint([](float x, float y) { return inRoundedRect(x, y, 0, 0, 308, 36, 16); }, {50, 60, 80, 255});

    return tooth.save(folder + "/tooth.png") && circle.save(folder + "/circle.png") &&
           normal.save(folder + "/button.png") && pressed.save(folder + "/button_on.png") &&
           disabled.save(folder + "/button_off.png") && bar.save(folder + "/bar.png") &&
           barBack.save(folder + "/bar_bg.png");
}

// 60 particles a second that live about 1 s make some 60 at a time, below the limit of 80. An
// angle of 90 with variance 180 covers the full circle.
constexpr const char* kSparkle = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
  <key>maxParticles</key><integer>80</integer>
  <key>emissionRate</key><real>60</real>
  <key>life</key><real>1.0</real><key>lifeVariance</key><real>0.4</real>
  <key>angle</key><real>90</real><key>angleVariance</key><real>180</real>
  <key>speed</key><real>90</real><key>speedVariance</key><real>30</real>
  <key>gravityY</key><real>-80</real>
  <key>startSize</key><real>22</real><key>startSizeVariance</key><real>8</real>
  <key>endSize</key><real>4</real>
  <key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.85</real><key>startColorBlue</key><real>0.2</real>
  <key>endColorRed</key><real>1</real><key>endColorGreen</key><real>0.3</real><key>endColorBlue</key><real>0.6</real>
  <key>endColorAlpha</key><real>0</real>
</dict>
</plist>
)";

}  // namespace

std::unique_ptr<DemoAssets> DemoAssets::create() {
    // The constructor is private, so make_unique cannot be used here.
    std::unique_ptr<DemoAssets> assets(new DemoAssets());
    std::string pattern = (std::filesystem::temp_directory_path() / "dentist-demo-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern must be a writable string and holds the real
    // folder name afterwards.
    if (!mkdtemp(pattern.data())) {
        log("demo: cannot make a temporary folder");
        return nullptr;
    }
    // Set before writing: writeAll builds its paths from folder_, and the destructor deletes by
    // it.
    assets->folder_ = pattern;
    if (!assets->writeAll())
        return nullptr;  // the destructor removes what was written
    engine::FileUtils::getInstance().addSearchPath(assets->folder_ + "/", true);
    return assets;
}

// Stops at the first writer that fails; each has logged the reason by then.
bool DemoAssets::writeAll() {
    return writePictures(folder_) && writeSheet(folder_) && writeBitmapFont(folder_) && writeDigitStrip(folder_) &&
           writeText(folder_ + "/sparkle.plist", kSparkle);
}

DemoAssets::~DemoAssets() {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    std::vector<std::string> paths = files.getSearchPaths();
    // Compares whole strings, so the "/" must be added just as in create() or the path would stay
    // in the list.
    paths.erase(std::remove(paths.begin(), paths.end(), folder_ + "/"), paths.end());
    files.setSearchPaths(paths);
    // With an error_code remove_all reports file errors there and does not throw them out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

}  // namespace desktop
