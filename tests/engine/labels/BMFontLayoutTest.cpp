/*
 * Checks how bitmap font text is laid out, how font descriptions are parsed and how UTF-8 is
 * decoded. Text goes through decodeUtf8 into layoutBMFont together with one shared test font, and
 * the tests compare sizes, line counts and glyph positions. Most cases sit in tables, so a new one
 * is usually a new row. The parsing tables feed broken descriptions and check whether a usable
 * font still comes out.
 */
#include "engine/scene/LabelBMFontFile.h"
#include "tests/engine/labels/LabelFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::BMFontData;
using engine::TextAlignment;

// Parsed once and then shared. Glyphs are compared by address in lineTexts, so layout and lookup
// must use this same font object.
const BMFontData& testFont() {
    static const BMFontData font = *engine::parseBMFont(labels_test::kTestFont);
    return font;
}

// A lineWidth of 0 means no wrapping. Otherwise the box takes that width, even when the lines are
// shorter. Widths are in points, so pixel measures from the font are divided by pixelsPerPoint.
struct LayoutCase {
    const char* name;
    const char* text;
    float lineWidth;
    float pixelsPerPoint;
    float width, height;
    std::size_t lines;
};

// The font advances 10 for A, 12 for B, 5 for a space and 20 for a Chinese character, with -2
// kerning between A and B. So "AB AB" is 20+5+20 = 45. "AZB" is 22, since the missing Z keeps the
// pair from kerning. In the last row 15 points are 30 pixels, which wraps like the third row.
const LayoutCase kLayoutCases[] = {
    {"KerningApplies", "AB", 0, 1, 20, 20, 1},
    {"SpacesAdvance", "AB AB", 0, 1, 45, 20, 1},
    {"WrapsAtSpaceAndBoxTakesLineWidth", "AB AB", 30, 1, 30, 40, 2},
    {"TrailingSpaceDoesNotWrap", "AB AB ", 45, 1, 45, 20, 1},
    {"LongWordIsCut", "AAAAA", 25, 1, 25, 60, 3},
    {"WrapsBetweenCjkCharacters", "\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD", 45, 1, 45, 40, 2},
    {"WrapsBeforeCjkAfterLatin", "A\xE4\xB8\xAD", 25, 1, 25, 40, 2},
    {"NewlinesEndLinesAndEmptyLinesCount", "A\n\nB", 0, 1, 12, 60, 3},
    {"EmptyTextHasNoLines", "", 0, 1, 0, 0, 0},
    {"MissingGlyphIsSkipped", "AZB", 0, 1, 22, 20, 1},
    {"PixelsAreDividedByContentScale", "AB", 0, 2, 10, 10, 1},
    {"LineWidthIsInPoints", "AB AB", 15, 2, 15, 20, 2},
};

class BMFontLayoutWidths : public testing::TestWithParam<LayoutCase> {};

TEST_P(BMFontLayoutWidths, MatchAdvances) {
    const LayoutCase& c = GetParam();
    const engine::BMFontLayout layout = engine::layoutBMFont(testFont(), engine::decodeUtf8(c.text), c.lineWidth,
                                                             TextAlignment::Left, c.pixelsPerPoint);
    EXPECT_FLOAT_EQ(layout.size.width, c.width);
    EXPECT_FLOAT_EQ(layout.size.height, c.height);
    EXPECT_EQ(layout.lineCount, c.lines);
}

// The row name becomes part of the test name, so it has to be unique in its table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Labels, BMFontLayoutWidths, testing::ValuesIn(kLayoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Chinese line breaking: "中" and the marks are 20 wide; each line is given as its text.
struct BreakCase {
    const char* name;
    const char* text;
    float lineWidth;
    std::vector<std::string> lines;
};

// A break that would strand a mark moves back until both sides are allowed. With 80, four
// characters of "中中「中」" fit, but the closing bracket would start line two. Taking just "中" along
// would leave the opening bracket at the end of line one, so it moves too. When no allowed break
// exists, the line is cut where it is full.
const BreakCase kBreakCases[] = {
    // Three characters fit a line of 60; the full stop would start line two: "中" goes with it.
    {"FullStopNeverStartsALine", "中中中。", 60, {"中中", "中。"}},
    {"CommaNeverStartsALine", "中中中，中", 60, {"中中", "中，中"}},
    {"ClosingBracketStaysWithItsText", "中中「中」", 80, {"中中", "「中」"}},
    {"OpeningBracketNeverEndsALine", "中中「中中", 60, {"中中", "「中中"}},
    {"PunctuationThatFitsStaysOnItsLine", "中中。中", 60, {"中中。", "中"}},
    {"TwoClosingMarksGoTogether", "中中中」。", 80, {"中中", "中」。"}},
    {"ALineOfOnlyMarksIsCutWhereItMust", "。。。。", 40, {"。。", "。。"}},
};

// Relies on glyphs being placed in text order and on a scale of 1, where a line is 20 high.
std::vector<std::string> lineTexts(const engine::BMFontLayout& layout, std::u32string_view text, const BMFontData& font) {
    // Rebuild each line's text from the glyphs' line (by their top edge), in order.
    std::vector<std::string> lines;
    std::vector<float> tops;
    std::size_t next = 0;
    for (const engine::BMFontPlacedGlyph& placed : layout.glyphs) {
        // Characters without a placed glyph, such as one the font lacks, are passed over until the
        // one that matches this glyph.
        while (next < text.size() && font.findGlyph(text[next]) != placed.glyph)
            ++next;
        // Gives the number of the line counted from the bottom: tops of 38 and 18 become 1 and 0.
        // This holds while a glyph's top stays within its own line's 20 units.
        const float top = std::floor(placed.rect.getMaxY() / 20);
        if (tops.empty() || tops.back() != top) {
            tops.push_back(top);
            lines.emplace_back();
        }
        // If the text runs out before the glyphs do, the question mark makes the comparison fail
        // visibly instead of reading past the end.
        const char32_t c = next < text.size() ? text[next++] : U'?';
        std::string utf8;
        if (c < 0x80) {
            utf8 = static_cast<char>(c);
        } else {
            // Three bytes cover U+0800 to U+FFFF, which is enough for the characters in the table.
            // U+4E2D becomes E4 B8 AD. A row with characters outside that range and beyond ASCII
            // would need more forms here.
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
        lines.back() += utf8;
    }
    return lines;
}

class ChineseLineBreaking : public testing::TestWithParam<BreakCase> {};

TEST_P(ChineseLineBreaking, KeepsPunctuationOffTheWrongEndOfALine) {
    const BreakCase& c = GetParam();
    const std::u32string text = engine::decodeUtf8(c.text);
    const engine::BMFontLayout layout = engine::layoutBMFont(testFont(), text, c.lineWidth, TextAlignment::Left, 1);
    // Compared separately because lineTexts can only see lines that hold a glyph.
    EXPECT_EQ(layout.lineCount, c.lines.size());
    EXPECT_EQ(lineTexts(layout, text, testFont()), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Labels, ChineseLineBreaking, testing::ValuesIn(kBreakCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BMFontLayout, AlignmentShiftsEachLineWithinTheBox) {
    // "AB" is 20 wide in a 100 wide box; 'A' is drawn 1 right of the pen, 2 below the line top.
    const std::u32string text = engine::decodeUtf8("AB");
    const struct {
        TextAlignment alignment;
        float firstGlyphX;
    } cases[] = {{TextAlignment::Left, 1}, {TextAlignment::Center, 41}, {TextAlignment::Right, 81}};
    for (const auto& c : cases) {
        const engine::BMFontLayout layout = engine::layoutBMFont(testFont(), text, 100, c.alignment, 1);
        ASSERT_EQ(layout.glyphs.size(), 2u);
        // The line has 100-20 = 80 to spare: none of it goes on the left for Left, 40 for Center
        // and 80 for Right, plus the glyph's own offset of 1.
        EXPECT_FLOAT_EQ(layout.glyphs[0].rect.getMinX(), c.firstGlyphX);
        EXPECT_FLOAT_EQ(layout.glyphs[0].rect.getMaxY(), 18);
        EXPECT_FLOAT_EQ(layout.glyphs[1].rect.getMinX(), c.firstGlyphX + 8);  // advance 10, kerning -2
    }
}

// With y pointing up, the two-line box is 40 high, so the first line starts at 40 and the second
// at 20. Both glyphs hang 2 below their line's top.
TEST(BMFontLayout, SecondLineSitsOneLineHeightLower) {
    const engine::BMFontLayout layout = engine::layoutBMFont(testFont(), engine::decodeUtf8("A\nA"), 0,
                                                             TextAlignment::Left, 1);
    ASSERT_EQ(layout.glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(layout.glyphs[0].rect.getMaxY(), 38);
    EXPECT_FLOAT_EQ(layout.glyphs[1].rect.getMaxY(), 18);
}

// When usable is false the test stops after checking the error text, so the last two columns
// matter just for usable rows.
struct ParseCase {
    const char* name;
    std::string text;
    bool usable;
    int skippedLines;
    bool hasB;
};

// A line height and a page are enough for a usable font, so rows built on this vary one detail. It
// must stay above the table, which reads it while being initialised.
const std::string kHead = "common lineHeight=20 base=16\npage id=0 file=\"p.png\"\n";

// Character id 66 is 'B', so hasB tells whether the char line survived. Broken head lines make the
// font unusable, whereas a broken char or kerning line is skipped and counted. 1114112 is
// 0x110000, one past the last Unicode code point. The garbage row gives its length because it
// begins with a NUL, which would otherwise end the string.
const ParseCase kParseCases[] = {
    {"Empty", "", false, 0, false},
    {"NoLineHeight", "page id=0 file=\"p.png\"\n", false, 0, false},
    {"ZeroLineHeight", "common lineHeight=0\npage id=0 file=\"p.png\"\n", false, 1, false},
    {"PageOutsideTheFolder", "common lineHeight=20\npage id=0 file=\"../secret.png\"\n", false, 1, false},
    {"AbsolutePage", "common lineHeight=20\npage id=0 file=\"/etc/p.png\"\n", false, 1, false},
    {"PageIdOutOfRange", "common lineHeight=20\npage id=100000 file=\"p.png\"\n", false, 1, false},
    {"GoodGlyph", kHead + "char id=66 x=0 y=0 width=4 height=4 xadvance=5\n", true, 0, true},
    {"CrLfLines", "common lineHeight=20\r\npage id=0 file=\"p.png\"\r\nchar id=66 width=4\r\n", true, 0, true},
    {"NegativeWidth", kHead + "char id=66 x=0 y=0 width=-5 height=4\n", true, 1, false},
    {"HugeNumber", kHead + "char id=66 x=99999999999999999999999 width=4\n", true, 1, false},
    {"NotANumber", kHead + "char id=66 x=abc\n", true, 1, false},
    {"CodePointBeyondUnicode", kHead + "char id=1114112 width=4\n", true, 1, false},
    {"BadKerningIgnored", kHead + "kerning first=A second=66 amount=1\nchar id=66\n", true, 1, true},
    {"UnterminatedQuoteStillReads", "common lineHeight=20\npage id=0 file=\"p.png\nchar id=66\n", true, 0, true},
    {"BinaryGarbage", std::string("\0\xff\x80=\"\"==char id=", 17), false, 1, false},
};

class BMFontParsing : public testing::TestWithParam<ParseCase> {};

TEST_P(BMFontParsing, SurvivesMalformedInput) {
    const ParseCase& c = GetParam();
    std::string error;
    const std::optional<BMFontData> font = engine::parseBMFont(c.text, &error);
    // Stops here on a mismatch, so the font is not read when there is none, and prints the
    // parser's own message.
    ASSERT_EQ(font.has_value(), c.usable) << error;
    if (!font) {
        EXPECT_FALSE(error.empty());
        return;
    }
    EXPECT_EQ(font->skippedLines, c.skippedLines);
    EXPECT_EQ(font->findGlyph(U'B') != nullptr, c.hasB);
}

INSTANTIATE_TEST_SUITE_P(Labels, BMFontParsing, testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A broken sequence yields one replacement character, even when it spans two or three bytes. A
// byte that cannot continue the sequence is decoded afresh, so the x after a lone lead byte is
// kept.
TEST(Utf8, BrokenSequencesBecomeReplacementCharacters) {
    EXPECT_EQ(engine::decodeUtf8("a\xE4\xB8\xAD"), U"a\u4E2D");
    EXPECT_EQ(engine::decodeUtf8("\xE4\xB8"), U"\uFFFD");              // truncated
    EXPECT_EQ(engine::decodeUtf8("\xC0\xAF"), U"\uFFFD");              // overlong '/'
    EXPECT_EQ(engine::decodeUtf8("\xED\xA0\x80"), U"\uFFFD");          // surrogate
    EXPECT_EQ(engine::decodeUtf8("\x80x"), U"\uFFFDx");                // stray continuation
    EXPECT_EQ(engine::decodeUtf8("\xE4x"), U"\uFFFDx");                // resynchronises
}

}  // namespace
