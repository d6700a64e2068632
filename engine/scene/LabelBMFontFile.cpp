/*
 * Reads the text form of a bitmap font and lays strings out with it. parseBMFont cuts the file
 * into lines, splitLine cuts a line into a tag and key/value pairs, and readFields moves the
 * numbers into range-checked fields. layoutBMFont splits a string into paragraphs, wrapParagraph
 * breaks those into index ranges, and a last pass places each glyph. Metrics stay in pixels until
 * that pass divides them by pixelsPerPoint. BMFontCache keeps the parsed result by file name and
 * hands out shared entries.
 */
#include "engine/scene/LabelBMFontFile.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <algorithm>
#include <charconv>

namespace engine {

namespace {

// The bound also keeps sums such as x + width at 32768 or less, far from int overflow.
constexpr int kMaxPixels = 16384;  // no page or metric of a real font comes near it
// Page ids index a vector, so this caps how far a single page line can grow it.
constexpr int kMaxPages = 64;
constexpr char32_t kMaxCodePoint = 0x10FFFF;

// Both views point into the text given to parseBMFont, so a pair must not outlive that text.
struct Pair {
    std::string_view key, value;
};

// Carriage return counts as a space, so files with CRLF line ends parse like those with plain
// newlines.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// "tag key=value key="quoted value" ..." -> the tag and its pairs.
std::string_view splitLine(std::string_view line, std::vector<Pair>& pairs) {
    // For example, page id=0 file="a b.png" gives the tag page and the pairs id -> 0 and file -> a
    // b.png.
    pairs.clear();
    std::size_t i = 0;
    while (i < line.size() && isSpace(line[i]))
        ++i;
    const std::size_t tagStart = i;
    while (i < line.size() && !isSpace(line[i]))
        ++i;
    const std::string_view tag = line.substr(tagStart, i - tagStart);
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i]))
            ++i;
        const std::size_t keyStart = i;
        while (i < line.size() && !isSpace(line[i]) && line[i] != '=')
            ++i;
        const std::string_view key = line.substr(keyStart, i - keyStart);
        if (i >= line.size() || line[i] != '=')
            continue;  // a bare word: ignored
        ++i;
        std::size_t valueStart = i;
        std::size_t valueEnd;
        // Quotes let a value hold spaces. Without a closing quote the value runs to the end of the
        // line.
        if (i < line.size() && line[i] == '"') {
            valueStart = ++i;
            while (i < line.size() && line[i] != '"')
                ++i;
            valueEnd = i;
            if (i < line.size())
                ++i;  // the closing quote
        } else {
            while (i < line.size() && !isSpace(line[i]))
                ++i;
            valueEnd = i;
        }
        pairs.push_back({key, line.substr(valueStart, valueEnd - valueStart)});
    }
    return tag;
}

// The whole value as a number within [low, high].
bool readInt(std::string_view text, long low, long high, long& out) {
    // from_chars takes no leading space or plus sign, and the end check refuses leftovers, so
    // "12px", "+5" and an empty value all fail and leave `out` untouched.
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return false;
    out = value;
    return true;
}

// Reads the listed keys of a line; false when one present is not a number in its range.
struct Field {
    // A key missing from the line leaves *out as it was. Callers preset -1 for the ids they
    // require and test for it afterwards.
    std::string_view key;
    long low, high;
    int* out;
};

bool readFields(const std::vector<Pair>& pairs, std::initializer_list<Field> fields) {
    // When a key is repeated the last value wins. A failure can leave earlier fields already
    // written, so callers drop the whole line.
    for (const Pair& pair : pairs) {
        for (const Field& field : fields) {
            if (pair.key != field.key)
                continue;
            long value = 0;
            if (!readInt(pair.value, field.low, field.high, value))
                return false;
            *field.out = static_cast<int>(value);
        }
    }
    return true;
}

// The first match wins. An absent key gives an empty view, which isSafePageName refuses.
std::string_view valueOf(const std::vector<Pair>& pairs, std::string_view key) {
    for (const Pair& pair : pairs) {
        if (pair.key == key)
            return pair.value;
    }
    return {};
}

// Page files are resource names beside the .fnt: no absolute paths, no way out of the folder.
bool isSafePageName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos)
        return false;
    // Compares whole path segments, so "a/../b.png" is refused while "a..b.png" passes. For the
    // last segment `slash` is the name's size, and start = size + 1 then ends the loop.
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t slash = std::min(name.find('/', start), name.size());
        if (name.substr(start, slash - start) == "..")
            return false;
        start = slash + 1;
    }
    return true;
}

// Each code point gets its own 32 bits, so the order matters: (65, 66) and (66, 65) are different
// keys.
std::uint64_t kerningKey(char32_t first, char32_t second) {
    return (static_cast<std::uint64_t>(first) << 32) | second;
}

}  // namespace

const BMFontGlyph* BMFontData::findGlyph(char32_t codePoint) const {
    // The pointer leads into the map and stays valid while the element exists; layouts hold such
    // pointers.
    const auto found = glyphs.find(codePoint);
    return found == glyphs.end() ? nullptr : &found->second;
}

int BMFontData::kerning(char32_t first, char32_t second) const {
    // Layout asks for nearly every pair of neighbours, so a font without kernings skips the hash
    // lookup.
    if (kernings.empty())
        return 0;
    const auto found = kernings.find(kerningKey(first, second));
    return found == kernings.end() ? 0 : found->second;
}

std::optional<BMFontData> parseBMFont(std::string_view text, std::string* error) {
    BMFontData font;
    std::vector<Pair> pairs;
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        // Clamping to the text size lets a last line without a newline parse like the others.
        const std::size_t newline = std::min(text.find('\n', lineStart), text.size());
        const std::string_view line = text.substr(lineStart, newline - lineStart);
        lineStart = newline + 1;
        const std::string_view tag = splitLine(line, pairs);

        if (tag == "common") {
            // lineHeight starts at 0, below its allowed range, so a line without that key is
            // caught by the zero test. A missing base is accepted and stays 0.
            int lineHeight = 0, base = 0;
            if (!readFields(pairs, {{"lineHeight", 1, kMaxPixels, &lineHeight}, {"base", -kMaxPixels, kMaxPixels, &base}}) ||
                lineHeight == 0) {
                ++font.skippedLines;
                continue;
            }
            font.lineHeight = lineHeight;
            font.base = base;
        } else if (tag == "page") {
            int id = -1;
            const std::string_view file = valueOf(pairs, "file");
            if (!readFields(pairs, {{"id", 0, kMaxPages - 1, &id}}) || id < 0 || !isSafePageName(file)) {
                ++font.skippedLines;
                continue;
            }
            // Page lines may come in any order. If id 2 comes first the list grows to 3, and ids 0
            // and 1 stay "" until their own lines fill them.
            if (font.pages.size() <= static_cast<std::size_t>(id))
                font.pages.resize(static_cast<std::size_t>(id) + 1);
            font.pages[static_cast<std::size_t>(id)] = std::string(file);
        } else if (tag == "char") {
            // Only the id is required; other missing keys stay 0. An id below 0 makes the line
            // malformed, and a repeated id replaces the earlier glyph.
            int id = -1;
            BMFontGlyph glyph;
            if (!readFields(pairs, {{"id", 0, kMaxCodePoint, &id},
                                    {"x", 0, kMaxPixels, &glyph.x},
                                    {"y", 0, kMaxPixels, &glyph.y},
                                    {"width", 0, kMaxPixels, &glyph.width},
                                    {"height", 0, kMaxPixels, &glyph.height},
                                    {"xoffset", -kMaxPixels, kMaxPixels, &glyph.xOffset},
                                    {"yoffset", -kMaxPixels, kMaxPixels, &glyph.yOffset},
                                    {"xadvance", -kMaxPixels, kMaxPixels, &glyph.xAdvance},
                                    {"page", 0, kMaxPages - 1, &glyph.page}}) ||
                id < 0) {
                ++font.skippedLines;
                continue;
            }
            font.glyphs[static_cast<char32_t>(id)] = glyph;
        } else if (tag == "kerning") {
            int first = -1, second = -1, amount = 0;
            if (!readFields(pairs, {{"first", 0, kMaxCodePoint, &first},
                                    {"second", 0, kMaxCodePoint, &second},
                                    {"amount", -kMaxPixels, kMaxPixels, &amount}}) ||
                first < 0 || second < 0) {
                ++font.skippedLines;
                continue;
            }
            font.kernings[kerningKey(static_cast<char32_t>(first), static_cast<char32_t>(second))] = amount;
        }
        // info, chars and unknown tags carry nothing the layout needs.
    }

    // Names left empty by gaps in the ids do not count as pages.
    const bool hasPage = std::any_of(font.pages.begin(), font.pages.end(), [](const std::string& p) { return !p.empty(); });
    if (font.lineHeight <= 0 || !hasPage) {
        if (error)
            *error = font.lineHeight <= 0 ? "no common line with a line height" : "no usable page";
        return std::nullopt;
    }
    return font;
}

namespace {

// Pen advances of a line piece [begin, end), kerning included, in pixels.
long advanceOf(const BMFontData& font, std::u32string_view text, std::size_t begin, std::size_t end) {
    // Has to add up exactly as wrapParagraph's step and layoutBMFont's pen do, or lines would
    // break or align at widths other than those drawn.
    long pen = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const BMFontGlyph* glyph = font.findGlyph(text[i]);
        if (!glyph)
            continue;
        // The first character of a line gets no kerning, because the one before it is on another
        // line or absent.
        if (i > begin)
            pen += font.kerning(text[i - 1], text[i]);
        pen += glyph->xAdvance;
    }
    return pen;
}

// Indices into the whole text, not into the paragraph.
struct LineRange {
    std::size_t begin, end;  // end excludes trailing spaces
};

std::size_t trimTrailingSpaces(std::u32string_view text, std::size_t begin, std::size_t end) {
    while (end > begin && text[end - 1] == U' ')
        --end;
    return end;
}

// Greedy wrapping of one paragraph (no newlines) into lines no wider than maxPixels.
void wrapParagraph(const BMFontData& font, std::u32string_view text, std::size_t begin, std::size_t end,
                   double maxPixels, std::vector<LineRange>& lines) {
    if (maxPixels <= 0) {
        lines.push_back({begin, end});
        return;
    }
    // With advances of 10 and maxPixels 45, "ab cde" reaches 40 at c, and d would make 50. The
    // line ends at the break after the space and is trimmed to [0, 2); the next starts at c with
    // width 10 and takes in d and e. "abcdef" at 25 has no break, so it is cut into ab, cd and ef.
    std::size_t lineStart = begin;
    std::size_t lastBreak = begin;  // a line may end here (nothing yet when == lineStart)
    double width = 0;               // advances of [lineStart, i)
    std::size_t i = begin;
    while (i < end) {
        const char32_t c = text[i];
        const BMFontGlyph* glyph = font.findGlyph(c);
        const double step = glyph ? glyph->xAdvance + (i > lineStart ? font.kerning(text[i - 1], c) : 0) : 0;
        // A space never overflows the line; it may hang past the limit, and the next line can
        // start after it.
        if (c == U' ') {
            width += step;
            lastBreak = ++i;
            continue;
        }
        if (isCjk(c) && i > lineStart && mayStartLineAt(text, i))
            lastBreak = i;
        // The first character of a line is accepted even when it is wider than the limit.
        // Otherwise the line would end empty and the loop would not advance.
        if (width + step <= maxPixels || i == lineStart) {
            width += step;
            ++i;
            if (isCjk(c) && mayStartLineAt(text, i))
                lastBreak = i;
            continue;
        }
        // Overflow: end the line at the last break, or cut the word before this character;
        // a closing mark with no break before it takes the character before it along.
        std::size_t breakAt = lastBreak > lineStart ? lastBreak : i;
        // The i > lineStart + 1 test leaves at least one character on the line being closed.
        if (breakAt == i && !mayStartLineAt(text, i) && i > lineStart + 1 && mayStartLineAt(text, i - 1))
            --breakAt;
        lines.push_back({lineStart, trimTrailingSpaces(text, lineStart, breakAt)});
        lineStart = breakAt;
        while (lineStart < end && text[lineStart] == U' ')
            ++lineStart;
        i = std::max(i, lineStart);
        // Measured afresh, because the character now first on the line loses its kerning.
        width = advanceOf(font, text, lineStart, i);
        // Characters between the break and i start the new line; find the breaks among them.
        lastBreak = lineStart;
        for (std::size_t k = lineStart + 1; k < i; ++k) {
            if ((text[k - 1] == U' ' || isCjk(text[k]) || isCjk(text[k - 1])) && mayStartLineAt(text, k))
                lastBreak = k;
        }
    }
    // This last line keeps its trailing spaces, which is why layoutBMFont trims again before
    // measuring.
    lines.push_back({lineStart, end});
}

}  // namespace

BMFontLayout layoutBMFont(const BMFontData& font, std::u32string_view text, float lineWidth,
                          TextAlignment alignment, float pixelsPerPoint) {
    BMFontLayout layout;
    // Written as a negation so that NaN is refused too; the scale is a divisor below.
    if (!(pixelsPerPoint > 0) || font.lineHeight <= 0)
        return layout;
    for (char32_t c : text) {
        if (c != U'\n' && !font.findGlyph(c) &&
            std::find(layout.missing.begin(), layout.missing.end(), c) == layout.missing.end())
            layout.missing.push_back(c);
    }

    std::vector<LineRange> lines;
    // Empty text gives no lines and so zero height, while "a\n" gives two, the second one empty.
    if (!text.empty()) {
        std::size_t start = 0;
        while (true) {
            const std::size_t newline = std::min(text.find(U'\n', start), text.size());
            // Glyph metrics are pixels, so the limit is converted: 100 points at 2 pixels per
            // point wrap at 200.
            wrapParagraph(font, text, start, newline, double(lineWidth) * pixelsPerPoint, lines);
            if (newline >= text.size())
                break;
            start = newline + 1;
        }
    }

    std::vector<float> widths;
    float widest = 0;
    for (const LineRange& line : lines) {
        const std::size_t visibleEnd = trimTrailingSpaces(text, line.begin, line.end);
        widths.push_back(advanceOf(font, text, line.begin, visibleEnd) / pixelsPerPoint);
        widest = std::max(widest, widths.back());
    }
    const float lineHeight = font.lineHeight / pixelsPerPoint;
    layout.lineCount = lines.size();
    layout.size = {lineWidth > 0 ? lineWidth : widest, lineHeight * lines.size()};

    for (std::size_t l = 0; l < lines.size(); ++l) {
        // Negative when a single glyph is wider than the line width; a centred or right-aligned
        // line then starts left of x = 0.
        const float slack = layout.size.width - widths[l];
        // In a box 100 wide, a line of 60 starts at 0, 20 or 40 for left, centre or right.
        float pen = alignment == TextAlignment::Left ? 0 : alignment == TextAlignment::Center ? slack / 2 : slack;
        const float top = layout.size.height - lineHeight * l;
        for (std::size_t i = lines[l].begin; i < lines[l].end; ++i) {
            const BMFontGlyph* glyph = font.findGlyph(text[i]);
            if (!glyph)
                continue;
            if (i > lines[l].begin)
                pen += font.kerning(text[i - 1], text[i]) / pixelsPerPoint;
            // A glyph without a picture, such as a usual space, only moves the pen.
            if (glyph->width > 0 && glyph->height > 0) {
                const float width = glyph->width / pixelsPerPoint, height = glyph->height / pixelsPerPoint;
                const float x = pen + glyph->xOffset / pixelsPerPoint;
                // yOffset runs down from the line's top while the rect needs its lower edge: top
                // 40, offset 4 and height 10 give y = 26.
                const float y = top - glyph->yOffset / pixelsPerPoint - height;
                // Stores a pointer into `font`, so the layout must not outlive it.
                layout.glyphs.push_back({glyph, Rect(x, y, width, height)});
            }
            pen += glyph->xAdvance / pixelsPerPoint;
        }
    }
    return layout;
}

BMFontCache& BMFontCache::getInstance() {
    static BMFontCache cache;
    return cache;
}

std::shared_ptr<BMFontCache::Entry> BMFontCache::get(const std::string& fntFile) {
    if (auto found = fonts_.find(fntFile); found != fonts_.end())
        return found->second;
    FileUtils& files = FileUtils::getInstance();
    // Failures are not cached, so each later call for the same name tries, and logs, again.
    if (files.fullPathForFilename(fntFile).empty()) {
        log("LabelBMFont: font %s is in no search path", fntFile.c_str());
        return nullptr;
    }
    std::string error;
    std::optional<BMFontData> data = parseBMFont(files.getStringFromFile(fntFile), &error);
    if (!data) {
        log("LabelBMFont: font %s is unusable: %s", fntFile.c_str(), error.c_str());
        return nullptr;
    }
    if (data->skippedLines > 0)
        log("LabelBMFont: font %s: %d malformed lines skipped", fntFile.c_str(), data->skippedLines);

    auto entry = std::make_shared<Entry>();
    // Page names are relative to the .fnt: "fonts/big.fnt" with page "big_0.png" becomes
    // "fonts/big_0.png".
    const std::size_t slash = fntFile.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : fntFile.substr(0, slash + 1);
    // Runs before data is moved into the entry. Unusable pages stay "" so that the index remains
    // the page id.
    for (const std::string& page : data->pages)
        entry->pageFiles.push_back(page.empty() ? "" : folder + page);
    entry->data = std::move(*data);
    return fonts_.emplace(fntFile, std::move(entry)).first->second;
}

// Labels that hold the entry keep using it; the next get reads the file again into a new entry.
void BMFontCache::remove(const std::string& fntFile) { fonts_.erase(fntFile); }

}  // namespace engine
