// On a framebuffer that keeps its pixels the renderer draws only where a frame differs from the
// one before; every frame must still be the picture a whole redraw makes.
#include "RenderTestSupport.h"

#include "engine/actions/IntervalActions.h"
#include "engine/render/gles2/FrameDamage.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "tests/support/PixelCompare.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace engine;
using render_test::colorNear;
using render_test::solid;
using test_support::pixelsOff;

namespace {

// The frame both FrameDamage tests use. A box is given as x0, y0, x1, y1, so its width is x1 - x0.
const PixelRect kFrame{0, 0, 640, 960};

// Identity pairs a step of one frame with a step of the other: a case keeps the number of an
// unchanged step and gives a changed one a new number. Shape and reach stay at their defaults for
// steps that no mask affects.
StepFootprint step(std::uint64_t identity, PixelRect box, std::uint64_t shape = 0, PixelRect reach = {}) {
    StepFootprint f;
    f.identity = identity;
    f.box = box;
    f.shape = shape;
    f.maskReach = reach;
    return f;
}

// Each case lists the steps of two successive frames and the boxes damaged between them. In the
// first mask case steps 13 and 23 differ in identity but share shape 77 and box, so only their
// reaches, mask and mask2, count. In the next, shapes 77 and 78 differ, so the full boxes a and b
// are added.
TEST(FrameDamage, IsWhereUnmatchedSubmissionsWereOrAre) {
    const PixelRect bg{0, 0, 640, 960}, a{10, 10, 50, 50}, a2{300, 300, 340, 340}, b{500, 800, 540, 840};
    const PixelRect mask{100, 100, 200, 200}, mask2{400, 100, 500, 200}, mask3{100, 500, 200, 600};
    struct Case {
        const char* name;
        std::vector<StepFootprint> before, now;
        std::vector<PixelRect> damage;
    };
    const std::vector<Case> cases = {
        {"the same frame", {step(1, bg), step(2, a)}, {step(1, bg), step(2, a)}, {}},
        {"a sprite moved: where it was and where it is", {step(1, bg), step(2, a), step(3, b)},
         {step(1, bg), step(4, a2), step(3, b)}, {a, a2}},
        {"a sprite added on top", {step(1, bg)}, {step(1, bg), step(3, b)}, {b}},
        {"a sprite removed from the middle", {step(1, bg), step(2, a), step(3, b)}, {step(1, bg), step(3, b)}, {a}},
        {"two sprites change order", {step(1, bg), step(2, a), step(3, b)}, {step(1, bg), step(3, b), step(2, a)},
         {a}},  // one of the two is matched; the other is damage where it is, both frames
        {"a mask step changes: its boxes; the same picture under it only where the masks reach",
         {step(1, bg), step(10, {}), step(11, mask), step(12, {}), step(13, bg, 77, mask), step(14, {})},
         {step(1, bg), step(10, {}), step(21, mask2), step(12, {}), step(23, bg, 77, mask2), step(14, {})},
         {mask, mask2}},
        {"a different picture under a moved mask: its whole box",
         {step(1, bg), step(11, mask), step(13, a, 77, mask)}, {step(1, bg), step(21, mask3), step(23, b, 78, mask3)},
         {mask, mask3, a, b}},
        {"steps with nothing to draw (mask bounds) add nothing", {step(1, bg), step(10, {})},
         {step(1, bg), step(20, {})}, {}},
    };
    for (const Case& c : cases) {
        std::vector<PixelRect> got = FrameDamage::between(c.before, c.now, kFrame, 16);
        // The expected boxes pass through the same merge(), so a case can name raw boxes without
        // working out which are near enough to join. No case lists more than four, so the limit of
        // 16 forces no joining.
        const std::vector<PixelRect> want = FrameDamage::merge(c.damage, kFrame, 16);
        auto order = [](const PixelRect& l, const PixelRect& r) {
            return std::tie(l.x0, l.y0, l.x1, l.y1) < std::tie(r.x0, r.y0, r.x1, r.y1);
        };
        // The order of the rectangles is not part of the result, so both lists are sorted by one
        // key before they are compared.
        std::sort(got.begin(), got.end(), order);
        std::vector<PixelRect> sorted = want;
        std::sort(sorted.begin(), sorted.end(), order);
        EXPECT_EQ(got, sorted) << c.name;
    }
}

// Boxes ending at x 20 and starting at x 24 join across the gap of four pixels. With three boxes
// and a limit of 2, the pair 90 pixels apart becomes 0..110 and the distant box is left alone. A
// box of 640 x 800 is five sixths of the frame, enough to give all of it.
TEST(FrameDamage, MergesNearBoxesAndGivesTheWholeFrameWhenMostOfItChanged) {
    struct Case {
        const char* name;
        std::vector<PixelRect> boxes;
        std::size_t maxRects;
        std::vector<PixelRect> want;
    };
    const std::vector<Case> cases = {
        {"overlapping boxes become one", {{0, 0, 20, 20}, {10, 10, 30, 30}}, 6, {{0, 0, 30, 30}}},
        {"boxes a few pixels apart become one", {{0, 0, 20, 20}, {24, 0, 40, 20}}, 6, {{0, 0, 40, 20}}},
        {"far boxes stay apart", {{0, 0, 20, 20}, {600, 900, 620, 920}}, 6, {{0, 0, 20, 20}, {600, 900, 620, 920}}},
        {"over the limit, the closest pair joins", {{0, 0, 10, 10}, {100, 0, 110, 10}, {600, 900, 610, 910}}, 2,
         {{0, 0, 110, 10}, {600, 900, 610, 910}}},
        {"clipped to the frame", {{-50, -50, 10, 10}}, 6, {{0, 0, 10, 10}}},
        {"most of the frame: all of it", {{0, 0, 640, 800}}, 6, {kFrame}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrameDamage::merge(c.boxes, kFrame, c.maxRects), c.want) << c.name;

    // A shower of tiny boxes ends in a few rectangles and never loses one.
    std::vector<PixelRect> shower;
    // The remainders keep x0 below 620 and y0 below 940, so each 4 x 4 box lies wholly in the
    // frame and clipping cannot trim it. For i = 20 the box is 120, 120, 124, 124.
    for (int i = 0; i < 300; ++i)
        shower.push_back({(i * 37) % 620, (i * 53) % 940, (i * 37) % 620 + 4, (i * 53) % 940 + 4});
    const std::vector<PixelRect> merged = FrameDamage::merge(shower, kFrame, 6);
    EXPECT_LE(merged.size(), 6u);
    for (const PixelRect& box : shower) {
        bool inside = false;
        // A box counts as kept only if a single rectangle holds all of it: the intersection then
        // equals the box itself.
        for (const PixelRect& r : merged)
            inside = inside || (r.intersect(box) == box);
        EXPECT_TRUE(inside) << box.x0 << "," << box.y0;
    }
}

class RedrawChanges : public render_test::RenderTest {
protected:
    // The renderer is shared by the whole test process, so a test that turns framebuffer keeping
    // off must turn it on again, or this assertion fails in the next one.
    void SetUp() override {
        RenderTest::SetUp();
        ASSERT_TRUE(renderer->isFramebufferKept()) << "the headless framebuffer keeps its pixels";
    }

    // Steps a frame, drawn as only what changed, then the same frame drawn whole: both pictures.
    std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> changedThenWhole() {
        frame();
        // Both values describe the last drawn frame, so they are copied before the whole redraw
        // below replaces them.
        changedShare = renderer->getLastRedrawnShare();
        keptPrefix = renderer->usedKeptPrefix();
        std::vector<std::uint8_t> changed = renderer->readPixels();
        // invalidate() forces the whole redraw, and drawScene() draws without stepping time as
        // frame() does, so both pictures show the same moment. at() still reads the first of them,
        // which frame() stored.
        renderer->invalidate();
        Director::getInstance()->drawScene();
        return {std::move(changed), renderer->readPixels()};
    }

    double changedShare = 1;  // of the last changed frame
    bool keptPrefix = false;
};

// 40 x 40: an opaque disk of radius 12, a soft rim to 16, clear beyond.
std::string writeDisk(const render_test::TempDir& dir) {
    const std::string path = dir / "disk.png";
    render_test::writePng(path, 40, 40, [](int x, int y) {
        // Distances are taken from pixel centres to the corner shared by the four middle pixels,
        // which keeps the disk symmetric. Pixel (31, 20) is 11.5 away and opaque; (32, 20) is 12.5
        // away and falls in the rim.
        const float r = std::hypot(x + 0.5f - 20, y + 0.5f - 20);
        return Color4B{255, 255, 255, static_cast<std::uint8_t>(r <= 12 ? 255 : r <= 16 ? 120 : 0)};
    });
    return path;
}

TEST_F(RedrawChanges, EveryFrameIsThePictureAWholeRedrawMakes) {
    const std::string stripes = dir / "stripes.png";
    // Red follows x and green follows y, so no two pixels of the picture are equal and a part
    // drawn slightly out of place shows in the comparison.
    render_test::writePng(stripes, 64, 64, [](int x, int y) {
        return solid({static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4), static_cast<std::uint8_t>((x ^ y) * 4)});
    });
    const std::string disk = writeDisk(dir);

    Sprite* ground = Sprite::create(stripes);
    ground->setScale(12);  // linear sampling across the whole frame
    ground->setPosition(320, 480);
    scene->addChild(ground);
    Sprite* mover = Sprite::create(disk);
    mover->setPosition(50, 100);
    // The uneven distance puts the disk at fractional positions, where its edges cover parts of
    // pixels. The 0.75 seconds are about 45 frames, so the loop below also runs a few frames after
    // the movement has ended.
    mover->runAction(MoveBy::create(0.75f, {400, 333.3f}));
    scene->addChild(mover);
    Sprite* fader = Sprite::create(stripes);
    fader->setPosition(500, 800);
    fader->runAction(FadeOut::create(0.5f));
    scene->addChild(fader);

    // A window onto a picture whose frame moves, and a red cover with a moving hole.
    Sprite* lens = Sprite::create(disk);
    lens->setScale(3);
    lens->setPosition(150, 600);
    lens->runAction(MoveBy::create(0.75f, {300, -200}));
    // Only the stencil moves and the picture behind it stays, so the damage depends on where the
    // mask reached before and reaches now. The rim's alpha of 120 is about 0.47 of 255, below the
    // threshold of 0.5.
    ClippingNode* window = ClippingNode::create(lens);
    window->setAlphaThreshold(0.5f);
    Sprite* seen = Sprite::create(stripes);
    seen->setScale(5);
    seen->setPosition(320, 500);
    window->addChild(seen);
    scene->addChild(window);

    Sprite* hole = Sprite::create(disk);
    hole->setPosition(100, 300);
    hole->runAction(MoveBy::create(0.75f, {0, 400}));
    ClippingNode* veil = ClippingNode::create(hole);
    veil->setInverted(true);
    // The cover spans y 200 to 800 and the hole travels from y 300 to 700, so the hole stays
    // inside it throughout.
    LayerColor* cover = LayerColor::create({255, 0, 0, 160}, 200, 600);
    cover->setPosition(0, 200);
    veil->addChild(cover);
    scene->addChild(veil);

    Sprite* swapped = Sprite::create(disk);
    swapped->setPosition(580, 120);
    scene->addChild(swapped);

    frame();  // the first frame is drawn whole
    int partial = 0;
    for (int i = 0; i < 50; ++i) {
        // Runs at i = 3, 10, 17 and so on to 45. The grey levels are 120, 0, 80, 160, 40, 120, 0,
        // so each swap changes the colour and a missed one would leave the old grey in the kept
        // picture.
        if (i % 7 == 3) {
            // A new texture each time (the old one freed): told apart even at a reused address.
            std::vector<std::uint8_t> pixels(8 * 8 * 4, static_cast<std::uint8_t>(40 * (i % 5)));
            for (std::size_t p = 3; p < pixels.size(); p += 4)
                pixels[p] = 255;
            Texture2D* texture = Texture2D::createWithPixels(pixels, 8, 8);
            ASSERT_NE(texture, nullptr);
            swapped->setTexture(texture);
        }
        // The fade lasts about 30 frames, so the sprite is still partly visible when it goes and
        // its place must be drawn again.
        if (i == 20)
            scene->removeChild(fader);
        const auto [changed, whole] = changedThenWhole();
        ASSERT_EQ(pixelsOff(changed, whole), 0u) << "frame " << i;
        partial += changedShare < 0.5 ? 1 : 0;
    }
    // Equal pictures alone would also come from a renderer that redraws everything each time; this
    // count rules that out.
    EXPECT_GT(partial, 40) << "the frames were drawn in part";
}

// A dark ground and three turned, translucent full-screen layers over it: a start of the frame
// that is worth keeping (it paints the screen several times over).
void addStillLayers(Scene* scene, const render_test::TempDir& dir) {
    const std::string stripes = dir / "layers.png";
    // Alpha runs from 128 to 254, never opaque, so every layer lets the ones below show and none
    // can be left out.
    render_test::writePng(stripes, 64, 64, [](int x, int y) {
        return Color4B{static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4), 90,
                       static_cast<std::uint8_t>(128 + (x + y))};
    });
    scene->addChild(LayerColor::create({30, 30, 30, 255}, 640, 960));
    for (int i = 0; i < 3; ++i) {
        Sprite* layer = Sprite::create(stripes);
        // The scales 15, 13 and 11 give squares of 960, 832 and 704 points, turned by 0, 5 and 10
        // degrees.
        layer->setScale(15.0f - 2 * i);
        layer->setRotation(5.0f * i);
        layer->setPosition(320, 480);
        scene->addChild(layer);
    }
}

// The veil changes the whole screen in each frame, so damage rectangles save nothing here and the
// redrawn share is not checked. What can be saved is the unchanged run of steps before the veil.
TEST_F(RedrawChanges, AVeilFadingOverAStillScreenStartsFromTheKeptPicture) {
    addStillLayers(scene, dir);
    const std::string disk = writeDisk(dir);
    // A clipped picture in the still part, so the kept start ends after a mask.
    Sprite* stencil = Sprite::create(disk);
    stencil->setPosition(200, 200);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->addChild(LayerColor::create({0, 200, 0, 255}, 640, 960));
    scene->addChild(clip);
    LayerColor* veil = LayerColor::create({0, 0, 0, 0}, 640, 960);
    // The fade takes about 36 frames and the test draws 31, so the veil is still changing in the
    // last one.
    veil->runAction(FadeTo::create(0.6f, 200));
    scene->addChild(veil);
    Sprite* mover = Sprite::create(disk);
    mover->setPosition(100, 700);
    mover->runAction(MoveBy::create(0.6f, {400, 0}));
    scene->addChild(mover);

    frame();
    int fromKept = 0;
    for (int i = 0; i < 30; ++i) {
        const auto [changed, whole] = changedThenWhole();
        ASSERT_EQ(pixelsOff(changed, whole), 0u) << "frame " << i;
        fromKept += keptPrefix ? 1 : 0;
    }
    EXPECT_GT(fromKept, 20) << "the fading frames began from the kept picture";
}

// Here only a band of the screen changes, so the kept start and the damage rectangles must work
// together. The bar also crosses the clipped disk, which has to reappear intact behind it.
TEST_F(RedrawChanges, PartsChangingOverAStillStartBeginFromItsKeptPicture) {
    addStillLayers(scene, dir);
    const std::string disk = writeDisk(dir);
    Sprite* stencil = Sprite::create(disk);  // a mask among the still start: drawn offscreen too
    stencil->setScale(4);
    stencil->setPosition(200, 300);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.5f);
    clip->addChild(LayerColor::create({0, 200, 0, 255}, 640, 960));
    scene->addChild(clip);
    LayerColor* bar = LayerColor::create({200, 40, 40, 180}, 640, 80);
    bar->setPosition(0, 100);
    bar->runAction(MoveBy::create(0.8f, {0, 700}));
    scene->addChild(bar);

    frame();
    int fromKept = 0;
    for (int i = 0; i < 40; ++i) {
        const auto [changed, whole] = changedThenWhole();
        ASSERT_EQ(pixelsOff(changed, whole), 0u) << "frame " << i;
        // The bar moves about 15 points a frame, so its old and new places cover some 95 of 960
        // rows, a tenth of the frame.
        EXPECT_LT(changedShare, 0.5) << "frame " << i;
        fromKept += keptPrefix ? 1 : 0;
    }
    EXPECT_GT(fromKept, 30) << "the moving bar was drawn over a copy of the still start";
}

TEST_F(RedrawChanges, AWindowsFramesAreDrawnInTheRenderersOwnPictureAndCopiedOut) {
    const std::string disk = writeDisk(dir);
    scene->addChild(LayerColor::create({20, 60, 200, 255}, 640, 960));
    Sprite* mover = Sprite::create(disk);
    mover->setScale(3);
    mover->setPosition(100, 100);
    mover->runAction(MoveBy::create(0.5f, {400, 600}));
    scene->addChild(mover);
    Sprite* hole = Sprite::create(disk);
    hole->setPosition(300, 500);
    hole->runAction(MoveBy::create(0.5f, {-200, 0}));
    ClippingNode* veil = ClippingNode::create(hole);
    veil->setInverted(true);
    veil->addChild(LayerColor::create({255, 0, 0, 160}, 640, 960));
    scene->addChild(veil);

    renderer->setFramebufferKept(false);  // as a window's: what a frame leaves there is not kept
    renderer->setOffscreenFrames(true);
    frame();
    for (int i = 0; i < 25; ++i) {
        // Garbage in the window between frames, as a swap may leave: every frame is copied whole.
        glClearColor(0, 1, 0, 1);
        // If only the changed part were copied out, this green would stay around it and count as
        // wrong pixels.
        glClear(GL_COLOR_BUFFER_BIT);
        const auto [changed, whole] = changedThenWhole();
        ASSERT_EQ(pixelsOff(changed, whole), 0u) << "frame " << i;
        // The inverted veil covers the whole screen, so a small share also shows that a moving
        // hole damages only the places the hole reaches.
        EXPECT_LT(changedShare, 0.5) << "frame " << i;
    }
    // Read before the switch: the same moment is then drawn directly, and the two ways must give
    // the same picture.
    const std::vector<std::uint8_t> copied = renderer->readPixels();
    renderer->setOffscreenFrames(false);  // drawn whole, straight into the framebuffer
    Director::getInstance()->drawScene();
    EXPECT_EQ(pixelsOff(copied, renderer->readPixels()), 0u);
    // Later tests use this same renderer and their set-up asserts that the framebuffer is kept.
    renderer->setFramebufferKept(true);
}

// An aspect of 0.5 on 960 rows leaves an area 480 pixels wide, with a bar of 80 pixels on each
// side.
TEST_F(RedrawChanges, BarsBesideTheGameLeaveItsKeptPicture) {
    // A shape narrower than the frame: bars left and right of the game's area.
    Director::getInstance()->setAspectLimits(0.5f, 0.5f);
    const std::string disk = writeDisk(dir);
    addStillLayers(scene, dir);  // worth keeping: drawn offscreen at the frame's own place
    LayerColor* bar = LayerColor::create({200, 40, 40, 180}, 640, 120);
    // With 640 points on 480 pixels the scale is 0.75 and the visible height 1280 points, so a
    // layer at y 1100 starts on screen.
    bar->setPosition(0, 1100);
    bar->runAction(MoveBy::create(0.5f, {0, -300}));
    scene->addChild(bar);
    Sprite* mover = Sprite::create(disk);
    mover->setPosition(100, 100);
    mover->runAction(MoveBy::create(0.5f, {300, 900}));
    scene->addChild(mover);
    frame();
    int fromKept = 0;
    for (int i = 0; i < 20; ++i) {
        const auto [changed, whole] = changedThenWhole();
        ASSERT_EQ(pixelsOff(changed, whole), 0u) << "frame " << i;
        EXPECT_LT(changedShare, 0.5) << "frame " << i;
        fromKept += keptPrefix ? 1 : 0;
    }
    EXPECT_GT(fromKept, 15);
    // The window setting comes first so that the second pass leaves the shared renderer keeping
    // its framebuffer, with offscreen frames off.
    for (const bool window : {true, false}) {
        renderer->setFramebufferKept(!window);
        renderer->setOffscreenFrames(window);
        frame();
        const auto [changed, whole] = changedThenWhole();
        EXPECT_EQ(pixelsOff(changed, whole), 0u) << "window " << window;
        // at() counts pixels, so x 40 is the middle of the left bar, outside the game's area.
        EXPECT_TRUE(colorNear(at(40, 480), {59, 46, 89})) << "the bar, window " << window;
    }
    Director::getInstance()->setAspectLimits(0, 0);
}

TEST_F(RedrawChanges, DrawsOnlyWhatChangedAndNothingWhenNothingDid) {
    const std::string disk = writeDisk(dir);
    LayerColor* ground = LayerColor::create({20, 60, 200, 255}, 640, 960);
    scene->addChild(ground);
    Sprite* mover = Sprite::create(disk);
    mover->setPosition(100, 100);
    scene->addChild(mover);
    frame();
    EXPECT_DOUBLE_EQ(renderer->getLastRedrawnShare(), 1.0);  // nothing kept yet

    frame();
    EXPECT_DOUBLE_EQ(renderer->getLastRedrawnShare(), 0.0);
    EXPECT_EQ(renderer->getLastRedrawRects(), 0u);
    EXPECT_TRUE(colorNear(at(100, 100), Color3B::WHITE));  // the kept picture
    EXPECT_TRUE(colorNear(at(400, 400), {20, 60, 200}));

    mover->setPosition(300, 100);
    frame();
    EXPECT_GT(renderer->getLastRedrawnShare(), 0.0);
    // Two boxes of 40 x 40 are 3,200 pixels, about 0.5%. Joined into one of 240 x 40 they would be
    // 1.6% and fail, so this also checks that they stay apart.
    EXPECT_LT(renderer->getLastRedrawnShare(), 0.01);  // two disks' worth of 614,400 pixels
    EXPECT_TRUE(colorNear(at(100, 100), {20, 60, 200}));
    EXPECT_TRUE(colorNear(at(300, 100), Color3B::WHITE));

    renderer->setClearColor({0, 0, 0, 1});  // the same colour: still kept
    frame();
    EXPECT_DOUBLE_EQ(renderer->getLastRedrawnShare(), 0.0);
    // The ground hides the clear colour completely, yet a change of it still makes the frame
    // whole.
    renderer->setClearColor({0.5f, 0, 0, 1});  // another: drawn whole
    frame();
    EXPECT_DOUBLE_EQ(renderer->getLastRedrawnShare(), 1.0);
    renderer->setClearColor({0, 0, 0, 1});
}

TEST_F(RedrawChanges, AnotherRendererOnTheContextMakesTheNextFrameWhole) {
    LayerColor* ground = LayerColor::create({20, 60, 200, 255}, 640, 960);
    scene->addChild(ground);
    frame();
    frame();
    // Shows that the next frame would draw nothing if no one else touched the framebuffer.
    ASSERT_DOUBLE_EQ(renderer->getLastRedrawnShare(), 0.0);

    {
        // The other renderer paints everything green and is destroyed before the next frame. The
        // first renderer is not told, so it has to notice by itself; a wrongly kept picture would
        // read green at the probe.
        std::unique_ptr<GlesRenderer> other = GlesRenderer::create();
        ASSERT_NE(other, nullptr);
        other->setViewport({640, 960}, Rect(), {640, 960});
        other->beginFrame();
        Quad green;
        green.tl = {0, 960, {0, 255, 0, 255}, 0, 0};
        green.bl = {0, 0, {0, 255, 0, 255}, 0, 1};
        green.tr = {640, 960, {0, 255, 0, 255}, 1, 0};
        green.br = {640, 0, {0, 255, 0, 255}, 1, 1};
        other->drawQuads(nullptr, BlendMode::Opaque, &green, 1);
        other->endFrame();
    }
    frame();
    EXPECT_DOUBLE_EQ(renderer->getLastRedrawnShare(), 1.0);
    EXPECT_TRUE(colorNear(at(320, 480), {20, 60, 200}));

    // Drawing into the framebuffer by other means is said with invalidate().
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer->invalidate();
    frame();
    EXPECT_TRUE(colorNear(at(320, 480), {20, 60, 200}));
}

}  // namespace
