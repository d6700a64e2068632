#pragma once

#include "engine/base/Geometry.h"
#include "game/minigames/miniBaseGame.h"

#include <functional>
#include <vector>

namespace engine {
class Sprite;
class Touch;
}  // namespace engine

class miniJewelShape;

// The match-three game (index 0): 64 jewels of six kinds on an 8 x 8 board. A jewel dragged
// onto a neighbour swaps with it when that lines up three or more; lined-up jewels burst, the
// jewels above fall, new ones drop in (30 points a cell); four in a line with the swapped jewel
// (or four formed by falling) make a striped line clearer that later sweeps its row or column
// for 3 more seconds. A board with no move left bursts whole. 60 seconds. Main thread only.
class miniGameJewels : public miniBaseGame {
public:
    static constexpr int kRows = 8;
    static constexpr int kCols = 8;
    static constexpr float kCellStep = 72;   // cell centres, in box points
    static constexpr float kHitSize = 70;    // a jewel's hit square
    static constexpr int kFillScore = 30;    // per refilled cell
    static constexpr float kPlayTime = 60;
    static constexpr float kClearerTime = 3;
    static constexpr const char* kSweepName = "jewel_sweep";  // the beams of a clearer, in the box

    static miniGameJewels* create() { return createWith(new miniGameJewels()); }

    void update(float dt) override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void gameStart() override;

    void initMap();
    void createSprite(int row, int col);
    engine::Vec2 positionOfItem(int row, int col) const;  // in box points
    miniJewelShape* spriteOfPoint(const engine::Vec2& point) const;
    void swapSprite();
    void getColChain(miniJewelShape* jewel, std::vector<miniJewelShape*>& chain) const;
    void getRowChain(miniJewelShape* jewel, std::vector<miniJewelShape*>& chain) const;
    void checkAndRemoveSprite();
    void markRemove(miniJewelShape* jewel);
    void removeSprite();
    void explodeSprite(miniJewelShape* jewel);
    void explodeSpecialH(const engine::Vec2& position);
    void explodeSpecialV(const engine::Vec2& position);
    void actionEndCallback(miniJewelShape* jewel);
    void fillSprite();
    bool isHaveMove() const;
    int find(int r0, int c0, int r1, int c1, int r2, int c2) const;
    void playCreateSound();

    // ---- what the bot, tests and benchmarks read
    miniJewelShape* getJewel(int row, int col) const;
    engine::Sprite* getBox() const { return box_; }
    bool isAnimating() const { return animating_; }
    bool isTouchEnabled() const { return touchEnabled_; }
    bool isNeedFill() const { return needFill_; }
    // Gives a cell's jewel another kind (normal frame): tests build their cases with it.
    void setJewelKind(int row, int col, int kind);
    // Kinds for the jewels dropped in from now on (empty: random again): tests fix refills.
    void setNewJewelKinds(std::function<int(int row, int col)> kinds) { newKinds_ = std::move(kinds); }

protected:
    miniGameJewels();
    ~miniGameJewels() override;
    bool init() override;
    void cleanup() override;

private:
    miniJewelShape* jewelAt(int row, int col) const;  // nullptr off the board
    void makeClearer(miniJewelShape* jewel);
    int kindAt(int row, int col) const;  // -1 off the board or empty
    bool boardMoving() const;             // a jewel on the board runs an action

    engine::Vec2 origin_;                 // the board's lower-left corner in the box
    engine::Sprite* box_ = nullptr;       // link: our child
    miniJewelShape* board_[kRows][kCols] = {};  // links: the box owns the jewels
    bool animating_ = true;
    bool touchEnabled_ = true;
    bool needFill_ = false;
    miniJewelShape* source_ = nullptr;    // links into the board, cleared on every touch
    miniJewelShape* target_ = nullptr;
    bool swapAlongColumn_ = true;
    std::function<int(int, int)> newKinds_;
};
