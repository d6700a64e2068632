/*
 * Builds one wall brick and carries it from standing to gone. A ball hit either weakens an iron
 * brick or starts the break, which reports to the delegate, plays the shrink and ends in
 * brickDestoryed. While it shrinks the brick is still a child of the box, so code that looks for
 * solid bricks has to check the state.
 */
#include "game/minigames/krakout/miniBrickObj.h"

#include "engine/actions/Actions.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "game/minigames/miniGameDeleages.h"
#include "game/minigames/miniSound.h"

#include <cstdio>

namespace {

// A brick keeps its cell's size even without its picture, so the wall still plays.
const engine::Size kCellSize{50, 25};
const engine::Vec2 kGiftPosition{40, 10};
constexpr int kGiftZOrder = 9;

}  // namespace

miniBrickObj::~miniBrickObj() = default;

miniBrickObj* miniBrickObj::create(int type, const engine::Vec2& position) {
    miniBrickObj* brick = createWith(new miniBrickObj());
    if (!brick)
        return nullptr;
    brick->setContentSize(kCellSize);
    brick->setAnchorPoint({0.5f, 0.5f});
    brick->setBrickType(type);
    brick->setPosition(position);
    return brick;
}

void miniBrickObj::setBrickType(int type) {
    brickType_ = static_cast<short>(type);
    char name[40];
    std::snprintf(name, sizeof name, "mini_kk_brick0%d_0.png", type);
    // With the frame missing, the earlier picture stays although brickType_ has already changed.
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(name))
        setSpriteFrame(frame);
}

void miniBrickObj::onBallHitted() {
    if (brickType_ == kIronType) {
        miniSound::getInstance()->playGameSound("mini_se_iron");
        // The brick stays standing and the delegate is not told, so this hit scores nothing.
        setBrickType(6);
        return;
    }
    brickBreak();
}

void miniBrickObj::brickBreak() {
    if (state_ != kStateStanding)
        return;
    state_ = kStateBreaking;
    // Ends a pop-in that is still running, which would otherwise scale the brick up against the
    // shrink.
    stopAllActions();
    // Told before the shrink starts: the score and the prize come at the hit.
    if (delegate_)
        delegate_->onBreakTagBrick(this);
    runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(kBreakSeconds, 0), engine::FadeOut::create(kBreakSeconds)),
        engine::CallFunc::create([this] { brickDestoryed(); })));
}

void miniBrickObj::setRewardItem(int reward) {
    reward_ = static_cast<short>(reward);
    if (reward == kRewardNone)
        return;
    // Each call with a prize adds another mark, so a brick should be given one prize at most.
    if (engine::Sprite* mark = engine::Sprite::createWithSpriteFrameName("mini_kk_gifticon_0.png")) {
        mark->setPosition(kGiftPosition);
        addChild(mark, kGiftZOrder);
    }
}

void miniBrickObj::brickDestoryed() {
    retain();  // the delegate drops its reference and the box its own
    if (delegate_)
        delegate_->onBrickDestoryed(this);
    removeFromParent();
    release();
}
