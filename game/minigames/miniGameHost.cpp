#include "game/minigames/miniGameHost.h"

#include "engine/director/Director.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameManager.h"
#include "game/minigames/miniGameShared.h"

namespace miniGameHost {

void open(Opening opening, bool chinese, const std::string& iconFrame, std::function<void(int)> callback) {
    miniGameShared* pack = miniGameShared::getInstance();
    if (pack->isOpen())
        return;  // a second tap that reached the host before the pack covered it
    engine::Director* director = engine::Director::getInstance();
    // The scale the host really runs at, so that closing the pack restores it exactly.
    const float hostScale = director->getContentScaleFactor();
    director->setContentScaleFactor(1.0f);
    engine::Sprite* icon = nullptr;
    if (engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ImgRes/UIHuLi.plist"))
        icon = engine::Sprite::createWithSpriteFrameName(iconFrame);
    pack->setCurGameTPScale(hostScale);
    pack->setCurLanguage(chinese ? 1 : 0);
    pack->setUnlockIcon(icon);  // the pack keeps it until its game-over screen goes
    pack->setCurGameScale(1.0f);
    pack->setIsSound(engine::KeyValueStore::getInstance().getIntegerForKey("MusicOption", 0) != 0);
    engine::EventListenerKeyboard* keyboard = GameManager::getInstance()->getKeyboard();
    if (opening == Opening::Selector)
        pack->openMiniGameSelector(std::move(callback), keyboard);
    else
        pack->openMiniGameSelSlot(std::move(callback), keyboard);
    if (!pack->isOpen())
        director->setContentScaleFactor(hostScale);  // it did not open (logged): nothing changes
}

}  // namespace miniGameHost
