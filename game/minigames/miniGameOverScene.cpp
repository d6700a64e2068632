/*
 * Shows the result of a finished mini-game and then closes the pack. init() prepares a hidden
 * layer with a panel and its input listeners, and showGameOverScene() fills and reveals it. A win
 * runs through a timed chain: startUnlock() plays the animation, whose end calls onUnlockDone(),
 * which notifies the pack and then offers the OK button; any other result offers the button at
 * once. Button and back key share menuOkCallback(), where `okEnabled_` and `closing_` decide
 * whether closeGameOverScene() may run.
 */
#include "game/minigames/miniGameOverScene.h"

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameApp.h"
#include "game/minigames/miniGameScreens.h"
#include "game/minigames/miniGameShared.h"
#include "game/minigames/miniSound.h"

#include <string>

miniGameOverScene* miniGameOverScene::create() { return createWith(new miniGameOverScene()); }

miniGameOverScene::~miniGameOverScene() {
    // The host's icon was handed over for this one screen.
    miniGameShared::getInstance()->setUnlockIcon(nullptr);
}

bool miniGameOverScene::init() {
    if (!engine::Layer::init())
        return false;
    // All content hangs on this panel, so without it the screen's creation fails; pictures missing
    // later only leave gaps.
    panel_ = minigamescreens::addDimmedPanel(this, 180, "MiniGames/mini_go_bgbox01.png");
    if (!panel_)
        return false;
    touchListener_ = minigamescreens::addTouchBlocker(this);
    keyListener_ = minigamescreens::addBackKey(this, [this] { backKeyPressed(); });
    setVisible(false);
    GameApp::getInstance()->showInterAD();
    return true;
}

// The label is a child of the title, so placing the title places the whole row. Null, with nothing
// added to the panel, when either part cannot be made.
engine::LabelAtlas* miniGameOverScene::addRow(const std::string& titleBase, const std::string& text, float y) {
    engine::Sprite* title = engine::Sprite::create(miniGameShared::getInstance()->getResNameML(titleBase));
    engine::LabelAtlas* label = miniGameShared::createNumLabel(text, miniGameShared::kFontNum1);
    if (!title || !label)
        return nullptr;
    const engine::Size panel = panel_->getContentSize();
    const engine::Size titleSize = title->getContentSize();
    const float labelWidth = label->getContentSize().width;
    title->setAnchorPoint({0, 0.5f});
    // Centres title, a gap of 10 and number as one block. With a panel of 600, a title of 200 and
    // a number of 90, the title starts at 150 and the number ends at 450.
    title->setPosition((panel.width - (titleSize.width + labelWidth + 10)) / 2, y);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(titleSize.width + labelWidth / 2 + 10, titleSize.height / 2);
    title->addChild(label);
    panel_->addChild(title);
    return label;
}

void miniGameOverScene::showGameOverScene(int result, int score, int target) {
    miniGameShared* pack = miniGameShared::getInstance();
    result_ = result;
    // Starting from an empty panel keeps a repeated call from stacking new rows and buttons on the
    // old ones.
    panel_->removeAllChildren();
    setVisible(true);
    const engine::Size panel = panel_->getContentSize();

    targetLabel_ = addRow("MiniGames/mini_txt_target", std::to_string(target), panel.height - 130);
    // -1 is a marker rather than a score: the label then gets the single character ";" in place of
    // digits.
    scoreLabel_ = addRow("MiniGames/mini_txt_yours", score == -1 ? ";" : std::to_string(score), panel.height - 180);

    if (engine::Sprite* box = engine::Sprite::create("MiniGames/mini_go_iconbox.png")) {
        box->setPosition(panel.width / 2, 270);
        panel_->addChild(box);
        const engine::Size boxSize = box->getContentSize();
        const engine::Vec2 centre(boxSize.width / 2, boxSize.height / 2);
        glow_ = engine::Sprite::create("MiniGames/mini_go_unlock_1.png");
        if (glow_) {
            glow_->setPosition(centre);
            glow_->setVisible(false);
            // The z-orders 1, 5 and 9 put the glow behind the icon and the padlock in front of it,
            // whatever the order of adding.
            box->addChild(glow_, 1);
        }
        engine::Size iconSize;
        if (engine::Sprite* unlock = pack->getUnlockIcon()) {
            // A node can have only one parent, so the pack's own sprite is left alone and a new
            // one is made from its frame.
            if (engine::Sprite* icon = engine::Sprite::createWithSpriteFrame(unlock->getSpriteFrame())) {
                icon->setPosition(centre);
                box->addChild(icon, 5);
                iconSize = icon->getContentSize();
            }
        }
        padlock_ = engine::Sprite::create("MiniGames/mini_go_unlock_0.png");
        if (padlock_) {
            // Measured from the centred icon's lower right corner. With a box of 200 and an icon
            // of 100 that corner is (150, 50), which puts the padlock at (122, 88).
            padlock_->setPosition((boxSize.width + iconSize.width) / 2 - 28, (boxSize.height - iconSize.height) / 2 + 38);
            box->addChild(padlock_, 9);
        }
    }

    const bool chinese = pack->getCurLanguage() != 0;
    const std::string normal = chinese ? "MiniGames/mini_btn_ok_cn.png" : "MiniGames/mini_btn_ok.png";
    okButton_ = engine::MenuItemImage::create(normal, chinese ? "MiniGames/mini_btn_ok_on_cn.png" : "MiniGames/mini_btn_ok_on.png",
                                              normal, [this](engine::MenuItem* sender) { menuOkCallback(sender); });
    if (okButton_) {
        okButton_->setName("mini_btn_ok");
        okButton_->setPosition(panel.width / 2, 100);
        engine::Menu* menu = engine::Menu::create({okButton_});
        // With the menu at the panel's origin, the button's position is in panel coordinates.
        menu->setPosition(0, 0);
        panel_->addChild(menu);
    }

    // Only 1 counts as a win; every other value shows the failure title.
    if (result == 1) {
        title_ = engine::Sprite::create(pack->getResNameML("MiniGames/mini_txt_success"));
        if (okButton_)
            okButton_->setVisible(false);
        // This branch does not set `okEnabled_`; onUnlockDone() does so at the end of the chain,
        // after the delay and the animation.
        scheduleOnce([this](float dt) { startUnlock(dt); }, kUnlockDelay, "startUnlock");
        if (targetLabel_)
            pack->playJumpOutAction(targetLabel_, targetLabel_->getPosition(), 1.5f);
        if (scoreLabel_)
            pack->playJumpOutAction(scoreLabel_, scoreLabel_->getPosition(), 2.5f);
        miniSound::getInstance()->playGameSound("mini_se_victory");
    } else {
        title_ = engine::Sprite::create(pack->getResNameML("MiniGames/mini_txt_failed"));
        // No animation follows a loss, so the player may leave immediately.
        okEnabled_ = true;
        if (okButton_)
            okButton_->setVisible(true);
        miniSound::getInstance()->playGameSound("mini_se_failed");
    }
    if (title_) {
        title_->setPosition(panel.width / 2, panel.height - 60);
        panel_->addChild(title_);
    }
    minigamescreens::setBlocking(touchListener_.get(), true);
    minigamescreens::popIn(panel_);
}

void miniGameOverScene::startUnlock(float) {
    if (glow_) {
        glow_->setVisible(true);
        // Takes 0.3 + 0.1 = 0.4 s and then ends the unlock. The rotation runs as a separate action
        // because it never finishes, and a step placed after it in a sequence would never be
        // reached.
        glow_->runAction(engine::Sequence::create(engine::ScaleTo::create(0.3f, 1.2f), engine::ScaleTo::create(0.1f, 1.0f),
                                                  engine::CallFunc::create([this] { onUnlockDone(); })));
        glow_->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.8f, 90)));
    } else {
        // Without the glow picture the animation's end still has to come.
        runAction(engine::Sequence::create(engine::DelayTime::create(0.4f),
                                           engine::CallFunc::create([this] { onUnlockDone(); })));
    }
    // The fade lasts 0.5 s, slightly longer than the glow's sequence, so the button begins to
    // appear while the padlock is still vanishing.
    if (padlock_)
        padlock_->runAction(engine::Spawn::create(engine::FadeOut::create(0.5f), engine::ScaleTo::create(0.3f, 1.3f)));
    miniSound::getInstance()->playGameSound("mini_se_unlock");
}

void miniGameOverScene::onUnlockDone() {
    // Goes out before `okEnabled_` is set here, so on a win the pack is told before the button is
    // offered.
    miniGameShared::getInstance()->sendMiniGamesCall();
    okEnabled_ = true;
    if (okButton_) {
        okButton_->setVisible(true);
        // Growth has to start from 0; at full size ScaleTo would have nothing to change.
        okButton_->setScale(0);
        okButton_->runAction(engine::ScaleTo::create(0.4f, 1.0f));
    }
}

// The sender is ignored, which lets backKeyPressed() pass null. `closing_` stops a second press
// from closing twice.
void miniGameOverScene::menuOkCallback(engine::Ref*) {
    if (!okEnabled_ || closing_)
        return;
    miniSound::getInstance()->playGameSound("mini_se_click");
    closeGameOverScene();
}

void miniGameOverScene::backKeyPressed() { menuOkCallback(nullptr); }

void miniGameOverScene::closeGameOverScene() {
    closing_ = true;
    minigamescreens::setBlocking(touchListener_.get(), false);
    // Removal may drop the last other reference. This one lasts until the autorelease pool drains,
    // so the object outlives the rest of this method and the callback that led here.
    retain();  // we may be inside our own button's callback
    autorelease();
    removeFromParentAndCleanup(true);
    miniGameShared::getInstance()->closeMiniGames();
}
