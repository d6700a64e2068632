/*
 * Tests the texture, sprite frame and animation caches with real PNG and plist files written to a
 * temporary folder. Loading a sheet fills the frame cache, whose frames point at a texture held by
 * the texture cache; sprites and actions then take frames by name. Removal of unused entries
 * depends on who still holds them, so the tests step a frame first to let temporary references go.
 * The drawing and animation tests go on to check pixels and the frame shown at given steps.
 */
#include "RenderTestSupport.h"

#include "engine/actions/Animate.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

#include <fstream>

using namespace engine;
using render_test::colorNear;
using render_test::solid;

namespace {

// A 64 x 32 sheet: frame "red.png" is the left 16 x 16 square of red, trimmed from a 32 x 32
// picture whose red part was at its top-right; "blue.png" and "green.png" are untrimmed.
class Caches : public render_test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        render_test::writePng(dir / "sheets/sheet.png", 64, 32, [](int x, int y) {
            if (x < 16 && y < 16)
                return solid(Color3B::RED);
            if (x >= 32)
                return solid(Color3B::BLUE);
            if (x >= 16 && x < 32 && y < 16)
                return solid(Color3B::GREEN);
            // What remains is the lower left strip, x 0 to 31 and y 16 to 31, which stays fully
            // transparent.
            return Color4B{0, 0, 0, 0};
        });
        writeSheet("sheets/sheet.plist", "sheet.png");
    }

    // Only the image name varies. Sheets written here share the same four frame names, and
    // broken.png has a rect with two numbers instead of four.
    void writeSheet(const std::string& name, const std::string& image) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a test loads it.
        std::ofstream(dir / name) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>red.png</key><dict>
      <key>rect</key><string>{{0,0},{16,16}}</string>
      <key>offset</key><string>{8,8}</string>
      <key>originalSize</key><string>{32,32}</string>
    </dict>
    <key>green.png</key><dict><key>rect</key><string>{{16,0},{16,16}}</string></dict>
    <key>blue.png</key><dict><key>rect</key><string>{{32,0},{32,32}}</string></dict>
    <key>broken.png</key><dict><key>rect</key><string>{{1,2}}</string></dict>
  </dict>
  <key>texture</key><dict><key>file</key><string>)" << image << R"(</string></dict>
</dict></plist>)";
    }

    // The full path is also the key by which the frame cache is asked whether the sheet is loaded
    // and told to remove it.
    std::string sheet() const { return dir / "sheets/sheet.plist"; }
};

TEST_F(Caches, TextureCacheSharesByFullPathAndRemoves) {
    TextureCache& cache = TextureCache::getInstance();
    // With this folder in front, the short name resolves to the same file as the full path, so
    // both must give one texture.
    FileUtils::getInstance().addSearchPath(dir / "sheets", true);
    Texture2D* byName = cache.addImage("sheet.png");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(cache.addImage(dir / "sheets/sheet.png"), byName);
    EXPECT_EQ(cache.getTextureForKey("sheet.png"), byName);
    EXPECT_EQ(byName->getContentSize(), Size(64, 32));

    cache.removeTextureForKey("sheet.png");
    // Removed by its short name, looked up by its full path: both forms must lead to the same
    // entry.
    EXPECT_EQ(cache.getTextureForKey(dir / "sheets/sheet.png"), nullptr);
    // Loaded again so that removeAllTextures has something to remove.
    ASSERT_NE(cache.addImage("sheet.png"), nullptr);
    cache.removeAllTextures();
    EXPECT_EQ(cache.getTextureCount(), 0u);
    EXPECT_EQ(cache.getTextureForKey("sheet.png"), nullptr);
    // The search path belongs to the shared FileUtils and would otherwise reach later tests.
    FileUtils::getInstance().setSearchPaths({});
}

TEST_F(Caches, RemoveUnusedKeepsWhatLiveSpritesShow) {
    TextureCache& cache = TextureCache::getInstance();
    render_test::writePng(dir / "lonely.png", 4, 4, [](int, int) { return solid(Color3B::WHITE); });
    Sprite* shown = Sprite::create(dir / "sheets/sheet.png");
    ASSERT_NE(shown, nullptr);
    scene->addChild(shown);
    // Loaded into the cache but shown by no sprite, which makes it the texture that has to go.
    ASSERT_NE(cache.addImage(dir / "lonely.png"), nullptr);
    frame();  // drains the autorelease pool, as every frame does

    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureForKey(dir / "sheets/sheet.png"), shown->getTexture());
    EXPECT_EQ(cache.getTextureForKey(dir / "lonely.png"), nullptr);

    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames.addSpriteFramesWithFile(sheet()));
    Sprite* blue = Sprite::createWithSpriteFrameName("blue.png");
    ASSERT_NE(blue, nullptr);
    scene->addChild(blue);
    // Lets temporary references go first; otherwise frames that no sprite shows could still look
    // used.
    frame();
    frames.removeUnusedSpriteFrames();
    EXPECT_EQ(frames.findSpriteFrame("blue.png"), blue->getSpriteFrame());
    EXPECT_EQ(frames.findSpriteFrame("red.png"), nullptr);
    EXPECT_TRUE(frames.isLoaded(sheet()));  // one of its frames is still there

    // The scene may hold the last reference to the sprite, so blue is not touched after this call.
    blue->removeFromParent();
    frame();
    frames.removeUnusedSpriteFrames();
    EXPECT_EQ(frames.getSpriteFrameCount(), 0u);
    // A sheet counts as loaded as long as one of its frames is cached. Blue was the last one, so
    // the sheet must now be reported as not loaded.
    EXPECT_FALSE(frames.isLoaded(sheet()));
}

TEST_F(Caches, SheetFramesLoadAndRemoveByFile) {
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
    render_test::LogCapture log;
    // One unreadable frame does not fail the sheet: the load succeeds and the other three frames
    // are usable.
    ASSERT_TRUE(frames.addSpriteFramesWithFile(sheet()));
    EXPECT_TRUE(log.contains("broken.png"));  // skipped, named
    EXPECT_TRUE(frames.isLoaded(sheet()));
    SpriteFrame* red = frames.getSpriteFrameByName("red.png");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->getOriginalSize(), Size(32, 32));
    // The offset runs from the centre of the original picture to the centre of the trimmed part.
    // For 16 in 32 the largest shift is (32 - 16) / 2 = 8, so (8,8) puts the part flush with the
    // top-right corner.
    EXPECT_EQ(red->getOffset(), Vec2(8, 8));
    // The image was resolved beside the sheet and shares the texture cache.
    EXPECT_EQ(red->getTexture(), TextureCache::getInstance().getTextureForKey(dir / "sheets/sheet.png"));

    // This frame uses the sheet's texture but was added by hand, so removal by file must leave it
    // alone.
    frames.addSpriteFrame(SpriteFrame::create(red->getTexture(), Rect(0, 0, 1, 1)), "own.png");
    frames.removeSpriteFramesFromFile(sheet());
    EXPECT_FALSE(frames.isLoaded(sheet()));
    EXPECT_EQ(frames.findSpriteFrame("red.png"), nullptr);
    EXPECT_NE(frames.findSpriteFrame("own.png"), nullptr);  // not the sheet's

    frames.removeSpriteFrames();
    EXPECT_EQ(frames.getSpriteFrameCount(), 0u);
    // A lookup that finds nothing returns null and names the frame in the log.
    EXPECT_EQ(frames.getSpriteFrameByName("own.png"), nullptr);
    EXPECT_TRUE(log.contains("own.png"));
}

TEST_F(Caches, SheetsLoadedTogetherMatchSheetsLoadedAlone) {
    // Several sheets at once: the frames and pixels must be the same as one by one, and a bad
    // sheet among them still fails alone.
    render_test::writePng(dir / "sheets/other.png", 64, 32, [](int, int) { return solid(Color3B::BLUE); });
    writeSheet("sheets/other.plist", "other.png");
    writeSheet("sheets/lost.plist", "nothere.png");
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
    render_test::LogCapture log;
    // The result is false as soon as one sheet fails, although the other two are loaded. A caller
    // has to ask isLoaded to learn which ones are there.
    EXPECT_FALSE(frames.addSpriteFramesWithFiles({sheet(), dir / "sheets/other.plist", dir / "sheets/lost.plist"}));
    EXPECT_TRUE(frames.isLoaded(sheet()));
    EXPECT_TRUE(frames.isLoaded(dir / "sheets/other.plist"));
    EXPECT_FALSE(frames.isLoaded(dir / "sheets/lost.plist"));
    EXPECT_TRUE(log.contains("nothere.png"));
    Texture2D* together = TextureCache::getInstance().getTextureForKey(dir / "sheets/sheet.png");
    ASSERT_NE(together, nullptr);
    // Both images are cached already. The call must also leave the existing texture in place,
    // because the pointer taken above is used again below.
    EXPECT_EQ(TextureCache::getInstance().preloadImages({dir / "sheets/sheet.png", dir / "sheets/other.png"}), 0u);
    EXPECT_EQ(together->getPixelsWide(), 64);
    // The two samples also catch an upside-down image: mirrored in height 32, (2,2) would read row
    // 29, which is clear, and (20,20) would read row 11, which is green.
    EXPECT_EQ(together->getAlphaAt(2, 2), 255);   // the red corner
    EXPECT_EQ(together->getAlphaAt(20, 20), 0);   // the clear part
    EXPECT_EQ(together->getPath(), dir / "sheets/sheet.png");
}

TEST_F(Caches, BadSheetsFailWithTheirName) {
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
    std::ofstream(dir / "sheets/garbage.plist") << "<plist><dict><key>frames</key>";
    // From the sheets folder this path climbs two levels, out of the test's own folder, and the
    // sheet has to be refused.
    writeSheet("sheets/escape.plist", "../../secret.png");
    writeSheet("sheets/lost.plist", "nothere.png");
    // In turn: broken XML, an image path leading outside, an image that does not exist, and a
    // sheet file that was never written.
    for (const char* name : {"sheets/garbage.plist", "sheets/escape.plist", "sheets/lost.plist", "sheets/none.plist"}) {
        SCOPED_TRACE(name);
        render_test::LogCapture log;
        EXPECT_FALSE(frames.addSpriteFramesWithFile(dir / name));
        // substr(7) drops "sheets/", so the log has to name the sheet itself and not just its
        // image.
        EXPECT_TRUE(log.contains(std::string(name).substr(7)));
        EXPECT_FALSE(frames.isLoaded(dir / name));
    }
}

TEST_F(Caches, TrimmedFrameDrawsWhereItWasInTheOriginal) {
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet()));
    Sprite* sprite = Sprite::createWithSpriteFrameName("red.png");
    ASSERT_NE(sprite, nullptr);
    // A trimmed frame reports its untrimmed size, so layout does not depend on how the sheet was
    // packed.
    EXPECT_EQ(sprite->getContentSize(), Size(32, 32));
    sprite->setPosition(100, 100);  // spans 84..116; the red square is its top-right quarter
    scene->addChild(sprite);
    Sprite* flipped = Sprite::createWithSpriteFrameName("red.png");
    // Flipping must mirror the trim offset as well as the pixels: around x = 200 the red square
    // moves from 200..216 to 184..200.
    flipped->setFlippedX(true);
    flipped->setPosition(200, 100);
    scene->addChild(flipped);
    frame();
    // Each sample lies 8 away from the sprite's centre on both axes, the middle of a 16 x 16
    // quarter. The trimmed quarters draw nothing, so the black background shows there.
    EXPECT_TRUE(colorNear(at(108, 108), Color3B::RED));
    EXPECT_TRUE(colorNear(at(92, 108), Color3B::BLACK));
    EXPECT_TRUE(colorNear(at(108, 92), Color3B::BLACK));
    EXPECT_TRUE(colorNear(at(192, 108), Color3B::RED));
    EXPECT_TRUE(colorNear(at(208, 108), Color3B::BLACK));
}

TEST_F(Caches, AnimateShowsFramesInTurnAndRestoresTheOriginal) {
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet()));
    Sprite* sprite = Sprite::createWithSpriteFrameName("blue.png");
    SpriteFrame* original = sprite->getSpriteFrame();
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    // Two frames of 0.25 s, played twice, take one second; the last argument asks for the original
    // frame back at the end.
    sprite->runAction(Animate::create({"red.png", "green.png"}, 0.25f, 2, true));
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
    // Steps are counted from the start at 60 to the second, so a frame lasts 15 steps: red to 15,
    // green to 30, red to 45, green to 60. The checks avoid the exact boundaries, where rounding
    // could decide either way.
    const std::vector<std::pair<int, const char*>> timeline = {
        {1, "red.png"}, {14, "red.png"}, {16, "green.png"}, {31, "red.png"}, {46, "green.png"}};
    int stepped = 0;
    for (const auto& [at, name] : timeline) {
        SCOPED_TRACE(at);
        // The timeline holds absolute steps while frame() takes a count, so the calls advance by
        // 1, 13, 2, 15 and 15.
        frame(at - stepped);
        stepped = at;
        EXPECT_EQ(sprite->getSpriteFrame(), frames.findSpriteFrame(name)) << "expected " << name;
    }
    // This reaches step 106, well past the end at 60, so the action has finished and been removed.
    frame(60);
    EXPECT_EQ(sprite->getSpriteFrame(), original);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);

    // Kept by name in the animation cache, the last frame stays up without restoring.
    AnimationCache::getInstance().addAnimation(Animation::createWithSpriteFrameNames({"green.png", "red.png"}, 0.1f),
                                               "blink");
    sprite->runAction(Animate::create(AnimationCache::getInstance().getAnimation("blink")));
    // Two frames of 0.1 s last 12 steps, so after 30 the animation is over and its last frame,
    // red, must still be up.
    frame(30);
    EXPECT_EQ(sprite->getSpriteFrame(), frames.findSpriteFrame("red.png"));
    AnimationCache::getInstance().removeAnimation("blink");
    // The capture starts after the removal, so the logged name can only come from the failed
    // lookup.
    render_test::LogCapture log;
    EXPECT_EQ(AnimationCache::getInstance().getAnimation("blink"), nullptr);
    EXPECT_TRUE(log.contains("blink"));
}

}  // namespace
