// The jewels board's rules: the two chain walks, matching with its clearers, bursting with the
// clearers' sweeps, refilling and the check for a move left.
#include "game/minigames/jewels/miniGameJewels.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/jewels/miniJewelShape.h"
#include "game/minigames/miniSound.h"
#include "game/minigames/miniTimerBar.h"

namespace {

constexpr int kEffectZOrder = 10;

// Jewels already marked, or held back as new clearers, stop a walk, so a jewel taken by one line
// cannot count for a second in the same pass.
bool walkable(const miniJewelShape* next, int kind) {
    return next && next->getImgIndex() == kind && !next->getIsNeedRemove() && !next->getIgnoreCheck();
}

// A picture of the sheet for an effect; nullptr (logged) when the frame is missing.
engine::Sprite* effectSprite(engine::Node* box, const char* frame, const engine::Vec2& position,
                             const char* name = "") {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (!sprite)
        return nullptr;
    sprite->setName(name);
    sprite->setPosition(position);
    box->addChild(sprite, kEffectZOrder);
    return sprite;
}

}  // namespace

// Walks along the row, to the left and then to the right. The jewel itself comes first whatever
// its flags, so the chain has at least one member.
void miniGameJewels::getColChain(miniJewelShape* jewel, std::vector<miniJewelShape*>& chain) const {
    chain.push_back(jewel);
    const int row = jewel->getRow(), kind = jewel->getImgIndex();
    for (int col = jewel->getCol() - 1; walkable(jewelAt(row, col), kind); --col)
        chain.push_back(board_[row][col]);
    for (int col = jewel->getCol() + 1; walkable(jewelAt(row, col), kind); ++col)
        chain.push_back(board_[row][col]);
}

// Walks along the column, down first and then up, so the last member is the top one when the line
// reaches above the jewel.
void miniGameJewels::getRowChain(miniJewelShape* jewel, std::vector<miniJewelShape*>& chain) const {
    chain.push_back(jewel);
    const int col = jewel->getCol(), kind = jewel->getImgIndex();
    for (int row = jewel->getRow() - 1; walkable(jewelAt(row, col), kind); --row)
        chain.push_back(board_[row][col]);
    for (int row = jewel->getRow() + 1; walkable(jewelAt(row, col), kind); ++row)
        chain.push_back(board_[row][col]);
}

// Keeps a jewel of a line on the board as a clearer. The ignore flag holds it out of further
// chains and marks in this pass, and clearing the remove mark undoes markRemove() on a chain's
// last member. Its kind is unchanged, so it can line up again later. fillSprite() resets
// swapAlongColumn_ to true, so lines formed by falling give vertical clearers.
void miniGameJewels::makeClearer(miniJewelShape* jewel) {
    jewel->setIgnoreCheck(true);
    jewel->setIsNeedRemove(false);
    jewel->setDisplayMode(swapAlongColumn_ ? miniJewelShape::DISPLAY_MODE_VERTICAL
                                           : miniJewelShape::DISPLAY_MODE_HORIZONTAL);
}

void miniGameJewels::checkAndRemoveSprite() {
    // Clearers made in the last pass take part again from here.
    for (auto& row : board_)
        for (miniJewelShape* jewel : row)
            if (jewel)
                jewel->setIgnoreCheck(false);
    for (auto& row : board_)
        for (miniJewelShape* jewel : row) {
            if (!jewel || jewel->getIsNeedRemove() || jewel->getIgnoreCheck())
                continue;
            std::vector<miniJewelShape*> colChain, rowChain;
            getColChain(jewel, colChain);
            getRowChain(jewel, rowChain);
            // Where two lines cross, the jewel goes with the longer one, and on a tie with the one
            // along the column. In an L of three and three, one arm bursts with the corner and the
            // other two jewels no longer make a line.
            const std::vector<miniJewelShape*>& chain = colChain.size() > rowChain.size() ? colChain : rowChain;
            if (chain.size() < 3)
                continue;
            bool clearerMade = false;
            for (miniJewelShape* member : chain) {
                // In a line of four or more the jewel just swapped in becomes the clearer and the
                // others burst: a plain line of four loses three jewels, which brings 90 points at
                // the refill.
                if (chain.size() < 4 || (member != source_ && member != target_)) {
                    markRemove(member);
                } else {
                    makeClearer(member);
                    clearerMade = true;
                }
            }
            // Four or more that lined up by falling: the last of them becomes the clearer.
            if (chain.size() >= 4 && !clearerMade)
                makeClearer(chain.back());
        }
    removeSprite();
}

// Marks a jewel and, if it is a clearer, its whole row or column whatever the kinds. The mark is
// set before the line is walked, so two clearers that reach each other do not recurse for ever. A
// vertical clearer at row 2, column 3 marks column 3; a horizontal one at row 5 of that column
// then marks row 5.
void miniGameJewels::markRemove(miniJewelShape* jewel) {
    if (jewel->getIsNeedRemove() || jewel->getIgnoreCheck())
        return;
    jewel->setIsNeedRemove(true);
    const int mode = jewel->getDisplayMode();
    if (mode != miniJewelShape::DISPLAY_MODE_VERTICAL && mode != miniJewelShape::DISPLAY_MODE_HORIZONTAL)
        return;
    for (int i = 0; i < (mode == miniJewelShape::DISPLAY_MODE_VERTICAL ? kRows : kCols); ++i) {
        miniJewelShape* other = mode == miniJewelShape::DISPLAY_MODE_VERTICAL ? jewelAt(i, jewel->getCol())
                                                                               : jewelAt(jewel->getRow(), i);
        if (!other || other == jewel)
            continue;
        // Going through markRemove() also spares clearers made in this pass, as they carry the
        // ignore flag.
        if (other->getDisplayMode() != miniJewelShape::DISPLAY_MODE_NORMAL)
            markRemove(other);  // a clearer in the line sets off its own line
        else
            other->setIsNeedRemove(true);
    }
}

// Starts the burst of each marked jewel. The cells stay filled until the bursts end in
// actionEndCallback(), so the refill has to wait for the board to stand still.
void miniGameJewels::removeSprite() {
    animating_ = true;
    for (auto& row : board_)
        for (miniJewelShape* jewel : row) {
            if (!jewel || !jewel->getIsNeedRemove())
                continue;
            needFill_ = true;
            if (jewel->getDisplayMode() == miniJewelShape::DISPLAY_MODE_HORIZONTAL) {
                getTimerBar()->addTime(kClearerTime);
                explodeSpecialH(jewel->getPosition());
            } else if (jewel->getDisplayMode() == miniJewelShape::DISPLAY_MODE_VERTICAL) {
                getTimerBar()->addTime(kClearerTime);
                explodeSpecialV(jewel->getPosition());
            }
            explodeSprite(jewel);
        }
}

void miniGameJewels::explodeSprite(miniJewelShape* jewel) {
    // A jewel can burst while it is still falling, when a refilled board has no move left, so its
    // fall is stopped first.
    jewel->stopAllActions();
    jewel->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 0),
                                              engine::CallFunc::create([this, jewel] { actionEndCallback(jewel); })));
    if (engine::Sprite* ring = effectSprite(box_, "mini_jw_ring_0.png", jewel->getPosition())) {
        ring->setScale(0);
        ring->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1), engine::RemoveSelf::create()));
    }
    miniSound::getInstance()->playGameSound("mini_se_bubble");
}

// Only for show: the jewels in the row were marked beforehand. Two beams stretch for 0.3 s and
// then fly one play width to either side in 0.6 s, while the refill need not wait for them.
void miniGameJewels::explodeSpecialH(const engine::Vec2& position) {
    const float W = playSize_.width;
    const struct { const char* frame; float dx; } beams[] = {{"mini_jw_h_right.png", -W}, {"mini_jw_h_left.png", W}};
    for (const auto& beam : beams)
        if (engine::Sprite* sprite = effectSprite(box_, beam.frame, position, kSweepName))
            sprite->runAction(engine::Sequence::create(
                engine::ScaleTo::create(0.3f, 4, 0.7f),
                engine::MoveTo::create(0.6f, {position.x + beam.dx, position.y}), engine::RemoveSelf::create()));
    miniSound::getInstance()->playGameSound("mini_se_cross");
}

// The same along the column, with the beams stretched upright and flying by the play height.
void miniGameJewels::explodeSpecialV(const engine::Vec2& position) {
    const float H = playSize_.height;
    const struct { const char* frame; float dy; } beams[] = {{"mini_jw_v_down.png", -H}, {"mini_jw_v_up.png", H}};
    for (const auto& beam : beams)
        if (engine::Sprite* sprite = effectSprite(box_, beam.frame, position, kSweepName))
            sprite->runAction(engine::Sequence::create(
                engine::ScaleTo::create(0.3f, 0.7f, 4),
                engine::MoveTo::create(0.6f, {position.x, position.y + beam.dy}), engine::RemoveSelf::create()));
    miniSound::getInstance()->playGameSound("mini_se_cross");
}

// Empties the cell for the refill. source_ and target_ are cleared as well, since removal from the
// box may destroy the jewel they point to; for the same reason the removal comes last.
void miniGameJewels::actionEndCallback(miniJewelShape* jewel) {
    // The callback runs on the jewel, so the box still holds it here.
    if (jewelAt(jewel->getRow(), jewel->getCol()) == jewel)
        board_[jewel->getRow()][jewel->getCol()] = nullptr;
    if (source_ == jewel)
        source_ = nullptr;
    if (target_ == jewel)
        target_ = nullptr;
    jewel->removeFromParent();
}

// Lets the jewels of each column drop into the holes below them and deals new ones on top, so
// every cell is filled again at the end.
void miniGameJewels::fillSprite() {
    swapAlongColumn_ = true;
    animating_ = true;
    int emptyInColumn[kCols] = {};
    for (int col = 0; col < kCols; ++col) {
        int empty = 0;
        // Goes up the column with the count of holes found so far. With rows 2 and 3 empty, row 4
        // drops to 2 and row 7 to 5, which leaves rows 6 and 7 for new jewels.
        for (int row = 0; row < kRows; ++row) {
            miniJewelShape* jewel = board_[row][col];
            if (!jewel) {
                ++empty;
                continue;
            }
            if (empty == 0)
                continue;
            board_[row - empty][col] = jewel;
            board_[row][col] = nullptr;
            jewel->setRow(row - empty);
            jewel->stopAllActions();
            const engine::Vec2 end = positionOfItem(row - empty, col);
            // The time follows the distance at 600 points a second: two cells, 144 points, take
            // 0.24 s.
            jewel->runAction(engine::Sequence::create(engine::MoveTo::create((jewel->getPositionY() - end.y) / 600, end),
                                                      engine::CallFunc::create([this] { playCreateSound(); })));
        }
        emptyInColumn[col] = empty;
    }
    int created = 0;
    for (int col = 0; col < kCols; ++col)
        for (int row = kRows - emptyInColumn[col]; row < kRows; ++row) {
            createSprite(row, col);
            ++created;
        }
    // Points are given per refilled cell, so jewels taken by a sweep count like those of a line,
    // and a whole board brings 64 * 30 = 1920.
    setScore(getScore() + kFillScore * created);
}

int miniGameJewels::kindAt(int row, int col) const {
    const miniJewelShape* jewel = jewelAt(row, col);
    return jewel ? jewel->getImgIndex() : -1;
}

// Gives the kind that at least two of the three cells share, or -1. The tests for >= 0 keep two
// cells off the board from passing as a pair.
int miniGameJewels::find(int r0, int c0, int r1, int c1, int r2, int c2) const {
    const int k0 = kindAt(r0, c0), k1 = kindAt(r1, c1), k2 = kindAt(r2, c2);
    if (k0 >= 0 && k0 == k1)
        return k0;
    if (k0 >= 0 && k0 == k2)
        return k0;
    if (k1 >= 0 && k1 == k2)
        return k1;
    return -1;
}

bool miniGameJewels::isHaveMove() const {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const int m = kindAt(r, c);
            // An empty centre has to be skipped, as its -1 would equal the answer of find() for no
            // pair.
            if (m < 0)
                continue;
            // Each find() takes the neighbour on one side and the two diagonal cells on the other.
            // With one kind at (3,2), (3,3) and (4,4), as row and column, the last can move down
            // to (3,4) and complete the row. Two diagonals are enough as well, since the centre
            // jewel can then move between them.
            if (m == find(r, c - 1, r - 1, c + 1, r + 1, c + 1) || m == find(r, c + 1, r - 1, c - 1, r + 1, c - 1) ||
                m == find(r - 1, c, r + 1, c - 1, r + 1, c + 1) || m == find(r + 1, c, r - 1, c - 1, r - 1, c + 1))
                return true;
        }
    return false;
}
