/*
 * Swings a hook below a boat, drops it on a tap and reels it in, bringing up at most one fish a
 * trip. update() steps hookState_ through swinging, dropping, an optional pause after a catch, and
 * reeling; updateHookState() then poses the rope and hook from hookAngle_ and ropeLength_. Fish
 * groups loaded in init() send out one fish at a time, and the fish report back through the
 * delegate methods at the end. Collision and area tests are made in the coordinates of field_.
 */
#include "game/minigames/fishing/miniGameFishing.h"

#include "engine/base/Log.h"
#include "engine/base/Retained.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/fishing/miniFishObj.h"
#include "game/minigames/miniSound.h"
#include "game/minigames/miniTimerBar.h"

#include <algorithm>

namespace {

constexpr const char* kSheet = "MiniGames/miniFishing.plist";
constexpr const char* kSheetTexture = "MiniGames/miniFishing.png";
constexpr int kFishZOrder = 10;
constexpr int kNumberZOrder = 100;
constexpr float kSeaHeadroom = 1010;

}  // namespace

miniGameFishing::miniGameFishing() { setGameIndex(5); }

miniGameFishing::~miniGameFishing() {
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kSheet);
    engine::TextureCache::getInstance().removeTextureForKey(kSheetTexture);
    fishes_.clear();
    fishGroups_.clear();
}

void miniGameFishing::cleanup() {
    // Uses the same key as the schedule() call in init().
    unschedule("onSecondUpdate");
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kSheet);
    miniBaseGame::cleanup();
}

// In field coordinates, above the field's top edge. The hook pivot and the back of the boat sit
// exactly here.
engine::Vec2 miniGameFishing::getBoatPoint() const { return {fieldSize_.width / 2, fieldSize_.height + kBoatAbove}; }

bool miniGameFishing::init() {
    if (!miniBaseGame::init() || !initGameScene())
        return false;
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet);
    const float W = playSize_.width, H = playSize_.height;

    placeHud(miniHudLayout::TopBar);

    addGround("MiniGames/mini_bggrd_01.png");
    addClouds(H, false, this, 1);
    addStars(H, 99, this, 1);

    fieldSize_ = {W, kFieldHeight};
    field_ = engine::Node::create();
    field_->setContentSize(fieldSize_);
    // The boat and the HUD need this much above the field's bottom: on short phones the whole
    // sea sinks below the screen's bottom edge rather than the boat into the score.
    const float sink = std::min(0.0f, H - kSeaHeadroom);
    // A play area 960 high gives a sink of 960 - 1010 = -50; from 1010 upward it is 0.
    field_->setPosition(0, sink);
    addChild(field_, 2);

    bubbles_ = engine::ParticleSystem::createSnow();
    engine::ParticleSettings& bubbles = bubbles_->getSettings();
    bubbles.positionVariance = {W / 2, 0};
    bubbles.life = 2.5f;
    bubbles.lifeVariance = 1.5f;
    bubbles.startSize = 30;
    bubbles.startSizeVariance = 10;
    bubbles.endSize = 20;
    bubbles.endSizeVariance = 5;
    // The upward pull makes the snow effect's particles rise, starting just below the bottom edge
    // across the full width.
    bubbles.gravity = {0, 100};
    bubbles_->setTexture("MiniGames/mini_ps_bubble1_0.png");
    bubbles_->setPosition(W / 2, -10);
    addChild(bubbles_, 5);

    readFishGroups();
    getTimerBar()->setMaxTime(kPlayTime);
    getTimerBar()->setCurTime(kPlayTime);

    const engine::Vec2 boat = getBoatPoint();
    if (engine::Sprite* back = engine::Sprite::createWithSpriteFrameName("mini_fs_boat_0.png")) {
        back->setAnchorPoint({0.97f, 0.49f});
        back->setPosition(boat);
        field_->addChild(back, 1);
    }
    hookPivot_ = engine::Node::create();
    hookPivot_->setPosition(boat);
    // Order 2 lies between the two boat pictures at 1 and 3, so the rope comes out from inside the
    // boat. Rope and hook are children of the pivot, so turning it swings both.
    field_->addChild(hookPivot_, 2);
    if (engine::Sprite* front = engine::Sprite::createWithSpriteFrameName("mini_fs_boat_1.png")) {
        front->setPosition(boat + engine::Vec2(2, 0));
        field_->addChild(front, 3);
    }
    rope_ = engine::Sprite::create();
    rope_->setSpriteFrame(std::string("mini_fs_rope_0.png"));  // logs a missing frame
    // Anchored at the top, the rope stretches downward from the pivot when its y scale grows.
    rope_->setAnchorPoint({0.5f, 1});
    rope_->setPosition(0, 0);
    hookPivot_->addChild(rope_, 1);
    // updateHookState() divides by this length, so a rope without a picture must not leave it at
    // zero.
    ropeRestLength_ = std::max(1.0f, rope_->getContentSize().height);
    ropeLength_ = ropeRestLength_;
    swingDirection_ = 1;
    hook_ = engine::Sprite::create();
    hook_->setSpriteFrame(std::string("mini_fs_hook_0.png"));
    if (hook_->getContentSize().width <= 0)
        hook_->setContentSize({40, 60});  // still catches without its picture
    hook_->setAnchorPoint({0.5f, 0.95f});
    hook_->setPosition(0, -ropeLength_);
    hookPivot_->addChild(hook_, 2);
    // Fixed here, so the collision box stays the same when setHookShut() changes the picture.
    hookSize_ = hook_->getContentSize();

    if (engine::Sprite* water = engine::Sprite::createWithSpriteFrameName("mini_fs_bg_0.png")) {
        water->setAnchorPoint({0.5f, 1});
        // The water belongs to the scene and not to field_, so the sink has to be added by hand.
        water->setPosition(W / 2, kFieldHeight + sink);
        addChild(water, 3);
    }

    hookAngle_ = 0;
    // Poses the rope and hook once, since update() does nothing until play starts.
    updateHookState();
    scheduleUpdate();
    schedule([this](float dt) { onSecondUpdate(dt); }, 1, "onSecondUpdate");
    updateScoreInfo();
    showGameGuid();
    return true;
}

void miniGameFishing::readFishGroups() {
    engine::RetainVector<miniObjFishingInfo> read;
    getFishingGameDatas(read);
    const engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    int group = 0;
    for (miniObjFishingInfo* info : read) {
        ++group;
        // A fish that cannot be drawn would swim unseen and could still be hooked: the group
        // stays out of the sea.
        for (const std::string* name : {&info->nml_img, &info->cap_img})
            if (!frames.getSpriteFrameByName(*name)) {
                engine::log("miniGameFishing: fish group %d has no frame \"%s\"; left out", group, name->c_str());
                // Clears just the loop's copy of the pointer, as a signal to the outer loop that
                // this group was rejected.
                info = nullptr;
                break;
            }
        if (!info)
            continue;
        // A countdown of zero sends the group's first fish on the first frame after its show_time
        // has passed.
        info->countdown = 0;
        info->cur_intval = 0;
        info->on_screen = 0;
        fishGroups_.pushBack(info);
    }
    if (fishGroups_.empty())
        engine::log("miniGameFishing: no fish groups in %s; the sea stays empty", kMiniGameDataFile);
}

void miniGameFishing::onSecondUpdate(float) {}

void miniGameFishing::update(float dt) {
    if (gameState_ != MINI_GAME_STATE_PLAYING)
        return;
    totalTime_ += dt;
    getTimerBar()->onUpdate(dt);
    if (getTimerBar()->getCurTime() <= 0) {
        showGameOver();
        return;  // the minute is over: a fish on the hook is not landed
    }
    checkAddFish(dt);
    switch (hookState_) {
    case HOOK_SWINGING:
        hookAngle_ += (swingDirection_ == 1 ? kSwingSpeed : -kSwingSpeed) * dt;
        if (hookAngle_ >= kSwingLimit) {
            // Overshoot is cut off at the limit before turning, so a long frame cannot carry the
            // hook beyond it.
            hookAngle_ = kSwingLimit;
            swingDirection_ = 0;
        } else if (hookAngle_ <= -kSwingLimit) {
            hookAngle_ = -kSwingLimit;
            swingDirection_ = 1;
        }
        break;
    case HOOK_DROPPING:
        // Tested before the catch, so a hook that has left the area turns back even if it touches
        // a fish; the reeling case can still pick that fish up.
        if (!isHookInArea()) {
            hookFlyBack();
            return;
        }
        if (!caughtFish_) {
            if (miniFishObj* fish = checkHookCollide()) {
                hookCapSomething(fish);
                // The rope keeps its length in this frame, so there is nothing new to pose.
                return;
            }
        }
        ropeLength_ += kRopeSpeed * dt;
        break;
    case HOOK_PAUSED:
        // The frame that uses up the pause still waits; reeling is set on the one after it.
        if (catchPause_ > 0) {
            catchPause_ -= dt;
        } else {
            catchPause_ = 0;
            hookState_ = HOOK_REELING;
        }
        break;
    case HOOK_REELING:
        // An empty hook can also catch on the way up. hookCapSomething() leaves the state at
        // REELING in that case, so there is no pause.
        if (!caughtFish_)
            if (miniFishObj* fish = checkHookCollide())
                hookCapSomething(fish);
        ropeLength_ -= kRopeSpeed * dt;
        // Clamped to the rest length before the landing. The angle was not touched during the
        // trip, so the swing resumes where the hook was dropped.
        if (ropeLength_ <= ropeRestLength_) {
            ropeLength_ = ropeRestLength_;
            hookFlyBackDone();
        }
        break;
    default:
        break;
    }
    updateHookState();
}

void miniGameFishing::updateHookState() {
    hookPivot_->setRotation(hookAngle_);
    // The rope alone is stretched: from a rest length of 50 to 200 its scale is 4, while the hook
    // is moved to the rope's end undistorted.
    rope_->setScaleY(ropeLength_ / ropeRestLength_);
    hook_->setPosition(0, -ropeLength_);
}

bool miniGameFishing::onTouchBegan(engine::Touch*) {
    // Taps count only while the hook swings, so a trip cannot be restarted or cut short.
    if (gameState_ == MINI_GAME_STATE_PLAYING && hookState_ == HOOK_SWINGING)
        hookFlyOut();
    return true;
}

void miniGameFishing::onTouchMoved(engine::Touch*) {}

void miniGameFishing::onTouchEnded(engine::Touch*) {}

void miniGameFishing::hookFlyOut() {
    hookState_ = HOOK_DROPPING;
    miniSound::getInstance()->playGameSound("mini_se_move");
}

void miniGameFishing::hookFlyBack() {
    if (hookState_ != HOOK_DROPPING)
        return;
    hookState_ = HOOK_REELING;
    miniSound::getInstance()->playGameSound("mini_se_move");
}

void miniGameFishing::hookFlyBackDone() {
    if (hookState_ != HOOK_REELING)
        return;
    hookState_ = HOOK_SWINGING;
    setHookShut(false);
    if (miniFishObj* fish = caughtFish_) {
        // Released before fishCaught(), so the next drop can catch again even while this fish is
        // still shrinking on the hook.
        caughtFish_ = nullptr;
        fish->fishCaught();
    }
}

void miniGameFishing::setHookShut(bool shut) {
    hook_->setSpriteFrame(std::string(shut ? "mini_fs_hook_1.png" : "mini_fs_hook_0.png"));
}

// Goes through world space because the hook hangs on a turned pivot. Only the centre follows the
// turn; the box stays upright at the hook's stored size.
engine::Rect miniGameFishing::getHookRealBoundary() const {
    const engine::Vec2 centre =
        field_->convertToNodeSpace(hook_->convertToWorldSpace({hookSize_.width / 2, hookSize_.height / 2}));
    return {centre.x - hookSize_.width / 2, centre.y - hookSize_.height / 2, hookSize_.width, hookSize_.height};
}

bool miniGameFishing::isHookInArea() const {
    const engine::Rect box = getHookRealBoundary();
    // Checks the sides and the bottom but not the top, since the hook comes down from above the
    // field.
    return box.getMinX() >= kAreaMargin && box.getMaxX() <= fieldSize_.width - kAreaMargin &&
           box.getMinY() >= kAreaBottom;
}

miniFishObj* miniGameFishing::checkHookCollide() const {
    if (caughtFish_)
        return nullptr;
    const engine::Rect box = getHookRealBoundary();
    // The first match in the list wins, and that is the fish added earliest. The parent test
    // matters because bounding boxes are in parent coordinates and compare with the hook's box
    // only for children of field_.
    for (miniFishObj* fish : fishes_)
        if (fish->getState() == miniFishObj::FISH_STATE_SWIMMING && fish->getParent() == field_ &&
            fish->getBoundingBox().intersectsRect(box))
            return fish;
    return nullptr;
}

void miniGameFishing::hookCapSomething(miniFishObj* fish) {
    setHookShut(true);
    caughtFish_ = fish;
    fish->setState(miniFishObj::FISH_STATE_CAUGHT);
    // Stops the swim or the timed stay, and with it the call to fishDisappeared() at the end. The
    // group therefore stays on_screen, and sends no other fish, until this one is landed.
    fish->stopAllActions();
    // A fish that shows up in place may be caught halfway through a fade.
    fish->setOpacity(255);
    // Keeps a reference while the fish moves from field_ to hook_ and has no parent.
    engine::Retained<miniFishObj> keep(fish);
    fish->removeFromParentAndCleanup(false);
    fish->setPosition(hookSize_.width / 2, hookSize_.height / 2);
    // Flipped and unflipped fish face opposite ways, so opposite turns make both hang with the
    // same end up.
    fish->setRotation(fish->isFlippedX() ? -90.0f : 90.0f);
    hook_->addChild(fish);
    if (hookState_ == HOOK_DROPPING) {
        catchPause_ = kCatchPause;
        hookState_ = HOOK_PAUSED;
    }
}

void miniGameFishing::checkAddFish(float dt) {
    for (miniObjFishingInfo* info : fishGroups_) {
        // The countdown stands still while the group's fish is out and until its show_time has
        // passed, so a group never has two fish at once.
        if (info->on_screen || totalTime_ <= info->show_time)
            continue;
        info->countdown -= dt;
        if (info->countdown > 0)
            continue;
        miniFishObj* fish = miniFishObj::create(info, fieldSize_.width);
        field_->addChild(fish, kFishZOrder);
        // Holds the fish until onObjDisappeared() erases it, also while it hangs on the hook.
        fishes_.pushBack(fish);
        fish->setDelegate(this);
    }
}

void miniGameFishing::onCatchFishObj(engine::Ref* object) {
    auto* fish = static_cast<miniFishObj*>(object);
    const int value = fish->getFishInfo()->score;
    setScore(getScore() + value);
    // A landed fish is a child of the hook, so its centre is converted through world space to
    // place the number in field_.
    const engine::Vec2 centre = field_->convertToNodeSpace(
        fish->convertToWorldSpace({fish->getContentSize().width / 2, fish->getContentSize().height / 2}));
    playGameNumEff(field_, kNumberZOrder, centre + engine::Vec2(0, 30), value, 0);
    miniSound::getInstance()->playGameSound("mini_se_bingo");
}

void miniGameFishing::onObjDisappeared(engine::Ref* object) {
    auto* fish = static_cast<miniFishObj*>(object);
    if (fish == caughtFish_)
        caughtFish_ = nullptr;
    // May drop the list's last claim on the fish; fishDisappeared() holds its own reference during
    // this call.
    fishes_.eraseObject(fish);
}
