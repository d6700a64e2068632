/*
 * Draws clipping nodes and reads pixels back on both sides of a mask's edge, so a wrong stencil
 * shows up as a wrong colour. The stencil is either a sprite, where the alpha threshold decides
 * which texels count, or a shape from a DrawNode. Each test builds its nodes under the scene,
 * draws them with frame() and then samples with at(); a sample meant to show a later change needs
 * another frame() first.
 */
#include "RenderTestSupport.h"

#include "engine/actions/IntervalActions.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

#include <cmath>

using namespace engine;
using render_test::colorNear;

namespace {

using Clipping = render_test::RenderTest;

// 40 x 40: an opaque disk of radius 10, a ring of alpha 100 out to radius 16, clear beyond.
std::string writeDisk(const render_test::TempDir& dir) {
    const std::string path = dir / "disk.png";
    // Adding 0.5 measures from the centre of the pixel, which keeps the disk symmetric about (20,
    // 20), the middle of the picture.
    render_test::writePng(path, 40, 40, [](int x, int y) {
        const float r = std::hypot(x + 0.5f - 20, y + 0.5f - 20);
        const std::uint8_t alpha = r <= 10 ? 255 : r <= 16 ? 100 : 0;
        return Color4B{255, 255, 255, alpha};
    });
    return path;
}

// The cover spans x - 50 to x + 50 and y 50 to 450, so it surrounds the stencil at y 100 and still
// does once the stencil is moved to y 300.
ClippingNode* invertedHole(Scene* scene, const std::string& disk, float x, float threshold) {
    Sprite* stencil = Sprite::create(disk);
    stencil->setPosition(x, 100);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setInverted(true);
    clip->setAlphaThreshold(threshold);
    LayerColor* cover = LayerColor::create({255, 0, 0, 255}, 100, 400);
    cover->setPosition(x - 50, 50);
    clip->addChild(cover);
    scene->addChild(clip);
    return clip;
}

TEST_F(Clipping, InvertedSpriteStencilCutsAHoleShapedByTheAlphaThreshold) {
    scene->addChild(LayerColor::create({0, 255, 0, 255}));
    const std::string disk = writeDisk(dir);
    // The ring's alpha is 100 / 255, about 0.39: under the threshold 0.5, so it stays covered
    // here, and over 0.2, so the next call cuts it out too.
    ClippingNode* strict = invertedHole(scene, disk, 100, 0.5f);  // only the opaque disk
    invertedHole(scene, disk, 300, 0.2f);                          // the ring too
    invertedHole(scene, disk, 500, 1.0f);                          // the whole quad
    frame();
    const Color3B hole = Color3B::GREEN, covered = Color3B::RED;
    // centre, ring, corner of the quad, outside the quad
    EXPECT_TRUE(colorNear(at(100, 100), hole));
    // (113, 100) is 13 points from the centre, inside the ring. (118, 118) is about 25.5 away,
    // past the ring but still in the quad, which reaches 20 points each way.
    EXPECT_TRUE(colorNear(at(113, 100), covered));
    EXPECT_TRUE(colorNear(at(118, 118), covered));
    EXPECT_TRUE(colorNear(at(100, 130), covered));
    EXPECT_TRUE(colorNear(at(300, 100), hole));
    EXPECT_TRUE(colorNear(at(313, 100), hole));
    EXPECT_TRUE(colorNear(at(318, 118), covered));
    EXPECT_TRUE(colorNear(at(518, 118), hole));
    EXPECT_TRUE(colorNear(at(500, 130), covered));

    // The stencil is placed like a child: moving it moves the hole.
    strict->getStencil()->runAction(MoveBy::create(0.25f, {0, 200}));
    frame(20);
    EXPECT_TRUE(colorNear(at(100, 100), covered));
    EXPECT_TRUE(colorNear(at(100, 300), hole));
}

TEST_F(Clipping, StencilMovesWithTheClippingNode) {
    const std::string disk = writeDisk(dir);
    Sprite* stencil = Sprite::create(disk);
    stencil->setPosition(20, 20);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.5f);
    clip->addChild(LayerColor::create({0, 0, 255, 255}));
    clip->setPosition(200, 200);
    scene->addChild(clip);
    frame();
    // The stencil's (20, 20) counts from the clipping node at (200, 200), which puts the disk's
    // centre here. (236, 236) is about 22.6 points from it, beyond the ring.
    EXPECT_TRUE(colorNear(at(220, 220), Color3B::BLUE));
    EXPECT_TRUE(colorNear(at(20, 20), Color3B::BLACK));
    EXPECT_TRUE(colorNear(at(236, 236), Color3B::BLACK));
}

TEST_F(Clipping, PolygonStencilClipsToTheTriangle) {
    DrawNode* triangle = DrawNode::create();
    const Vec2 corners[3] = {{200, 200}, {400, 200}, {300, 400}};
    triangle->drawPolygon(corners, 3, {1, 1, 1, 1}, 0, {});
    ClippingNode* clip = ClippingNode::create(triangle);
    clip->addChild(LayerColor::create({0, 0, 255, 255}));
    scene->addChild(clip);
    frame();
    // At y 390 the triangle is only 10 points wide, x 295 to 305. So (300, 390) shows just under
    // the tip, while (210, 390) is in the bounding box but outside the shape.
    EXPECT_TRUE(colorNear(at(300, 250), Color3B::BLUE));
    EXPECT_TRUE(colorNear(at(300, 390), Color3B::BLUE));
    EXPECT_TRUE(colorNear(at(210, 390), Color3B::BLACK));
    EXPECT_TRUE(colorNear(at(300, 190), Color3B::BLACK));
}

TEST_F(Clipping, NestedClippingNodesIntersectAndUnwind) {
    for (bool innerInverted : {false, true}) {
        SCOPED_TRACE(innerInverted ? "inner inverted" : "inner plain");
        // Both passes share one scene; nodes left from the first would still be drawn in the
        // second.
        scene->removeAllChildren();
        DrawNode* square = DrawNode::create();
        square->drawSolidRect({100, 500}, {300, 700}, {1, 1, 1, 1});
        ClippingNode* outer = ClippingNode::create(square);
        DrawNode* dot = DrawNode::create();
        dot->drawDot({300, 600}, 50, {1, 1, 1, 1});
        ClippingNode* inner = ClippingNode::create(dot);
        inner->setInverted(innerInverted);
        inner->addChild(LayerColor::create({255, 255, 255, 255}));
        outer->addChild(inner);
        scene->addChild(outer);
        // Drawn after both masks are popped: must not be clipped.
        LayerColor* after = LayerColor::create({255, 255, 0, 255}, 50, 50);
        after->setPosition(500, 800);
        scene->addChild(after);
        frame();
        // The circle reaches x 250 to 350 and the square ends at x 300. Inverting the inner node
        // swaps the colours inside the square only; outside it the outer mask keeps everything
        // black.
        const Color3B inCircle = innerInverted ? Color3B::BLACK : Color3B::WHITE;
        const Color3B outCircle = innerInverted ? Color3B::WHITE : Color3B::BLACK;
        EXPECT_TRUE(colorNear(at(280, 600), inCircle));
        EXPECT_TRUE(colorNear(at(150, 600), outCircle));
        EXPECT_TRUE(colorNear(at(320, 600), Color3B::BLACK));  // in the circle, outside the square
        EXPECT_TRUE(colorNear(at(50, 50), Color3B::BLACK));
        EXPECT_TRUE(colorNear(at(520, 820), Color3B::YELLOW));
    }
}

}  // namespace
