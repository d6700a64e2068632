/*
 * Builds a ball and takes it from play to removal. While it moves, its speed goes up or down in
 * clamped steps. ballDestory starts a shrink whose last action calls ballDestoryed, and that
 * reports to the delegate before the ball leaves its parent.
 */
#include "game/minigames/krakout/miniKrakoutBallObj.h"

#include "engine/actions/Actions.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "game/minigames/miniGameDeleages.h"

#include <algorithm>

namespace {

const engine::Size kBallSize{20, 20};  // the ball's radius is 10 whatever its picture

}  // namespace

miniKrakoutBallObj::~miniKrakoutBallObj() = default;

miniKrakoutBallObj* miniKrakoutBallObj::create(const engine::Vec2& position, float speed, float heading) {
    miniKrakoutBallObj* ball = createWith(new miniKrakoutBallObj());
    if (!ball)
        return nullptr;
    ball->setContentSize(kBallSize);
    ball->setAnchorPoint({0.5f, 0.5f});
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName("mini_kk_ball_0.png"))
        ball->setSpriteFrame(frame);
    ball->setPosition(position);
    ball->speed_ = speed;
    ball->heading_ = heading;
    return ball;
}

// The clamp takes effect on a partial step too: 480 becomes 500, not 530.
void miniKrakoutBallObj::speedUp() { speed_ = std::min(speed_ + kSpeedStep, kMaxSpeed); }

void miniKrakoutBallObj::resetSpeed() { speed_ = std::max(speed_ - kSpeedStep, kMinSpeed); }

void miniKrakoutBallObj::ballDestory() {
    // A ball already shrinking ignores a second loss, so the shrink is not restarted and the
    // delegate is not told twice.
    if (state_ != kStateMoving)
        return;
    state_ = kStateLost;
    stopAllActions();
    runAction(engine::Sequence::create(engine::ScaleTo::create(kLostSeconds, 0),
                                       engine::CallFunc::create([this] { ballDestoryed(); })));
}

void miniKrakoutBallObj::ballDestoryed() {
    retain();  // the delegate drops its reference and the box its own
    if (delegate_)
        delegate_->onBallDestoryed(this);
    removeFromParent();
    release();
}
