/*
 * Checks the three kinds of text label against a headless engine: bitmap font, character map and
 * system font. The fixture writes a font with its page and a digit image into a temporary resource
 * root. The tests then create labels from them and compare sizes, log lines and, after
 * drawFrame(), the vertices handed to the renderer. Expected numbers follow from the metrics in
 * kTestFont and from the 8 x 10 cells of digits.png, divided by the content scale where one is
 * set.
 */
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelBMFontFile.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "tests/engine/labels/LabelFixtures.h"
#include "tests/support/HeadlessEngine.h"

#include <gtest/gtest.h>

namespace {

using engine::Director;
using engine::LabelAtlas;
using engine::LabelBMFont;
using engine::LabelTTF;
using engine::TextAlignment;

class LabelNodes : public testing::Test {
protected:
    void SetUp() override {
        // The font text names its page without a folder, so the image goes beside the .fnt in
        // fonts/.
        ASSERT_TRUE(resources_.writePng("fonts/test.png", 64, 64));
        resources_.write("fonts/test.fnt", labels_test::kTestFont);
        ASSERT_TRUE(resources_.writePng("digits.png", 40, 20));  // 5 x 2 cells of 8 x 10
    }
    void TearDown() override {
        // The scale and both caches belong to singletons that outlive the fixture; left alone, a
        // scale of 2 or a loaded font would carry over into the next test.
        Director::getInstance()->setContentScaleFactor(1);
        engine::TextureCache::getInstance().removeAllTextures();
        engine::BMFontCache::getInstance().removeAll();
    }

    // Declared before the engine, so the resource root is set before the engine starts and the
    // folder is deleted only after the engine is gone.
    labels_test::ResourceDir resources_;
    enginetest::HeadlessEngine engine_;
};

// The text is 10 - 2 + 12 = 20 wide, so in a line of 100 aligned right it starts at 80, and the
// xoffset of 'A' makes that 81. Vertically the line is 20 high and y grows upwards, so a yoffset
// of 2 from the top puts the glyph's top edge at 18.
TEST_F(LabelNodes, BitmapLabelDrawsTintedGlyphsAtTheirLayoutPlace) {
    LabelBMFont* label = LabelBMFont::create("AB", "fonts/test.fnt", 100, TextAlignment::Right);
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint({0, 0});
    label->setPosition(10, 20);
    label->setColor({255, 0, 0});
    label->setOpacity(128);
    engine_.scene()->addChild(label);
    EXPECT_EQ(label->getContentSize(), engine::Size(100, 20));

    engine_.drawFrame();
    const auto& submissions = engine_.renderer().getSubmissions();
    ASSERT_EQ(submissions.size(), 1u);
    ASSERT_EQ(submissions[0].quadCount, 2u);
    const engine::Vertex& topLeft = submissions[0].vertices[0];
    EXPECT_FLOAT_EQ(topLeft.x, 10 + 81);
    EXPECT_FLOAT_EQ(topLeft.y, 20 + 18);
    EXPECT_EQ(topLeft.color, engine::Color4B(255, 0, 0, 128));
    EXPECT_FLOAT_EQ(topLeft.u, 0);
    // Each quad has four vertices, so index 4 is the first vertex of the second glyph.
    EXPECT_FLOAT_EQ(submissions[0].vertices[4].u, 10.0f / 64);  // 'B' starts at x = 10 of the page
}

// In pixels "AB AB" is 20 + 5 + 20 = 45 wide and 20 high, which at scale 2 gives 22.5 x 10 points.
// The line width is in points too: 15 holds one "AB" (10) but not both, hence two lines. With a
// line width set, the content keeps that width even for a lone "A".
TEST_F(LabelNodes, BitmapLabelRelayoutsOnChangesAndFollowsContentScale) {
    Director::getInstance()->setContentScaleFactor(2);  // the page is 64 pixels = 32 points
    LabelBMFont* label = LabelBMFont::create("AB AB", "fonts/test.fnt");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), engine::Size(22.5f, 10));
    label->setLineWidth(15);
    EXPECT_EQ(label->getLineCount(), 2u);
    label->setString("A");
    EXPECT_EQ(label->getContentSize(), engine::Size(15, 10));
}

// 'Z' has no entry in the font and occurs in both labels, yet one "lacks" line is expected in
// total. 'C' has an entry, but 60 + 10 = 70 runs past the 64 pixel page, so it yields no glyph
// either.
TEST_F(LabelNodes, MissingGlyphsAreSkippedAndLoggedOncePerFont) {
    LabelBMFont* first = LabelBMFont::create("AZ", "fonts/test.fnt");
    LabelBMFont* second = LabelBMFont::create("BZC", "fonts/test.fnt");  // 'C' lies outside its page
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getGlyphCount(), 1u);
    EXPECT_EQ(second->getGlyphCount(), 1u);
    EXPECT_EQ(engine_.log().linesContaining("lacks").size(), 1u);
}

TEST_F(LabelNodes, BitmapLabelWithoutItsFontIsNotMade) {
    EXPECT_EQ(LabelBMFont::create("A", "fonts/none.fnt"), nullptr);
    // This font file exists but its page image does not, so creation gets past the first case and
    // fails on the image.
    resources_.write("fonts/nopage.fnt", "common lineHeight=20\npage id=0 file=\"none.png\"\n");
    EXPECT_EQ(LabelBMFont::create("A", "fonts/nopage.fnt"), nullptr);
    EXPECT_TRUE(engine_.log().contains("fonts/none.fnt"));
    EXPECT_TRUE(engine_.log().contains("no page image"));
}

TEST_F(LabelNodes, CharacterMapWidthIsCharactersTimesCellOverContentScale) {
    const struct {
        float contentScale;
        const char* text;
        engine::Size size;
    } cases[] = {{1, "123", {24, 10}}, {2, "123", {12, 5}}, {1, "", {0, 10}}};
    for (const auto& c : cases) {
        Director::getInstance()->setContentScaleFactor(c.contentScale);
        // Dropping the textures makes each case load the image anew under its own content scale.
        engine::TextureCache::getInstance().removeAllTextures();
        LabelAtlas* label = LabelAtlas::create(c.text, "digits.png", 8, 10, '0');
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize(), c.size) << c.text << " at scale " << c.contentScale;
    }
}

TEST_F(LabelNodes, CharacterMapPicksCellsRowByRowAndLeavesUnknownOnesEmpty) {
    LabelAtlas* label = LabelAtlas::create("7a7", "digits.png", 8, 10, '0');
    ASSERT_NE(label, nullptr);
    engine_.scene()->addChild(label);
    EXPECT_EQ(label->getContentSize(), engine::Size(24, 10));  // the unknown 'a' keeps its cell

    engine_.drawFrame();
    const auto& submissions = engine_.renderer().getSubmissions();
    ASSERT_EQ(submissions.size(), 1u);
    ASSERT_EQ(submissions[0].quadCount, 2u);
    // '7' is cell 7: the third column of the second row.
    EXPECT_FLOAT_EQ(submissions[0].vertices[0].u, 16.0f / 40);
    // The image is 40 / 8 = 5 cells wide, so cell 7 is row 1, column 2: v starts at 10 of 20
    // pixels.
    EXPECT_FLOAT_EQ(submissions[0].vertices[0].v, 10.0f / 20);
    EXPECT_FLOAT_EQ(submissions[0].vertices[4].x, 16);  // the third character's cell
    EXPECT_EQ(engine_.log().linesContaining("no cell").size(), 1u);

    // A second unknown character in the same label adds no log line, so the count stays at one.
    label->setString("/0");  // '/' is below the first character
    EXPECT_EQ(engine_.log().linesContaining("no cell").size(), 1u);
}

// A cell wider than the 40 pixel image, a cell of zero width and a missing image each give null
// instead of a label.
TEST_F(LabelNodes, CharacterMapRejectsCellsLargerThanTheImage) {
    EXPECT_EQ(LabelAtlas::create("1", "digits.png", 80, 10, '0'), nullptr);
    EXPECT_EQ(LabelAtlas::create("1", "digits.png", 0, 10, '0'), nullptr);
    EXPECT_EQ(LabelAtlas::create("1", "none.png", 8, 10, '0'), nullptr);
}

TEST_F(LabelNodes, SystemFontLabelRendersLatinCjkLinesAndOutline) {
    LabelTTF* latin = LabelTTF::create("Hello", 24);
    ASSERT_NE(latin, nullptr);
    const engine::Size one = latin->getContentSize();
    EXPECT_GT(one.width, 40);
    EXPECT_GE(one.height, 24);
    EXPECT_LT(one.height, 40);

    latin->setString("Hello\nHello");
    EXPECT_NEAR(latin->getContentSize().width, one.width, 1);
    EXPECT_GT(latin->getContentSize().height, one.height * 1.8f);

    latin->setString("Hello");
    latin->enableOutline({0, 0, 0, 255}, 2);
    // An outline of 2 widens the text on both sides, hence 4 in all. Sizes here come from a real
    // font rasteriser, so they are compared with a tolerance.
    EXPECT_NEAR(latin->getContentSize().width, one.width + 4, 1);

    LabelTTF* chinese = LabelTTF::create("\xE4\xBD\xA0\xE5\xA5\xBD", 24);  // two ideographs
    ASSERT_NE(chinese, nullptr);
    EXPECT_GT(chinese->getContentSize().width, 40);

    // Empty text still makes a label, only without a texture, and nothing in the whole test may
    // have been logged.
    LabelTTF* empty = LabelTTF::create("", 24);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getTexture(), nullptr);
    EXPECT_TRUE(engine_.log().lines().empty());
}

}  // namespace
