/*
 * Credits an amount of gold and plays a short floating badge for it. createAnimate stores the new
 * total first, then fills and places the badge; when the badge has faded, the layer removes itself
 * and notifies the game manager.
 */
#include "game/sidescreens/UIReward.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/ui/TextAtlas.h"
#include "game/app/GameManager.h"
#include "game/data/TRUserData.h"
#include "game/ui/BaseNode.h"

#include <climits>

namespace {

// Gold never wraps around, whatever the amounts.
int addGold(int gold, int amount) {
    // Added in 64 bits, since the int sum could overflow: 2147483600 + 100 is held at INT_MAX,
    // 2147483647, and 30 + (-50) becomes 0.
    const long long sum = static_cast<long long>(gold) + amount;
    if (sum > INT_MAX)
        return INT_MAX;
    if (sum < 0)
        return 0;
    return static_cast<int>(sum);
}

}  // namespace

void UIReward::createAnimate(int amount, const engine::Vec2& position, float scale) {
    // Comes before the layout is touched, so the gold is credited even if the badge cannot be
    // shown.
    TRUserData::setPlayerGoldValue("Gold", addGold(TRUserData::getPlayerGoldValue("Gold", 0), amount));

    if (!root_) {
        root_ = LoadUIFile("UIReward.csb");
        if (root_)
            addChild(root_);
    }
    engine::Node* badge = root_ ? root_->findWithByName("Panel_Gem") : nullptr;
    if (!badge) {
        engine::log("UIReward: no Panel_Gem");
        return;
    }
    badge->setPosition(position);
    badge->setScale(scale);

    engine::Node* icon = root_->findWithByName("Gem_Icon");
    const float iconWidth = icon ? icon->getContentSize().width : 0;
    float textWidth = 0;
    if (auto* number = dynamic_cast<engine::TextAtlas*>(root_->findWithByName("Gem_num"))) {
        number->setProperty("/" + std::to_string(amount), "ImgRes/zs_num.png", 56, 73, '/');
        number->setPositionX(iconWidth / 0.833f);
        textWidth = number->getContentSize().width;
    }
    badge->setContentSize({iconWidth + textWidth, badge->getContentSize().height});

    badge->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveBy::create(kSeconds, {0, kRise}), engine::FadeTo::create(kSeconds, 0)),
        engine::CallFunc::create([this] {
            // Holds the layer while it removes itself from inside an action of its own child.
            engine::Retained<UIReward> keep(this);
            removeFromParent();
            GameManager::getInstance()->sendNotify(kNotifyGoldChanged, nullptr);
        })));
}
