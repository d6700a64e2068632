/*
 * Runs a side-scroller in which the bird keeps its x while the scenery and objects move left past
 * it. init() builds the scene, update() bobs the bird until play begins, and gameStart() resets
 * the values of a run. While playing, update() handles the clock, speed, scenery, objects,
 * spawning and gravity in that order. A touched object calls back into onEatTagObj() during the
 * object pass, which changes the score or the clock. A tap only sets velocity_; update() turns it
 * into height.
 */
#include "game/minigames/flybird/miniGameFlyBird.h"

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/base/Retained.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/flybird/miniFlyBirdObj.h"
#include "game/minigames/miniGameMath.h"
#include "game/minigames/miniGameUtils.h"
#include "game/minigames/miniSound.h"
#include "game/minigames/miniTimerBar.h"

namespace {

constexpr const char* kSheet = "MiniGames/miniFlyBird.plist";
constexpr const char* kSheetTexture = "MiniGames/miniFlyBird.png";
constexpr float kBirdX = 150;
constexpr float kBobRange = 30;
constexpr float kBobSpeed = 60;
constexpr int kNumberZOrder = 800;

}  // namespace

miniGameFlyBird::miniGameFlyBird() { setGameIndex(2); }

miniGameFlyBird::~miniGameFlyBird() {
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kSheet);
    engine::TextureCache::getInstance().removeTextureForKey(kSheetTexture);
    stars_.clear();
    objects_.clear();
}

void miniGameFlyBird::cleanup() {
    unschedule("onSecondUpdate");
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kSheet);
    miniBaseGame::cleanup();
}

bool miniGameFlyBird::init() {
    if (!miniBaseGame::init() || !initGameScene())
        return false;
    // The frames must be in the cache before the ground and bird sprites below ask for them by
    // name.
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet);
    const float H = playSize_.height;

    placeHud(miniHudLayout::TopBar);

    addGround("MiniGames/mini_bggrd_01.png");
    playLayer_ = engine::Node::create();
    playLayer_->setContentSize(playSize_);
    playLayer_->setAnchorPoint({0, 0});
    playLayer_->setPosition(0, 0);
    addChild(playLayer_, 0);

    addClouds(H, false, playLayer_, 5);
    // Three stars stand side by side from x = 0, one point less than their width apart, so
    // neighbours overlap and show no seam. If the picture is missing, stars_ stays empty and
    // onMoveBgPart() has nothing to do.
    for (int i = 0; i < 3; ++i) {
        engine::Sprite* star = engine::Sprite::create("MiniGames/mini_bg_stars_0.png");
        if (!star)
            break;
        starWidth_ = star->getContentSize().width - 1;
        star->setAnchorPoint({0, 1});
        star->setPosition(i * starWidth_, H);
        star->setOpacity(166);
        playLayer_->addChild(star, 2);
        stars_.pushBack(star);
    }
    if (!stars_.empty()) {
        firstStar_ = stars_.front();
        lastStar_ = stars_.back();
    }

    fgPart1_ = engine::Sprite::createWithSpriteFrameName("mini_fb_fg_0.png");
    fgPart2_ = engine::Sprite::createWithSpriteFrameName("mini_fb_fg_0.png");
    if (fgPart1_ && fgPart2_) {
        fgWidth_ = fgPart1_->getContentSize().width - 1;
        fgPart1_->setAnchorPoint({0, 0});
        fgPart1_->setPosition(0, 0);
        playLayer_->addChild(fgPart1_, 2);
        fgPart2_->setAnchorPoint({0, 0});
        fgPart2_->setPosition(fgWidth_, 0);
        playLayer_->addChild(fgPart2_, 3);
    } else {
        fgPart1_ = fgPart2_ = nullptr;  // no ground picture: the ground line still holds
    }

    getTimerBar()->setMaxTime(kPlayTime);
    getTimerBar()->setCurTime(kPlayTime);

    bird_ = engine::Sprite::create();
    bird_->setSpriteFrame(std::string("mini_fb_bird_0.png"));  // logs a missing frame
    bird_->setPosition(kBirdX, birdStartHeight_);
    playLayer_->addChild(bird_, 10);
    if (engine::Animate* flap = engine::Animate::create(
            {"mini_fb_bird_0.png", "mini_fb_bird_1.png", "mini_fb_bird_2.png", "mini_fb_bird_3.png"}, 0.08f))
        bird_->runAction(engine::RepeatForever::create(flap));
    lastBirdPosition_ = bird_->getPosition();
    // Taps above this height are ignored, but a jump from just below it still rises about 180
    // points, so the bird can go roughly 60 over the top.
    jumpCeiling_ = H - 120;

    scheduleUpdate();
    schedule([this](float dt) { onSecondUpdate(dt); }, 1, "onSecondUpdate");
    updateScoreInfo();
    showGameGuid();
    return true;
}

// The bird's height is not reset: a run begins wherever the bobbing left it, between 570 and 630.
// With nextObjDistance_ at 0 the first object comes on the first playing frame.
void miniGameFlyBird::gameStart() {
    acceleration_ = 10;
    speed_ = 50;
    totalDistance_ = 0;
    nextObjDistance_ = 0;
    groundLine_ = 140;
    crashed_ = false;
    playTime_ = 0;
    sinceLastObj_ = 0;
    velocity_ = 0;
    miniBaseGame::gameStart();
}

void miniGameFlyBird::onSecondUpdate(float) {}

void miniGameFlyBird::update(float dt) {
    if (gameState_ == MINI_GAME_STATE_READY) {
        const float y = bird_->getPositionY();
        // The bird bobs between 570 and 630. The clamp lets a long frame land exactly on the
        // limit, where the direction flips: from 629 a step of 3 gives 630, not 632.
        if (bobDirection_ == 1) {
            if (y < birdStartHeight_ + kBobRange)
                bird_->setPositionY(std::min(birdStartHeight_ + kBobRange, y + kBobSpeed * dt));
            if (bird_->getPositionY() >= birdStartHeight_ + kBobRange)
                bobDirection_ = 0;
        } else {
            if (y > birdStartHeight_ - kBobRange)
                bird_->setPositionY(std::max(birdStartHeight_ - kBobRange, y - kBobSpeed * dt));
            if (bird_->getPositionY() <= birdStartHeight_ - kBobRange)
                bobDirection_ = 1;
        }
        return;
    }
    if (gameState_ != MINI_GAME_STATE_PLAYING)
        return;

    playTime_ += dt;
    getTimerBar()->onUpdate(dt);
    if (getTimerBar()->getCurTime() <= 0) {
        birdCrash();
        return;  // the minute is over: nothing more scores
    }

    // Speed climbs by 50 a second from 50 to 120 (1.4 s), then by 10 a second. The cap acts one
    // frame late, so speed_ can exceed kMaxSpeed by one frame's step.
    if (speed_ < 120)
        speed_ += 5 * acceleration_ * dt;
    else if (speed_ > kMaxSpeed)
        speed_ = kMaxSpeed;
    else
        speed_ += acceleration_ * dt;

    // Objects move the full distance, the ground 0.7 and the stars 0.3 of it, which gives the
    // scene depth.
    const float d = speed_ * dt;
    onMoveFgPart(0.7f * d);
    onMoveBgPart(0.3f * d);
    onMoveGameObjs(d);
    // Eating an object calls back into the game, so the state is checked again before spawning and
    // flying on.
    if (gameState_ != MINI_GAME_STATE_PLAYING)
        return;

    // Spawning counts distance, not time, so the gaps between objects stay about the same however
    // fast the game runs.
    sinceLastObj_ += d;
    totalDistance_ += d;
    if (sinceLastObj_ >= nextObjDistance_) {
        addGameObj();
        sinceLastObj_ = 0;
    }

    // Velocity changes before the position does: after a jump, a frame of 0.02 s gives 600 - 20 =
    // 580 and a step of 11.6 points.
    velocity_ -= kGravity * dt;
    lastBirdPosition_ = bird_->getPosition();
    const float step = velocity_ * dt;
    bird_->setPositionY(lastBirdPosition_.y + step);
    // The tilt follows the flight path; tripling the forward distance flattens it.
    bird_->setRotation(-miniGameMath::getOriginAngle({3 * d, step}));

    if (bird_->getPositionY() < groundLine_)
        birdCrash();
}

bool miniGameFlyBird::onTouchBegan(engine::Touch*) {
    if (gameState_ == MINI_GAME_STATE_PLAYING)
        birdJump();
    return true;
}

void miniGameFlyBird::onTouchMoved(engine::Touch*) {}

void miniGameFlyBird::onTouchEnded(engine::Touch*) {}

void miniGameFlyBird::birdJump() {
    if (crashed_ || bird_->getPositionY() > jumpCeiling_)
        return;
    // Sets the velocity instead of adding to it, so quick taps don't pile up. One jump rises about
    // 600 * 600 / (2 * 1000) = 180 points in 0.6 s.
    velocity_ = kJumpVelocity;
    miniSound::getInstance()->playGameSound("mini_se_move");
}

// Reached both when the clock runs out and when the bird sinks below the ground line; crashed_
// then blocks jumps until gameStart() clears it.
void miniGameFlyBird::birdCrash() {
    crashed_ = true;
    bird_->stopAllActions();
    showGameOver();
}

void miniGameFlyBird::onMoveFgPart(float dx) {
    if (!fgPart1_)
        return;
    // Both pieces move before either wraps, so the partner's position is current. With a width of
    // 800 and dx of 4, pieces at -799 and 1 go to -803 and -3, and the first then wraps to 797.
    fgPart1_->setPositionX(fgPart1_->getPositionX() - dx);
    fgPart2_->setPositionX(fgPart2_->getPositionX() - dx);
    if (fgPart1_->getPositionX() <= -fgWidth_)
        fgPart1_->setPositionX(fgPart2_->getPositionX() + fgWidth_);
    if (fgPart2_->getPositionX() <= -fgWidth_)
        fgPart2_->setPositionX(fgPart1_->getPositionX() + fgWidth_);
}

void miniGameFlyBird::onMoveBgPart(float dx) {
    // All move first, then a star that left goes behind the last: placed against a star that
    // has not moved yet it would leave a gap of dx.
    for (engine::Sprite* star : stars_)
        star->setPositionX(star->getPositionX() - dx);
    for (std::size_t i = 0; i < stars_.size(); ++i) {
        engine::Sprite* star = stars_[i];
        if (star->getPositionX() > -starWidth_)
            continue;
        // lastStar_ changes at once, so another star leaving in the same pass queues behind this
        // one. The ring order holds: when star 0 of three leaves, it becomes the last and star 1
        // the first.
        star->setPositionX(lastStar_->getPositionX() + starWidth_);
        lastStar_ = star;
        firstStar_ = stars_[(i + 1) % stars_.size()];
    }
}

void miniGameFlyBird::onMoveGameObjs(float dx) {
    for (std::size_t i = 0; i < objects_.size();) {
        miniFlyBirdObj* obj = objects_[i];
        obj->setPositionX(obj->getPositionX() - dx);
        if (obj->getPositionX() < -200 || obj->getState() == miniFlyBirdObj::OBJ_STATE_FINISHED) {
            // Erasing drops the list's reference, so this one keeps the object alive until it has
            // left its parent. The index stays put because the next object moves into the slot.
            engine::Retained<miniFlyBirdObj> keep(obj);
            objects_.erase(i);
            obj->removeFromParentAndCleanup(true);
            continue;
        }
        // Touched objects drift on with the rest but are not tested again.
        if (obj->getState() == miniFlyBirdObj::OBJ_STATE_FLYING &&
            obj->getPosition().distance(bird_->getPosition()) < kTouchDistance)
            obj->onEatObj();
        ++i;
    }
}

void miniGameFlyBird::addGameObj() {
    const int a = miniGameUtils::getRandomInt(0, 100);
    // The first 30 s draw from heights 300 to 880; after that the five low ones, 200 to 280, join
    // in.
    const int index = miniGameUtils::getRandomInt(0, playTime_ < 30 ? kEarlyHeights - 1 : kHeights - 1);
    // Bombs appear only after 10 s, and then in about 15 of 100 draws.
    const short type = playTime_ > 10 && a < 15 ? miniFlyBirdObj::OBJ_TYPE_BOMB : miniFlyBirdObj::OBJ_TYPE_COIN;
    addGameObjAt(type, {playSize_.width + 100 + speed_, kHeight[index]});
    nextObjDistance_ = static_cast<float>(miniGameUtils::getRandomInt(200, 400));
}

miniFlyBirdObj* miniGameFlyBird::addGameObjAt(short type, const engine::Vec2& position) {
    miniFlyBirdObj* obj = miniFlyBirdObj::create(type, position);
    obj->setDelegate(this);
    playLayer_->addChild(obj, 5);
    objects_.pushBack(obj);
    return obj;
}

void miniGameFlyBird::onEatTagObj(engine::Ref* object) {
    auto* obj = static_cast<miniFlyBirdObj*>(object);
    // The play layer sits at the origin, so the object's position also fits the number effect,
    // which is added to the game itself.
    const engine::Vec2 at = obj->getPosition() + engine::Vec2(0, 50);
    if (obj->isBomb()) {
        getTimerBar()->reduceTime(kBombTime);
        playGameNumEff(this, kNumberZOrder, at, -static_cast<int>(kBombTime), 1);
    } else {
        setScore(getScore() + kCoinScore);
        playGameNumEff(this, kNumberZOrder, at, kCoinScore, 0);
    }
}
