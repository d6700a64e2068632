/*
 * Checks that a reward pays its gold at once and announces it only when its three-second animation
 * ends. The fixture starts with 50 gold and a listener layer that counts broadcasts; give creates
 * a reward and puts it into the running scene. Tests read the stored gold straight after give,
 * then step time to see the broadcast, or its absence.
 */
#include "engine/director/Director.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TextAtlas.h"
#include "game/app/GameManager.h"
#include "game/app/LayerManager.h"
#include "game/sidescreens/UIReward.h"
#include "game/ui/BaseLayer.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <gtest/gtest.h>

namespace {

using gametest::HeadlessGame;

// Counts the gold-changed broadcasts.
class GoldListener : public BaseLayer {
public:
    static GoldListener* create() { return createLayer<GoldListener>(nullptr); }
    void onNotify(unsigned code, void*) override {
        if (code == 0x10001)
            ++heard;
    }
    int heard = 0;

protected:
    GoldListener() = default;
    // The constructor is protected, so BaseLayer needs friendship to build the listener in
    // createLayer.
    friend class BaseLayer;
};

class Reward : public testing::Test {
protected:
    Reward() {
        listener_ = GoldListener::create();
        GameManager::getInstance()->addChild(listener_);
        engine::KeyValueStore::getInstance().setIntegerForKey("Gold", 50);
    }

    UIReward* give(int amount) {
        UIReward* reward = UIReward::create(nullptr);
        reward->createAnimate(amount, {320, 480}, 1);
        engine::Director::getInstance()->getRunningScene()->addChild(reward, 10000);
        return reward;
    }

    HeadlessGame game_;
    GoldListener* listener_ = nullptr;
};

TEST_F(Reward, CreditsAtOnceShowsTheAmountAndBroadcastsWhenItEnds) {
    give(200);
    EXPECT_EQ(game_.key("Gold"), "250");
    auto* number = dynamic_cast<engine::TextAtlas*>(game_.find("Gem_num"));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getString(), "/200");
    engine::Node* badge = game_.find("Panel_Gem");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->getPosition(), engine::Vec2(320, 480));

    game_.step(2.9);
    EXPECT_EQ(listener_->heard, 0);
    // The badge rises 200 in 3 s at constant speed, which puts it near 673 after 2.9 s.
    EXPECT_NEAR(badge->getPositionY(), 480 + 200 * 2.9 / 3, 2);
    EXPECT_LT(badge->getOpacity(), 20);
    // Crosses the 3 s mark, at 3.05 s.
    game_.step(0.15);
    EXPECT_EQ(listener_->heard, 1);
    EXPECT_FALSE(game_.dialogUp("UIReward"));
}

TEST_F(Reward, TwoRewardsBothCreditAndBothBroadcast) {
    give(1);
    give(3);
    // 50 + 1 + 3: the second reward adds to the total already stored by the first.
    EXPECT_EQ(game_.key("Gold"), "54");
    game_.step(3.1);
    EXPECT_EQ(listener_->heard, 2);
    EXPECT_FALSE(game_.dialogUp("UIReward"));
}

TEST_F(Reward, RemovedEarlyItHasPaidButSaysNothing) {
    UIReward* reward = give(5);
    game_.step(1);
    // Removal after 1 s ends the animation, and the broadcast at its end goes with it.
    reward->removeFromParent();
    game_.step(3);
    EXPECT_EQ(game_.key("Gold"), "55");
    EXPECT_EQ(listener_->heard, 0);
}

TEST_F(Reward, GoldNeverWrapsAround) {
    // 100 more would make 2147483700, which is 53 above the largest 32-bit int, so the total stops
    // at that limit.
    engine::KeyValueStore::getInstance().setIntegerForKey("Gold", 2147483600);
    give(100);
    EXPECT_EQ(game_.key("Gold"), "2147483647");
}

}  // namespace
