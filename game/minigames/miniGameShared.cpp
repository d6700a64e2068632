/*
 * Manages the mini-game overlay on the running scene and hands the host its state back afterwards.
 * open adds one scaled root layer, globalLayer_, which holds first the picking screen, then the
 * game from openMiniGame, then the result panel from showMiniGameOver. closeMiniGames takes that
 * layer down, restores content scale, actions, keyboard and hidden nodes, and reports -1. The
 * result of a game is kept in lastResult_ and goes to the host separately, through
 * sendMiniGamesCall.
 */
#include "game/minigames/miniGameShared.h"

#include "engine/actions/Actions.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/sched/Scheduler.h"
#include "game/minigames/miniBaseGame.h"
#include "game/minigames/miniGameOverScene.h"
#include "game/minigames/miniGameSelSlot.h"
#include "game/minigames/miniGameSelector.h"
#include "game/minigames/miniGameTable.h"
#include "game/minigames/miniSound.h"

namespace {

// Keeps a node alive until the end of the frame: the pack removes its screens from inside
// their own touch and key callbacks.
void keepUntilFrameEnd(engine::Node* node) {
    node->retain();
    node->autorelease();
}

}  // namespace

miniGameShared* miniGameShared::getInstance() {
    // Created on first use and never deleted here, so actions that capture the pack keep a valid
    // pointer; purge is what empties it.
    static miniGameShared* instance = new miniGameShared();
    return instance;
}

miniGameShared::~miniGameShared() = default;

engine::Sprite* miniGameShared::getUnlockIcon() const { return unlockIcon_.get(); }

engine::LabelAtlas* miniGameShared::createNumLabel(const std::string& text, const NumFont& font) {
    return engine::LabelAtlas::create(text, font.file, font.cellWidth, font.cellHeight, '0');
}

std::string miniGameShared::getResNameML(const std::string& base) const {
    // base comes without an extension: "mini_ss_btn_3_title" gives "mini_ss_btn_3_title_cn.png" in
    // language 1 and "mini_ss_btn_3_title.png" in the others.
    return base + (curLanguage_ == 1 ? "_cn.png" : ".png");
}

void miniGameShared::openMiniGameSelector(Callback callback, engine::EventListenerKeyboard* keyboard) {
    if (isOpen()) {
        engine::log("miniGameShared: the pack is already open");
        return;
    }
    open(miniGameSelector::create(), std::move(callback), keyboard);
}

void miniGameShared::openMiniGameSelSlot(Callback callback, engine::EventListenerKeyboard* keyboard) {
    if (isOpen()) {
        engine::log("miniGameShared: the pack is already open");
        return;
    }
    open(miniGameSelSlot::create(), std::move(callback), keyboard);
}

void miniGameShared::open(engine::Node* screen, Callback callback, engine::EventListenerKeyboard* keyboard) {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    // Checked before the host is touched, so a failed opening leaves its scale, actions and
    // keyboard alone, and the callback is dropped without being called.
    if (!scene || !screen) {
        engine::log("miniGameShared: cannot open the pack (%s)", scene ? "its screen failed to build" : "no running scene");
        return;
    }
    // A host at scale 1 keeps its actions running. Otherwise the paused nodes are remembered for
    // closeMiniGames to resume; it also resets hostContentScale_ to 1, so a value serves one
    // opening.
    if (hostContentScale_ != 1.0f) {
        pausedHostNodes_.clear();
        for (engine::Node* node : director->getActionManager()->pauseAllRunningActions())
            pausedHostNodes_.pushBack(node);
        director->setContentScaleFactor(1.0f);
    }
    lastResult_ = 0;
    hostCallback_ = std::move(callback);
    hostKeyboard_ = keyboard;
    if (keyboard)
        keyboard->setEnabled(false);

    const engine::Size window = director->getWinSize();
    const float s = curGameScale_ > 0 ? curGameScale_ : 1.0f;
    engine::Layer* root = engine::Layer::create();
    // Each term equals window * (s - 1) / 2. Scaling a window-sized layer about its centre pushes
    // its corner out by that much, and the shift brings it back: 960 at scale 1.5 gives (960 -
    // 640) * 1.5 / 2 = 240.
    root->setPosition((window.width - window.width / s) * s / 2, (window.height - window.height / s) * s / 2);
    root->setScale(s);
    scene->addChild(root, kRootZOrder);
    globalLayer_ = root;

    root->addChild(screen);
    if (auto* selector = dynamic_cast<miniGameSelector*>(screen))
        selector->showSelector();
    else if (auto* slot = dynamic_cast<miniGameSelSlot*>(screen))
        slot->showSelector();
    gameOverShown_ = false;
}

bool miniGameShared::openMiniGame(int index) {
    if (!globalLayer_) {
        engine::log("miniGameShared: game %d asked for while the pack is closed", index);
        return false;
    }
    if (getRunningGame()) {
        engine::log("miniGameShared: a game is already running; game %d not launched", index);
        return false;
    }
    const miniGameEntry& entry = getMiniGameEntry(index);
    if (!entry.create) {
        engine::logInfo("miniGameShared: %s (game %d) is not built yet", entry.className, index);
        return false;
    }
    gameOverShown_ = false;
    curGameIndex_ = index;
    miniBaseGame* game = entry.create();
    if (!game) {
        engine::logInfo("miniGameShared: %s (game %d) is not built yet or could not be made", entry.className, index);
        return false;
    }
    game->setTargetScore(entry.targetScore);
    game->setPosition(0, 0);
    globalLayer_->addChild(game);
    hideUnder(game);
    return true;
}

void miniGameShared::hideUnder(engine::Node* game) {
    // Hides what `parent` draws before `node`: a lower z, or the same z and added earlier.
    const auto hideBefore = [this](engine::Node* parent, engine::Node* node) {
        if (!parent)
            return;
        bool earlier = true;
        for (engine::Node* child : parent->getChildren()) {
            if (child == node) {
                earlier = false;
                continue;
            }
            const bool under = child->getLocalZOrder() < node->getLocalZOrder() ||
                               (earlier && child->getLocalZOrder() == node->getLocalZOrder());
            // Only visible nodes are recorded, so what was hidden before the game stays hidden
            // when showHidden runs.
            if (under && child->isVisible()) {
                child->setVisible(false);
                hiddenUnderGame_.pushBack(child);
            }
        }
    };
    // First the pack's own screens under the game, then whatever the scene draws under the pack.
    hideBefore(globalLayer_.get(), game);
    hideBefore(globalLayer_->getParent(), globalLayer_.get());
}

void miniGameShared::showHidden() {
    // The list keeps its nodes alive, so it can still hold a picking screen that has already been
    // removed from the root.
    for (engine::Node* node : hiddenUnderGame_)
        node->setVisible(true);
    hiddenUnderGame_.clear();
}

void miniGameShared::showMiniGameOver(int score) {
    if (!globalLayer_ || gameOverShown_)
        return;
    miniSound::getInstance()->stopSoundBackground();
    const int target = getMiniGameEntry(curGameIndex_).targetScore;
    // Reaching the target counts as a win: with a target of 30, a score of 29 gives -1 and 30
    // gives 1. The -1 of a player who quit fails against a target of 0 or more.
    const int result = score < target ? -1 : 1;
    miniGameOverScene* over = miniGameOverScene::create();
    if (over) {
        globalLayer_->addChild(over);
        over->showGameOverScene(result, score, target);
    }
    gameOverShown_ = true;
    lastResult_ = result;
    if (!over)
        closeMiniGames();  // without its screen there is no way out but closing
}

void miniGameShared::sendMiniGamesCall() {
    // closeMiniGames sends its own -1 later, so a reported win reaches the host as 1 and then -1.
    if (hostCallback_)
        hostCallback_(lastResult_);
}

void miniGameShared::closeMiniGames() {
    if (!globalLayer_)
        return;  // closed already: the host hears -1 once
    engine::Director* director = engine::Director::getInstance();
    if (hostContentScale_ != 1.0f) {
        director->setContentScaleFactor(hostContentScale_);
        director->getActionManager()->resumeTargets(pausedHostNodes_.raw());
        pausedHostNodes_.clear();
        hostContentScale_ = 1.0f;
    }
    enableHostKeyboard();
    showHidden();
    // Emptied before the callback, so a closeMiniGames called from inside it returns at once. The
    // content scale and the hidden nodes are already restored by then, so the host's code runs in
    // its own state.
    engine::Retained<engine::Node> root = std::move(globalLayer_);
    if (hostCallback_)
        hostCallback_(-1);
    keepUntilFrameEnd(root.get());
    root->removeFromParentAndCleanup(true);
}

void miniGameShared::enableHostKeyboard() {
    engine::Retained<engine::EventListenerKeyboard> keyboard = std::move(hostKeyboard_);
    if (!keyboard)
        return;
    // addBackKey raises this flag around its callback. In the deferred case the lambda holds its
    // own reference, which keeps the listener alive until the function runs.
    if (!handlingBackKey_) {
        keyboard->setEnabled(true);
        return;
    }
    // The back key that closed the pack is still being delivered: listen again from the next
    // frame on, so that this press does nothing else.
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [keyboard] { keyboard->setEnabled(true); });
}

engine::Node* miniGameShared::getFrontPart() const {
    if (!globalLayer_ || globalLayer_->getChildren().empty())
        return nullptr;
    engine::Node* front = nullptr;
    // The >= lets a later child win at equal z: with the selector and a game both at z 0, the game
    // added after it is the front part.
    for (engine::Node* child : globalLayer_->getChildren())
        if (!front || child->getLocalZOrder() >= front->getLocalZOrder())
            front = child;
    return front;
}

std::string miniGameShared::getFrontPartName() const {
    engine::Node* front = getFrontPart();
    if (!front)
        return "";
    if (dynamic_cast<miniGameOverScene*>(front))
        return "miniGameOverScene";
    if (dynamic_cast<miniGameSelector*>(front))
        return "miniGameSelector";
    if (dynamic_cast<miniGameSelSlot*>(front))
        return "miniGameSelSlot";
    if (auto* game = dynamic_cast<miniBaseGame*>(front))
        return game->getGameClassName();
    return "";
}

miniBaseGame* miniGameShared::getRunningGame() const {
    if (!globalLayer_)
        return nullptr;
    for (engine::Node* child : globalLayer_->getChildren())
        if (auto* game = dynamic_cast<miniBaseGame*>(child))
            return game;
    return nullptr;
}

void miniGameShared::playJumpOutAction(engine::Node* node, engine::Vec2 position, float delay) {
    if (!node)
        return;
    // The node waits transparent at an offset of 50, 30, then fades in while hopping 20 high onto
    // position. A squash and recovery follow, and the click sounds 0.5 seconds after the delay
    // ends.
    node->stopAllActions();
    node->setPosition(position + engine::Vec2(50, 30));
    node->setOpacity(0);
    node->runAction(engine::Sequence::create(
        engine::DelayTime::create(delay),
        engine::Spawn::create(engine::FadeIn::create(0.3f), engine::JumpTo::create(0.3f, position, 20, 1)),
        engine::ScaleTo::create(0.1f, 1.2f, 0.8f), engine::ScaleTo::create(0.1f, 1.0f),
        engine::CallFunc::create([this] { playJumpOutSoundEff(); })));
}

void miniGameShared::playJumpOutSoundEff() { miniSound::getInstance()->playGameSound("mini_se_click"); }

// Drops the pack's references without reporting to the host, waking its keyboard or restoring the
// content scale; closeMiniGames does those. The language and the game scale stay as set.
void miniGameShared::purge() {
    globalLayer_.reset();
    unlockIcon_.reset();
    hostCallback_ = nullptr;
    hostKeyboard_.reset();
    pausedHostNodes_.clear();
    hiddenUnderGame_.clear();  // the scene goes with the pack
    gameOverShown_ = false;
    lastResult_ = 0;
    handlingBackKey_ = false;
    hostContentScale_ = 1.0f;
}
