#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Retained.h"
#include "engine/base/RetainVector.h"
#include "game/minigames/miniBaseGame.h"
#include "game/minigames/miniGameDatas.h"
#include "game/minigames/miniGameDeleages.h"

#include <cstdint>

namespace engine {
class Action;
class Layer;
class Node;
class Sprite;
class Touch;
}  // namespace engine

class miniAirJumpObj;

// Air jump (index 3): a character jumps up off stars, gems and rockets, steered by finger or
// tilt. The view scrolls up with it and new groups of objects from the level data appear above
// as it climbs; falling 100 below the floor, which trails 2000 under the highest point, ends
// the game, as does the minute. Main thread only.
class miniGameAirJump : public miniBaseGame, public miniAirJumpObjDeleage {
public:
    static constexpr float kPlayTime = 60;
    static constexpr float kJumpSpeed = 800;
    static constexpr float kBoostSpeed = 1500;
    static constexpr float kBoostTime = 2;
    static constexpr float kGravity = 1000;
    static constexpr float kFallStart = -500;
    static constexpr float kSideSpeed = 600;
    static constexpr float kSideMargin = 20;
    static constexpr float kBandTop = 500;
    static constexpr float kBandBottom = 200;
    static constexpr float kFloorTrail = 2000;
    static constexpr float kCrashDepth = 100;
    static constexpr float kCatchReach = 85;

    static miniGameAirJump* create() { return createWith(new miniGameAirJump()); }

    void update(float dt) override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onAcceleration(const engine::Acceleration& acceleration) override;
    void gameStart() override;

    void addGameObj();
    void onMoveGameObjs(float dy);
    void onMoveBgPart(float dy);
    void checkCollide();
    void birdJump();
    void birdCrash();
    void onEatTagObj(engine::Ref* object) override;
    // One object of `type` at `position` (game-layer points) in the world; spawning uses it,
    // tests place their own.
    miniAirJumpObj* addObject(std::int16_t type, const engine::Vec2& position);

    // ---- what the bot, tests and benchmarks read
    engine::Sprite* getCharacter() const { return character_; }
    const engine::RetainVector<miniAirJumpObj>& getObjects() const { return objects_; }
    const engine::RetainVector<miniObjPosGroupInfo>& getGroups() const { return groups_; }
    float getSpeed() const { return speed_; }
    float getHeight() const { return worldPos_.y; }
    float getFloor() const { return floor_; }
    float getBoostLeft() const { return boostLeft_; }
    float getTilt() const { return tilt_; }
    float getNextSpawnHeight() const { return nextSpawn_; }
    int getLevel() const { return level_; }
    bool isStarted() const { return started_; }
    bool isCrashed() const { return crashed_; }
    engine::Sprite* getStarTile(int i) const { return tiles_[i].get(); }
    engine::Sprite* getTopTile() const { return topTile_; }
    engine::Sprite* getBottomTile() const { return bottomTile_; }
    float getTileHeight() const { return tileHeight_; }
    // Tests hold the character still in the air.
    void setSpeed(float speed) { speed_ = speed; }

protected:
    miniGameAirJump();
    ~miniGameAirJump() override;
    bool init() override;
    void cleanup() override;

private:
    miniObjPosGroupInfo* pickGroup(int level) const;
    void playFly();

    engine::Layer* world_ = nullptr;       // links: our children (or theirs)
    engine::Sprite* lowerClouds_ = nullptr;
    float lastTiltAngle_ = 0;
    float tilt_ = 0;
    float elapsed_ = 0;
    float speed_ = 0;
    engine::Vec2 worldPos_;
    engine::Sprite* character_ = nullptr;
    engine::Retained<engine::Action> flyAnimation_;
    engine::Retained<engine::Action> catchAnimation_;
    engine::Vec2 startPos_;
    bool crashed_ = false;
    bool started_ = false;
    bool touching_ = false;
    std::int16_t bobUp_ = 1;
    engine::Vec2 touchTarget_;
    float boostLeft_ = 0;
    float floor_ = 200;
    int level_ = 1;
    float nextSpawn_ = 150;
    engine::Retained<miniObjPosGroupInfo> nextGroup_;
    engine::RetainVector<miniAirJumpObj> objects_;
    engine::Retained<engine::Sprite> tiles_[3];
    engine::Sprite* topTile_ = nullptr;
    engine::Sprite* bottomTile_ = nullptr;
    float tileHeight_ = 0;
    engine::RetainVector<miniObjPosGroupInfo> groups_;
};
