#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/RetainVector.h"
#include "game/minigames/miniBaseGame.h"
#include "game/minigames/miniGameDatas.h"
#include "game/minigames/miniGameDeleages.h"

namespace engine {
class Node;
class ParticleSystem;
class Sprite;
class Touch;
}  // namespace engine

class miniFishObj;

// Fishing (index 5): a boat floats on the sea, its hook swinging like a pendulum below it. A tap
// drops the hook along its angle; it grabs the first swimming fish it touches and is reeled in,
// and the fish scores at the boat. The fish groups of the level data send one fish at a time.
// Main thread only.
class miniGameFishing : public miniBaseGame, public miniFishObjDeleage {
public:
    enum HookState : short { HOOK_SWINGING = 0, HOOK_DROPPING = 1, HOOK_REELING = 2, HOOK_PAUSED = 3 };
    static constexpr float kPlayTime = 60;
    static constexpr float kFieldHeight = 700;
    static constexpr float kBoatAbove = 75;   // the boat's hook point over the field's top
    static constexpr float kSwingSpeed = 70;  // degrees a second
    static constexpr float kSwingLimit = 50;
    static constexpr float kRopeSpeed = 500;  // points a second, out and in
    static constexpr float kCatchPause = 0.1f;
    static constexpr float kAreaMargin = 15;
    static constexpr float kAreaBottom = 100;

    static miniGameFishing* create() { return createWith(new miniGameFishing()); }

    void update(float dt) override;
    void onSecondUpdate(float dt);
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    void hookFlyOut();
    void hookFlyBack();
    void hookFlyBackDone();
    void hookCapSomething(miniFishObj* fish);
    void setHookShut(bool shut);
    miniFishObj* checkHookCollide() const;
    bool isHookInArea() const;
    engine::Rect getHookRealBoundary() const;
    void updateHookState();
    void checkAddFish(float dt);
    void onCatchFishObj(engine::Ref* fish) override;
    void onObjDisappeared(engine::Ref* fish) override;

    // ---- what the bot, tests and benchmarks read
    engine::Node* getField() const { return field_; }
    engine::Node* getHookPivot() const { return hookPivot_; }
    engine::Sprite* getHook() const { return hook_; }
    const engine::Size& getHookSize() const { return hookSize_; }
    miniFishObj* getCaughtFish() const { return caughtFish_; }
    short getHookState() const { return hookState_; }
    float getHookAngle() const { return hookAngle_; }
    float getRopeLength() const { return ropeLength_; }
    float getRopeRestLength() const { return ropeRestLength_; }
    float getTotalTime() const { return totalTime_; }
    const engine::RetainVector<miniFishObj>& getFishes() const { return fishes_; }
    const engine::RetainVector<miniObjFishingInfo>& getFishGroups() const { return fishGroups_; }
    engine::ParticleSystem* getBubbles() const { return bubbles_; }
    engine::Vec2 getBoatPoint() const;
    // Tests set the pendulum where they want it.
    void setHookAngle(float angle) { hookAngle_ = angle; }

protected:
    miniGameFishing();
    ~miniGameFishing() override;
    bool init() override;
    void cleanup() override;

private:
    void readFishGroups();

    engine::Node* field_ = nullptr;  // links: our children (or their children)
    engine::Size fieldSize_;
    float totalTime_ = 0;
    engine::Node* hookPivot_ = nullptr;
    engine::Sprite* rope_ = nullptr;
    engine::Sprite* hook_ = nullptr;
    engine::Size hookSize_;
    miniFishObj* caughtFish_ = nullptr;  // link: a member of fishes_
    short hookState_ = HOOK_SWINGING;
    float hookAngle_ = 0;
    float ropeLength_ = 0;
    float ropeRestLength_ = 1;
    int swingDirection_ = 1;
    float catchPause_ = 0;
    engine::RetainVector<miniFishObj> fishes_;
    engine::RetainVector<miniObjFishingInfo> fishGroups_;
    engine::ParticleSystem* bubbles_ = nullptr;
};
