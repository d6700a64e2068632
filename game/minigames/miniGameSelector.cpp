/*
 * Lays out the game buttons on a panel and launches the tapped game. A tap runs
 * menuSelGameCallback, which plays a short shrink on the button and then calls onClickTagGameBtn;
 * that asks miniGameShared to open the game and removes this screen only if it did. The close
 * button and the back key share menuBackCallback, which closes the whole pack.
 */
#include "game/minigames/miniGameSelector.h"

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/miniGameScreens.h"
#include "game/minigames/miniGameShared.h"
#include "game/minigames/miniGameTable.h"
#include "game/minigames/miniSound.h"

#include <string>

namespace {

}  // namespace

miniGameSelector* miniGameSelector::create() { return createWith(new miniGameSelector()); }

miniGameSelector::~miniGameSelector() = default;

bool miniGameSelector::init() {
    if (!engine::Layer::init())
        return false;
    miniGameShared* pack = miniGameShared::getInstance();
    panel_ = minigamescreens::addDimmedPanel(this, 180, "MiniGames/mini_ss_bgbox0.png");
    if (!panel_)
        return false;
    const engine::Size panel = panel_->getContentSize();

    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(0, 0);
    for (int n = 1; n <= kMiniGameCount; ++n) {
        const std::string image = minigamescreens::numbered("MiniGames/mini_ss_btn_%d.png", n);
        engine::MenuItemImage* button = minigamescreens::makeButton(
            image, image, [this](engine::MenuItemImage* sender) { menuSelGameCallback(sender); });
        // A missing picture leaves a gap and no more: positions come from n, so the other buttons
        // keep their places.
        if (!button)
            continue;
        button->setTag(n - 1);
        button->setName(minigamescreens::numbered("mini_ss_btn_%d", n));
        // Odd n goes left and even n right, at -113 and +99 from the panel's centre, and the
        // integer division pairs them in rows. For n = 5 and 6, (n - 1) / 2 is 2, so both get y =
        // 622 - 316 = 306.
        const float x = panel.width / 2 + (n % 2 == 1 ? -106.0f : 106.0f) - 7;
        const float y = 622.0f - 158.0f * static_cast<float>((n - 1) / 2);
        button->setPosition(x, y);
        if (engine::Sprite* title = engine::Sprite::create(pack->getResNameML(minigamescreens::numbered("MiniGames/mini_ss_btn_%d_title", n)))) {
            title->setPosition(button->getContentSize().width / 2, -8);
            button->addChild(title);
        }
        menu->addItem(button);
    }
    if (engine::MenuItemImage* close = minigamescreens::makeButton(
            "MiniGames/mini_btn_close.png", "MiniGames/mini_btn_close_on.png",
            [this](engine::MenuItemImage* sender) { menuBackCallback(sender); })) {
        close->setName("mini_btn_close");
        close->setPosition(panel.width - 65, panel.height - 65);
        menu->addItem(close);
    }
    panel_->addChild(menu);

    touchListener_ = minigamescreens::addTouchBlocker(this);
    keyListener_ = minigamescreens::addBackKey(this, [this] { menuBackCallback(nullptr); });
    setVisible(false);
    return true;
}

void miniGameSelector::showSelector() {
    setVisible(true);
    minigamescreens::setBlocking(touchListener_.get(), true);
    minigamescreens::popIn(panel_);
}

void miniGameSelector::closeSelector() {
    // Switched off before the removal, since the node lives on until the autorelease and must not
    // claim the new game's touches meanwhile.
    minigamescreens::setBlocking(touchListener_.get(), false);
    retain();  // we may be inside our own button's callback
    autorelease();
    removeFromParentAndCleanup(true);
}

void miniGameSelector::menuSelGameCallback(engine::MenuItem* button) {
    if (!button)
        return;
    const int index = button->getTag();
    // A repeated tap restarts the 0.3 second animation, so the launch at its end runs once, after
    // the last tap.
    button->stopAllActions();
    button->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 0.9f), engine::ScaleTo::create(0.1f, 1.0f),
                                               engine::CallFunc::create([this, index] { onClickTagGameBtn(index); })));
}

void miniGameSelector::onClickTagGameBtn(int index) {
    miniSound::getInstance()->playGameSound("mini_se_click");
    // A game not built yet leaves the selector up (the pack logged why).
    if (miniGameShared::getInstance()->openMiniGame(index))
        closeSelector();
}

void miniGameSelector::menuBackCallback(engine::Ref*) {
    miniSound::getInstance()->playGameSound("mini_se_click");
    stopAllActions();
    pause();
    // The pack holds its root layer, and this screen inside it, until the end of the frame, so
    // returning into the button's callback stays valid.
    miniGameShared::getInstance()->closeMiniGames();
}
