/*
 * Plays a timed round in which things pop out of holes and are tapped. Each update() drains the
 * timer bar, derives the difficulty from the time played and, when a random interval has passed,
 * spawns objects. objects_ holds everything that is out, and a hole stays busy until its object
 * leaves that list. A tap goes through startHit() and onHit() to one object, which calls
 * onClickedHamsterObj() at once for points or time. Later, sunk or faded, the object reports to
 * onObjDisappeared(), which frees the hole.
 */
#include "game/minigames/hamster/miniGameHamster.h"

#include "engine/event/EventDispatcher.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/hamster/miniHamsterObj.h"
#include "game/minigames/miniGameUtils.h"
#include "game/minigames/miniSound.h"
#include "game/minigames/miniTimerBar.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kSheet = "MiniGames/miniHamster.plist";
constexpr const char* kSheetTexture = "MiniGames/miniHamster.png";
// Highest place of the field: H - kFieldHeadroom is held between 0 and this, so a play height of
// 1136 gives 130, 900 gives 70 and 800 gives 0.
constexpr float kFieldBottom = 130;
// The hole field's top row needs this much room below the top of the play area for the HUD.
constexpr float kFieldHeadroom = 830;
// Above the highest board (40) and the highest object (39).
constexpr int kNumberZOrder = 100;

// Puts an object between two boards, which sit at 10 * i: row 1 gets 19, above board 1 and below
// board 2 at 20, so board 2 covers whatever part of it overlaps.
int objectZOrder(int row) { return 10 * row + 9; }

}  // namespace

miniGameHamster::miniGameHamster() { setGameIndex(1); }

miniGameHamster::~miniGameHamster() {
    objects_.clear();
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kSheet);
    engine::TextureCache::getInstance().removeTextureForKey(kSheetTexture);
}


void miniGameHamster::cleanup() {
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kSheet);
    miniBaseGame::cleanup();
}

bool miniGameHamster::init() {
    if (!miniBaseGame::init() || !initGameScene())
        return false;
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet);
    const float W = playSize_.width, H = playSize_.height;

    placeHud(miniHudLayout::TopBar, true);

    addGround("MiniGames/mini_bggrd_02.png");
    engine::Sprite* wave = engine::Sprite::create();
    if (wave->setSpriteFrame(std::string("mini_hm_bg_wave_0.png"))) {
        wave->setColor({252, 247, 244});
        wave->setAnchorPoint({0.5f, 1});
        wave->setPosition(W / 2, 910);
        addChild(wave, 0);
    }
    addClouds(0, true);
    addStars(1136);

    holeField_ = engine::Node::create();
    holeField_->setContentSize({kFieldSize, kFieldSize});
    // On short phones the field sinks towards the bottom so its top row stays clear of the HUD.
    holeField_->setPosition((W - kFieldSize) / 2, std::max(0.0f, std::min(kFieldBottom, H - kFieldHeadroom)));
    addChild(holeField_, 1);
    // A board whose frame is missing is skipped, and its boards_ entry stays null.
    for (int i = 0; i < 5; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "mini_hm_box_%d.png", i);
        engine::Sprite* board = engine::Sprite::create();
        if (!board->setSpriteFrame(std::string(name)))
            continue;
        board->setAnchorPoint({0, 0});
        board->setPosition(0, 0);
        holeField_->addChild(board, 10 * i);
        boards_[i] = board;
    }

    getTimerBar()->setMaxTime(kPlayTime);
    getTimerBar()->setCurTime(kPlayTime);
    // From here on update() is called, but it returns at once until the state is playing.
    scheduleUpdate();
    updateScoreInfo();
    showGameGuid();
    return true;
}

void miniGameHamster::gameStart() {
    // The zero interval makes the first update() spawn at once. The difficulty set here holds only
    // until that update works it out from the elapsed time.
    difficulty_ = 100;
    spawnInterval_ = 0;
    miniBaseGame::gameStart();
}

// Falls from 80 at difficulty 0 to 30 at 100; at 50, c is 0.5 and the result is 55.
int miniGameHamster::minSpawnInterval(int difficulty) {
    const double c = 1 - difficulty / 100.0;
    return static_cast<int>((0.5 * c + 0.3) * 100);
}

// Falls from 200 at difficulty 0 to 50 at 100, so it stays above minSpawnInterval() over the whole
// range, as the random draw needs.
int miniGameHamster::maxSpawnInterval(int difficulty) {
    const double c = 1 - difficulty / 100.0;
    return static_cast<int>((1.5 * c + 0.5) * 100);
}

void miniGameHamster::update(float dt) {
    if (gameState_ != MINI_GAME_STATE_PLAYING)
        return;
    elapsed_ += dt;
    getTimerBar()->onUpdate(dt);
    if (getTimerBar()->getCurTime() <= 0)
        showGameOver();  // this frame still spawns, as the clock ran out within it
    sinceSpawn_ += dt;
    // Climbs to 100 over 60 seconds, so 30 s played gives 50. Time won from clocks can carry a
    // round past 60 s, hence the cap.
    difficulty_ = static_cast<short>(std::min(100, static_cast<int>(elapsed_ / 60 * 100)));
    if (sinceSpawn_ < spawnInterval_)
        return;
    // Late in the round up to three objects come at once. Each draws its own hole, and one that
    // draws a busy hole is lost without a retry.
    if (elapsed_ > 20 && miniGameUtils::getRandomBool(30))
        addHamster();
    if (elapsed_ > 50 && miniGameUtils::getRandomBool(30))
        addHamster();
    addHamster();
    // Drawn in whole hundredths and turned into seconds: at difficulty 50 it lies between 0.55 and
    // 1.25.
    spawnInterval_ = miniGameUtils::getRandomInt(minSpawnInterval(difficulty_), maxSpawnInterval(difficulty_)) / 100.0f;
    sinceSpawn_ = 0;
}

void miniGameHamster::addHamster() {
    const int row = miniGameUtils::getRandomInt(0, miniHamsterObj::kHoleRows - 1);
    const int col = miniGameUtils::getRandomInt(0, miniHamsterObj::kHoleCols - 1);
    // Rolls 0 to 9 give a clock, 10 to 24 a bomb, 25 to 54 a hamster worth 20 points (types 6 and
    // 7) and the rest one worth 10 (types 2 to 5).
    const int roll = miniGameUtils::getRandomInt(0, 99);
    int type;
    if (roll < 10)
        type = miniHamsterObj::OBJ_TYPE_CLOCK;
    else if (roll < 25)
        type = miniHamsterObj::OBJ_TYPE_BOMB;
    else if (roll < 55)
        type = miniGameUtils::getRandomInt(6, 7);
    else
        type = miniGameUtils::getRandomInt(2, 5);
    if (elapsed_ < 5 && type <= miniHamsterObj::OBJ_TYPE_BOMB)
        type = miniGameUtils::getRandomInt(2, 5);  // the first seconds are hamsters only
    spawnObject(type, col, row);
}

// An object counts as being in its hole while it sinks and while it fades after a hit, since it is
// still in objects_.
miniHamsterObj* miniGameHamster::spawnObject(int type, int col, int row) {
    if (getHamsterObjByPos(col, row))
        return nullptr;  // the hole is busy: this spawn is dropped
    miniHamsterObj* obj = miniHamsterObj::create(static_cast<short>(type), static_cast<short>(col),
                                                 static_cast<short>(row));
    holeField_->addChild(obj, objectZOrder(row));
    objects_.pushBack(obj);
    // Delegate and speed are set before popUp(), which reads the speed for its timing. Later
    // changes of difficulty_ do not reach this object.
    obj->setDelegate(this);
    obj->setSpeedVal(difficulty_);
    obj->popUp();
    return obj;
}

miniHamsterObj* miniGameHamster::getHamsterObjByPos(int col, int row) const {
    for (miniHamsterObj* obj : objects_)
        if (obj->getHoleCol() == col && obj->getHoleRow() == row)
            return obj;
    return nullptr;
}

// The point is turned into the field's coordinates, the ones the objects' bounding boxes are in.
bool miniGameHamster::onTouchBegan(engine::Touch* touch) {
    if (gameState_ == MINI_GAME_STATE_PLAYING)
        startHit(holeField_->convertToNodeSpace(touch->getLocation()));
    return true;
}

void miniGameHamster::onTouchMoved(engine::Touch*) {}

// The lock is taken before the outcome is known, so a miss also blocks further taps for kHitLock.
void miniGameHamster::startHit(const engine::Vec2& point) {
    if (hitting_)
        return;
    hitPoint_ = point;
    hitting_ = true;
    onHit();
    scheduleOnce([this](float) { hitOver(); }, kHitLock, "hitOver");
}

void miniGameHamster::onHit() {
    for (miniHamsterObj* obj : objects_) {
        // The up state covers rising, waiting and sinking, so the distance test decides: an object
        // less than 60 from its up position counts, whichever way it is moving.
        if (obj->getState() != miniHamsterObj::OBJ_STATE_UP || !obj->getBoundingBox().containsPoint(hitPoint_) ||
            obj->getPosition().distance(obj->getUpPosition()) >= kHitReach)
            continue;
        obj->onClickObj();
        return;  // only the first in spawn order
    }
}

void miniGameHamster::hitOver() { hitting_ = false; }

// Runs inside onClickObj(), before the object is marked finished. value is the number shown over
// the hole: points with mode 0, seconds with mode 1.
void miniGameHamster::onClickedHamsterObj(engine::Ref* object) {
    auto* obj = static_cast<miniHamsterObj*>(object);
    const short type = obj->getObjType();
    int value;
    int mode = 0;
    miniSound* sound = miniSound::getInstance();
    if (type >= 6) {
        value = 20;
        setScore(getScore() + value);
        sound->playGameSound("mini_se_bubble");
    } else if (type >= 2) {
        value = 10;
        setScore(getScore() + value);
        sound->playGameSound("mini_se_bubble");
    } else if (type == miniHamsterObj::OBJ_TYPE_BOMB) {
        value = -3;
        mode = 1;
        // Only the bar changes here; update() finds out on its next run whether the time is up.
        getTimerBar()->reduceTime(kClockTime);
        sound->playGameSound("mini_se_explode");
    } else {
        value = 3;
        mode = 1;
        getTimerBar()->addTime(kClockTime);
        sound->playGameSound("mini_se_bingo");
    }
    playGameNumEff(holeField_, kNumberZOrder, obj->getUpPosition() + engine::Vec2(0, 30), value, mode);
}

void miniGameHamster::onObjDisappeared(engine::Ref* object) {
    // Drops our reference. The object survives this call because onFinished() holds a reference of
    // its own.
    objects_.eraseObject(static_cast<miniHamsterObj*>(object));
}
