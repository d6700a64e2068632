// The renderer drops what shows nothing and draws opaque pictures unblended; the picture must
// be the one every submission drawn as given makes.
#include "RenderTestSupport.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

#include <cstdlib>

using namespace engine;
using render_test::solid;

namespace {

TEST(TextureOpacity, KnownAtLoadFromEveryPixelsAlpha) {
    struct Case {
        const char* name;
        std::uint8_t lowestAlpha;
        bool opaque;
    };
    for (const Case& c : {Case{"all opaque", 255, true}, Case{"one pixel at 254", 254, false},
                          Case{"one pixel clear", 0, false}}) {
        std::vector<std::uint8_t> rgba(4 * 4 * 4, 200);
        for (std::size_t i = 3; i < rgba.size(); i += 4)
            rgba[i] = 255;
        // Byte 23 is the alpha of pixel 5, in the second row and second column. Being inside the
        // picture, it is missed by a check that looks only at the border, and 254 must already
        // make the texture not opaque.
        rgba[5 * 4 + 3] = c.lowestAlpha;
        Texture2D* texture = Texture2D::createWithPixels(rgba, 4, 4);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->isOpaque(), c.opaque) << c.name;
    }
    engine::AutoreleasePool::current().drain();  // no director runs here to do it
}

class DrawLess : public render_test::RenderTest {
protected:
    // Leaves the renderer drawing less, whatever a test did with the switch.
    void TearDown() override {
        renderer->setDrawLess(true);
        RenderTest::TearDown();
    }

    // The scene's frame drawn with and without drawing less.
    struct Frames {
        std::vector<std::uint8_t> less, all;
    };
    // Draws the current scene twice and changes only the switch in between, so the two pictures
    // can be compared byte by byte. It ends with drawing less switched on again.
    Frames both() {
        Frames f;
        renderer->setDrawLess(true);
        Director::getInstance()->drawScene();
        f.less = renderer->readPixels();
        renderer->setDrawLess(false);
        Director::getInstance()->drawScene();
        f.all = renderer->readPixels();
        renderer->setDrawLess(true);
        return f;
    }
};

TEST_F(DrawLess, HiddenAndOpaqueDrawsLeaveThePictureAsItWas) {
    const std::string opaquePath = dir / "opaque.png";
    render_test::writePng(opaquePath, 64, 64, [](int x, int y) { return solid({static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4), 90}); });
    const std::string edgedPath = dir / "edged.png";
    // The first 8 of 64 columns are clear. Drawn unblended they would cover the backdrop, which
    // the comparison would catch.
    render_test::writePng(edgedPath, 64, 64,
                          [](int x, int) { return Color4B(250, 20, 20, x < 8 ? 0 : 255); });

    LayerColor* backdrop = LayerColor::create({30, 60, 90, 255}, 640, 960);
    scene->addChild(backdrop);
    Sprite* opaque = Sprite::create(opaquePath);
    opaque->setPosition(200, 200);
    opaque->setScale(2.5f);
    opaque->setRotation(17);
    scene->addChild(opaque);
    Sprite* tinted = Sprite::create(opaquePath);
    tinted->setPosition(400, 300);
    tinted->setColor({255, 128, 0});
    scene->addChild(tinted);
    Sprite* faded = Sprite::create(opaquePath);  // blended: its vertices are not opaque
    faded->setPosition(220, 240);
    faded->setOpacity(120);
    scene->addChild(faded);
    Sprite* gone = Sprite::create(edgedPath);  // at zero opacity over the others
    // Placed right over the opaque sprite, so it would be seen if it were drawn at all.
    gone->setPosition(200, 200);
    gone->setOpacity(0);
    scene->addChild(gone);
    LayerColor* clear = LayerColor::create({255, 255, 255, 0}, 640, 960);  // a wholly transparent layer
    scene->addChild(clear);
    Sprite* edged = Sprite::create(edgedPath);  // has clear pixels: stays blended
    edged->setPosition(500, 600);
    scene->addChild(edged);
    Director::getInstance()->mainLoop(1.0f / 60);

    const Frames f = both();
    // Equal sizes must be certain first, since the loop below indexes both pictures with one
    // counter.
    ASSERT_EQ(f.less.size(), f.all.size());
    int worst = 0;
    for (std::size_t i = 0; i < f.less.size(); ++i)
        worst = std::max(worst, std::abs(int(f.less[i]) - int(f.all[i])));
    EXPECT_LE(worst, 1);
}

TEST_F(DrawLess, GeometryAtZeroAlphaIsDroppedUnlessItWritesAMask) {
    Quad clear;
    for (Vertex* v : {&clear.tl, &clear.bl, &clear.tr, &clear.br})
        v->color = {255, 255, 255, 0};
    // Moving these edges to 100 gives the quad an area, so zero alpha is the reason it is dropped.
    clear.tr.x = clear.br.x = 100;
    clear.tl.y = clear.tr.y = 100;
    // Sends the quad in a frame of its own and returns the count after the frame ends. To count as
    // mask geometry the quad must come between beginStencilMask and endStencilMask; popStencil
    // then removes the mask again.
    const auto quadsSent = [&](bool inMask) {
        renderer->beginFrame();
        if (inMask)
            renderer->beginStencilMask(1);
        renderer->drawQuads(nullptr, BlendMode::Alpha, &clear, 1);
        if (inMask) {
            renderer->endStencilMask(false);
            renderer->popStencil();
        }
        renderer->endFrame();
        return renderer->getQuadCount();
    };
    EXPECT_EQ(quadsSent(false), 0u);
    EXPECT_EQ(quadsSent(true), 1u) << "a clear mask quad still marks the stencil";
}

}  // namespace
