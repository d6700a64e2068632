#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/RetainVector.h"
#include "game/minigames/miniBaseGame.h"
#include "game/minigames/miniGameDeleages.h"

namespace engine {
class Sprite;
}

class miniBrickObj;
class miniKrakoutBallObj;

// The brick breaker (game index 6): a paddle at the bottom of a walled box keeps one or more
// balls in play; bricks score 10 and some drop prizes (two more balls, a missile, a bomb that
// ends the game); a cleared wall is replaced at once. The game lasts 60 s and also ends with
// the last ball or a caught bomb.
//
// Every play object is a child of the box and every play coordinate is in the box's space;
// the play rectangle inside it runs from (20, 20) to (620, 760). The balls and their
// collisions are in miniGameKrakoutBalls.cpp.
class miniGameKrakout : public miniBaseGame, public miniBrickObjDeleage, public miniKrakoutBallDeleage {
public:
    static constexpr int kGameIndex = 6;
    static constexpr float kGameSeconds = 60;
    static constexpr int kLayoutCount = 4;
    static constexpr int kRows = 16;
    static constexpr int kColumns = 12;
    static constexpr float kBallRadius = 10;
    static constexpr int kHistoryLength = 5;
    static constexpr float kPaddleSpeed = 800;   // points per second, by touch
    static constexpr float kPrizeFallSpeed = 100;
    static constexpr float kMissileSpeed = 300;
    static constexpr float kBlastRadius = 150;
    // Missile tags: riding on the paddle, then flying.
    enum { kMissileLoaded = 0, kMissileFlying = 1 };
    // checkCollide's answers.
    enum { kHitNothing = 0, kHitWall = 1, kHitBrick = 2, kHitPaddle = 3, kHitFloor = 4 };

    static miniGameKrakout* create();

    void update(float dt) override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onAcceleration(const engine::Acceleration& acceleration) override;
    void gameStart() override;

    void onBreakTagBrick(engine::Ref* brick) override;
    void onBrickDestoryed(engine::Ref* brick) override;
    void onBallDestoryed(engine::Ref* ball) override;

    // A new random wall of one of the four layouts, with its prizes.
    void initBrickArray();
    // The first ball leaves the paddle towards `point` (box space), 45 to 135 degrees.
    void kickOutBall(const engine::Vec2& point);
    void addPropGift(int type, const engine::Vec2& position);
    void eatProp(int type);
    void addMultiBall(int count);
    void loadMissile();
    void onMissileTick(engine::Node* missile, int number);
    void luanchMissile(engine::Node* missile);
    void missileExplode(engine::Node* missile);
    void boardExplode();

    // ---- the balls (miniGameKrakoutBalls.cpp)
    void onBallsMoveStep(float dt);
    // What the ball at `position` (already moved by `step`) meets first: a wall (the position
    // is pulled back inside), the floor, the paddle or the brick nearest to where it came
    // from. Writes the contact point and the surface normal.
    int checkCollide(engine::Vec2& position, float radius, const engine::Vec2& step, engine::Vec2& contact,
                     engine::Vec2& normal);
    // true when the ball touches `rect`; the contact is on the edge nearest to where the ball
    // came from (ties: top, right, left, bottom).
    bool checkRectCollid(const engine::Rect& rect, const engine::Vec2& position, float radius, const engine::Vec2& step,
                         engine::Vec2& contact, engine::Vec2& normal) const;
    // The standing brick whose centre is nearest to `point` (the earlier one on a tie).
    miniBrickObj* getNearestBrick(const engine::Vec2& point) const;

    // ---- what the tests, the bot and the benchmarks read
    engine::Sprite* getBox() const { return box_; }
    engine::Sprite* getPaddle() const { return paddle_; }
    const engine::Rect& getPlayRect() const { return playRect_; }
    const engine::RetainVector<miniBrickObj>& getBricks() const { return bricks_; }
    const engine::RetainVector<miniKrakoutBallObj>& getBalls() const { return balls_; }
    const engine::RetainVector<engine::Sprite>& getPrizes() const { return prizes_; }
    const engine::RetainVector<engine::Sprite>& getMissiles() const { return missiles_; }
    miniBrickObj* getLastHitBrick() const { return lastHitBrick_; }
    bool isBallLaunched() const { return ballLaunched_; }
    bool isTouching() const { return touching_; }
    float getTiltInput() const { return tiltInput_; }
    int getLayoutIndex() const { return layoutIndex_; }
    // The cell of a layout, 0 for none or a brick type 1 to 7 (row 0 at the top).
    static int getLayoutCell(int layout, int row, int column);
    // Where the brick of a cell stands in the box.
    static engine::Vec2 getBrickPosition(int row, int column);
    // How many bricks of a wall of `count` carry each prize: extra balls (and as many
    // missiles), and bombs.
    static int getBallRewardCount(int count);
    static int getBombRewardCount(int count);

protected:
    miniGameKrakout();
    ~miniGameKrakout() override;
    bool init() override;
    void cleanup() override;

private:
    void placeField();
    void movePaddle(float dt);
    void updatePrizes(float dt);
    // false when a missile exploded, which ends the frame.
    bool updateMissiles(float dt);
    void playExplosion(const engine::Vec2& position, float scale);
    engine::Vec2 toBox(const engine::Vec2& point) const;
    float paddleHistorySum() const;

    engine::Sprite* box_ = nullptr;     // links: our child and its child
    engine::Sprite* paddle_ = nullptr;
    engine::Size boxSize_;
    engine::Size paddleSize_;
    engine::Rect playRect_{20, 20, 600, 740};
    float lastTiltAngle_ = 0;
    float tiltInput_ = 0;
    bool touching_ = false;
    engine::Vec2 touchTarget_;
    float elapsed_ = 0;
    bool ballLaunched_ = false;
    float ballRadius_ = kBallRadius;
    miniBrickObj* lastHitBrick_ = nullptr;  // link: one of bricks_, for the running collision test
    engine::RetainVector<miniBrickObj> bricks_;
    engine::RetainVector<miniKrakoutBallObj> balls_;
    engine::RetainVector<engine::Sprite> prizes_;
    engine::RetainVector<engine::Sprite> missiles_;
    float paddleHistory_[kHistoryLength] = {};
    short historyIndex_ = 0;
    int layoutIndex_ = -1;
};
