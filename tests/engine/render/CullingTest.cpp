// The scene graph leaves out what cannot show when the renderer draws less: subtrees at zero
// opacity, clipping with nothing to clip, what lies wholly under a later opaque rectangle, and
// the transparent margins of textured quads. What is drawn must look as before.
#include "RenderTestSupport.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cstdlib>
#include <set>

using namespace engine;
using render_test::solid;

namespace {

// Takes the scene's submissions as a renderer that draws less would, and keeps what reached it.
class Submissions final : public Renderer {
public:
    void beginFrame() override {}
    void endFrame() override {}
    // Keeps the quads in the order they arrive, which later tests use to match a quad to its
    // sprite by index. One corner's colour is enough to name the node.
    void drawQuads(Texture2D*, BlendMode, const Quad* quads, std::size_t count) override {
        for (std::size_t i = 0; i < count; ++i) {
            reds.insert(quads[i].tl.color.r);
            drawn.push_back(quads[i]);
        }
    }
    // One submission is taken as one node, named by its first vertex, so the call must bring at
    // least one vertex.
    void drawTriangles(Texture2D*, BlendMode, const Vertex* vertices, std::size_t, const std::uint16_t*,
                       std::size_t) override {
        reds.insert(vertices[0].color.r);
    }
    // Masks are only counted; ending and popping them has no effect here.
    void beginStencilMask(float) override { ++masks; }
    void endStencilMask(bool) override {}
    void popStencil() override {}
    // Answering true is what makes the scene graph leave things out during the visit; with false
    // this recorder would see the full set.
    bool isDrawingLess() const override { return true; }

    // A set, so a node whose quad was cut into several pieces still counts once.
    std::set<int> reds;  // nodes are told apart by their red channel
    std::vector<Quad> drawn;
    int masks = 0;
};

// The red value is narrowed to a byte, so ids must stay within 0 to 255 to remain distinct. The
// default alpha of 255 makes the rectangle able to hide others.
LayerColor* rect(int red, float x, float y, float w, float h, std::uint8_t alpha = 255) {
    LayerColor* layer = LayerColor::create({static_cast<std::uint8_t>(red), 0, 0, alpha}, w, h);
    layer->setPosition(x, y);
    return layer;
}

// Visits the scene directly, without the director or the real renderer, and starts from an empty
// recorder, so two calls can be compared with each other.
Submissions drawnOf(Scene* scene) {
    Submissions s;
    scene->visit(s, VisitState{});
    return s;
}

class Culling : public render_test::RenderTest {};

TEST_F(Culling, OnlyWhatLiesWhollyUnderALaterOpaqueRectangleIsLeftOut) {
    // Red 1 always lies inside the area the cover (red 9) would fill; it may go only when the
    // cover really replaces every pixel there.
    struct Case {
        const char* name;
        std::function<void(Scene*)> build;
        // True when red 1 must still reach the renderer.
        bool behindDrawn;
    };
    // Children are drawn in the order they are added, so in these builders a later child lies on
    // top of an earlier one.
    const Case cases[] = {
        {"whole screen opaque cover",
         [](Scene* s) {
             s->addChild(rect(1, 100, 100, 50, 50));
             s->addChild(rect(9, 0, 0, 640, 960));
         },
         false},
        {"partly covered",
         [](Scene* s) {
             // Red 1 spans x 100 to 150 and the cover starts at x 120, so a strip 20 points wide
             // stays in view and red 1 must still be sent.
             s->addChild(rect(1, 100, 100, 50, 50));
             s->addChild(rect(9, 120, 0, 520, 960));
         },
         true},
        {"rotated cover",
         [](Scene* s) {
             s->addChild(rect(1, 300, 400, 20, 20));
             LayerColor* cover = rect(9, 0, 0, 640, 960);
             // Red 1 lies well inside even the turned cover, yet it must be kept: a cover counts
             // only while its sides run along the axes.
             cover->setRotation(5);
             s->addChild(cover);
         },
         true},
        {"translucent cover",
         [](Scene* s) {
             s->addChild(rect(1, 100, 100, 50, 50));
             // Alpha 254 is one step short of opaque, and that already lets what is behind show
             // through.
             s->addChild(rect(9, 0, 0, 640, 960, 254));
         },
         true},
        {"cover faded through its parent",
         [](Scene* s) {
             Node* parent = Node::create();
             // The rectangle's own alpha is 255, but the parent's opacity reaches it when drawn. A
             // cover has to be judged by the opacity it ends up with, not by its own colour.
             parent->setOpacity(200);
             parent->addChild(rect(9, 0, 0, 640, 960));
             s->addChild(rect(1, 100, 100, 50, 50));
             s->addChild(parent);
         },
         true},
        {"cover inside a clipping node",
         [](Scene* s) {
             s->addChild(rect(1, 100, 100, 50, 50));
             // The stencil fills the screen, but content inside a clipping node shows only where
             // its mask allows, so it is not accepted as a cover.
             ClippingNode* clip = ClippingNode::create(rect(3, 0, 0, 640, 960));
             clip->addChild(rect(9, 0, 0, 640, 960));
             s->addChild(clip);
         },
         true},
        {"cover followed by many small opaque tiles",
         [](Scene* s) {
             s->addChild(rect(1, 100, 100, 50, 50));
             s->addChild(rect(9, 0, 0, 640, 960));
             // The 40 tiles form five rows of eight from y 500 up, none of them over red 1. They
             // check that the large cover is still remembered after many later opaque rectangles.
             for (int i = 0; i < 40; ++i)
                 s->addChild(rect(5, float(i % 8) * 70, float(i / 8) * 70 + 500, 30, 30));
         },
         false},
        {"cover drawn first",
         [](Scene* s) {
             // The order is reversed here: an opaque rectangle hides what was drawn before it, not
             // what comes after.
             s->addChild(rect(9, 0, 0, 640, 960));
             s->addChild(rect(1, 100, 100, 50, 50));
         },
         true},
        {"clipped content under a cover outside every mask",
         [](Scene* s) {
             // The cover comes later and outside the mask, so it replaces whatever the mask let
             // through, and the clipped red 1 can go.
             ClippingNode* clip = ClippingNode::create(rect(3, 0, 0, 200, 200));
             clip->addChild(rect(1, 100, 100, 50, 50));
             s->addChild(clip);
             s->addChild(rect(9, 0, 0, 640, 960));
         },
         false},
    };
    // Red 9 is checked as well because a scene that sent nothing at all would otherwise pass the
    // cases where red 1 must be missing.
    for (const Case& c : cases) {
        scene->removeAllChildren();
        c.build(scene);
        const Submissions s = drawnOf(scene);
        EXPECT_EQ(s.reds.count(1) == 1, c.behindDrawn) << c.name;
        EXPECT_EQ(s.reds.count(9), 1u) << c.name;
    }
}

TEST_F(Culling, OpaqueSpriteCoversButOneWithClearPixelsDoesNot) {
    std::vector<std::uint8_t> pixels(8 * 8 * 4, 255);
    // This texture has to be made before the alpha of the first pixel is cleared, or both textures
    // would have the hole.
    Texture2D* opaque = Texture2D::createWithPixels(pixels, 8, 8);
    pixels[3] = 0;  // one clear corner
    Texture2D* holed = Texture2D::createWithPixels(pixels, 8, 8);
    for (Texture2D* texture : {opaque, holed}) {
        scene->removeAllChildren();
        scene->addChild(rect(1, 100, 100, 50, 50));
        Sprite* cover = Sprite::createWithTexture(texture);
        // 8 x 8 texels scaled by 80 and 120 fill the 640 x 960 screen. The clear texel then takes
        // one 80 x 120 corner, which red 1 does not touch, and red 1 is still expected to be
        // drawn.
        cover->setScale(80, 120);
        cover->setPosition(320, 480);
        cover->setColor({9, 255, 255});
        scene->addChild(cover);
        EXPECT_EQ(drawnOf(scene).reds.count(1) == 0, texture == opaque);
    }
}

TEST_F(Culling, APanelsSolidMiddleCoversWhatLiesWhollyInsideIt) {
    // 40 x 40, clear 6 x 6 corners (rounded, as far as the test cares); drawn 10 times larger
    // at (100..500, 100..500), so its solid middle less a texel is about (110..490, 170..430).
    std::vector<std::uint8_t> rgba(40 * 40 * 4, 255);
    // A texel is clear only when both its column and its row are within 6 of an edge, so the sides
    // between the corners stay opaque.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if ((x < 6 || x >= 34) && (y < 6 || y >= 34))
                rgba[(y * 40 + x) * 4 + 3] = 0;
    Texture2D* panelTexture = Texture2D::createWithPixels(rgba, 40, 40);
    struct Case {
        const char* name;
        Rect behind;
        float rotation;
        std::uint8_t opacity;
        bool behindDrawn;
    };
    // The first rectangle spans (150..350, 200..400), inside the solid middle. The second spans
    // (100..160, 100..160), exactly one clear corner of 6 texels times 10. The last two repeat the
    // first with the panel turned or one step short of opaque, either of which is enough to keep
    // what lies behind.
    const Case cases[] = {
        {"inside the middle", {150, 200, 200, 200}, 0, 255, false},
        {"reaching a corner", {100, 100, 60, 60}, 0, 255, true},
        {"panel turned", {150, 200, 200, 200}, 10, 255, true},
        {"panel faded", {150, 200, 200, 200}, 0, 254, true},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        scene->addChild(rect(1, c.behind.origin.x, c.behind.origin.y, c.behind.size.width, c.behind.size.height));
        Sprite* panel = Sprite::createWithTexture(panelTexture);
        panel->setScale(10);
        panel->setPosition(300, 300);
        panel->setRotation(c.rotation);
        panel->setOpacity(c.opacity);
        panel->setColor({9, 255, 255});
        scene->addChild(panel);
        const Submissions s = drawnOf(scene);
        EXPECT_EQ(s.reds.count(1) == 1, c.behindDrawn) << c.name;
        EXPECT_EQ(s.reds.count(9), 1u) << c.name;
    }
}

TEST_F(Culling, WhatACoverLeavesOfAQuadIsAllThatIsDrawnOfIt) {
    // A backdrop taller than the screen (as the game's are), under a cover leaving a strip
    // of 10 points at either side: only the two strips of it are sent, and the picture holds.
    std::vector<std::uint8_t> rgba(64 * 64 * 4);
    // Red grows with x, green with y and blue with both, so a strip cut with wrong texture
    // coordinates would show as a colour shift when the two pictures are compared.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = &rgba[(y * 64 + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 4);
            p[1] = static_cast<std::uint8_t>(y * 4);
            p[2] = static_cast<std::uint8_t>((x + y) * 2);
            p[3] = 255;
        }
    Texture2D* gradient = Texture2D::createWithPixels(rgba, 64, 64);
    Sprite* backdrop = Sprite::createWithTexture(gradient);
    // 64 texels become 640 x 1400 points centred on y 480, from y -220 to 1180, so the quad runs
    // past both the top and the bottom of the screen.
    backdrop->setScale(10, 1400.0f / 64);
    backdrop->setPosition(320, 480);
    backdrop->setColor({1, 255, 255});
    scene->addChild(backdrop);
    // The same in the top half, mirrored both by its flags and by negative scales, so its
    // corners run right to left and bottom to top.
    Sprite* flipped = Sprite::createWithTexture(gradient);
    // 64 times 7.5 is 480 points, centred on y 720: the sprite fills y 480 to 960.
    flipped->setScale(-10, -7.5f);
    flipped->setPosition(320, 720);
    flipped->setFlippedX(true);
    flipped->setFlippedY(true);
    flipped->setColor({2, 255, 255});
    scene->addChild(flipped);
    // The cover spans x 10 to 630, which leaves x 0 to 10 and 630 to 640 in view.
    scene->addChild(rect(9, 10, 0, 620, 960));

    const Submissions s = drawnOf(scene);
    for (int red : {1, 2}) {
        float width = 0;
        int pieces = 0;
        for (const Quad& q : s.drawn)
            if (q.tl.color.r == red) {
                ++pieces;
                // The absolute value is needed for the mirrored sprite, whose right corners can
                // lie left of its left ones. Two strips of 10 points add up to the expected 20.
                width += std::abs(q.tr.x - q.tl.x);
            }
        EXPECT_EQ(pieces, 2) << "backdrop " << red;
        EXPECT_FLOAT_EQ(width, 20) << "backdrop " << red;
    }

    Director::getInstance()->mainLoop(1.0f / 60);
    // Both pictures come from the same scene with only this switch changed, so a difference can
    // only come from what was left out or cut.
    renderer->setDrawLess(true);
    Director::getInstance()->drawScene();
    const std::vector<std::uint8_t> less = renderer->readPixels();
    renderer->setDrawLess(false);
    Director::getInstance()->drawScene();
    const std::vector<std::uint8_t> all = renderer->readPixels();
    // Switched back before the ASSERT, which leaves the test at once when it fails.
    renderer->setDrawLess(true);
    ASSERT_EQ(less.size(), all.size());
    int worst = 0;
    for (std::size_t i = 0; i < less.size(); ++i)
        worst = std::max(worst, std::abs(int(less[i]) - int(all[i])));
    // One step per channel is allowed for rounding, since a cut quad interpolates its texture
    // coordinates from new corners.
    EXPECT_LE(worst, 1);
}

TEST_F(Culling, NothingAtZeroOpacityIsBuiltAndEmptyClippingWritesNoMask) {
    Node* faded = Node::create();
    faded->setOpacity(0);
    faded->addChild(rect(1, 0, 0, 10, 10));
    scene->addChild(faded);
    Node* notCascading = Node::create();  // its children keep their own opacity
    notCascading->setOpacity(0);
    notCascading->setCascadeOpacityEnabled(false);
    notCascading->addChild(rect(2, 0, 0, 10, 10));
    scene->addChild(notCascading);
    // With no children there is nothing to clip, so the stencil (red 3) must not be drawn either.
    ClippingNode* empty = ClippingNode::create(rect(3, 0, 0, 10, 10));
    scene->addChild(empty);
    ClippingNode* hiddenChildren = ClippingNode::create(rect(4, 0, 0, 10, 10));
    Node* hidden = rect(5, 0, 0, 10, 10);
    // This clipping node does have a child, but a hidden one. Asking only whether there are
    // children would still write a mask here.
    hidden->setVisible(false);
    hiddenChildren->addChild(hidden);
    scene->addChild(hiddenChildren);

    Submissions s = drawnOf(scene);
    // Red 1 goes with its faded parent, and stencils 3 and 4 go with their missing content. Red 2
    // stays because its parent's zero opacity does not cascade.
    EXPECT_EQ(s.reds, (std::set<int>{2}));
    EXPECT_EQ(s.masks, 0);

    // Nothing left out may stay left out: showing the child brings back red 5, its stencil red 4
    // and one mask, while the empty node still writes none.
    hidden->setVisible(true);
    s = drawnOf(scene);
    EXPECT_EQ(s.reds, (std::set<int>{2, 4, 5}));
    EXPECT_EQ(s.masks, 1);
}

TEST(OpaqueBounds, TightestRectangleOfPixelsAboveZeroAlpha) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> shown;  // pixels with alpha > 0 in a 10 x 6 picture
        Rect bounds;
    };
    // The bounds include both end pixels: columns 1 to 8 and rows 1 to 4 give 8 - 1 + 1 = 8 wide
    // and 4 high. With no pixel shown the result equals a default Rect.
    const Case cases[] = {
        {"one pixel", {{3, 2}}, {3, 2, 1, 1}},
        {"two corners", {{1, 4}, {8, 1}}, {1, 1, 8, 4}},
        {"whole edge to edge", {{0, 0}, {9, 5}}, {0, 0, 10, 6}},
        {"nothing shown", {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> rgba(10 * 6 * 4, 0);
        // Alpha 1 is the lowest value that counts as shown. The colour bytes stay 0, so the bounds
        // can come from alpha alone.
        for (auto [x, y] : c.shown)
            rgba[(y * 10 + x) * 4 + 3] = 1;
        Texture2D* texture = Texture2D::createWithPixels(rgba, 10, 6);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getOpaqueBounds(), c.bounds) << c.name;
    }
    Texture2D* opaque = Texture2D::createWithPixels(std::vector<std::uint8_t>(4 * 4 * 4, 255), 4, 4);
    EXPECT_EQ(opaque->getOpaqueBounds(), Rect(0, 0, 4, 4));
    engine::AutoreleasePool::current().drain();  // no director runs here to do it
}

// A picture with wide clear margins of different sizes, a soft edge and a gradient inside.
void writeMargined(const std::string& path) {
    render_test::writePng(path, 64, 48, [](int x, int y) {
        // Columns 9 to 50 and rows 5 to 30 are shown, 42 x 26 pixels. The margins are 9 left, 13
        // right, 5 top and 17 bottom, so mixing up two sides gives wrong bounds.
        if (x < 9 || x > 50 || y < 5 || y > 30)
            return Color4B(0, 0, 0, 0);
        // The soft pixels lie on the left and bottom edges of the shown area, right where a cut
        // that is too tight would change the blend.
        const auto alpha = static_cast<std::uint8_t>(x == 9 || y == 30 ? 90 : 255);
        return Color4B(static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(y * 7), 120, alpha);
    });
}

TEST_F(Culling, QuadsCutToTheOpaqueBoundsDrawTheSamePicture) {
    const std::string path = dir / "margined.png";
    writeMargined(path);
    renderer->setClearColor({0.2f, 0.3f, 0.4f, 1});
    // Added first, so it is quad 0 of what is sent and the size checks on sprites start at index
    // 1.
    scene->addChild(rect(40, 0, 0, 640, 960));
    Texture2D* texture = TextureCache::getInstance().addImage(path);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getOpaqueBounds(), Rect(9, 5, 42, 26));

    struct Placement {
        float x, y, scale, rotation;
        bool flipX, flipY;
        int frame;  // 0 the whole texture, 1 a frame off its top-left, 2 a trimmed frame inside
    };
    const Placement placements[] = {
        {120, 120, 3.3f, 0, false, false, 0}, {420, 130, 2.7f, 33, false, false, 0},
        {140, 380, 2.1f, 0, true, false, 0},  {420, 400, 1.7f, -71, true, true, 0},
        {130, 640, 4.1f, 0, false, true, 1},  {400, 650, 0.6f, 12, false, false, 1},
        {200, 860, 2.5f, 0, true, false, 2},  {480, 860, 3.0f, 90, false, false, 0},
    };
    // This frame holds only part of the shown area, columns 9 to 29 and rows 5 to 19, so its cut
    // has to respect the frame as well as the texture's bounds.
    SpriteFrame* corner = SpriteFrame::create(texture, Rect(0, 0, 30, 20));
    SpriteFrame* trimmed = SpriteFrame::create(texture, Rect(5, 3, 40, 30), Vec2(3, -2), Size(56, 40));
    // A sheet of two frames, each with margins of its own inside a texture shown nearly edge to
    // edge: the left frame shows x 4..20, y 6..25 of its 32 x 32.
    Texture2D* sheet = Texture2D::createWithPixels(
        [] {
            std::vector<std::uint8_t> rgba(64 * 32 * 4, 0);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 64; ++x) {
                    // Both halves together show x 4 to 63 and y 1 to 31, so the texture's own
                    // bounds would hardly cut the left frame. Only margins worked out per frame
                    // give the sizes checked below.
                    const bool shows = x < 32 ? (x >= 4 && x <= 20 && y >= 6 && y <= 25) : (x >= 33 && y >= 1);
                    if (!shows)
                        continue;
                    std::uint8_t* p = &rgba[(y * 64 + x) * 4];
                    p[0] = static_cast<std::uint8_t>(x * 4);
                    p[1] = static_cast<std::uint8_t>(255 - y * 6);
                    p[2] = 60;
                    p[3] = static_cast<std::uint8_t>(x == 4 ? 128 : 255);
                }
            return rgba;
        }(),
        64, 32);
    ASSERT_NE(sheet, nullptr);
    SpriteFrame* sheetFrame = SpriteFrame::create(sheet, Rect(0, 0, 32, 32));
    EXPECT_EQ(sheetFrame->getOpaqueRectInPixels(), Rect(4, 6, 17, 20));
    for (const Placement& p : placements) {
        SpriteFrame* frame = p.frame == 1 ? corner : p.frame == 2 ? trimmed : nullptr;
        Sprite* sprite = frame ? Sprite::createWithSpriteFrame(frame) : Sprite::createWithTexture(texture);
        sprite->setPosition(p.x, p.y);
        sprite->setScale(p.scale);
        sprite->setRotation(p.rotation);
        sprite->setFlippedX(p.flipX);
        sprite->setFlippedY(p.flipY);
        scene->addChild(sprite);
    }
    // Added last, so these two sprites are the last two quads sent. The frame number is not used
    // here.
    for (const Placement& p : {Placement{560, 200, 3.5f, 0, true, false, 0}, Placement{560, 700, 2.2f, 150, false, true, 0}}) {
        Sprite* sprite = Sprite::createWithSpriteFrame(sheetFrame);
        sprite->setPosition(p.x, p.y);
        sprite->setScale(p.scale);
        sprite->setRotation(p.rotation);
        sprite->setFlippedX(p.flipX);
        sprite->setFlippedY(p.flipY);
        scene->addChild(sprite);
    }
    Director::getInstance()->mainLoop(1.0f / 60);

    // Every textured quad the scene sends is smaller than the sprite's own, the sheet's frames
    // cut to their own margins.
    const Submissions sent = drawnOf(scene);
    // One backdrop, eight placements and two sheet sprites: 11 quads, one per node. The index
    // ranges below rely on that.
    ASSERT_EQ(sent.drawn.size(), 3 + std::size(placements));
    for (std::size_t i = sent.drawn.size() - 2; i < sent.drawn.size(); ++i) {
        const Quad& q = sent.drawn[i];
        // The left frame shows 17 x 20 texels; one more on each side gives 19 x 22. Flips reverse
        // the direction of u and v, hence the absolute values.
        EXPECT_FLOAT_EQ(std::abs(q.tr.u - q.tl.u) * 64, 19) << "sheet sprite " << i;
        EXPECT_FLOAT_EQ(std::abs(q.bl.v - q.tl.v) * 32, 22) << "sheet sprite " << i;
    }
    for (std::size_t i = 1; i + 2 < sent.drawn.size(); ++i) {
        const Quad& q = sent.drawn[i];
        const float uSpan = std::abs(q.tr.u - q.tl.u) * 64, vSpan = std::abs(q.bl.v - q.tl.v) * 48;
        // The shown area plus a texel on each side is 42 + 2 by 26 + 2; the extra 0.01 takes up
        // float rounding. The two partial frames come out no larger.
        EXPECT_LE(uSpan, 44.01f) << "sprite " << i;
        EXPECT_LE(vSpan, 28.01f) << "sprite " << i;
    }

    renderer->setDrawLess(true);
    Director::getInstance()->drawScene();
    const std::vector<std::uint8_t> less = renderer->readPixels();
    renderer->setDrawLess(false);
    Director::getInstance()->drawScene();
    const std::vector<std::uint8_t> all = renderer->readPixels();
    renderer->setDrawLess(true);
    ASSERT_EQ(less.size(), all.size());
    int worst = 0;
    std::size_t off = 0;
    for (std::size_t i = 0; i < less.size(); ++i) {
        const int d = std::abs(int(less[i]) - int(all[i]));
        worst = std::max(worst, d);
        off += d > 1;
    }
    EXPECT_LE(worst, 2);
    // The tighter of the two checks: no channel of any pixel may differ by more than 1.
    EXPECT_EQ(off, 0u);
}

}  // namespace
