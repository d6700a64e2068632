/*
 * Runs the air-jump game: init builds the scene and filters the level groups, then update moves
 * the character each frame. The height climbed (worldPos_) is kept apart from the character's
 * place on screen, which stays within a band while the view scrolls; the excess is passed to the
 * objects and background as a shift the other way. Groups are placed ahead of the climb by
 * addGameObj. A catch comes back through onEatTagObj, which sets the speed or boost that the next
 * update uses.
 */
#include "game/minigames/airjump/miniGameAirJump.h"

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/render/SpriteFrame.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/airjump/miniAirJumpObj.h"
#include "game/minigames/miniGameUtils.h"
#include "game/minigames/miniSound.h"
#include "game/minigames/miniTimerBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr const char* kSheet = "MiniGames/miniAirJump.plist";
constexpr const char* kSheetTexture = "MiniGames/miniAirJump.png";
constexpr int kObjectZOrder = 5;
constexpr int kCharacterZOrder = 10;
constexpr int kNumberZOrder = 800;
constexpr float kSpawnAhead = 1500;
constexpr float kGroupGap = 100;
constexpr float kDropBelow = -500;
constexpr float kCloudsGone = -1000;
constexpr float kFrameTime = 0.15f;

// The pattern must hold exactly one %d, which takes 0 to count - 1; a name longer than 39
// characters is cut.
std::vector<std::string> frameNames(const char* pattern, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, pattern, i);
        names.emplace_back(name);
    }
    return names;
}

}  // namespace

miniGameAirJump::miniGameAirJump() { setGameIndex(3); }

miniGameAirJump::~miniGameAirJump() {
    objects_.clear();
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kSheet);
    engine::TextureCache::getInstance().removeTextureForKey(kSheetTexture);
}

void miniGameAirJump::cleanup() {
    setTiltEnabled(false);
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kSheet);
    miniBaseGame::cleanup();
}

bool miniGameAirJump::init() {
    if (!miniBaseGame::init() || !initGameScene())
        return false;
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile(kSheet);
    const float W = playSize_.width, H = playSize_.height;

    placeHud(miniHudLayout::TopBar);

    addGround("MiniGames/mini_bggrd_01.png");
    addClouds(H, false);

    world_ = engine::Layer::create();
    world_->setContentSize(playSize_);
    world_->setPosition(0, 0);
    addChild(world_, 0);
    lowerClouds_ = addClouds(0, true, world_);
    for (int i = 0; i < 3; ++i) {
        engine::Sprite* tile = engine::Sprite::create("MiniGames/mini_bg_stars_0.png");
        if (!tile)
            tile = engine::Sprite::create();
        // Stacking by one point less than the picture's height makes neighbours overlap, so no
        // seam shows. The minimum of 1 keeps the wrap step positive when the picture is missing
        // and the tile is an empty sprite.
        tileHeight_ = std::max(1.0f, tile->getContentSize().height - 1);
        tile->setAnchorPoint({0, 0});
        tile->setPosition(0, i * tileHeight_);
        tile->setOpacity(166);
        world_->addChild(tile, 2);
        tiles_[i] = tile;
    }
    bottomTile_ = tiles_[0].get();
    topTile_ = tiles_[2].get();

    // A group whose objects the sheet cannot show is left out; the game plays with the rest.
    engine::RetainVector<miniObjPosGroupInfo> read;
    getAirJumpPosDatas(read);
    int index = 0;
    for (miniObjPosGroupInfo* group : read) {
        // Counts skipped groups too, so the number in the log is the group's place in the data,
        // from 1.
        ++index;
        if (group->positions.empty()) {
            engine::log("miniGameAirJump: air_jump group %d (level %d) has no objects; skipped", index, group->level);
            continue;
        }
        std::string missing;
        for (miniObjPosInfoItem* item : group->positions) {
            char name[40];
            std::snprintf(name, sizeof name, "mini_aj_elem%d_n_0.png", miniAirJumpObj::elementOf(item->type));
            if (!frames.findSpriteFrame(name))
                missing = name;
        }
        if (!missing.empty()) {
            engine::log("miniGameAirJump: air_jump group %d (level %d) needs the missing picture \"%s\"; skipped",
                        index, group->level, missing.c_str());
            continue;
        }
        groups_.pushBack(group);
    }
    getTimerBar()->setMaxTime(kPlayTime);
    getTimerBar()->setCurTime(kPlayTime);

    // Kept as a template: playFly runs a clone of it each time, because the loop is stopped and
    // restarted after each catch.
    if (engine::Animate* fly = engine::Animate::create(frameNames("mini_aj_role1_n_%d.png", 4), kFrameTime))
        flyAnimation_ = engine::RepeatForever::create(fly);
    catchAnimation_ = engine::Animate::create(frameNames("mini_aj_role1_e_%d.png", 2), kFrameTime);
    character_ = engine::Sprite::create();
    character_->setSpriteFrame(std::string("mini_aj_role1_n_0.png"));
    startPos_ = {W / 2, kBandBottom};
    character_->setPosition(startPos_);
    world_->addChild(character_, kCharacterZOrder);
    playFly();
    // These must be set before addGameObj, which places the first group from them.
    nextSpawn_ = 150;
    floor_ = 200;
    level_ = 1;
    addGameObj();

    scheduleUpdate();
    updateScoreInfo();
    setTiltEnabled(true);
    showGameGuid();
    return true;
}

void miniGameAirJump::playFly() {
    character_->stopAllActions();
    if (flyAnimation_)
        character_->runAction(flyAnimation_->clone());
}

void miniGameAirJump::gameStart() {
    boostLeft_ = 0;
    level_ = 1;
    started_ = false;
    touching_ = false;
    crashed_ = false;
    worldPos_ = character_->getPosition();
    miniBaseGame::gameStart();
}

// The first touch during play makes the opening jump; until then update only bobs the character
// and neither gravity nor the timer runs.
bool miniGameAirJump::onTouchBegan(engine::Touch* touch) {
    touching_ = true;
    if (gameState_ == MINI_GAME_STATE_PLAYING) {
        touchTarget_ = touch->getLocation();
        if (!started_) {
            birdJump();
            started_ = true;
        }
    }
    return true;
}

void miniGameAirJump::onTouchMoved(engine::Touch* touch) {
    if (gameState_ == MINI_GAME_STATE_PLAYING)
        touchTarget_ = touch->getLocation();
}

void miniGameAirJump::onTouchEnded(engine::Touch*) { touching_ = false; }

void miniGameAirJump::onAcceleration(const engine::Acceleration& acceleration) {
    // A finger on the screen overrides tilt, so the two never steer together.
    if (gameState_ != MINI_GAME_STATE_PLAYING || touching_) {
        tilt_ = 0;
        return;
    }
    const float angle = static_cast<float>(acceleration.x * 57.29578);
    // Changes under 2 from the last accepted angle are ignored, which keeps sensor jitter from
    // shaking the character.
    if (std::fabs(angle - lastTiltAngle_) < 2)
        return;
    lastTiltAngle_ = angle;
    // An angle of 60 or more is full tilt and small ones count as level: 30 gives 0.5, while 5
    // gives 0.083 and so 0.
    const float v = std::clamp(angle / 60, -1.0f, 1.0f);
    tilt_ = std::fabs(v) < 0.1f ? 0 : v;
}

void miniGameAirJump::birdJump() {
    // Replaces the speed instead of adding to it, so a jump is equally high however fast the fall
    // was: 800 against a gravity of 1000 rises about 320 points in 0.8 seconds.
    speed_ = kJumpSpeed;
    miniSound::getInstance()->playGameSound("mini_se_move");
}

void miniGameAirJump::birdCrash() {
    crashed_ = true;
    character_->stopAllActions();
    showGameOver();
}

void miniGameAirJump::update(float dt) {
    // Runs before the checks below, so the sky is filled while the character still waits for the
    // first touch.
    addGameObj();
    if (!started_) {
        const float y = character_->getPositionY();
        // Bobs between 5 below and 5 above the start position at 10 points per second. Only the
        // sprite moves; worldPos_ stays as it was.
        if (bobUp_ == 1) {
            character_->setPositionY(y + 10 * dt);
            if (character_->getPositionY() >= startPos_.y + 5)
                bobUp_ = 0;
        } else {
            character_->setPositionY(y - 10 * dt);
            if (character_->getPositionY() <= startPos_.y - 5)
                bobUp_ = 1;
        }
        return;
    }
    if (gameState_ != MINI_GAME_STATE_PLAYING)
        return;
    elapsed_ += dt;
    getTimerBar()->onUpdate(dt);
    if (getTimerBar()->getCurTime() <= 0) {
        birdCrash();
        return;
    }
    // A boost overwrites the speed each frame, so gravity and the jumps from stars and gems have
    // no effect until it runs out. The character then still rises from 1500 under gravity.
    if (boostLeft_ > 0) {
        boostLeft_ -= dt;
        speed_ = kBoostSpeed;
    } else {
        speed_ -= kGravity * dt;
        if (speed_ > kFallStart && speed_ < 0)
            speed_ = kFallStart;  // no hanging at the top: the fall starts briskly
    }
    const float dy = speed_ * dt;

    const float s = kSideSpeed * dt;
    float x = character_->getPositionX();
    // Moves towards the finger by at most s, and snaps to it when that leaves under 3 points, so
    // it doesn't tremble around the target. With s = 10 and x = 100, a finger at 150 gives 110,
    // one at 112 gives 112 and one at 102 moves nothing.
    if (touching_) {
        const float t = touchTarget_.x;
        if (t < x - 3)
            x = t > x - s - 3 ? t : x - s;
        else if (t > x + 3)
            x = t < x + s + 3 ? t : x + s;
    } else if (std::fabs(tilt_) > 0.05f) {
        x += s * tilt_ * 1.5f;
    }
    // The inner max keeps the upper bound from dropping below the lower one on a very narrow play
    // area, which std::clamp does not allow.
    x = std::clamp(x, kSideMargin, std::max(kSideMargin, playSize_.width - kSideMargin));

    // Holds the character between 200 and 500 on screen and turns the rest into scroll: at 495
    // with dy = 13 it stops at 500 and the view scrolls 8. Within 200 of the floor the view no
    // longer follows downwards, so the character falls out of the band in sight.
    float screenY = character_->getPositionY() + dy;
    float scroll = 0;
    if (screenY > kBandTop) {
        scroll = screenY - kBandTop;
        screenY = kBandTop;
    } else if (screenY < kBandBottom && worldPos_.y > floor_ + 200) {
        scroll = screenY - kBandBottom;
        screenY = kBandBottom;
    }
    character_->setPosition(x, screenY);
    worldPos_.x = x;
    if (scroll != 0) {
        // The background gets half the scroll and so seems farther away than the objects.
        onMoveBgPart(scroll * 0.5f);
        onMoveGameObjs(scroll);
    }
    worldPos_.y += dy;
    // The floor only rises, and not before the height passes 2200. After a peak of 5000 it is
    // 3000, and falling to 2900 ends the game.
    if (worldPos_.y - kFloorTrail > floor_)
        floor_ = worldPos_.y - kFloorTrail;
    checkCollide();
    if (worldPos_.y <= floor_ - kCrashDepth)
        birdCrash();
}

void miniGameAirJump::checkCollide() {
    // Collecting never changes the list (finished objects leave on a scroll), but a copy keeps
    // the walk safe whatever a delegate does.
    std::vector<miniAirJumpObj*> near;
    for (miniAirJumpObj* obj : objects_)
        if (obj->getState() == miniAirJumpObj::OBJ_STATE_ACTIVE &&
            obj->getPosition().distance(character_->getPosition()) < kCatchReach)
            near.push_back(obj);
    for (miniAirJumpObj* obj : near)
        obj->onEatObj();
}

void miniGameAirJump::onEatTagObj(engine::Ref* object) {
    auto* obj = static_cast<miniAirJumpObj*>(object);
    int value;
    switch (obj->getObjType()) {
    case miniAirJumpObj::OBJ_TYPE_ROCKET:
        // Sets the time rather than adding to it: a second rocket during a boost brings it back to
        // 2 seconds. No jump is needed, as update takes its speed from the boost.
        boostLeft_ = kBoostTime;
        value = 50;
        break;
    case miniAirJumpObj::OBJ_TYPE_GEM:
        value = 100;
        birdJump();
        break;
    default:
        value = 10;
        birdJump();
        break;
    }
    setScore(getScore() + value);
    // Scrolling moves the children of world_ and not the layer itself, which stays at (0, 0), so
    // the object's position also fits this node.
    playGameNumEff(this, kNumberZOrder, obj->getPosition() + engine::Vec2(0, 30), value, 0);
    if (catchAnimation_) {
        character_->stopAllActions();
        character_->runAction(engine::Sequence::create(static_cast<engine::FiniteTimeAction*>(catchAnimation_->clone()),
                                                       engine::CallFunc::create([this] { playFly(); })));
    }
}

miniObjPosGroupInfo* miniGameAirJump::pickGroup(int level) const {
    std::vector<miniObjPosGroupInfo*> candidates;
    for (miniObjPosGroupInfo* group : groups_)
        if (group->level == level)
            candidates.push_back(group);
    if (candidates.empty())
        return nullptr;
    return candidates[static_cast<std::size_t>(miniGameUtils::getRandomInt(0, static_cast<int>(candidates.size()) - 1))];
}

miniAirJumpObj* miniGameAirJump::addObject(std::int16_t type, const engine::Vec2& position) {
    miniAirJumpObj* obj = miniAirJumpObj::create(type, position);
    if (!obj)
        return nullptr;
    obj->setDelegate(this);
    world_->addChild(obj, kObjectZOrder);
    objects_.pushBack(obj);
    return obj;
}

// Places at most one group per call; the frames that follow fill the rest of the 1500 points
// ahead.
void miniGameAirJump::addGameObj() {
    if (worldPos_.y + kSpawnAhead <= nextSpawn_)
        return;
    // Holds its own reference, because nextGroup_ is replaced below.
    engine::Retained<miniObjPosGroupInfo> group = nextGroup_;
    if (!group)
        group = pickGroup(level_);
    if (!group)
        return;
    // Turns a climb height into a position in world_ by taking off what has been scrolled. At
    // height 700 with the character at 500, a group due at 2100 goes to 1900.
    const engine::Vec2 base(playSize_.width / 2, nextSpawn_ - (worldPos_.y - character_->getPositionY()));
    for (miniObjPosInfoItem* item : group->positions)
        addObject(item->type, base + item->position);
    // Levels go up one by one until a number has no group. With levels 1 to 3, the search for 4
    // finds nothing, level_ stays 3 and later calls pick from level 3 again. Levels after a gap
    // are never reached.
    nextGroup_ = pickGroup(level_ + 1);
    if (nextGroup_)
        ++level_;
    nextSpawn_ += group->length + kGroupGap;
}

void miniGameAirJump::onMoveGameObjs(float dy) {
    // Collected first and erased afterwards, since erasing would disturb the walk over objects_.
    // The list's reference goes last, after the object has left its parent.
    std::vector<miniAirJumpObj*> gone;
    for (miniAirJumpObj* obj : objects_) {
        obj->setPositionY(obj->getPositionY() - dy);
        if (obj->getPositionY() < kDropBelow || obj->getState() == miniAirJumpObj::OBJ_STATE_FINISHED)
            gone.push_back(obj);
    }
    for (miniAirJumpObj* obj : gone) {
        obj->stopAllActions();
        obj->removeFromParent();
        objects_.eraseObject(obj);
    }
}

void miniGameAirJump::onMoveBgPart(float dy) {
    // All tiles move before any wraps, because a wrapped tile is placed against the current
    // position of the top or bottom one.
    for (auto& held : tiles_) {
        engine::Sprite* tile = held.get();
        tile->setPositionY(tile->getPositionY() - dy);
    }
    for (int i = 0; i < 3; ++i) {
        engine::Sprite* tile = tiles_[i].get();
        // The tiles form a ring in index order from bottom to top. With a height of 1000, a tile
        // at -1000 goes above the top one at 1000, to 2000, and the next index becomes the bottom.
        // Falling does the reverse.
        if (dy > 0 && tile->getPositionY() <= -tileHeight_) {
            tile->setPositionY(topTile_->getPositionY() + tileHeight_);
            topTile_ = tile;
            bottomTile_ = tiles_[(i + 1) % 3].get();
        } else if (dy < 0 && tile->getPositionY() >= 2 * tileHeight_) {
            tile->setPositionY(bottomTile_->getPositionY() - tileHeight_);
            bottomTile_ = tile;
            topTile_ = tiles_[(i + 2) % 3].get();
        }
    }
    if (lowerClouds_) {
        lowerClouds_->setPositionY(lowerClouds_->getPositionY() - dy);
        // Once out of sight the clouds go for good; the pointer is cleared because it holds no
        // reference of its own.
        if (lowerClouds_->getPositionY() < kCloudsGone) {
            lowerClouds_->removeFromParent();
            lowerClouds_ = nullptr;
        }
    }
}
