/*
 * Runs a breakout game whose paddle, balls, bricks, prizes and missiles are all children of box_
 * and use its coordinates. init builds the field and a resting ball, gameStart builds the wall,
 * and a touch launches the ball. From then on update moves things frame by frame, while bricks and
 * balls report back through delegate calls that score, drop prizes, refill the wall or end the
 * game. The lists of balls, bricks, prizes and missiles run parallel to the children of box_, so
 * taking an object out means removing it from both.
 */
#include "game/minigames/krakout/miniGameKrakout.h"

#include "engine/actions/Actions.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/krakout/miniBrickObj.h"
#include "game/minigames/krakout/miniKrakoutBallObj.h"
#include "game/minigames/miniGameMath.h"
#include "game/minigames/miniGameShared.h"
#include "game/minigames/miniGameUtils.h"
#include "game/minigames/miniSound.h"
#include "game/minigames/miniTimerBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

const char* const kSheet = "MiniGames/miniKrakout.plist";
const char* const kSheetTexture = "MiniGames/miniKrakout.png";

// Sizes the play needs even when a picture is missing: the box holds the play rectangle, the
// paddle is what the balls bounce off.
const engine::Size kBoxSize{640, 780};
const engine::Size kPaddleSize{120, 20};
const engine::Size kRocketSize{26, 56};
const engine::Size kPrizeSize{48, 48};

// Higher values draw in front: prizes pass over the paddle and missiles, explosions cover both,
// and score numbers stay on top.
constexpr int kBoxPaddleZOrder = 10;
constexpr int kBoxBallZOrder = 5;
constexpr int kBoxBrickZOrder = 5;
constexpr int kBoxPrizeZOrder = 11;
constexpr int kBoxMissileZOrder = 10;
constexpr int kBoxExplosionZOrder = 15;
constexpr int kBoxScoreZOrder = 99;
// Tags by which a rocket's flame and countdown are found again among its children.
constexpr int kFlameTag = 86;
constexpr int kCountTag = 87;
constexpr float kPopSeconds = 0.3f;
constexpr float kPaddleY = 150;
constexpr float kRestingBallRise = 20;  // the resting ball sits on the paddle
constexpr float kMissileRise = 10;      // a loaded missile stands on the paddle
// Below the score row the HUD keeps free; on screens too short for the whole box under it the
// box shrinks to fit between the HUD and the bottom edge.
constexpr float kHudDepth = 165;

// The four walls, row 0 at the top: a digit is a brick type, 0 an empty cell.
const char* const kLayouts[miniGameKrakout::kLayoutCount][miniGameKrakout::kRows] = {
    {"222222222222", "222222222222", "111111111111", "100666666001", "100677776001", "100666666001",
     "100000000001", "100000000001", "100000000001", "100444444001", "300555555003", "300000000003",
     "300000000003", "300000000003", "300000000003", "300000000003"},
    {"222222222222", "222222222222", "111111111111", "111111111111", "333333333333", "333333333333",
     "444444444444", "444444444444", "555555555555", "555555555555", "666666666666", "000000000000",
     "000000000000", "000000000000", "002200002200", "011000000110"},
    {"222222222222", "222222222222", "611111111116", "600666666006", "600677776006", "600666666006",
     "600000000006", "600000000006", "600000000006", "600444444006", "300777777003", "300000000003",
     "300000000003", "300000000003", "300000000003", "300000000003"},
    {"222222222222", "221111111112", "111117711111", "100666666001", "100677776001", "100666666001",
     "100000000001", "100777777001", "100000000001", "100444444001", "300555555003", "300000000003",
     "300000000003", "300000000003", "300000000003", "300000000003"},
};

// A sheet frame, or an empty sprite of the given size when the frame is missing (the frame
// cache has logged it): the play goes on without the picture.
engine::Sprite* frameSprite(const char* name, const engine::Size& fallback) {
    if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name))
        return sprite;
    engine::Sprite* empty = engine::Sprite::create();
    empty->setContentSize(fallback);
    empty->setAnchorPoint({0.5f, 0.5f});
    return empty;
}

// Grows from nothing while fading in.
engine::FiniteTimeAction* popIn(float scale = 1.0f) {
    // Callers set scale and opacity to zero first, so that the node grows and fades in from
    // nothing.
    return engine::Spawn::create(engine::ScaleTo::create(kPopSeconds, scale), engine::FadeIn::create(kPopSeconds));
}

}  // namespace

miniGameKrakout::miniGameKrakout() { gameIndex_ = kGameIndex; }

miniGameKrakout::~miniGameKrakout() {
    // The frames go here as well as in cleanup, which covers a game destroyed without cleanup
    // having run.
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kSheet);
    engine::TextureCache::getInstance().removeTextureForKey(kSheetTexture);
}

miniGameKrakout* miniGameKrakout::create() { return createWith(new miniGameKrakout()); }

// Cells outside the table read as empty. Layout 0, row 4, column 4 holds the character '7', and
// taking '0' from it gives type 7, iron.
int miniGameKrakout::getLayoutCell(int layout, int row, int column) {
    if (layout < 0 || layout >= kLayoutCount || row < 0 || row >= kRows || column < 0 || column >= kColumns)
        return 0;
    return kLayouts[layout][row][column] - '0';
}

engine::Vec2 miniGameKrakout::getBrickPosition(int row, int column) {
    // The centre of a 50 by 25 cell, with bricks set edge to edge. Row 0, column 0 gives (45,
    // 747.5); column 11 gives x = 595, so its right edge at 620 leaves the same 20 margin as on
    // the left.
    return {20 + 50.0f * column + 25, 760 - 25.0f * row - 12.5f};
}

// Rounds down but never below one. The second wall has 140 bricks: 140 * 0.03 = 4.2 gives 4, and
// for bombs 140 * 0.02 = 2.8 gives 2.
int miniGameKrakout::getBallRewardCount(int count) { return std::max(1, static_cast<int>(count * 0.03)); }
int miniGameKrakout::getBombRewardCount(int count) { return std::max(1, static_cast<int>(count * 0.02)); }

bool miniGameKrakout::init() {
    if (!initGameScene())
        return false;
    // The sheet has to be loaded before placeField and the paddle, which look their pictures up by
    // frame name.
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet);
    // Sets box_ and boxSize_, which the paddle and ball below depend on.
    placeField();
    getTimerBar()->setMaxTime(kGameSeconds);
    getTimerBar()->setCurTime(kGameSeconds);

    paddle_ = frameSprite("mini_kk_board01_0.png", kPaddleSize);
    // Taken from the sprite, so it follows the real picture, or the fallback size when there is
    // none. movePaddle keeps the paddle inside the walls with it.
    paddleSize_ = paddle_->getContentSize();
    paddle_->setPosition(boxSize_.width / 2, kPaddleY);
    box_->addChild(paddle_, kBoxPaddleZOrder);
    // Rests at y = 150 + 20 = 170 with heading 0 until kickOutBall gives it a direction.
    miniKrakoutBallObj* ball = miniKrakoutBallObj::create(paddle_->getPosition() + engine::Vec2(0, kRestingBallRise),
                                                          miniKrakoutBallObj::kMinSpeed, 0);
    ball->setDelegate(this);
    box_->addChild(ball, kBoxBallZOrder);
    balls_.pushBack(ball);

    ballLaunched_ = false;
    // Starting from zeros, paddleHistorySum counts only moves really made, even before the ring
    // has filled once.
    std::fill(std::begin(paddleHistory_), std::end(paddleHistory_), 0.0f);
    historyIndex_ = 0;
    scheduleUpdate();
    updateScoreInfo();
    setTiltEnabled(true);
    showGameGuid();
    return true;
}

void miniGameKrakout::placeField() {
    const float W = playSize_.width, H = playSize_.height;
    addGround("MiniGames/mini_bggrd_02.png");
    addClouds(H - 180, true);
    addClouds(0, true);
    addStars(H);

    placeHud(miniHudLayout::TopBar);

    box_ = frameSprite("mini_kk_bgbox_0.png", kBoxSize);
    boxSize_ = box_->getContentSize();
    engine::Vec2 centre(W / 2, H / 2 - 80);
    const float room = H - kHudDepth;
    // The box moves only when its top would reach into the HUD. For a 780 high box and H = 900 the
    // centre starts at 370 and the top at 760, above room = 735. The scale becomes 735 / 780 =
    // 0.94 and the centre 367.5, so the box fills 0 to 735. With H = 960 the top is at 790, below
    // 795, and nothing changes.
    if (centre.y + boxSize_.height / 2 > room && boxSize_.height > 0) {
        const float scale = std::min(1.0f, room / boxSize_.height);
        box_->setScale(scale);
        centre.y = room - boxSize_.height * scale / 2;
    }
    box_->setPosition(centre);
    addChild(box_, 0);
}

void miniGameKrakout::cleanup() {
    miniBaseGame::cleanup();
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kSheet);
}

void miniGameKrakout::gameStart() {
    // A press made before play sets touching_ without a new touchTarget_. Clearing it here keeps
    // the paddle from running to an old target.
    touching_ = false;
    ballLaunched_ = false;
    miniBaseGame::gameStart();
    initBrickArray();
}

// ---- the wall ------------------------------------------------------------------------------

void miniGameKrakout::initBrickArray() {
    miniSound::getInstance()->playGameSound("mini_se_move");
    // Does work only when a new game starts over an old wall; after the last brick is destroyed
    // the list is already empty.
    for (miniBrickObj* brick : bricks_)
        brick->removeFromParent();
    bricks_.clear();
    // The bricks have just been released, so the pointer must not outlive them.
    lastHitBrick_ = nullptr;

    layoutIndex_ = miniGameUtils::getRandomInt(0, kLayoutCount - 1);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const int type = getLayoutCell(layoutIndex_, row, column);
            if (type == 0)
                continue;
            miniBrickObj* brick = miniBrickObj::create(type, getBrickPosition(row, column));
            if (!brick)
                continue;
            // The brick counts as standing at once, while it is still growing.
            brick->setScale(0);
            brick->runAction(engine::ScaleTo::create(kPopSeconds, 1));
            brick->setDelegate(this);
            box_->addChild(brick, kBoxBrickZOrder);
            bricks_.pushBack(brick);
        }
    }

    const int count = static_cast<int>(bricks_.size());
    const int balls = getBallRewardCount(count), bombs = getBombRewardCount(count);
    // A copy of the pointers, so that erasing a pick below leaves bricks_ whole. A picked brick
    // leaves the copy and therefore cannot get a second prize.
    std::vector<miniBrickObj*> candidates = bricks_.raw();
    auto reward = [&candidates](int item, int times) {
        for (int i = 0; i < times && !candidates.empty(); ++i) {
            const int pick = miniGameUtils::getRandomInt(0, static_cast<int>(candidates.size()) - 1);
            candidates[pick]->setRewardItem(item);
            candidates.erase(candidates.begin() + pick);
        }
    };
    reward(miniBrickObj::kRewardBalls, balls);
    // Missiles use the ball count: a wall of 140 bricks hides 4 ball prizes, 4 missiles and 2
    // bombs.
    reward(miniBrickObj::kRewardMissile, balls);
    reward(miniBrickObj::kRewardBomb, bombs);
}

void miniGameKrakout::onBreakTagBrick(engine::Ref* sender) {
    auto* brick = static_cast<miniBrickObj*>(sender);
    miniSound::getInstance()->playGameSound("mini_se_brick");
    // Iron pays 30 only when it breaks while still iron, as in a missile blast. After a ball hit
    // it is type 6 and pays 10.
    const int points = brick->getBrickType() == miniBrickObj::kIronType ? 30 : 10;
    setScore(score_ + points);
    playGameNumEff(box_, kBoxScoreZOrder, brick->getPosition() + engine::Vec2(0, 30), points, 0);
    if (brick->getRewardItem() != miniBrickObj::kRewardNone)
        addPropGift(brick->getRewardItem(), brick->getPosition());
}

void miniGameKrakout::onBrickDestoryed(engine::Ref* sender) {
    auto* brick = static_cast<miniBrickObj*>(sender);
    // Drops the pointer before the brick is released, since it holds no reference of its own.
    if (lastHitBrick_ == brick)
        lastHitBrick_ = nullptr;
    // A brick that is not in the current wall must not trigger a refill.
    if (!bricks_.eraseObject(brick))
        return;
    // Breaking bricks stay listed until their shrink ends, so the next wall comes after the last
    // one has gone, not at the last hit.
    if (bricks_.empty())
        initBrickArray();  // the balls keep moving while the new wall pops in
}

// ---- prizes and missiles ------------------------------------------------------------------

void miniGameKrakout::addPropGift(int type, const engine::Vec2& position) {
    const char* frame = type == miniBrickObj::kRewardMissile ? "mini_kk_propicon2_0.png"
                        : type == miniBrickObj::kRewardBomb  ? "mini_kk_bomb_icon_0.png"
                                                             : "mini_kk_propicon1_0.png";
    engine::Sprite* prize = frameSprite(frame, kPrizeSize);
    // The tag carries the reward type; updatePrizes reads it back and hands it to eatProp on a
    // catch.
    prize->setTag(type);
    prize->setPosition(position);
    prize->setScale(0);
    prize->setOpacity(0);
    prize->runAction(popIn());
    box_->addChild(prize, kBoxPrizeZOrder);
    prizes_.pushBack(prize);
}

void miniGameKrakout::eatProp(int type) {
    // A bomb ends the game, so it returns before the bingo sound of the good prizes.
    if (type == miniBrickObj::kRewardBomb) {
        boardExplode();
        return;
    }
    if (type == miniBrickObj::kRewardMissile)
        loadMissile();
    else
        addMultiBall(2);
    miniSound::getInstance()->playGameSound("mini_se_bingo");
}

void miniGameKrakout::addMultiBall(int count) {
    // New balls start where the first ball is and join at the back, so the same ball is the source
    // for each of them. With no ball in play nothing is added.
    for (int i = 0; i < count && !balls_.empty(); ++i) {
        miniKrakoutBallObj* ball = miniKrakoutBallObj::create(balls_.front()->getPosition(), miniKrakoutBallObj::kMinSpeed,
                                                              static_cast<float>(miniGameUtils::getRandomInt(30, 150)));
        if (!ball)
            return;
        ball->setDelegate(this);
        box_->addChild(ball, kBoxBallZOrder);
        balls_.pushBack(ball);
    }
}

void miniGameKrakout::loadMissile() {
    engine::Sprite* rocket = frameSprite("mini_kk_rocket_0.png", kRocketSize);
    const engine::Size size = rocket->getContentSize();
    // Anchored at its foot, so the rocket's position is its bottom edge. The ride on the paddle,
    // the ceiling test and the blast centre all use that point.
    rocket->setAnchorPoint({0.5f, 0});
    rocket->setPosition(paddle_->getPosition() + engine::Vec2(0, kMissileRise));
    rocket->setTag(kMissileLoaded);
    box_->addChild(rocket, kBoxMissileZOrder);
    missiles_.pushBack(rocket);

    // The flame hangs from the foot by its top edge and stays hidden until launch. Without its
    // picture the rocket still flies.
    if (engine::Sprite* flame = engine::Sprite::createWithSpriteFrameName("mini_kk_flame_0.png")) {
        flame->setAnchorPoint({0.5f, 1});
        flame->setPosition(size.width / 2, 0);
        flame->setVisible(false);
        rocket->addChild(flame, 1, kFlameTag);
    }
    if (engine::Sprite* count = engine::Sprite::createWithSpriteFrameName("mini_kk_countnum_3.png")) {
        count->setAnchorPoint({0, 1});
        count->setPosition(size.width + 5, size.height);
        count->setVisible(false);
        rocket->addChild(count, 2, kCountTag);
    }
    rocket->setScale(0);
    rocket->setOpacity(0);
    // The count starts after the 0.3 s pop-in and shows 3, 2 and 1 for a second each, so launch
    // comes 3.3 s after loading. Up to then the tag stays kMissileLoaded and the rocket follows
    // the paddle.
    rocket->runAction(engine::Sequence::create(
        popIn(), engine::CallFunc::create([this, rocket] { onMissileTick(rocket, 3); }), engine::DelayTime::create(1),
        engine::CallFunc::create([this, rocket] { onMissileTick(rocket, 2); }), engine::DelayTime::create(1),
        engine::CallFunc::create([this, rocket] { onMissileTick(rocket, 1); }), engine::DelayTime::create(1),
        engine::CallFunc::create([this, rocket] { luanchMissile(rocket); })));
}

void miniGameKrakout::onMissileTick(engine::Node* missile, int number) {
    auto* count = static_cast<engine::Sprite*>(missile->getChildByTag(kCountTag));
    // The child is missing when its frame was not found at loading; the countdown then runs
    // unseen.
    if (!count)
        return;
    char name[40];
    std::snprintf(name, sizeof name, "mini_kk_countnum_%d.png", number);
    count->setVisible(true);
    count->setSpriteFrame(std::string(name));
}

void miniGameKrakout::luanchMissile(engine::Node* missile) {
    // The new tag is what launches it: updateMissiles stops pinning the rocket to the paddle and
    // moves it upward.
    missile->setTag(kMissileFlying);
    if (engine::Node* count = missile->getChildByTag(kCountTag))
        count->setVisible(false);
    if (engine::Node* flame = missile->getChildByTag(kFlameTag)) {
        flame->setVisible(true);
        flame->setScale(0);
        flame->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::ScaleTo::create(0.3f, 1), engine::ScaleTo::create(0.3f, 0.8f))));
    }
}

void miniGameKrakout::missileExplode(engine::Node* missile) {
    // Copied first, because the missile is given up in the next two lines while the blast still
    // needs its place.
    const engine::Vec2 position = missile->getPosition();
    missile->removeFromParent();
    missiles_.eraseObject(static_cast<engine::Sprite*>(missile));
    std::vector<miniBrickObj*> blasted;
    // Distance runs from the rocket's foot to each brick's centre. Targets are gathered before any
    // of them breaks, so the delegate calls made by brickBreak do not happen inside this loop.
    for (miniBrickObj* brick : bricks_)
        if (brick->getState() == miniBrickObj::kStateStanding &&
            miniGameMath::GetPtToPtLen(brick->getPosition(), position) <= kBlastRadius)
            blasted.push_back(brick);
    for (miniBrickObj* brick : blasted)
        brick->brickBreak();
    playExplosion(position, 1.2f);
    miniSound::getInstance()->playGameSound("mini_se_explode");
}

void miniGameKrakout::boardExplode() {
    showGameOver();
    paddle_->runAction(engine::FadeOut::create(kPopSeconds));
    playExplosion(paddle_->getPosition(), 1.0f);
    miniSound::getInstance()->playGameSound("mini_se_explode");
}

void miniGameKrakout::playExplosion(const engine::Vec2& position, float scale) {
    engine::Sprite* blast = engine::Sprite::createWithSpriteFrameName("mini_kk_explode_0.png");
    if (!blast)
        return;
    // The blast is in none of the lists; RemoveSelf at the end of its action takes it out of the
    // box.
    blast->setPosition(position);
    blast->setScale(0);
    blast->setOpacity(0);
    box_->addChild(blast, kBoxExplosionZOrder);
    blast->runAction(engine::Sequence::create(popIn(scale), engine::FadeOut::create(0.5f), engine::RemoveSelf::create()));
}

// ---- input ---------------------------------------------------------------------------------

engine::Vec2 miniGameKrakout::toBox(const engine::Vec2& point) const {
    // Undoes the box's position and its scale, so touches stay accurate on short screens where
    // placeField has shrunk it. The centre of a 640 by 780 box maps to (320, 390) at whatever
    // scale.
    return box_->getParentToNodeTransform().apply(point);
}

bool miniGameKrakout::onTouchBegan(engine::Touch* touch) {
    touching_ = true;
    if (gameState_ == MINI_GAME_STATE_PLAYING) {
        // Dividing by the game scale turns the screen point into scene units; toBox then does the
        // second step into the box.
        touchTarget_ = touch->getLocation() / miniGameShared::getInstance()->getCurGameScale();
        if (!ballLaunched_)
            kickOutBall(toBox(touchTarget_));
    }
    return true;
}

void miniGameKrakout::onTouchMoved(engine::Touch* touch) {
    if (gameState_ == MINI_GAME_STATE_PLAYING)
        touchTarget_ = touch->getLocation() / miniGameShared::getInstance()->getCurGameScale();
}

void miniGameKrakout::onTouchEnded(engine::Touch*) { touching_ = false; }

void miniGameKrakout::onAcceleration(const engine::Acceleration& acceleration) {
    // A finger on the screen takes over from tilt, and the stored input is zeroed so that the
    // paddle does not drift on release.
    if (gameState_ != MINI_GAME_STATE_PLAYING || touching_) {
        tiltInput_ = 0;
        return;
    }
    // 57.29578 is 180 / pi, so the reading is taken as an angle in radians and turned into
    // degrees.
    const float angle = static_cast<float>(acceleration.x * 57.29578);
    // Changes under 2 degrees keep the previous input, which stops the paddle from trembling with
    // the hand.
    if (std::fabs(angle - lastTiltAngle_) < 2)
        return;
    lastTiltAngle_ = angle;
    // Full input comes at 40 degrees, so 20 gives 0.5. Anything under 4 degrees falls below 0.1
    // and counts as level.
    const float input = std::clamp(angle / 40, -1.0f, 1.0f);
    tiltInput_ = std::fabs(input) < 0.1f ? 0 : input;
}

void miniGameKrakout::kickOutBall(const engine::Vec2& point) {
    if (balls_.empty())
        return;
    miniKrakoutBallObj* ball = balls_.front();
    // Keeps the launch away from flat paths: an angle of 20 becomes 45, 170 becomes 135, and 100
    // is used as it is.
    ball->setHeading(std::clamp(miniGameMath::getOriginAngle(point - ball->getPosition()), 45.0f, 135.0f));
    ball->setSpeed(miniKrakoutBallObj::kMinSpeed);
    ballLaunched_ = true;
    miniSound::getInstance()->playGameSound("mini_se_hitted");
}

// ---- the frame -----------------------------------------------------------------------------

void miniGameKrakout::update(float dt) {
    if (gameState_ != MINI_GAME_STATE_PLAYING)
        return;
    elapsed_ += dt;
    // The clock runs from the start of play, even while the first ball is still waiting for a
    // touch.
    getTimerBar()->onUpdate(dt);
    if (getTimerBar()->getCurTime() <= 0) {
        showGameOver();
        return;
    }
    // The paddle stays still until launch, which keeps the resting ball, placed once in init,
    // above it. Prizes are tested after the paddle has moved, so a catch uses its place in this
    // frame.
    if (ballLaunched_) {
        onBallsMoveStep(dt);
        movePaddle(dt);
        updatePrizes(dt);
    }
    if (gameState_ != MINI_GAME_STATE_PLAYING)
        return;  // a caught bomb ended it: the missiles stop with everything else
    updateMissiles(dt);
}

void miniGameKrakout::movePaddle(float dt) {
    const float x = paddle_->getPositionX();
    const float s = kPaddleSpeed * dt;
    float next = x;
    if (touching_) {
        const float target = toBox(touchTarget_).x;
        // Within 3 units the paddle holds still. The last step may be up to 3 longer than s, so it
        // lands on the target instead of stopping just short inside that zone. With x = 320 and s
        // = 10, a target of 308 is reached at once, while 300 moves it to 310.
        if (target < x - 3)
            next = target > x - s - 3 ? target : x - s;
        else if (target > x + 3)
            next = target < x + s + 3 ? target : x + s;
    } else if (std::fabs(tiltInput_) > 0.05f) {
        // Tilt at full input moves half as fast again as a touch.
        next = x + s * tiltInput_ * 1.5f;
    }
    const float half = paddleSize_.width / 2;
    if (next + half >= playRect_.getMaxX())
        next = playRect_.getMaxX() - half;
    else if (next - half < playRect_.getMinX())
        next = playRect_.getMinX() + half;
    // Stores the move after the wall limits, so a paddle pressed against a wall records 0. The
    // index wraps, each frame replacing the oldest entry.
    paddleHistory_[historyIndex_] = next - x;
    historyIndex_ = static_cast<short>((historyIndex_ + 1) % kHistoryLength);
    paddle_->setPositionX(next);
}

// Net travel over the last kHistoryLength frames, with opposite moves cancelling: steps of 4, 4
// and -2 among zeros give 6.
float miniGameKrakout::paddleHistorySum() const {
    float sum = 0;
    for (float step : paddleHistory_)
        sum += step;
    return sum;
}

void miniGameKrakout::updatePrizes(float dt) {
    const engine::Rect paddleBox = paddle_->getBoundingBox();
    for (std::size_t i = 0; i < prizes_.size(); ++i) {
        engine::Sprite* prize = prizes_[i];
        prize->setPositionY(prize->getPositionY() - kPrizeFallSpeed * dt);
        const bool caught = prize->getBoundingBox().intersectsRect(paddleBox);
        if (caught)
            eatProp(prize->getTag());
        // A missed prize goes once its position is within its own height of the floor.
        if (caught || prize->getPositionY() < playRect_.getMinY() + prize->getContentSize().height) {
            prize->removeFromParent();
            prizes_.erase(i);
            // Leaving here also avoids using i after the erase. Prizes further down the list wait
            // one frame before they fall again.
            return;  // one prize leaves per frame
        }
    }
}

// Returns false when a missile went off; missiles later in the list are then not moved in this
// frame.
bool miniGameKrakout::updateMissiles(float dt) {
    const engine::Vec2 riding = paddle_->getPosition() + engine::Vec2(0, kMissileRise);
    for (std::size_t i = 0; i < missiles_.size(); ++i) {
        engine::Sprite* missile = missiles_[i];
        if (missile->getTag() == kMissileLoaded)
            missile->setPosition(riding);
        else
            missile->setPositionY(missile->getPositionY() + kMissileSpeed * dt);
        // A loaded missile goes through the same tests, so it can explode on the paddle if a
        // standing brick touches it. Breaking bricks are passed through.
        bool hit = missile->getPositionY() >= playRect_.getMaxY();
        const engine::Rect area = missile->getBoundingBox();
        for (std::size_t b = 0; !hit && b < bricks_.size(); ++b)
            hit = bricks_[b]->getState() == miniBrickObj::kStateStanding && area.intersectsRect(bricks_[b]->getBoundingBox());
        if (hit) {
            missileExplode(missile);
            return false;
        }
    }
    return true;
}

void miniGameKrakout::onBallDestoryed(engine::Ref* sender) {
    balls_.eraseObject(static_cast<miniKrakoutBallObj*>(sender));
    // Losing a ball costs nothing while others are in play; only the last one ends the game.
    if (balls_.empty())
        showGameOver();
}
