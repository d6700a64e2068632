/*
 * Shows the mini-game frame over a backdrop with a timer that starts full at 60, and opens it on
 * request. openWithPreview opens the pack at its selector and swaps the selector for the preview;
 * openGameOver builds on that and ends the game at once. The clock runs in the playing state only,
 * and the game-over screen comes up when it reaches zero.
 */
#include "game/play/MiniGamePreview.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/miniGameHost.h"
#include "game/minigames/miniGameShared.h"
#include "game/minigames/miniGameTable.h"
#include "game/minigames/miniTimerBar.h"
#include "game/text/LocaLanguage.h"

MiniGamePreview* MiniGamePreview::create() { return createWith(new MiniGamePreview()); }

bool MiniGamePreview::init() {
    if (!initGameScene())
        return false;
    const engine::Size area = getPlaySize();
    if (engine::Sprite* sky = engine::Sprite::create("MiniGames/mini_bggrd_01.png")) {
        // Each axis gets its own factor, so the picture fills the play area even when the
        // proportions differ.
        sky->setScale(area.width / sky->getContentSize().width, area.height / sky->getContentSize().height);
        sky->setPosition(area.width / 2, area.height / 2);
        addChild(sky, -2);
    }
    if (engine::Sprite* clouds = engine::Sprite::create("MiniGames/mini_bg_clouds.png")) {
        clouds->setPosition(area.width / 2, area.height * 0.6f);
        addChild(clouds, -1);
    }
    getTimerBar()->setMaxTime(60);
    getTimerBar()->setCurTime(60);
    scheduleUpdate();
    updateScoreInfo();
    showGameGuid();
    return true;
}

void MiniGamePreview::update(float dt) {
    if (getGameState() != MINI_GAME_STATE_PLAYING)
        return;
    getTimerBar()->onUpdate(dt);
    if (getTimerBar()->getCurTime() <= 0)
        showGameOver();
}

namespace minigamepreview {

bool openWithPreview(std::string& why) {
    miniGameShared* pack = miniGameShared::getInstance();
    if (pack->isOpen()) {
        why = "the mini-game pack is already open";
        return false;
    }
    const bool chinese = LocaLanguage::getInstance()->getLanguageType() == "Chinese";
    miniGameHost::open(miniGameHost::Opening::Selector, chinese, "hl_zs.png",
                       [](int result) { engine::log("MiniGamePreview: the mini-game pack reports %d", result); });
    engine::Node* selector = pack->getFrontPart();
    MiniGamePreview* game = pack->isOpen() ? MiniGamePreview::create() : nullptr;
    // Either part may be absent; the pack is closed again before the failure is reported.
    if (!selector || !game) {
        why = "the mini-game pack did not open";
        pack->closeMiniGames();
        return false;
    }
    selector->removeFromParent();
    // The target comes from the table entry of the pack's current game; openGameOver later reads
    // it back as the winning score.
    game->setTargetScore(getMiniGameEntry(pack->getCurGameIndex()).targetScore);
    pack->getGlobalLayer()->addChild(game);
    return true;
}

bool openGameOver(bool won, std::string& why) {
    if (!openWithPreview(why))
        return false;
    miniGameShared* pack = miniGameShared::getInstance();
    miniBaseGame* game = pack->getRunningGame();
    if (won) {
        game->setScore(game->getTargetScore());
        game->showGameOver();
    } else {
        // A quit goes through the back callback, from the playing state instead of the count-in.
        game->setGameState(MINI_GAME_STATE_PLAYING);
        game->menuBackCallback(nullptr);
    }
    return true;
}

}  // namespace minigamepreview
