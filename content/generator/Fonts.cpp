/*
 * Builds two kinds of bitmap lettering from JSON lists: fonts, each a .fnt description with a PNG
 * page, and charmaps, each a PNG strip of equal cells. groupsFromList turns every list entry into
 * a group, and the drawing happens later in the group's run step. buildFont collects the
 * characters, measures them on a scratch canvas, packs their boxes and only then creates the page,
 * whose height depends on the packing. Measuring and drawing use separate cairo contexts, so
 * selectFace must be called with the same face and size on both, or the glyphs would not fit their
 * boxes.
 */
#include "content/generator/Fonts.h"

#include "content/generator/Canvas.h"
#include "content/generator/Data.h"
#include "content/generator/Json.h"
#include "content/generator/art/Draw.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>

namespace contentgen {

namespace fs = std::filesystem;

namespace {

// A glyph without ink, such as the space, keeps width 0: it takes no room on the page but still
// gets a char line with its advance.
struct Glyph {
    char32_t code;
    std::string text;
    // Picks the face for both measuring and drawing.
    bool cjk;
    // Unrounded and without the outline; rounding happens when the char line is written.
    double advance;
    int left, top, width, height;  // pixel box relative to the pen at the baseline
    int x = 0, y = 0;              // place on the page
};

// The size is in the context's units, which are pixels here because the canvases in use have a
// scale of 1.0.
void selectFace(cairo_t* cr, bool cjk, double size) {
    if (cjk)
        cairo_select_font_face(cr, "Noto Sans CJK SC", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    else
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
}

// Gives 256 for 241 and leaves an exact power such as 256 unchanged.
int nextPowerOfTwo(int value) {
    int result = 1;
    while (result < value)
        result *= 2;
    return result;
}

void buildFont(GroupContext& context, const std::string& sourcePath, const std::string& file,
               const std::string& language, double sizePixels, double outlinePixels, int pageWidth) {
    std::string error;
    // Being sorted and free of duplicates, the set fixes the glyph order used for packing and for
    // the char lines. Printable ASCII is included even if no text uses it.
    std::set<char32_t> codes;
    for (char32_t c = 32; c < 127; ++c)
        codes.insert(c);
    // Every text of either language: a label made in one language's font may be handed the
    // other language's text (a layout names one font for both).
    for (const char* table : {"English", "Chinese"}) {
        for (char32_t c : textTableCharacters(context.getSourceDir(), table, error))
            codes.insert(c);
        if (!error.empty()) {
            context.fail(error);
            return;
        }
    }
    // Used only for measuring, so one pixel is enough; the scale of 1.0 matches the page's.
    Canvas scratch(1, 1, 1.0, true);
    cairo_t* cr = scratch.get();
    double ascent = 0, descent = 0;
    // The line height is the language's own: the Latin font holds the Chinese characters only
    // in case it is handed a Chinese text, and keeps its own tighter lines.
    for (bool cjk : {false, true}) {
        if (cjk && language != "Chinese")
            continue;
        selectFace(cr, cjk, sizePixels);
        cairo_font_extents_t extents;
        cairo_font_extents(cr, &extents);
        ascent = std::max(ascent, extents.ascent);
        descent = std::max(descent, extents.descent);
    }
    // Room on each side of the ink for the outline plus one spare pixel. An outline of 2.5 gives 3
    // + 1 = 4.
    const int pad = static_cast<int>(std::ceil(outlinePixels)) + 1;
    // Distance from the top of a line to the baseline; the yoffset values below are counted from
    // it.
    const int base = static_cast<int>(std::ceil(ascent)) + pad;
    // Taking 2 off removes the spare pixel on both sides, so a line grows only by the rounded-up
    // outline above and below. With a pad of 4 that adds 6.
    const int lineHeight = static_cast<int>(std::ceil(ascent + descent)) + 2 * pad - 2;

    std::vector<Glyph> glyphs;
    for (char32_t code : codes) {
        Glyph g{code, encodeUtf8(code), isCjk(code), 0, 0, 0, 0, 0};
        selectFace(cr, g.cjk, sizePixels);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, g.text.c_str(), &extents);
        g.advance = extents.x_advance;
        if (extents.width > 0) {
            // Edges are rounded outwards before padding so that no ink is cut off. With a bearing
            // of 1.6, a width of 12.8 and a pad of 4, left is 1 - 4 = -3, the right edge is 15 + 4
            // = 19, and the box is 22 wide. Cairo's y bearing is negative above the baseline, so
            // `top` usually is too.
            g.left = static_cast<int>(std::floor(extents.x_bearing)) - pad;
            g.top = static_cast<int>(std::floor(extents.y_bearing)) - pad;
            g.width = static_cast<int>(std::ceil(extents.x_bearing + extents.width)) + pad - g.left;
            g.height = static_cast<int>(std::ceil(extents.y_bearing + extents.height)) + pad - g.top;
        }
        glyphs.push_back(g);
    }
    // Shelf packing in code order keeps the page stable when characters are added at the end.
    int x = 1, y = 1, shelf = 0;
    for (Glyph& g : glyphs) {
        if (g.width == 0)
            continue;
        // The extra pixel keeps a gap between neighbours and at the page edge. On a 512 page, a 22
        // wide glyph at x = 490 would need 513, so it starts a new shelf below the tallest glyph
        // of the current one.
        if (x + g.width + 1 > pageWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        g.x = x;
        g.y = y;
        x += g.width + 1;
        shelf = std::max(shelf, g.height);
    }
    // Includes one free row at the bottom: y = 200 with a shelf of 40 needs 241 rows and gives a
    // page of 256.
    const int pageHeight = nextPowerOfTwo(y + shelf + 1);
    if (pageHeight > 2048) {
        context.fail(sourcePath + ": the characters of " + file + " do not fit a page of " +
                     std::to_string(pageWidth) + " x 2048");
        return;
    }
    Canvas page(pageWidth, pageHeight, 1.0, true);
    cairo_t* pc = page.get();
    const Colour outline = darker(palette::kTextDark, 0.2);
    for (const Glyph& g : glyphs) {
        if (g.width == 0)
            continue;
        selectFace(pc, g.cjk, sizePixels);
        cairo_new_path(pc);
        // The pen is placed so that the box's corner lands on x, y: with left = -3 and x = 10 the
        // pen stands at 13.
        cairo_move_to(pc, g.x - g.left, g.y - g.top);
        cairo_text_path(pc, g.text.c_str());
        setColour(pc, outline);
        // A stroke is centred on the path, so half of it falls inside the letter. Doubling the
        // width leaves outlinePixels visible outside once the fill covers the inner half, which is
        // why the stroke comes first and keeps the path.
        cairo_set_line_width(pc, outlinePixels * 2);
        cairo_set_line_join(pc, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(pc);
        cairo_set_source_rgb(pc, 1, 1, 1);  // white, so a label's colour tints the fill
        cairo_fill(pc);
    }
    // The .fnt names its page without a folder, so the PNG is written next to it.
    const std::string pageFile = fs::path(file).stem().string() + ".png";
    std::string fnt = "info face=\"" + std::string(language == "Chinese" ? "Noto Sans CJK SC" : "DejaVu Sans") +
                      "\" size=" + std::to_string(static_cast<int>(sizePixels)) +
                      " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1 outline=" +
                      std::to_string(static_cast<int>(std::lround(outlinePixels))) + "\n";
    fnt += "common lineHeight=" + std::to_string(lineHeight) + " base=" + std::to_string(base) +
           " scaleW=" + std::to_string(pageWidth) + " scaleH=" + std::to_string(pageHeight) +
           " pages=1 packed=0 alphaChnl=0 redChnl=0 greenChnl=0 blueChnl=0\n";
    fnt += "page id=0 file=\"" + pageFile + "\"\n";
    // The count includes glyphs without ink, since the loop below writes a line for each of them
    // too.
    fnt += "chars count=" + std::to_string(glyphs.size()) + "\n";
    for (const Glyph& g : glyphs) {
        // yoffset runs from the top of the line to the box: a base of 32 and a top of -25 give 7.
        // xadvance is rounded and widened by one pixel, so 14.3 becomes 15.
        fnt += "char id=" + std::to_string(static_cast<unsigned>(g.code)) + " x=" + std::to_string(g.x) +
               " y=" + std::to_string(g.y) + " width=" + std::to_string(g.width) + " height=" +
               std::to_string(g.height) + " xoffset=" + std::to_string(g.left) + " yoffset=" +
               std::to_string(base + g.top) + " xadvance=" +
               std::to_string(static_cast<int>(std::lround(g.advance)) + 1) + " page=0 chnl=15\n";
    }
    fnt += "kernings count=0\n";
    // The page goes first, and the .fnt follows only if that write reports success, so a failed
    // page is not followed by a description naming it.
    if (context.write((fs::path(file).parent_path() / pageFile).string(), page.encodePng()))
        context.write(file, fnt);
}

// `build` supplies the inputs and run step of one entry; the name is set here and the list's own
// path added to the inputs, so whatever name `build` sets is overwritten. One entry without "file"
// discards the groups made so far and leaves the reason in `error`.
template <typename Build>
std::vector<Group> groupsFromList(const std::string& path, const char* kind, std::string& error, Build build) {
    std::shared_ptr<JsonSource> source = loadEntryList(path, (std::string(kind) + " entries").c_str(), error);
    if (!source)
        return {};
    std::vector<Group> groups;
    for (rapidjson::SizeType i = 0; i < source->document.Size(); ++i) {
        const std::string file = getString(source->document[i], "file", "");
        if (file.empty()) {
            error = path + ": entry " + std::to_string(i) + " has no \"file\"";
            return {};
        }
        groups.push_back(build(source, i, file));
        groups.back().name = std::string(kind) + " " + file;
        groups.back().inputs.push_back(path);
    }
    return groups;
}

}  // namespace

// Entry values are read now and captured by value, so the run step does not need the JSON document
// any more.
std::vector<Group> makeFontGroups(const std::string& sourceDir, std::string& error) {
    const std::string path = sourceDir + "/fonts.json";
    return groupsFromList(path, "font", error, [&](std::shared_ptr<JsonSource> source, rapidjson::SizeType i,
                                                   const std::string& file) {
        const rapidjson::Value& entry = source->document[i];
        const std::string language = getString(entry, "language", "English");
        const double size = getNumber(entry, "sizePixels", 28);
        // The outline is given in points and converted, 3 becoming about 2.5 pixels, whereas
        // sizePixels is used as it stands.
        const double outline = getNumber(entry, "outlinePoints", 3) * kContentScale;
        const int pageWidth = getInt(entry, "pageWidth", 512);
        Group group;
        // The tables of both languages are inputs whatever the entry's language, because buildFont
        // puts the characters of both into every font.
        group.inputs = textTablePaths(sourceDir, "English");
        for (const std::string& table : textTablePaths(sourceDir, "Chinese"))
            group.inputs.push_back(table);
        group.run = [path, file, language, size, outline, pageWidth](GroupContext& context) {
            buildFont(context, path, file, language, size, outline, pageWidth);
        };
        return group;
    });
}

std::vector<Group> makeCharmapGroups(const std::string& sourceDir, std::string& error) {
    const std::string path = sourceDir + "/charmaps.json";
    return groupsFromList(path, "charmap", error, [&](std::shared_ptr<JsonSource> source, rapidjson::SizeType i,
                                                      const std::string& file) {
        Group group;
        // Capturing the shared pointer keeps the document alive until the step runs, because the
        // entry is read only then.
        group.run = [source, i, file, path](GroupContext& context) {
            const rapidjson::Value& entry = source->document[i];
            const int cellWidth = getInt(entry, "cellWidth", 0), cellHeight = getInt(entry, "cellHeight", 0);
            const std::u32string chars = decodeUtf8(getString(entry, "chars", ""));
            // What each cell shows may differ from the character it stands for ("/" is the plus sign).
            const std::u32string glyphs = decodeUtf8(getString(entry, "glyphs", getString(entry, "chars", "")));
            // Characters and glyphs are paired by position, so their counts must match. Both are
            // decoded first, which makes the counts code points and not bytes.
            if (cellWidth <= 0 || cellHeight <= 0 || chars.empty() || glyphs.size() != chars.size()) {
                context.fail(path + ":" + std::to_string(lineOfText(*source, file)) + ": " + file +
                             " needs cellWidth, cellHeight and as many glyphs as chars");
                return;
            }
            const Colour fill = hex(getString(entry, "fill", "#FFFFFF").c_str());
            const Colour outline = hex(getString(entry, "outline", "#3A2E5A").c_str());
            const double outlineWidth = getNumber(entry, "outlinePixels", 3);
            // One row of cells, with cell c starting at c * cellWidth; ten characters of width 20
            // make a strip 200 wide.
            Canvas strip(cellWidth * static_cast<int>(chars.size()), cellHeight, 1.0, true);
            cairo_t* cr = strip.get();
            for (size_t c = 0; c < glyphs.size(); ++c) {
                const std::string glyph = encodeUtf8(glyphs[c]);
                double size = cellHeight * 0.92;
                cairo_text_extents_t extents;
                for (;;) {  // the largest size whose outlined glyph fits its cell
                    selectFace(cr, false, size);
                    cairo_text_extents(cr, glyph.c_str(), &extents);
                    // With an outline of 3 the ink must be at least 8 pixels smaller than the cell
                    // both ways. The size falls by 1 from 92 % of the cell height, and the first
                    // size under 6 is taken whether it fits or not, so the loop always ends.
                    if ((extents.width + 2 * outlineWidth + 2 <= cellWidth &&
                         extents.height + 2 * outlineWidth + 2 <= cellHeight) || size < 6)
                        break;
                    size -= 1;
                }
                // Centres the ink, not the advance, by taking the bearing off. For c = 2, a cell
                // of 20, a width of 10 and a bearing of 1, x is 40 + 5 - 1 = 44, so the ink runs
                // from 45 to 55.
                const double x = c * cellWidth + (cellWidth - extents.width) / 2 - extents.x_bearing;
                const double y = (cellHeight - extents.height) / 2 - extents.y_bearing;
                cairo_new_path(cr);
                cairo_move_to(cr, x, y);
                cairo_text_path(cr, glyph.c_str());
                setColour(cr, outline);
                cairo_set_line_width(cr, outlineWidth * 2);
                cairo_stroke_preserve(cr);
                // The gradient spans the ink of this glyph, from lighter at its top to darker at
                // its bottom, so it has to be made anew for each one.
                cairo_pattern_t* shade = cairo_pattern_create_linear(0, y + extents.y_bearing, 0, y + extents.y_bearing + extents.height);
                const Colour top = lighter(fill, 0.45), bottom = darker(fill, 0.12);
                cairo_pattern_add_color_stop_rgb(shade, 0, top.r, top.g, top.b);
                cairo_pattern_add_color_stop_rgb(shade, 1, bottom.r, bottom.g, bottom.b);
                cairo_set_source(cr, shade);
                cairo_fill(cr);
                // The context holds its own reference to the pattern, so this gives up only the
                // local one.
                cairo_pattern_destroy(shade);
            }
            context.write(file, strip.encodePng());
        };
        return group;
    });
}

}  // namespace contentgen
