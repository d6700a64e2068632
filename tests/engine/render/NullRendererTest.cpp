#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Logic tests draw through the null renderer: no GL anywhere, textures stay in CPU memory.
TEST(NullRenderer, RecordsWhatAFrameSubmitsAndCountsBatches) {
    Director* director = Director::getInstance();
    director->reset();
    NullRenderer renderer;
    director->setRenderer(&renderer);
    Scene* scene = Scene::create();
    director->runWithScene(scene);

    Texture2D* texture = Texture2D::createWithPixels(std::vector<std::uint8_t>(4 * 4 * 4, 255), 4, 4);
    ASSERT_NE(texture, nullptr);
    for (int i = 0; i < 3; ++i)
        scene->addChild(Sprite::createWithTexture(texture));
    Sprite* stencil = Sprite::createWithTexture(texture);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setInverted(true);
    clip->addChild(LayerColor::create({1, 2, 3, 4}, 10, 10));
    scene->addChild(clip);
    scene->addChild(Sprite::createWithTexture(texture));

    director->mainLoop(1.0f / 60);
    EXPECT_EQ(renderer.getFrameCount(), 1u);
    const auto& drawn = renderer.getSubmissions();
    ASSERT_EQ(drawn.size(), 6u);
    EXPECT_TRUE(drawn[3].stencilMask);  // the stencil sprite
    EXPECT_EQ(drawn[4].texture, nullptr);  // the colour layer, inside the mask
    EXPECT_EQ(drawn[4].stencilDepth, 1);
    EXPECT_EQ(drawn[4].vertices[0].color, Color4B(1, 2, 3, 4));
    EXPECT_EQ(drawn[5].stencilDepth, 0);
    // three sprites | mask | layer | sprite: the stencil changes split the batches
    EXPECT_EQ(renderer.getDrawCallCount(), 4u);
    EXPECT_EQ(renderer.getLastFrameQuadCount(), 6u);
    EXPECT_FALSE(texture->getPixels().empty());

    director->reset();
    director->setRenderer(nullptr);
}

}  // namespace
