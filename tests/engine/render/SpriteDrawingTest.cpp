/*
 * Draws small sprites into a headless frame and checks single pixels for the colour that position,
 * transform, opacity, blending and drawing order should give there. A test adds nodes to the
 * scene, calls frame() to step and draw, then reads the stored picture through at(), so every
 * later change needs another frame() before it can be seen. Transforms of one sprite come from a
 * table that feeds a single parameterised test; the other behaviours have tests of their own. The
 * GL context and renderer are shared, so a test that resizes the surface must put its size back.
 */
#include "RenderTestSupport.h"

#include "engine/actions/IntervalActions.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using render_test::colorNear;
using render_test::solid;

namespace {

// 40 x 40 pixels: red top-left, green top-right, blue bottom-left, yellow bottom-right, so every
// flip and quarter turn shows.
std::string writeQuadrants(const render_test::TempDir& dir) {
    const std::string path = dir / "quadrants.png";
    render_test::writePng(path, 40, 40, [](int x, int y) {
        // Image rows run downwards while scene points run upwards, so y < 20 is the half with the
        // higher y on screen.
        if (y < 20)
            return solid(x < 20 ? Color3B::RED : Color3B::GREEN);
        return solid(x < 20 ? Color3B::BLUE : Color3B::YELLOW);
    });
    return path;
}

// The point is in design points, and the colour is compared with colorNear's default tolerance of
// 6 a channel.
struct Probe {
    Vec2 point;
    Color3B expected;
};

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. setUp runs once the sprite stands at (100, 100), before it joins the scene.
struct TransformCase {
    const char* name;
    std::function<void(Sprite&)> setUp;
    std::vector<Probe> probes;
};

// Untouched, the sprite covers 80 to 120 both ways, so probes 10 points from the centre hit the
// middle of a quarter and 123 is just outside, on the black clear colour. The other outside probes
// follow the same way: scaled by 2 it ends at 140 and 143 is black; at half width it ends at 110
// and 115 is black. A red tint multiplies the channels, turning green into black and yellow into
// red.
const TransformCase kTransformCases[] = {
    {"PositionPlacesTheCentre", [](Sprite&) {},
     {{{90, 110}, Color3B::RED}, {{110, 110}, Color3B::GREEN}, {{90, 90}, Color3B::BLUE},
      {{110, 90}, Color3B::YELLOW}, {{100, 123}, Color3B::BLACK}, {{123, 100}, Color3B::BLACK}}},
    {"AnchorAtLowerLeft", [](Sprite& s) { s.setAnchorPoint({0, 0}); },
     {{{110, 130}, Color3B::RED}, {{130, 110}, Color3B::YELLOW}, {{97, 97}, Color3B::BLACK},
      {{137, 137}, Color3B::GREEN}}},
    {"RotationIsClockwise", [](Sprite& s) { s.setRotation(90); },
     {{{110, 110}, Color3B::RED}, {{110, 90}, Color3B::GREEN}, {{90, 110}, Color3B::BLUE},
      {{90, 90}, Color3B::YELLOW}}},
    {"ScaleAroundTheAnchor", [](Sprite& s) { s.setScale(2); },
     {{{65, 135}, Color3B::RED}, {{135, 65}, Color3B::YELLOW}, {{100, 143}, Color3B::BLACK}}},
    {"ScaleXAlone", [](Sprite& s) { s.setScaleX(0.5f); },
     {{{95, 110}, Color3B::RED}, {{105, 90}, Color3B::YELLOW}, {{115, 110}, Color3B::BLACK}}},
    {"FlipX", [](Sprite& s) { s.setFlippedX(true); },
     {{{90, 110}, Color3B::GREEN}, {{110, 110}, Color3B::RED}, {{90, 90}, Color3B::YELLOW}}},
    {"FlipY", [](Sprite& s) { s.setFlippedY(true); },
     {{{90, 110}, Color3B::BLUE}, {{110, 90}, Color3B::GREEN}}},
    {"ColourTints", [](Sprite& s) { s.setColor({255, 0, 0}); },
     {{{110, 110}, Color3B::BLACK}, {{110, 90}, Color3B::RED}}},
};

class SpriteTransforms : public render_test::RenderTest, public testing::WithParamInterface<TransformCase> {};

TEST_P(SpriteTransforms, DrawWhereExpected) {
    Sprite* sprite = Sprite::create(writeQuadrants(dir));
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(100, 100);
    GetParam().setUp(*sprite);
    scene->addChild(sprite);
    frame();
    for (const Probe& probe : GetParam().probes)
        EXPECT_TRUE(colorNear(at(probe.point.x, probe.point.y), probe.expected))
            << "at (" << probe.point.x << ", " << probe.point.y << ")";
}

INSTANTIATE_TEST_SUITE_P(Render, SpriteTransforms, testing::ValuesIn(kTransformCases),
                         [](const auto& info) { return std::string(info.param.name); });

using SpriteDrawing = render_test::RenderTest;

// The child's offset of 10 is doubled and turned to (0, -20), which gives the centre (300, 280).
// The sprite is 80 points wide after scaling, so its top edge is at 320 and the probe at 330 is
// outside.
TEST_F(SpriteDrawing, TransformsOfParentsCompose) {
    Node* parent = Node::create();
    parent->setPosition(300, 300);
    parent->setRotation(90);
    parent->setScale(2);
    Sprite* sprite = Sprite::create(writeQuadrants(dir));
    sprite->setPosition(10, 0);  // 20 points right of the parent before its turn: below it after
    parent->addChild(sprite);
    scene->addChild(parent);
    frame();
    // The red corner (up-left) turns to up-right around the sprite's centre at (300, 280).
    EXPECT_TRUE(colorNear(at(320, 300), Color3B::RED));
    EXPECT_TRUE(colorNear(at(280, 260), Color3B::YELLOW));
    EXPECT_TRUE(colorNear(at(300, 330), Color3B::BLACK));
}

TEST_F(SpriteDrawing, OpacityCascadesUnlessSwitchedOff) {
    const std::string white = dir / "white.png";
    render_test::writePng(white, 20, 20, [](int, int) { return solid(Color3B::WHITE); });
    Node* faded = Node::create();
    faded->setOpacity(128);
    Sprite* cascaded = Sprite::create(white);
    cascaded->setPosition(50, 50);
    cascaded->setOpacity(128);  // 128 of 128: a quarter
    faded->addChild(cascaded);
    Node* opaque = Node::create();
    opaque->setOpacity(128);
    // With the cascade off the parent's 128 does not reach the child, which must stay fully white.
    opaque->setCascadeOpacityEnabled(false);
    Sprite* independent = Sprite::create(white);
    independent->setPosition(150, 50);
    opaque->addChild(independent);
    scene->addChild(faded);
    scene->addChild(opaque);
    frame();
    // 128/255 squared is about 0.25, and 0.25 of 255 is 64 over black.
    EXPECT_TRUE(colorNear(at(50, 50), {64, 64, 64}, 3));
    EXPECT_TRUE(colorNear(at(150, 50), Color3B::WHITE));
}

TEST_F(SpriteDrawing, TranslucentPixelsBlendOverWhatIsBelow) {
    // Half-transparent red over green: straight alpha 128 gives half of each.
    const std::string glass = dir / "glass.png";
    render_test::writePng(glass, 20, 20, [](int, int) { return Color4B{255, 0, 0, 128}; });
    scene->addChild(LayerColor::create({0, 255, 0, 255}));
    Sprite* sprite = Sprite::create(glass);
    sprite->setPosition(50, 50);
    scene->addChild(sprite);
    Sprite* added = Sprite::create(glass);
    added->setPosition(100, 50);
    added->setBlendMode(BlendMode::Additive);
    scene->addChild(added);
    frame();
    EXPECT_TRUE(colorNear(at(50, 50), {128, 127, 0}, 3));
    // Additive blending adds red 128 but leaves the green below at 255, where normal blending cuts
    // it to 127.
    EXPECT_TRUE(colorNear(at(100, 50), {128, 255, 0}, 3));
}

TEST_F(SpriteDrawing, ZOrderThenArrivalDecideWhatIsOnTop) {
    Sprite* quadrants = Sprite::create(writeQuadrants(dir));
    ASSERT_NE(quadrants, nullptr);
    Texture2D* texture = quadrants->getTexture();
    // Three sprites showing single quadrants, all overlapping at (100, 100).
    auto part = [&](float left, float top) {
        // The rectangle is measured from the texture's top-left, so (0, 20) picks the lower-left
        // quarter, blue.
        Sprite* s = Sprite::createWithTexture(texture, Rect(left, top, 20, 20));
        s->setPosition(100, 100);
        return s;
    };
    Sprite* red = part(0, 0);
    Sprite* green = part(20, 0);
    Sprite* blue = part(0, 20);
    // Red arrives first but has the highest z, so arrival order alone would give the wrong colour.
    scene->addChild(red, 2);
    scene->addChild(green, 1);
    scene->addChild(blue, 1);  // same z as green, later: above green, below red
    frame();
    EXPECT_TRUE(colorNear(at(100, 100), Color3B::RED));
    red->setVisible(false);
    frame();
    EXPECT_TRUE(colorNear(at(100, 100), Color3B::BLUE));
    scene->reorderChild(green, 3);
    frame();
    EXPECT_TRUE(colorNear(at(100, 100), Color3B::GREEN));

    // A child below z 0 draws under its parent.
    Sprite* under = part(20, 20);  // yellow
    green->addChild(under, -1);
    // The two overlap at the probe, so yellow would show there if the child were drawn after its
    // parent.
    under->setPosition(10, 10);
    frame();
    EXPECT_TRUE(colorNear(at(100, 100), Color3B::GREEN));
}

TEST_F(SpriteDrawing, SameTextureBatchesIntoOneDrawCall) {
    Texture2D* shared = TextureCache::getInstance().addImage(writeQuadrants(dir));
    ASSERT_NE(shared, nullptr);
    const std::string other = dir / "other.png";
    render_test::writePng(other, 8, 8, [](int, int) { return solid(Color3B::WHITE); });
    for (int i = 0; i < 5; ++i) {
        Sprite* s = Sprite::createWithTexture(shared);
        s->setPosition(50.0f + 10 * i, 50);
        scene->addChild(s);
    }
    frame();
    EXPECT_EQ(renderer->getDrawCalls(), 1u);
    EXPECT_EQ(renderer->getQuadCount(), 5u);

    // A different texture between two uses of the shared one ends the batch: five quads, then this
    // one, then the last, make three calls.
    Sprite* between = Sprite::create(other);
    between->setPosition(200, 200);  // not wholly under the last one, which would leave it out
    scene->addChild(between);
    Sprite* last = Sprite::createWithTexture(shared);
    scene->addChild(last);  // texture A, A x5, B, A: three batches
    renderer->invalidate();  // drawn whole, not only where the two new sprites are
    frame();
    EXPECT_EQ(renderer->getDrawCalls(), 3u);
}

TEST_F(SpriteDrawing, MovesWithItsActions) {
    Sprite* sprite = Sprite::create(writeQuadrants(dir));
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    sprite->runAction(MoveBy::create(0.5f, {200, 0}));
    // 40 frames are about 0.67 seconds, longer than the action, so the sprite must have stopped at
    // x = 300, where its red quarter covers 280 to 300.
    frame(40);
    EXPECT_TRUE(colorNear(at(100, 100), Color3B::BLACK));
    EXPECT_TRUE(colorNear(at(290, 110), Color3B::RED));
}

TEST_F(SpriteDrawing, MissingFileGivesNullAndNamesTheFile) {
    // Made before the calls so that it is in place when they log.
    render_test::LogCapture log;
    EXPECT_EQ(Sprite::create(dir / "nowhere.png"), nullptr);
    EXPECT_TRUE(log.contains("nowhere.png"));
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no_such_frame.png"), nullptr);
    EXPECT_TRUE(log.contains("no_such_frame.png"));
}

TEST_F(SpriteDrawing, ContentScaleFactorTurnsPixelsIntoPoints) {
    Director::getInstance()->setContentScaleFactor(2);
    Sprite* sprite = Sprite::create(writeQuadrants(dir));
    ASSERT_NE(sprite, nullptr);
    // 40 pixels at two per point are 20 points, so the sprite covers 90 to 110 and the probe at
    // 113 is outside.
    EXPECT_EQ(sprite->getContentSize(), Size(20, 20));
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    frame();
    EXPECT_TRUE(colorNear(at(95, 105), Color3B::RED));
    EXPECT_TRUE(colorNear(at(105, 95), Color3B::YELLOW));
    EXPECT_TRUE(colorNear(at(100, 113), Color3B::BLACK));
}

}  // namespace

namespace {

TEST_F(SpriteDrawing, ResizedDrawableKeepsTheDesignWidth) {
    GlesContext& context = *render_test::HeadlessGl::get().context;
    // The director does not follow the context by itself here: the new drawable size is read back
    // and passed on with setFrameSize().
    context.setWindowSize(320, 240);
    const Size drawable = context.getDrawableSize();
    ASSERT_EQ(drawable, Size(320, 240));
    Director* director = Director::getInstance();
    director->setFrameSize(drawable);
    EXPECT_EQ(director->getVisibleSize(), Size(640, 480));  // fixed width: the height follows

    Sprite* sprite = Sprite::create(writeQuadrants(dir));
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    frame();
    // Half a pixel per point now: the red quarter (90..100, 100..110) lands near pixel (47, 52).
    EXPECT_TRUE(colorNear(at(47, 52), Color3B::RED));
    EXPECT_TRUE(colorNear(at(53, 47), Color3B::YELLOW));
    // Pixel (100, 100) is now point (200, 200), well away from the sprite.
    EXPECT_TRUE(colorNear(at(100, 100), Color3B::BLACK));

    // SetUp() takes the frame size from this shared context, so a size left at 320 x 240 would
    // shift the probes of the tests that follow.
    context.setWindowSize(640, 960);
    director->setFrameSize(context.getDrawableSize());
}

}  // namespace
