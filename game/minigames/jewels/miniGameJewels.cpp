// The jewels game: set-up, the frame update and the drag. The board's rules (chains, clearers,
// bursts, refills, the move check) are in miniGameJewelsBoard.cpp.
#include "game/minigames/jewels/miniGameJewels.h"

#include "engine/actions/Actions.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/jewels/miniJewelShape.h"
#include "game/minigames/miniSound.h"
#include "game/minigames/miniTimerBar.h"

namespace {

constexpr const char* kSheet = "MiniGames/miniJewels.plist";
constexpr const char* kSheetTexture = "MiniGames/miniJewels.png";
constexpr int kBoxZOrder = 10;
// Room the HUD keeps clear: the timer bar's top above the bottom, the score's foot below the top.
constexpr float kTimerTop = 162;
constexpr float kScoreFoot = 145;

}  // namespace

miniGameJewels::miniGameJewels() = default;

miniGameJewels::~miniGameJewels() {
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kSheet);
    engine::TextureCache::getInstance().removeTextureForKey(kSheetTexture);
}


void miniGameJewels::cleanup() {
    engine::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kSheet);
    miniBaseGame::cleanup();
}

bool miniGameJewels::init() {
    if (!miniBaseGame::init() || !initGameScene())
        return false;
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kSheet);
    const float W = playSize_.width, H = playSize_.height;

    addSkyBackground("MiniGames/mini_bggrd_01.png");

    box_ = engine::Sprite::createWithSpriteFrameName("mini_jw_box.png");
    if (!box_)
        box_ = engine::Sprite::create();  // the board still plays without its picture
    // The eight cells need 576 points; a narrower or missing picture gets a 600-point box, so the
    // cells still lie inside it.
    if (box_->getContentSize().width < kCols * kCellStep)
        box_->setContentSize({600, 600});
    box_->setPosition(W / 2, H / 2);
    // On short phones the board shrinks to fit between the timer bar and the score; its own
    // coordinates (cells, hit squares) stay the same, only the box is scaled.
    const float room = H - kTimerTop - kScoreFoot;
    const float boxHeight = box_->getContentSize().height;
    // At a play height of 800 the room is 493, so a 600-point box is scaled to about 0.82 and
    // centred at 408.5.
    if (room < boxHeight) {
        box_->setScale(room / boxHeight);
        box_->setPositionY(kTimerTop + room / 2);
    }
    addChild(box_, kBoxZOrder);
    const engine::Size boxSize = box_->getContentSize();
    // The cells span 574 points: eight squares of 70 and seven gaps of 2. A 600-point box leaves
    // 13 on each side, which puts the first cell's centre at 48 and the last at 552.
    origin_ = {(boxSize.width - 560 - 14) / 2, (boxSize.height - 560 - 14) / 2};

    getTimerBar()->setMaxTime(kPlayTime);
    getTimerBar()->setCurTime(kPlayTime);
    placeHud(miniHudLayout::Rows);

    // update() returns at once in the ready state, so the still empty board is not checked.
    scheduleUpdate();
    updateScoreInfo();
    showGameGuid();
    return true;
}

// The cells are null until this fills them. Lines that happen to form in the first deal are burst
// by update() once the jewels have landed.
void miniGameJewels::gameStart() {
    miniBaseGame::gameStart();
    initMap();
}

void miniGameJewels::initMap() {
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kCols; ++col)
            createSprite(row, col);
}

// Puts a new jewel into an empty cell. The cell is taken at once, while the jewel is still
// dropping, so board_ shows the final layout before the screen does.
void miniGameJewels::createSprite(int row, int col) {
    miniJewelShape* jewel = miniJewelShape::create(row, col);
    // A kind given from outside replaces the one the jewel was created with, and its frame has to
    // be shown again to match.
    if (newKinds_) {
        jewel->setImgIndex(newKinds_(row, col));
        jewel->showFrame();
    }
    const engine::Vec2 end = positionOfItem(row, col);
    // Each jewel falls half the play height at 1200 points a second, so jewels made together land
    // together: 568 points take about 0.47 s.
    const float drop = playSize_.height / 2;
    jewel->setPosition(end + engine::Vec2(0, drop));
    jewel->runAction(engine::Sequence::create(engine::MoveTo::create(drop / 1200, end),
                                              engine::CallFunc::create([this] { playCreateSound(); })));
    box_->addChild(jewel);
    board_[row][col] = jewel;
}

// Row 0 is the bottom row and 35 is half a hit square. In a 600-point box, row 2, column 1 is
// centred at (120, 192).
engine::Vec2 miniGameJewels::positionOfItem(int row, int col) const {
    return {kCellStep * col + origin_.x + 35, kCellStep * row + origin_.y + 35};
}

// Tests where each jewel is now, not where its cell is. Squares at rest are 2 points apart, so a
// point in the gap finds nothing.
miniJewelShape* miniGameJewels::spriteOfPoint(const engine::Vec2& point) const {
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kCols; ++col) {
            miniJewelShape* jewel = board_[row][col];
            if (!jewel)
                continue;
            const engine::Vec2 p = jewel->getPosition();
            if (engine::Rect(p.x - kHitSize / 2, p.y - kHitSize / 2, kHitSize, kHitSize).containsPoint(point))
                return jewel;
        }
    return nullptr;
}

miniJewelShape* miniGameJewels::getJewel(int row, int col) const { return jewelAt(row, col); }

// The bounds check lets the chain walks and the move check step off the edge and find nothing
// there.
miniJewelShape* miniGameJewels::jewelAt(int row, int col) const {
    if (row < 0 || row >= kRows || col < 0 || col >= kCols)
        return nullptr;
    return board_[row][col];
}

void miniGameJewels::setJewelKind(int row, int col, int kind) {
    miniJewelShape* jewel = jewelAt(row, col);
    if (!jewel)
        return;
    jewel->setImgIndex(kind);
    jewel->showFrame();
}

// Rings and sweep beams are not in board_, so they do not hold the game up.
bool miniGameJewels::boardMoving() const {
    for (const auto& row : board_)
        for (const miniJewelShape* jewel : row)
            if (jewel && jewel->getNumberOfRunningActions() > 0)
                return true;
    return false;
}

void miniGameJewels::playCreateSound() { miniSound::getInstance()->playGameSound("mini_se_move"); }

// Drives the board in steps, each waiting until no jewel moves: burst the lines, refill, then
// check again until nothing lines up.
void miniGameJewels::update(float dt) {
    if (gameState_ == MINI_GAME_STATE_READY)
        return;
    if (animating_)
        animating_ = boardMoving();
    // Taken before the check below, because removeSprite() sets animating_ even when nothing
    // bursts. On a board at rest touches stay enabled although the check runs every frame.
    touchEnabled_ = !animating_;
    if (!animating_) {
        if (needFill_) {
            fillSprite();
            // Cleared before the move check: if that bursts the board, removeSprite() sets it
            // again, and clearing it afterwards would leave the holes unfilled.
            needFill_ = false;
            if (!isHaveMove()) {
                // Marked directly, since every jewel goes anyway; clearers among them still sweep
                // and add time in removeSprite().
                for (auto& row : board_)
                    for (miniJewelShape* jewel : row)
                        if (jewel)
                            jewel->setIsNeedRemove(true);
                removeSprite();
            }
        } else {
            checkAndRemoveSprite();
        }
        // A pass that burst or refilled has the board moving from now on: no swap may start
        // before the next frame sees it.
        if (needFill_ || boardMoving())
            touchEnabled_ = false;
    }
    // The board above runs on after the end too, so a cascade in progress finishes on screen.
    if (gameState_ != MINI_GAME_STATE_PLAYING)
        return;
    getTimerBar()->onUpdate(dt);
    if (getTimerBar()->getCurTime() <= 0)
        showGameOver();
}

bool miniGameJewels::onTouchBegan(engine::Touch* touch) {
    // Both outlive the swap, as checkAndRemoveSprite() uses them to place a clearer; a new touch
    // forgets them.
    source_ = target_ = nullptr;
    if (gameState_ == MINI_GAME_STATE_PLAYING && touchEnabled_)
        source_ = spriteOfPoint(box_->convertToNodeSpace(touch->getLocation()));
    return true;
}

// Swaps as soon as the finger enters one of the four squares beside the jewel; the corners between
// them do nothing. swapSprite() turns touches off, so further movement is ignored while the jewels
// move.
void miniGameJewels::onTouchMoved(engine::Touch* touch) {
    if (!source_ || !touchEnabled_ || gameState_ != MINI_GAME_STATE_PLAYING)
        return;
    const engine::Vec2 p = box_->convertToNodeSpace(touch->getLocation());
    const float x = source_->getPositionX(), y = source_->getPositionY();
    const int row = source_->getRow(), col = source_->getCol();
    const float s = kHitSize, h = kHitSize / 2;
    if (engine::Rect(x - h, y + h, s, s).containsPoint(p)) {
        if (row + 1 < kRows)
            target_ = board_[row + 1][col];
        // Remembered for makeClearer(): a drag up or down gives a vertical clearer, one to the
        // side a horizontal one.
        swapAlongColumn_ = true;
    } else if (engine::Rect(x - h, y - h - s, s, s).containsPoint(p)) {
        if (row >= 1)
            target_ = board_[row - 1][col];
        swapAlongColumn_ = true;
    } else if (engine::Rect(x - h - s, y - h, s, s).containsPoint(p)) {
        if (col >= 1)
            target_ = board_[row][col - 1];
        swapAlongColumn_ = false;
    } else if (engine::Rect(x + h, y - h, s, s).containsPoint(p)) {
        if (col + 1 < kCols)
            target_ = board_[row][col + 1];
        swapAlongColumn_ = false;
    } else {
        return;
    }
    swapSprite();
}

void miniGameJewels::swapSprite() {
    animating_ = true;
    touchEnabled_ = false;
    // Without a neighbour there is nothing to swap. No jewel moves, so the next update() drops
    // animating_ again.
    if (!source_ || !target_) {
        swapAlongColumn_ = true;
        return;
    }
    const engine::Vec2 sourcePosition = positionOfItem(source_->getRow(), source_->getCol());
    const engine::Vec2 targetPosition = positionOfItem(target_->getRow(), target_->getCol());
    // Reads the cells afresh on each call, so a second call puts both jewels back.
    auto exchange = [this] {
        const int sourceRow = source_->getRow(), sourceCol = source_->getCol();
        const int targetRow = target_->getRow(), targetCol = target_->getCol();
        board_[sourceRow][sourceCol] = target_;
        board_[targetRow][targetCol] = source_;
        source_->setRow(targetRow);
        source_->setCol(targetCol);
        target_->setRow(sourceRow);
        target_->setCol(sourceCol);
    };
    // The swap is made on the board before it is judged, because the chain walks read board_.
    exchange();

    std::vector<miniJewelShape*> chains[4];
    getColChain(source_, chains[0]);
    getRowChain(source_, chains[1]);
    getColChain(target_, chains[2]);
    getRowChain(target_, chains[3]);
    bool lines = false;
    for (const auto& chain : chains)
        lines = lines || chain.size() >= 3;

    // The board keeps the new layout, and checkAndRemoveSprite() bursts the line once the 0.2 s
    // move has ended.
    if (lines) {
        source_->runAction(engine::MoveTo::create(0.2f, targetPosition));
        target_->runAction(engine::MoveTo::create(0.2f, sourcePosition));
        return;
    }
    exchange();  // nothing lines up: undo, and bounce
    source_->runAction(engine::Sequence::create(engine::MoveTo::create(0.2f, targetPosition),
                                                engine::MoveTo::create(0.2f, sourcePosition)));
    target_->runAction(engine::Sequence::create(engine::MoveTo::create(0.2f, sourcePosition),
                                                engine::MoveTo::create(0.2f, targetPosition)));
}
