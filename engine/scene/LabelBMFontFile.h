#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/LabelText.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// One character of a bitmap font, in pixels of its page (origin top-left).
struct BMFontGlyph {
    int x = 0, y = 0, width = 0, height = 0;
    int xOffset = 0, yOffset = 0;  // from the pen position and the line's top to the picture
    int xAdvance = 0;
    int page = 0;
};

// A parsed BMFont text file (.fnt): info/common/page/chars/char/kerning lines. Pixel units.
struct BMFontData {
    int lineHeight = 0;
    int base = 0;
    std::vector<std::string> pages;  // by page id, relative to the .fnt's folder; "" when unusable
    std::unordered_map<char32_t, BMFontGlyph> glyphs;
    std::unordered_map<std::uint64_t, int> kernings;  // (first << 32 | second) -> pixels
    int skippedLines = 0;  // malformed lines left out

    const BMFontGlyph* findGlyph(char32_t codePoint) const;
    int kerning(char32_t first, char32_t second) const;
};

// Never trusts the text: every number is range-checked and a bad line is skipped (counted in
// skippedLines). nullopt, with the reason in `error`, when no usable font remains (no line
// height or no page).
std::optional<BMFontData> parseBMFont(std::string_view text, std::string* error = nullptr);

// One glyph placed in the label's box, in points, origin lower-left, y up.
struct BMFontPlacedGlyph {
    const BMFontGlyph* glyph;  // link into the BMFontData laid out
    Rect rect;
};

struct BMFontLayout {
    std::vector<BMFontPlacedGlyph> glyphs;
    Size size;  // the box: lineWidth (or the widest line) by lines x line height
    std::size_t lineCount = 0;
    std::vector<char32_t> missing;  // characters the font lacks, once each, skipped
};

// Lays `text` out in lines: a newline ends a line; with lineWidth > 0 (points) lines also wrap
// at spaces and between CJK characters, and a word longer than the line is cut where it must.
// Widths are pen advances (plus kerning); trailing spaces do not count for alignment.
// pixelsPerPoint: the page texture's content scale.
BMFontLayout layoutBMFont(const BMFontData& font, std::u32string_view text, float lineWidth,
                          TextAlignment alignment, float pixelsPerPoint);

// Parsed fonts by file name, shared by every label using them (a font is parsed once).
// Main thread only.
class BMFontCache {
public:
    struct Entry {
        BMFontData data;
        std::vector<std::string> pageFiles;  // resource names of the pages, by id
        bool missingLogged = false;          // a label logs missing glyphs once per font
    };

    static BMFontCache& getInstance();
    // nullptr + log when the file is missing or holds no usable font.
    std::shared_ptr<Entry> get(const std::string& fntFile);
    void remove(const std::string& fntFile);
    void removeAll() { fonts_.clear(); }

private:
    BMFontCache() = default;
    std::unordered_map<std::string, std::shared_ptr<Entry>> fonts_;
};

}  // namespace engine
