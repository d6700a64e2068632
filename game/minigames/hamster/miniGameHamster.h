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

class miniHamsterObj;

// Whack-a-hamster (index 1): twelve holes in four rows of grassy terraces. Hamsters, bombs and
// clocks pop up and sink, more often and faster as the minute runs; a tap hits the first risen
// one under it: 10 or 20 points a hamster, 3 s more for a clock, 3 s less for a bomb.
// Main thread only.
class miniGameHamster : public miniBaseGame, public miniHamsterObjDeleage {
public:
    static constexpr float kPlayTime = 60;
    static constexpr float kFieldSize = 640;
    static constexpr float kHitLock = 0.1f;     // taps closer together count once
    static constexpr float kHitReach = 60;      // from the up position: risen 40 of 100
    static constexpr float kClockTime = 3;

    static miniGameHamster* create() { return createWith(new miniGameHamster()); }

    void update(float dt) override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void gameStart() override;

    void addHamster();
    // One object of a type into a hole at the current difficulty, popping up; nullptr when the
    // hole is busy. addHamster() draws type and hole at random; tests place their own.
    miniHamsterObj* spawnObject(int type, int col, int row);
    miniHamsterObj* getHamsterObjByPos(int col, int row) const;
    void startHit(const engine::Vec2& point);
    void onHit();
    void hitOver();
    void onClickedHamsterObj(engine::Ref* object) override;
    void onObjDisappeared(engine::Ref* object) override;

    // The spawn interval's bounds in hundredths of a second at a difficulty (0 to 100).
    static int minSpawnInterval(int difficulty);
    static int maxSpawnInterval(int difficulty);

    // ---- what the bot, tests and benchmarks read
    engine::Node* getHoleField() const { return holeField_; }
    const engine::RetainVector<miniHamsterObj>& getObjects() const { return objects_; }
    float getElapsed() const { return elapsed_; }
    float getSpawnInterval() const { return spawnInterval_; }
    short getDifficulty() const { return difficulty_; }
    bool isHitting() const { return hitting_; }
    // Tests hold spawning off with a long interval.
    void setSpawnInterval(float seconds) { spawnInterval_ = seconds; }

protected:
    miniGameHamster();
    ~miniGameHamster() override;
    bool init() override;
    void cleanup() override;

private:
    engine::Node* holeField_ = nullptr;  // link: our child
    engine::Vec2 hitPoint_;
    engine::RetainVector<miniHamsterObj> objects_;  // live objects in spawn order
    float sinceSpawn_ = 0;
    float spawnInterval_ = 0;
    float elapsed_ = 0;
    short difficulty_ = 0;
    bool hitting_ = false;
    engine::Sprite* boards_[5] = {};  // links: the hole field's children
};
