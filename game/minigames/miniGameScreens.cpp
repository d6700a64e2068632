/*
 * Builds the pieces the pack's screens share: a dimmed background with a centred panel, a touch
 * blocker, a back-key listener, image buttons and the pop-in animation. A screen assembles them
 * while hidden; showing it then switches the blocker on through setBlocking and runs popIn. The
 * back-key listener also tells miniGameShared when a press is being handled, which changes how the
 * pack gives the keyboard back to the host.
 */
#include "game/minigames/miniGameScreens.h"

#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/miniGameShared.h"

namespace minigamescreens {

std::string numbered(const char* format, int n) {
    char text[64];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

engine::Size playSize() {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const float scale = miniGameShared::getInstance()->getCurGameScale();
    // The pack's root layer is scaled by the same factor, so the division makes the area fill the
    // window: 960 wide at scale 1.5 gives 640 units. A scale of 0 or less counts as 1, which keeps
    // the division valid.
    const float s = scale > 0 ? scale : 1.0f;
    return {window.width / s, window.height / s};
}

engine::Sprite* addDimmedPanel(engine::Node* screen, std::uint8_t dimAlpha, const std::string& panelFile) {
    const engine::Size area = playSize();
    screen->setContentSize(area);
    engine::LayerColor* dim = engine::LayerColor::create({0, 0, 0, dimAlpha}, area.width, area.height);
    dim->setPosition(0, 0);
    screen->addChild(dim, 0);
    engine::Sprite* panel = engine::Sprite::create(panelFile);
    // The dim layer is already on the screen at this point; the selector and the slot picker give
    // up their init on nullptr.
    if (!panel)
        return nullptr;
    panel->setPosition(area.width / 2, area.height / 2);
    screen->addChild(panel, 1);
    return panel;
}

engine::Retained<engine::EventListenerTouchOneByOne> addTouchBlocker(engine::Node* screen) {
    engine::Retained<engine::EventListenerTouchOneByOne> listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](engine::Touch*) { return true; };
    listener->setEnabled(false);
    listener->setSwallowTouches(false);
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener.get(), screen);
    return listener;
}

engine::Retained<engine::EventListenerKeyboard> addBackKey(engine::Node* screen, std::function<void()> onBack) {
    engine::Retained<engine::EventListenerKeyboard> listener = engine::EventListenerKeyboard::create();
    listener->onKeyReleased = [onBack = std::move(onBack)](engine::KeyCode key) {
        if (key != engine::KeyCode::Back)
            return;
        miniGameShared* pack = miniGameShared::getInstance();
        // closeMiniGames may run inside onBack, and enableHostKeyboard reads this flag to put off
        // waking the host's listener, so the flag must stay up for the whole call.
        pack->setHandlingBackKey(true);
        onBack();
        pack->setHandlingBackKey(false);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener.get(), screen);
    return listener;
}

void setBlocking(engine::EventListenerTouchOneByOne* listener, bool blocking) {
    if (!listener)
        return;
    listener->setEnabled(blocking);
    listener->setSwallowTouches(blocking);
}

void popIn(engine::Node* panel) {
    if (!panel)
        return;
    // A second call drops a running pop-in, so two scalings do not compete.
    panel->stopAllActions();
    panel->setScale(0);
    panel->runAction(engine::Sequence::create(engine::ScaleTo::create(0.25f, 1.1f), engine::ScaleTo::create(0.05f, 1.0f)));
}

engine::MenuItemImage* makeButton(const std::string& normal, const std::string& pressed,
                                  std::function<void(engine::MenuItemImage*)> onTap) {
    return engine::MenuItemImage::create(normal, pressed, [onTap = std::move(onTap)](engine::MenuItem* sender) {
        onTap(static_cast<engine::MenuItemImage*>(sender));
    });
}

}  // namespace minigamescreens
