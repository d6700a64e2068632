// The bot's play of find the odd one: once a grid has grown in, it taps the odd picture to win,
// or a common one to lose. For the pictures the winning play also taps one wrong picture on a
// large grid, which still leaves it far above the target.
#include "game/play/AutoplayMiniGames.h"
#include "game/play/AutoplaySteps.h"

#include "engine/scene/Sprite.h"
#include "game/minigames/finddiff/miniGameFindDiff.h"

#include <functional>
#include <memory>

using namespace autoplay;

namespace {

struct FindDiffPlay {
    int right = 0;
    int wrong = 0;
};

// The grid is tappable: every picture has grown in fully.
bool gridReady(const miniGameFindDiff* game) {
    if (game->isBusy() || game->getIcons().empty())
        return false;
    for (const engine::Sprite* icon : game->getIcons())
        if (icon->getOpacity() < 255)
            return false;
    return true;
}

// The marks of the tapped grid have grown in.
bool marksShown(const miniGameFindDiff* game) {
    int marks = 0;
    for (const engine::Sprite* icon : game->getIcons())
        for (const engine::Node* mark : icon->getChildren()) {
            if (mark->getScale() < 1)
                return false;
            ++marks;
        }
    return marks > 0;
}

// Taps the odd picture (or a common one when `wrong` says so for this grid) until `until`
// holds or the game is over.
Autoplay::Action playFindDiffUntil(std::shared_ptr<FindDiffPlay> play, std::function<bool(miniGameFindDiff*)> wrong,
                                   std::function<bool(miniGameFindDiff*)> until) {
    auto summary = [play](miniGameFindDiff* game) {
        return "score " + std::to_string(game->getScore()) + " after " + std::to_string(play->right) + " right and " +
               std::to_string(play->wrong) + " wrong taps, level " + std::to_string(game->getLevel());
    };
    return playMiniGameUntil<miniGameFindDiff>(
        "find-the-odd-one", std::move(until), summary, [play, wrong = std::move(wrong)](miniGameFindDiff* game) {
            if (!gridReady(game))
                return;
            const bool tapWrong = wrong && wrong(game);
            for (const engine::Sprite* icon : game->getIcons()) {
                if ((icon->getTag() == miniGameFindDiff::kTagOdd) == tapWrong)
                    continue;
                ++(tapWrong ? play->wrong : play->right);
                GameProbe::tapAt(game->getBoard()->convertToWorldSpace(icon->getPosition()));
                return;
            }
        });
}

}  // namespace

MiniGameAutoplay findDiffAutoplay() {
    auto win = std::make_shared<FindDiffPlay>();
    auto loss = std::make_shared<FindDiffPlay>();
    auto never = [](miniGameFindDiff*) { return false; };
    auto always = [](miniGameFindDiff*) { return true; };
    auto large = [](miniGameFindDiff* game) { return game->getLevel() >= 7; };
    auto tapped = [](miniGameFindDiff* game) { return game->isBusy() && marksShown(game); };
    // The small first grid with its tick; a large grid with a cross and the answer's tick.
    auto largeTapped = [large, tapped](miniGameFindDiff* game) { return large(game) && tapped(game); };
    return {{playFindDiffUntil(win, never, tapped), playFindDiffUntil(win, large, largeTapped),
             playFindDiffUntil(win, never, nullptr)},
            {playFindDiffUntil(loss, always, nullptr)},
            {"small-grid", "large-grid"}};
}
