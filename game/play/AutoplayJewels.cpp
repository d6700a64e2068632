// The bot's play of the jewels game: it reads the settled board and drags one jewel onto a
// neighbour. To win it makes the swap that lines up most (four or more first); to lose, swaps
// that line up nothing, which bounce back.
#include "game/play/AutoplayMiniGames.h"
#include "game/play/AutoplaySteps.h"

#include "engine/scene/Sprite.h"
#include "game/minigames/jewels/miniGameJewels.h"
#include "game/minigames/jewels/miniJewelShape.h"

#include <algorithm>
#include <array>
#include <memory>

using namespace autoplay;

namespace {

constexpr int kRows = miniGameJewels::kRows;
constexpr int kCols = miniGameJewels::kCols;
using Kinds = std::array<std::array<int, kCols>, kRows>;  // -1: empty

struct JewelSwap {
    int row = 0, col = 0;     // the jewel dragged
    int row2 = 0, col2 = 0;   // onto this neighbour
    int lined = 0;            // jewels in lines of three or more through the two cells
    int longest = 0;
};

int kindOf(const Kinds& kinds, int row, int col) {
    if (row < 0 || row >= kRows || col < 0 || col >= kCols)
        return -1;
    return kinds[row][col];
}

// Lengths of the lines of three or more through (row, col): added up, and the longest.
void linesThrough(const Kinds& kinds, int row, int col, int& lined, int& longest) {
    const int kind = kinds[row][col];
    if (kind < 0)
        return;
    const int steps[2][2] = {{0, 1}, {1, 0}};
    for (const auto& step : steps) {
        int length = 1;
        for (int sign : {-1, 1})
            for (int i = 1; kindOf(kinds, row + sign * i * step[0], col + sign * i * step[1]) == kind; ++i)
                ++length;
        if (length >= 3) {
            lined += length;
            longest = std::max(longest, length);
        }
    }
}

std::vector<JewelSwap> allSwaps(Kinds kinds) {
    std::vector<JewelSwap> swaps;
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kCols; ++col)
            for (const auto& [dr, dc] : {std::pair{0, 1}, std::pair{1, 0}}) {
                const int row2 = row + dr, col2 = col + dc;
                if (row2 >= kRows || col2 >= kCols || kinds[row][col] < 0 || kinds[row2][col2] < 0)
                    continue;
                JewelSwap swap{row, col, row2, col2};
                std::swap(kinds[row][col], kinds[row2][col2]);
                linesThrough(kinds, row, col, swap.lined, swap.longest);
                linesThrough(kinds, row2, col2, swap.lined, swap.longest);
                std::swap(kinds[row][col], kinds[row2][col2]);
                swaps.push_back(swap);
            }
    return swaps;
}

// The swap to make: the most lined up, four or more first; or, to lose, one that lines up
// nothing between two different jewels (taken in turn over the board, so the bot does not
// shuffle one pair for a minute).
const JewelSwap* pickSwap(const std::vector<JewelSwap>& swaps, const Kinds& kinds, bool toWin, int turn) {
    if (toWin) {
        const JewelSwap* best = nullptr;
        for (const JewelSwap& swap : swaps) {
            if (swap.lined == 0)
                continue;
            if (!best || (swap.longest >= 4) > (best->longest >= 4) ||
                ((swap.longest >= 4) == (best->longest >= 4) && swap.lined > best->lined))
                best = &swap;
        }
        return best;
    }
    std::vector<const JewelSwap*> idle;
    for (const JewelSwap& swap : swaps)
        if (swap.lined == 0 && kinds[swap.row][swap.col] != kinds[swap.row2][swap.col2])
            idle.push_back(&swap);
    return idle.empty() ? nullptr : idle[static_cast<std::size_t>(turn) % idle.size()];
}

engine::Vec2 worldOf(miniGameJewels* game, const miniJewelShape* jewel) {
    return game->getBox()->convertToWorldSpace(jewel->getPosition());
}

struct JewelsPlay {
    bool toWin = true;
    int swaps = 0;
    int lined = 0;
};

// Plays jewels until `until` holds for the running game (checked every frame, before a move)
// or the game is over; says the score and the swaps so far.
Autoplay::Action playJewelsUntil(std::shared_ptr<JewelsPlay> play, std::function<bool(miniGameJewels*)> until) {
    auto summary = [play](miniGameJewels* game) {
        return "score " + std::to_string(game->getScore()) + " after " + std::to_string(play->swaps) + " swaps, " +
               std::to_string(play->lined) + " lining up";
    };
    return playMiniGameUntil<miniGameJewels>("jewels", std::move(until), summary, [play](miniGameJewels* game) {
        if (!game->isTouchEnabled())
            return;
        // A won game could go on for minutes on the clearers' extra seconds: with the target
        // reached, the bot lets the clock run out.
        if (play->toWin && game->getScore() >= game->getTargetScore())
            return;
        Kinds kinds{};
        for (int row = 0; row < kRows; ++row)
            for (int col = 0; col < kCols; ++col) {
                const miniJewelShape* jewel = game->getJewel(row, col);
                kinds[row][col] = jewel ? jewel->getImgIndex() : -1;
            }
        const std::vector<JewelSwap> swaps = allSwaps(kinds);
        const JewelSwap* swap = pickSwap(swaps, kinds, play->toWin, play->swaps);
        if (!swap)
            return;  // nothing to do on this board: it bursts and refills
        const engine::Vec2 start = worldOf(game, game->getJewel(swap->row, swap->col));
        const engine::Vec2 end = worldOf(game, game->getJewel(swap->row2, swap->col2));
        GameProbe::touchDown(start);
        GameProbe::touchMove(end);
        GameProbe::touchUp(end);
        ++play->swaps;
        if (swap->lined > 0)
            ++play->lined;
    });
}

bool clearerOnBoard(miniGameJewels* game) {
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kCols; ++col)
            if (const miniJewelShape* jewel = game->getJewel(row, col))
                if (jewel->getDisplayMode() != miniJewelShape::DISPLAY_MODE_NORMAL && jewel->getScale() >= 1)
                    return true;
    return false;
}

bool sweepInFlight(miniGameJewels* game) {
    for (engine::Node* child : game->getBox()->getChildren())
        if (child->getName() == miniGameJewels::kSweepName && child->getScaleX() * child->getScaleY() > 2.5f)
            return true;
    return false;
}

}  // namespace

MiniGameAutoplay jewelsAutoplay() {
    auto win = std::make_shared<JewelsPlay>();
    auto loss = std::make_shared<JewelsPlay>();
    loss->toWin = false;
    // The win shows the board at rest, then plays on to a clearer, a sweep and the end.
    return {{playJewelsUntil(win, [](miniGameJewels*) { return true; }),
             playJewelsUntil(win, clearerOnBoard), playJewelsUntil(win, sweepInFlight), playJewelsUntil(win, nullptr)},
            {playJewelsUntil(loss, nullptr)},
            {"board", "clearer", "sweep"}};
}
