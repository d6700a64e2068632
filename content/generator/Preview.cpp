/*
 * Draws a generated layout to a PNG, using the resources generated beside it. renderPreview
 * creates a Preview, calls load, then draw, and saves the canvas; load has to come first, because
 * it fills the texts, the parsed layout and the sheet frames that drawNode reads. drawNode walks
 * the tree in a y-up space, and pictures and text are flipped back to y-down where they are drawn.
 * Textures and fonts are loaded on first use and cached. The texture cache owns the cairo
 * surfaces; frames and fonts only borrow them.
 */
#include "content/generator/Preview.h"

#include "content/generator/Canvas.h"
#include "content/generator/Json.h"
#include "content/generator/art/Draw.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace contentgen {

namespace fs = std::filesystem;

namespace {

// One picture inside a texture, in pixels. x, y, w and h give the trimmed rectangle on the page;
// originalW and originalH are the size before trimming. The offset runs from the centre of the
// original to the centre of the trimmed part, with positive offsetY going up.
struct Frame {
    cairo_surface_t* texture = nullptr;  // owned by the preview's texture list
    int x = 0, y = 0, w = 0, h = 0;
    double offsetX = 0, offsetY = 0;
    int originalW = 0, originalH = 0;
};

// The glyph's rectangle on the page, its drawing offset from the pen position and the top of the
// line, and how far the pen then moves, all in page pixels.
struct BmGlyph {
    int x, y, w, h, xoffset, yoffset, xadvance;
};

// `page` is borrowed from the preview's texture cache and is null when the page picture could not
// be read.
struct BmFont {
    cairo_surface_t* page = nullptr;
    int lineHeight = 0;
    std::map<char32_t, BmGlyph> glyphs;
};

class Preview {
public:
    Preview(std::string resources, std::string language) : resources_(std::move(resources)), language_(std::move(language)) {}
    ~Preview() {
        // Failed loads are cached as null, which cairo_surface_destroy accepts.
        for (auto& [name, surface] : textures_)
            cairo_surface_destroy(surface);
    }

    bool load(const std::string& layout);
    void draw(cairo_t* cr, double width, double height);

private:
    // Returns the cached surface or loads it, first from the resource root and then from ImgRes/.
    // Null when the PNG cannot be read. The null is cached too, so a missing picture is reported
    // once and not at each use. The caller must not destroy the surface.
    cairo_surface_t* texture(const std::string& file) {
        auto found = textures_.find(file);
        if (found != textures_.end())
            return found->second;
        std::string path = resources_ + "/" + file;
        if (!fs::exists(path))
            path = resources_ + "/ImgRes/" + file;
        cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
        // On failure cairo returns an error surface, not null, so the status has to be tested and
        // that surface released as well.
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "preview: cannot read %s\n", file.c_str());
            cairo_surface_destroy(surface);
            surface = nullptr;
        }
        textures_[file] = surface;
        return surface;
    }

    void loadSheet(const std::string& plist);
    const BmFont* font(const std::string& file);
    std::string localised(const std::string& name, const std::string& text);
    bool imageOf(const rapidjson::Value& image, Frame& frame);
    void drawFrame(cairo_t* cr, const Frame& frame, double w, double h);
    void drawBmText(cairo_t* cr, const BmFont& font, const std::string& text, double maxWidth, double& width, double& height, bool render);
    void drawNode(cairo_t* cr, const rapidjson::Value& node, double parentW, double parentH);

    std::string resources_, language_;
    // The parsed layout; drawNode reads its nodes in place.
    JsonSource source_;
    // Keyed by the name that was asked for, not by the path where the file was found.
    std::map<std::string, cairo_surface_t*> textures_;
    // Holds the frames of all the layout's sheets together; when two sheets share a frame name,
    // the one loaded later stays.
    std::map<std::string, Frame> frames_;
    // Map entries do not move, so a pointer returned by font() stays valid while other fonts are
    // added.
    std::map<std::string, BmFont> fonts_;
    // Filled with emplace, so the first row of a repeated name wins.
    std::map<std::string, std::string> texts_;
};

// Extracts the numbers of a plist value by turning braces and commas into spaces:
// `{{2,4},{30,20}}` gives 2, 4, 30, 20. Reading stops at the first thing that is not a number, so
// a plain word gives an empty list.
std::vector<double> numbers(const std::string& text) {
    std::vector<double> out;
    std::string cleaned = text;
    for (char& c : cleaned)
        if (c == '{' || c == '}' || c == ',')
            c = ' ';
    std::istringstream in(cleaned);
    double value;
    while (in >> value)
        out.push_back(value);
    return out;
}

// Registers the frames of one sheet in frames_. A sheet that cannot be loaded is skipped, and
// imageOf then fails to find its frames.
void Preview::loadSheet(const std::string& plist) {
    tinyxml2::XMLDocument document;
    if (document.LoadFile((resources_ + "/" + plist).c_str()) != tinyxml2::XML_SUCCESS)
        return;
    const tinyxml2::XMLElement* dict = document.RootElement()->FirstChildElement("dict");
    const tinyxml2::XMLElement* framesDict = nullptr;
    std::string textureFile;
    // The two keys may come in either order, so both are collected before the texture is loaded
    // and any frame is built.
    for (const tinyxml2::XMLElement* key = dict->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
        const std::string name = key->GetText();
        if (name == "frames")
            framesDict = key->NextSiblingElement("dict");
        if (name == "texture")
            textureFile = key->NextSiblingElement("dict")->FirstChildElement("string")->GetText();
    }
    // The texture name is relative to the sheet's folder: UI/a.plist with a.png asks for UI/a.png.
    cairo_surface_t* page = texture((fs::path(plist).parent_path() / textureFile).string());
    for (const tinyxml2::XMLElement* key = framesDict->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
        const tinyxml2::XMLElement* values = key->NextSiblingElement("dict");
        Frame frame;
        frame.texture = page;
        for (const tinyxml2::XMLElement* k = values->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
            // Each key is paired with the next string element. Only the three keys below are
            // stored, and only with the right count of numbers; otherwise the Frame keeps its zero
            // defaults.
            const std::vector<double> n = numbers(k->NextSiblingElement("string")->GetText());
            const std::string what = k->GetText();
            if (what == "rect" && n.size() == 4) {
                frame.x = static_cast<int>(n[0]); frame.y = static_cast<int>(n[1]);
                frame.w = static_cast<int>(n[2]); frame.h = static_cast<int>(n[3]);
            } else if (what == "offset" && n.size() == 2) {
                frame.offsetX = n[0]; frame.offsetY = n[1];
            } else if (what == "originalSize" && n.size() == 2) {
                frame.originalW = static_cast<int>(n[0]); frame.originalH = static_cast<int>(n[1]);
            }
        }
        frames_[key->GetText()] = frame;
    }
}

// Parses a text .fnt on first use and returns the cached result afterwards. Null when the file
// cannot be read. The first word of a line decides its use: `common` gives the line height, `page`
// the texture and `char` one glyph.
const BmFont* Preview::font(const std::string& file) {
    auto found = fonts_.find(file);
    if (found != fonts_.end())
        return &found->second;
    std::string text;
    if (!readFile(resources_ + "/" + file, text))
        return nullptr;
    BmFont& font = fonts_[file];
    std::istringstream lines(text);
    std::string line;
    // Returns the text between ` name=` and the next space. In `char id=65 x=10 y=4`, ` x=` is
    // found at 10, the value starts at 13 and the next space is at 15, so two characters are
    // taken. On the last field no space is found, and substr stops at the end of the line.
    auto field = [](const std::string& l, const std::string& name) {
        const size_t at = l.find(" " + name + "=");
        return at == std::string::npos ? std::string() : l.substr(at + name.size() + 2, l.find(' ', at + 1) - at - name.size() - 2);
    };
    while (std::getline(lines, line)) {
        if (line.rfind("common", 0) == 0)
            font.lineHeight = std::stoi(field(line, "lineHeight"));
        if (line.rfind("page", 0) == 0) {
            std::string page = field(line, "file");
            page.erase(std::remove(page.begin(), page.end(), '"'), page.end());
            font.page = texture((fs::path(file).parent_path() / page).string());
        }
        // The trailing space keeps the `chars count=` line out.
        if (line.rfind("char ", 0) == 0)
            font.glyphs[static_cast<char32_t>(std::stoul(field(line, "id")))] = {
                std::stoi(field(line, "x")), std::stoi(field(line, "y")), std::stoi(field(line, "width")),
                std::stoi(field(line, "height")), std::stoi(field(line, "xoffset")), std::stoi(field(line, "yoffset")),
                std::stoi(field(line, "xadvance"))};
    }
    return &font;
}

// Picks the text a node shows. Only names that start with `@` are looked up; other nodes keep the
// layout's text. A name missing from the table is shown itself, which makes the gap visible in the
// picture, and an empty entry falls back to the layout's text.
std::string Preview::localised(const std::string& name, const std::string& text) {
    if (name.empty() || name[0] != '@')
        return text;
    auto found = texts_.find(name);
    if (found == texts_.end())
        return name;
    return found->second.empty() ? text : found->second;
}

// Loads texts, layout and sheets for later drawing. Only an unusable layout returns false; without
// a text table, `@` nodes show their names.
bool Preview::load(const std::string& layout) {
    JsonSource table;
    // The table is an array of [name, text] rows. Reading starts at index 1, so the first row is
    // not used as a text.
    if (loadJson(resources_ + "/Config/Text_" + (language_ == "zh" ? "Chinese" : "English") + ".json", table) &&
        table.document.IsArray())
        for (rapidjson::SizeType i = 1; i < table.document.Size(); ++i)
            if (table.document[i].IsArray() && table.document[i].Size() == 2)
                texts_.emplace(table.document[i][0].GetString(), table.document[i][1].GetString());
    if (!loadJson(resources_ + "/" + layout, source_)) {
        std::fprintf(stderr, "preview: %s\n", source_.error.c_str());
        return false;
    }
    if (source_.document.HasMember("sheets"))
        for (const rapidjson::Value& sheet : source_.document["sheets"].GetArray())
            loadSheet(sheet.GetString());
    return true;
}

// Fills `frame` from a sheet when the image names a frame, otherwise from a whole file. On false
// `frame` is left as it was, and the node is drawn without a picture.
bool Preview::imageOf(const rapidjson::Value& image, Frame& frame) {
    const std::string file = getString(image, "file", ""), name = getString(image, "frame", "");
    if (!name.empty()) {
        std::string wanted = name;
        // What the game sets at run time for the language, so the preview shows it.
        for (const char* from : {"_en.png", "_English.png"}) {
            const std::string suffix = from;
            // The length test comes first so that the start position given to compare cannot wrap
            // below zero. `play_en.png` becomes `play_cn.png`, which ends in neither suffix, so
            // the other pass leaves it alone.
            if (language_ == "zh" && wanted.size() > suffix.size() && wanted.compare(wanted.size() - suffix.size(), suffix.size(), suffix) == 0)
                wanted = wanted.substr(0, wanted.size() - suffix.size()) + (suffix == "_en.png" ? "_cn.png" : "_Chinese.png");
        }
        if (language_ == "zh" && wanted == "English_head_name.png")
            wanted = "Chinese_head_name.png";
        // Falls back to the name in the layout when no sheet has the Chinese variant, so pictures
        // shared by both languages still appear.
        auto found = frames_.find(wanted);
        if (found == frames_.end())
            found = frames_.find(name);
        if (found == frames_.end() || !found->second.texture)
            return false;
        frame = found->second;
        return true;
    }
    cairo_surface_t* surface = texture(file);
    if (!surface)
        return false;
    frame.texture = surface;
    // A whole file has no trimmed border, so both sizes are the surface's own and the offset stays
    // 0.
    frame.w = frame.originalW = cairo_image_surface_get_width(surface);
    frame.h = frame.originalH = cairo_image_surface_get_height(surface);
    return true;
}

// Draws a frame into the box (0, 0, w, h) of the current y-up space.
void Preview::drawFrame(cairo_t* cr, const Frame& frame, double w, double h) {
    cairo_save(cr);
    // Moves the origin to the top left of the box and flips y, so the lines below work in pixels
    // of the untrimmed picture, y down, as textures are stored. Scaling by the original size keeps
    // the trimmed border as empty space inside the box.
    cairo_translate(cr, 0, h);
    cairo_scale(cr, w / frame.originalW, -h / frame.originalH);
    // For an original of 100 by 80, a trimmed part of 60 by 40 and an offset of (5, 10), left is
    // 50 + 5 - 30 = 25 and top is 40 - 10 - 20 = 10.
    const double left = frame.originalW / 2.0 + frame.offsetX - frame.w / 2.0;
    const double top = frame.originalH / 2.0 - frame.offsetY - frame.h / 2.0;
    cairo_rectangle(cr, left, top, frame.w, frame.h);
    cairo_clip(cr);
    // Shifts the whole page so that its pixel (x, y) lands on (left, top); the clip hides the
    // neighbouring frames.
    cairo_set_source_surface(cr, frame.texture, left - frame.x, top - frame.y);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Breaks the text into lines and reports its size in layout units; it draws only when `render` is
// true. drawNode calls it twice with the same text and maxWidth: once to measure, because the
// node's anchor needs the size, and once to draw.
void Preview::drawBmText(cairo_t* cr, const BmFont& font, const std::string& text, double maxWidth, double& width,
                         double& height, bool render) {
    const std::u32string codes = decodeUtf8(text);
    // One empty line to start with keeps lines.back() valid and gives an empty text the height of
    // one line.
    std::vector<std::u32string> lines(1);
    double lineWidth = 0;
    const double scale = 1 / kContentScale;
    for (size_t i = 0; i < codes.size(); ++i) {
        auto glyph = font.glyphs.find(codes[i]);
        // A character without a glyph takes no width, which matches the drawing loop, where it is
        // skipped and reported.
        const double advance = glyph == font.glyphs.end() ? 0 : glyph->second.xadvance * scale;
        // A maxWidth of 0 turns wrapping off. The test for an empty line lets a single glyph wider
        // than the limit stay where it is, instead of leaving a blank line above it.
        if (maxWidth > 0 && lineWidth + advance > maxWidth && !lines.back().empty()) {
            // Break at the last space of a Latin line; anywhere in Chinese.
            size_t space = lines.back().find_last_of(U' ');
            std::u32string carry;
            if (space != std::u32string::npos && !isCjk(codes[i])) {
                // With `hello wor` on the line and `l` overflowing, `wor` moves to the new line
                // and the space is dropped. The carry must be copied before resize cuts it off.
                carry = lines.back().substr(space + 1);
                lines.back().resize(space);
            }
            lines.push_back(carry);
            // The new line already holds the carried characters, so its width starts from theirs.
            lineWidth = 0;
            for (char32_t c : carry)
                if (font.glyphs.count(c))
                    lineWidth += font.glyphs.at(c).xadvance * scale;
        }
        lines.back() += codes[i];
        lineWidth += advance;
    }
    // Measured again from the finished lines, since a break drops a space and moves characters.
    width = 0;
    for (const std::u32string& line : lines) {
        double w = 0;
        for (char32_t c : line)
            if (font.glyphs.count(c))
                w += font.glyphs.at(c).xadvance * scale;
        width = std::max(width, w);
    }
    height = lines.size() * font.lineHeight * scale;
    if (!render)
        return;
    cairo_save(cr);
    // From here the units are page pixels with y running down from the top of the text, as the
    // .fnt offsets expect.
    cairo_translate(cr, 0, height);
    cairo_scale(cr, scale, -scale);
    for (size_t l = 0; l < lines.size(); ++l) {
        double x = 0;
        for (char32_t c : lines[l]) {
            auto glyph = font.glyphs.find(c);
            if (glyph == font.glyphs.end()) {
                std::fprintf(stderr, "preview: glyph U+%04X missing\n", static_cast<unsigned>(c));
                continue;
            }
            const BmGlyph& g = glyph->second;
            cairo_save(cr);
            // With a line height of 40 and a yoffset of 6, a glyph on the third line (l = 2)
            // starts at 2 * 40 + 6 = 86.
            const double gx = x + g.xoffset, gy = l * font.lineHeight + g.yoffset;
            cairo_rectangle(cr, gx, gy, g.w, g.h);
            cairo_clip(cr);
            cairo_set_source_surface(cr, font.page, gx - g.x, gy - g.y);
            cairo_paint(cr);
            cairo_restore(cr);
            x += g.xadvance;
        }
    }
    cairo_restore(cr);
}

// Reads an [x, y] field, or gives the fallback when it is absent or no array. The two elements are
// read without a test, so the array must hold two numbers, as checkType demands of such fields.
std::pair<double, double> pairOf(const rapidjson::Value& node, const char* key, std::pair<double, double> fallback) {
    if (!node.HasMember(key) || !node[key].IsArray())
        return fallback;
    return {node[key][0].GetDouble(), node[key][1].GetDouble()};
}

// Draws a node and its subtree inside a parent box of parentW by parentH. The size is settled
// first, then anchor, position and scale; after that the transform is set, the node's own content
// is drawn and the children follow, with this node's w and h as their parent box. An invisible
// node hides its whole subtree.
void Preview::drawNode(cairo_t* cr, const rapidjson::Value& node, double parentW, double parentH) {
    if (!getBool(node, "visible", true))
        return;
    const std::string kind = getString(node, "kind", "Node");
    const std::string name = getString(node, "name", "");
    Frame frame;
    bool hasFrame = false;
    for (const char* key : {"image", "normal"})
        if (node.HasMember(key))
            hasFrame = imageOf(node[key], frame);
    // The size rules below run in order, and a later one overrides an earlier one: `size` or the
    // picture's size, then percentSize, then stretch, and for a bitmap text the measured size. A
    // percentSize of 0.5 in a parent 640 wide gives 320.
    auto [w, h] = pairOf(node, "size", {0, 0});
    if (!node.HasMember("size") && hasFrame && (kind == "Sprite" || kind == "ImageView" || kind == "Button")) {
        // Uses the untrimmed size, so a trimmed frame still takes up the full box of its picture.
        w = frame.originalW / kContentScale;
        h = frame.originalH / kContentScale;
    }
    if (node.HasMember("percentSize")) {
        auto [pw, ph] = pairOf(node, "percentSize", {0, 0});
        w = pw * parentW;
        h = ph * parentH;
    }
    const std::string stretch = getString(node, "stretch", "");
    if (stretch == "width" || stretch == "both") w = parentW;
    if (stretch == "height" || stretch == "both") h = parentH;
    // A Layer without `size` fills its parent, whatever the rules above gave.
    if ((kind == "Layer") && !node.HasMember("size")) { w = parentW; h = parentH; }

    // These three are placed by their bottom left corner and the other kinds by their centre,
    // unless `anchor` is given.
    const bool originAnchor = kind == "Node" || kind == "Layer" || kind == "Panel";
    auto [ax, ay] = pairOf(node, "anchor", originAnchor ? std::make_pair(0.0, 0.0) : std::make_pair(0.5, 0.5));
    auto [x, y] = pairOf(node, "position", {0, 0});
    if (node.HasMember("percentPosition")) {
        auto [px, py] = pairOf(node, "percentPosition", {0, 0});
        x = px * parentW;
        y = py * parentH;
    }
    // A dock distance replaces the position on its own axis and places the anchor point: `right`
    // 20 in a parent 640 wide gives x = 620. When opposite edges are both given, right and top win
    // because they are assigned last.
    if (node.HasMember("dock")) {
        const rapidjson::Value& dock = node["dock"];
        if (dock.HasMember("left")) x = dock["left"].GetDouble();
        if (dock.HasMember("right")) x = parentW - dock["right"].GetDouble();
        if (dock.HasMember("bottom")) y = dock["bottom"].GetDouble();
        if (dock.HasMember("top")) y = parentH - dock["top"].GetDouble();
    }
    double sx = 1, sy = 1;
    if (node.HasMember("scale")) {
        if (node["scale"].IsNumber()) sx = sy = node["scale"].GetDouble();
        else std::tie(sx, sy) = pairOf(node, "scale", {1, 1});
    }
    const std::string text = localised(name, getString(node, "text", ""));
    std::string fontFile = getString(node, "font", "");
    // Both suffixes are seven characters long: `title_en.fnt` becomes `title_cn.fnt`.
    if (language_ == "zh" && fontFile.size() > 7 && fontFile.compare(fontFile.size() - 7, 7, "_en.fnt") == 0)
        fontFile.replace(fontFile.size() - 7, 7, "_cn.fnt");  // the game swaps in the language's font
    const BmFont* bmFont = kind == "TextBMFont" ? font(fontFile) : nullptr;
    double textW = 0, textH = 0;
    if (bmFont) {
        // Measures without drawing; w and h must be final before the anchor shift below.
        drawBmText(cr, *bmFont, text, getNumber(node, "maxWidth", 0), textW, textH, false);
        w = textW;
        h = textH;
    }
    const double opacity = getInt(node, "opacity", 255) / 255.0;
    cairo_save(cr);
    // These calls act on a point in reverse order: it is shifted by the anchor, flipped and
    // scaled, rotated and then moved to the position. Scale, flip and rotation therefore work
    // about the anchor point. A node 100 wide with anchor 0.5 at x = 200 covers 150 to 250.
    cairo_translate(cr, x, y);
    // In a y-up space a positive cairo angle turns counter-clockwise; the minus sign makes a
    // positive `rotation` clockwise.
    cairo_rotate(cr, -getNumber(node, "rotation", 0) * M_PI / 180);
    cairo_scale(cr, sx * (getBool(node, "flipX", false) ? -1 : 1), sy * (getBool(node, "flipY", false) ? -1 : 1));
    cairo_translate(cr, -ax * w, -ay * h);
    // The node and its children are first drawn into a group, so the opacity applies to the
    // finished picture and overlapping parts do not show through one another.
    if (opacity < 1)
        cairo_push_group(cr);
    if (kind == "Panel" && node.HasMember("backgroundColor")) {
        const Colour c = hex(getString(node, "backgroundColor", "#000000").c_str(), getInt(node, "backgroundOpacity", 0) / 255.0);
        setColour(cr, c);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
    }
    if (hasFrame)
        drawFrame(cr, frame, w, h);
    if (bmFont)
        drawBmText(cr, *bmFont, text, getNumber(node, "maxWidth", 0), textW, textH, true);
    if ((kind == "Text" || kind == "Button") && !text.empty()) {
        const double size = getNumber(node, "fontSize", 24);
        cairo_save(cr);
        // Switches to y-down with the origin at the top left of the node for the text call; the
        // restore brings back y-up for the children.
        cairo_translate(cr, 0, h);
        cairo_scale(cr, 1, -1);
        drawText(cr, text, w / 2, h / 2 + size * 0.36, size, hex(getString(node, "textColor", "#FFFFFF").c_str()),
                 palette::kTextDark, 0);
        cairo_restore(cr);
    }
    if (kind == "TextAtlas" && node.HasMember("atlas")) {
        const rapidjson::Value& atlas = node["atlas"];
        cairo_surface_t* strip = texture(getString(atlas, "file", ""));
        const int cw = getInt(atlas, "cellWidth", 1), ch = getInt(atlas, "cellHeight", 1);
        const char start = getString(atlas, "startChar", "0")[0];
        const double cellW = cw / kContentScale, cellH = ch / kContentScale;
        const double total = cellW * text.size();
        cairo_save(cr);
        cairo_translate(cr, (w - total) * 0.5 * 0 , 0);
        // A strip that could not be loaded skips the loop, so the node stays blank.
        for (size_t i = 0; i < text.size() && strip; ++i) {
            // The cell is chosen by the distance from startChar: with start `0` and cells 20
            // pixels wide, `3` begins at (51 - 48) * 20 = 60. The original size equals the cell
            // size, so drawFrame fills the target box exactly.
            Frame cell{strip, (text[i] - start) * cw, 0, cw, ch, 0, 0, cw, ch};
            cairo_save(cr);
            cairo_translate(cr, i * cellW, 0);
            drawFrame(cr, cell, cellW, cellH);
            cairo_restore(cr);
        }
        cairo_restore(cr);
    }
    // The effect is not simulated: six circles at fixed places, with radii of 6, 9 and 12, mark
    // where it sits.
    if (kind == "Particle")
        for (int i = 0; i < 6; ++i) {
            circlePath(cr, std::cos(i) * 20, std::sin(i * 1.7) * 14 + 10, 6 + i % 3 * 3);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
            cairo_fill(cr);
        }
    if (node.HasMember("children")) {
        std::vector<const rapidjson::Value*> children;
        for (const rapidjson::Value& child : node["children"].GetArray())
            children.push_back(&child);
        // A stable sort keeps source order among equal zOrder values, so later siblings lie on
        // top. The children are drawn after the node's own content, so even a negative zOrder only
        // orders them among themselves.
        std::stable_sort(children.begin(), children.end(), [](const rapidjson::Value* a, const rapidjson::Value* b) {
            return getInt(*a, "zOrder", 0) < getInt(*b, "zOrder", 0);
        });
        for (const rapidjson::Value* child : children)
            drawNode(cr, *child, w, h);
    }
    // Must test the same condition as the push above to keep the group calls paired. It comes
    // after the children so that they fade with the node.
    if (opacity < 1) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, opacity);
    }
    cairo_restore(cr);
}

// Turns cairo's y-down canvas into the y-up space of the layouts, with the origin at the bottom
// left, and gives the root the whole canvas as its parent box.
void Preview::draw(cairo_t* cr, double width, double height) {
    cairo_save(cr);
    cairo_translate(cr, 0, height);
    cairo_scale(cr, 1, -1);
    drawNode(cr, source_.document["root"], width, height);
    cairo_restore(cr);
}

}  // namespace

// Renders a layout on a page 640 units wide and visibleHeight high and saves it as a PNG. False
// when the layout cannot be loaded or the output file cannot be opened; a missing picture or glyph
// only leaves a gap and a line on stderr.
bool renderPreview(const std::string& resourcesDir, const std::string& layout, const std::string& outPng,
                   const std::string& language, double visibleHeight) {
    Preview preview(resourcesDir, language);
    if (!preview.load(layout))
        return false;
    // Drawn at the game's pixel density, so the picture is what a 533-pixel-wide phone shows.
    Canvas canvas(640, visibleHeight, kContentScale);
    // The grey shows wherever the layout draws nothing.
    cairo_set_source_rgb(canvas.get(), 0.2, 0.2, 0.2);
    cairo_paint(canvas.get());
    preview.draw(canvas.get(), 640, visibleHeight);
    const std::string bytes = canvas.encodePng();
    FILE* out = std::fopen(outPng.c_str(), "wb");
    if (!out)
        return false;
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    return true;
}

}  // namespace contentgen
