/*
 * Shows a grid of pictures holding one odd picture, judges a tap and swaps the grid for a new one
 * while the clock runs. addIconMatrix(), clickTagIcon() and clearIconMatrix() form a loop joined
 * by scheduled callbacks, not by update(). busy_ is set by the first icon tapped and cleared when
 * the next grid is built, so a grid takes one answer. Puzzles are read and filtered once in
 * init(), and level_ then selects among them.
 */
#include "game/minigames/finddiff/miniGameFindDiff.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/miniGameUtils.h"
#include "game/minigames/miniSound.h"
#include "game/minigames/miniTimerBar.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr const char* kSheet = "MiniGames/miniFindDiff.plist";
constexpr const char* kSheetTexture = "MiniGames/miniFindDiff.png";
constexpr const char* kTick = "mini_fd_mark_right.png";
constexpr const char* kCross = "mini_fd_mark_wrong.png";
constexpr int kIconZOrder = 5;
constexpr int kNumberZOrder = 100;
constexpr float kMarkTime = 0.3f;

}  // namespace

miniGameFindDiff::miniGameFindDiff() { setGameIndex(4); }

miniGameFindDiff::~miniGameFindDiff() {
    // Drops our references to the icons before the sheet's frames and texture leave the caches.
    icons_.clear();
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kSheet);
    engine::TextureCache::getInstance().removeTextureForKey(kSheetTexture);
}

void miniGameFindDiff::cleanup() {
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kSheet);
    miniBaseGame::cleanup();
}

// The max() keeps a column count of zero or less from reaching the division. On a width of 640, 5
// columns would give 128 and are capped at 100, while 8 columns give 80.
float miniGameFindDiff::cellSize(float width, int cols) {
    return std::min(kMaxCell, width / static_cast<float>(std::max(1, cols)));
}

bool miniGameFindDiff::init() {
    if (!miniBaseGame::init() || !initGameScene())
        return false;
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    // The puzzle filter below looks pictures up in this sheet, so it must be loaded first.
    frames.addSpriteFramesWithFile(kSheet);
    const float W = playSize_.width, H = playSize_.height;

    addSkyBackground("MiniGames/mini_bggrd_01.png");

    board_ = engine::Node::create();
    board_->setContentSize({kBoardSize, kBoardSize});
    board_->setPosition((W - kBoardSize) / 2, (H - kBoardSize) / 2);
    addChild(board_, 1);

    // A puzzle naming a picture the sheet lacks could never be shown: it is left out, so the
    // game plays with the rest.
    engine::RetainVector<miniObjDiffGroupInfo> read;
    getFindDiffGameDatas(read);
    int index = 0;
    for (miniObjDiffGroupInfo* puzzle : read) {
        // Counted before the checks, so the logged number is the puzzle's place in the data,
        // starting at 1, with skipped ones included.
        ++index;
        // Later code draws a random cell up to cols - 1 and rows - 1, which needs at least one of
        // each.
        if (puzzle->cols <= 0 || puzzle->rows <= 0) {
            engine::log("miniGameFindDiff: find_diff group %d (level %d) has a %d x %d grid; skipped", index,
                        puzzle->level, puzzle->cols, puzzle->rows);
            continue;
        }
        const bool hasA = frames.findSpriteFrame(puzzle->img_a) != nullptr;
        const bool hasB = frames.findSpriteFrame(puzzle->img_b) != nullptr;
        if (!hasA || !hasB) {
            engine::log("miniGameFindDiff: find_diff group %d (level %d) names the missing picture \"%s\"; skipped",
                        index, puzzle->level, (hasA ? puzzle->img_b : puzzle->img_a).c_str());
            continue;
        }
        // puzzles_ keeps its own reference, so the entry outlives the local list and current_ can
        // point to it without one.
        puzzles_.pushBack(puzzle);
    }

    placeHud(miniHudLayout::Rows);
    getTimerBar()->setMaxTime(kPlayTime);
    getTimerBar()->setCurTime(kPlayTime);
    scheduleUpdate();
    updateScoreInfo();
    showGameGuid();
    return true;
}

void miniGameFindDiff::gameStart() {
    addIconMatrix();
    miniBaseGame::gameStart();
}

void miniGameFindDiff::addIconMatrix() {
    busy_ = false;
    current_ = nullptr;
    miniSound::getInstance()->playGameSound("mini_se_move");
    std::vector<miniObjDiffGroupInfo*> candidates;
    for (miniObjDiffGroupInfo* puzzle : puzzles_)
        if (puzzle->level == level_)
            candidates.push_back(puzzle);
    if (candidates.empty())
        return;
    // lrand48() is never negative and the list is not empty here, so the remainder is a valid
    // index.
    miniObjDiffGroupInfo* puzzle = candidates[static_cast<std::size_t>(lrand48()) % candidates.size()];
    current_ = puzzle;
    const int cols = puzzle->cols, rows = puzzle->rows;
    const float cell = cellSize(playSize_.width, cols);
    const int oddCol = miniGameUtils::getRandomInt(0, cols - 1);
    const int oddRow = miniGameUtils::getRandomInt(0, rows - 1);
    // The centre of cell (0, 0), chosen so that the grid is centred on the board. Five columns of
    // 100 start at (640 - 400) / 2 = 120 and end at 520.
    const engine::Vec2 origin((kBoardSize - cell * (cols - 1)) / 2, (kBoardSize - cell * (rows - 1)) / 2);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const bool odd = i == oddRow && j == oddCol;
            engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(odd ? puzzle->img_b : puzzle->img_a);
            if (!icon)
                continue;
            icon->setTag(odd ? kTagOdd : kTagCommon);
            // Columns run along x and rows along y, so row 0 has the lowest y.
            icon->setPosition(origin + engine::Vec2(j * cell, i * cell));
            board_->addChild(icon, kIconZOrder);
            icons_.pushBack(icon);
            const float width = icon->getContentSize().width;
            // Pictures are only ever shrunk to fit: one 120 wide in a cell of 80 gets 0.67, while
            // one 60 wide keeps its size. This is the scale the grow action ends at.
            const float scale = cell < width ? cell / width : 1.0f;
            icon->setScale(0);
            icon->setOpacity(0);
            icon->runAction(engine::Spawn::create(engine::ScaleTo::create(kGrow, scale), engine::FadeIn::create(kGrow)));
        }
}

void miniGameFindDiff::clearIconMatrix() {
    for (auto it = icons_.end(); it != icons_.begin();) {
        engine::Sprite* icon = *--it;
        icon->stopAllActions();
        icon->runAction(engine::Sequence::create(engine::ScaleTo::create(kShrink, 0), engine::RemoveSelf::create()));
    }
    // The shrinking icons stay alive as children of board_ until RemoveSelf runs. Emptying the
    // list now keeps them apart from the icons of the next grid.
    icons_.clear();
    // The delay equals the shrink time, so the new grid appears as the old one vanishes.
    scheduleOnce([this](float) { addIconMatrix(); }, kShrink, "addIconMatrix");
    ++gridsShown_;
    // Integer division raises the level on every second grid: 1 grid shown gives level 1, 2 give
    // level 2, and 18 or more give 10. The scheduled addIconMatrix() runs later and so uses the
    // new level.
    level_ = std::min(kMaxLevel, gridsShown_ / 2 + 1);
}

bool miniGameFindDiff::onTouchBegan(engine::Touch* touch) {
    if (gameState_ != MINI_GAME_STATE_PLAYING || busy_)
        return true;
    // Icon bounding boxes are in the coordinates of their parent, board_, so the touch is
    // converted to match.
    const engine::Vec2 point = board_->convertToNodeSpace(touch->getLocation());
    // A copy: a tap changes nothing in the list, but the grid's icons stay alive through it.
    std::vector<engine::Sprite*> hit;
    for (engine::Sprite* icon : icons_)
        if (icon->getBoundingBox().containsPoint(point))
            hit.push_back(icon);
    for (engine::Sprite* icon : hit)
        clickTagIcon(icon);  // the first claims the grid: the rest are ignored as busy
    return true;
}

void miniGameFindDiff::onTouchMoved(engine::Touch*) {}

void miniGameFindDiff::clickTagIcon(engine::Sprite* icon) {
    if (busy_)
        return;
    busy_ = true;
    miniSound* sound = miniSound::getInstance();
    if (icon->getTag() == kTagOdd) {
        setScore(getScore() + 10);
        playGameNumEff(board_, kNumberZOrder, icon->getPosition() + engine::Vec2(0, 30), 10, 0);
        playMarkIcon(icon, kTagOdd);
        sound->playGameSound("mini_se_bingo");
    } else {
        playMarkIcon(icon, kTagCommon);
        // The tag given in addIconMatrix() is what identifies the answer here.
        for (engine::Sprite* other : icons_)
            if (other->getTag() == kTagOdd)
                playMarkIcon(other, kTagOdd);
        sound->playGameSound("mini_se_wrong");
    }
    // The 0.7 s pause outlasts the 0.3 s mark animation, so the marks can be seen before the grid
    // shrinks.
    scheduleOnce([this](float) { clearIconMatrix(); }, kPause, "clearIconMatrix");
}

void miniGameFindDiff::playMarkIcon(engine::Sprite* icon, int kind) {
    engine::Sprite* mark = engine::Sprite::createWithSpriteFrameName(kind == kTagOdd ? kTick : kCross);
    if (!mark)
        return;
    const engine::Size size = icon->getContentSize();
    mark->setPosition(size.width / 2, size.height / 2);
    mark->setScale(0);
    mark->setOpacity(0);
    // As a child of the icon, the mark takes on its scale and shrinks away with it; its position
    // therefore uses the icon's unscaled size.
    icon->addChild(mark, 1);
    mark->runAction(engine::Spawn::create(engine::ScaleTo::create(kMarkTime, 1), engine::FadeIn::create(kMarkTime)));
}

void miniGameFindDiff::update(float dt) {
    if (gameState_ != MINI_GAME_STATE_PLAYING)
        return;
    getTimerBar()->onUpdate(dt);
    if (getTimerBar()->getCurTime() <= 0)
        showGameOver();
}
