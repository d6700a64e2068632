#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/RetainVector.h"
#include "game/minigames/miniBaseGame.h"
#include "game/minigames/miniGameDatas.h"
#include "game/minigames/miniGameDeleages.h"

namespace engine {
class Node;
class Sprite;
class Touch;
}  // namespace engine

// Find the odd one (index 4): a grid of one picture with a single slightly different one among
// them. The odd one scores 10; any other tap shows a cross there and a tick on the answer. Either
// way a new grid follows after a short pause, and every two grids the puzzles come from the next
// level of the level data, up to 10. Main thread only.
class miniGameFindDiff : public miniBaseGame, public miniFindDiffObjDeleage {
public:
    static constexpr float kPlayTime = 60;
    static constexpr float kBoardSize = 640;
    static constexpr float kMaxCell = 100;
    static constexpr int kMaxLevel = 10;
    static constexpr int kTagCommon = 1;
    static constexpr int kTagOdd = 2;
    static constexpr float kPause = 0.7f;   // after a tap, before the grid goes
    static constexpr float kShrink = 0.2f;  // the grid's shrink, then the next one
    static constexpr float kGrow = 0.2f;

    static miniGameFindDiff* create() { return createWith(new miniGameFindDiff()); }

    void update(float dt) override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void gameStart() override;

    void addIconMatrix();
    void clearIconMatrix();
    void clickTagIcon(engine::Sprite* icon);
    void playMarkIcon(engine::Sprite* icon, int kind);

    // The cell size of a grid of `cols` columns on a play area `width` wide.
    static float cellSize(float width, int cols);

    // ---- what the bot, tests and benchmarks read
    engine::Node* getBoard() const { return board_; }
    const engine::RetainVector<engine::Sprite>& getIcons() const { return icons_; }
    const engine::RetainVector<miniObjDiffGroupInfo>& getPuzzles() const { return puzzles_; }
    int getLevel() const { return level_; }
    int getGridsShown() const { return gridsShown_; }
    bool isBusy() const { return busy_; }
    // The puzzle of the grid on the board, or nullptr.
    const miniObjDiffGroupInfo* getCurrentPuzzle() const { return current_; }

protected:
    miniGameFindDiff();
    ~miniGameFindDiff() override;
    bool init() override;
    void cleanup() override;

private:
    engine::Node* board_ = nullptr;  // link: our child
    int level_ = 1;
    engine::RetainVector<engine::Sprite> icons_;
    int gridsShown_ = 0;
    bool busy_ = false;
    engine::RetainVector<miniObjDiffGroupInfo> puzzles_;
    miniObjDiffGroupInfo* current_ = nullptr;  // link: one of puzzles_
};
