#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/RetainVector.h"
#include "game/minigames/miniBaseGame.h"
#include "game/minigames/miniGameDeleages.h"

namespace engine {
class Node;
class Sprite;
class Touch;
}  // namespace engine

class miniFlyBirdObj;

// The flying bird (index 2): a bird flies right over a scrolling landscape, pulled down by
// gravity; a tap makes it jump. Coins (10 points) and bombs (3 s off the clock) come in from the
// right at the bird's heights, faster and faster; sinking below the ground line ends the game.
// Main thread only.
class miniGameFlyBird : public miniBaseGame, public miniFlyBirdObjDeleage {
public:
    static constexpr float kPlayTime = 60;
    static constexpr float kGravity = 1000;
    static constexpr float kJumpVelocity = 600;
    static constexpr float kTouchDistance = 95;
    static constexpr float kMaxSpeed = 500;
    static constexpr float kBombTime = 3;
    static constexpr int kCoinScore = 10;
    static constexpr int kHeights = 20;
    static constexpr int kEarlyHeights = 15;  // used during the first 30 s
    static constexpr float kHeight[kHeights] = {300, 340, 380, 420, 460, 500, 540, 580, 620, 660,
                                                700, 740, 780, 820, 880, 200, 220, 240, 260, 280};

    static miniGameFlyBird* create() { return createWith(new miniGameFlyBird()); }

    void update(float dt) override;
    void onSecondUpdate(float dt);
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void gameStart() override;

    void birdJump();
    void birdCrash();
    void addGameObj();
    // One object of a type at a position in the play layer, listed and flying; addGameObj()
    // draws its own, tests place theirs.
    miniFlyBirdObj* addGameObjAt(short type, const engine::Vec2& position);
    void onMoveFgPart(float dx);
    void onMoveBgPart(float dx);
    void onMoveGameObjs(float dx);
    void onEatTagObj(engine::Ref* object) override;

    // ---- what the bot, tests and benchmarks read
    engine::Node* getPlayLayer() const { return playLayer_; }
    engine::Sprite* getBird() const { return bird_; }
    const engine::RetainVector<miniFlyBirdObj>& getObjects() const { return objects_; }
    const engine::RetainVector<engine::Sprite>& getStars() const { return stars_; }
    engine::Sprite* getFgPart(int i) const { return i == 0 ? fgPart1_ : fgPart2_; }
    engine::Sprite* getFirstStar() const { return firstStar_; }
    engine::Sprite* getLastStar() const { return lastStar_; }
    float getFgWidth() const { return fgWidth_; }
    float getStarWidth() const { return starWidth_; }
    float getPlayTime() const { return playTime_; }
    float getSpeed() const { return speed_; }
    float getVelocity() const { return velocity_; }
    float getGroundLine() const { return groundLine_; }
    float getJumpCeiling() const { return jumpCeiling_; }
    float getTotalDistance() const { return totalDistance_; }
    float getNextObjDistance() const { return nextObjDistance_; }
    bool isCrashed() const { return crashed_; }
    // Tests hold spawning off with a long distance.
    void setNextObjDistance(float distance) { nextObjDistance_ = distance; }

protected:
    miniGameFlyBird();
    ~miniGameFlyBird() override;
    bool init() override;
    void cleanup() override;

private:
    engine::Node* playLayer_ = nullptr;  // link: our child
    float sinceLastObj_ = 0;
    float nextObjDistance_ = 0;
    float playTime_ = 0;
    float speed_ = 0;
    float totalDistance_ = 0;
    float acceleration_ = 0;
    float velocity_ = 0;
    float groundLine_ = 140;
    float jumpCeiling_ = 0;
    short bobDirection_ = 1;
    engine::Sprite* bird_ = nullptr;  // link: the play layer's child
    float birdStartHeight_ = 600;
    bool crashed_ = false;
    engine::Vec2 lastBirdPosition_;
    engine::Sprite* fgPart1_ = nullptr;  // links: the play layer's children
    engine::Sprite* fgPart2_ = nullptr;
    float fgWidth_ = 0;
    engine::Sprite* lastStar_ = nullptr;  // links: members of stars_
    engine::Sprite* firstStar_ = nullptr;
    float starWidth_ = 0;
    engine::RetainVector<miniFlyBirdObj> objects_;  // live objects in spawn order
    engine::RetainVector<engine::Sprite> stars_;
};
