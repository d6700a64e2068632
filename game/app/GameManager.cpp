/*
 * Swaps full screens under one root node, which a file-level pointer keeps alive between scenes.
 * Each switch tears the old screen down before it builds the next, so two full screens are not
 * attached together. Back keys and notifications do not walk the node tree: they go through
 * LayerManager's list, so they reach listed dialogs as well as the current screen.
 */
#include "game/app/GameManager.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/LayerManager.h"
#include "game/screens/UIHead.h"
#include "game/screens/UILogo.h"
#include "game/screens/UISelRole.h"
#include "game/treatment/UITeeth.h"
#include "game/ui/BaseLayer.h"
#include "game/ui/NodeHelper.h"

namespace {

GameManager* instance = nullptr;  // holds one reference while set

}  // namespace

GameManager* GameManager::getInstance() {
    if (!instance)
        instance = new GameManager();  // the new's own reference is the instance's
    return instance;
}

// The pointer is cleared before the release, so code run by the destructor does not find a dying
// instance. A scene that still has this node as a child keeps it alive past this call. A second
// call does nothing.
void GameManager::purgeInstance() {
    if (GameManager* old = std::exchange(instance, nullptr))
        old->release();
}

GameManager::~GameManager() {
    if (keyboard_)
        if (engine::Director* director = engine::Director::peekInstance())
            director->getEventDispatcher()->removeEventListener(keyboard_.get());
}

engine::Scene* GameManager::scene() {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(this);
    // A repeated call drops the earlier listener first; otherwise one release of the back key
    // would be handled twice.
    if (keyboard_)
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(keyboard_.get());
    keyboard_ = engine::EventListenerKeyboard::create();
    // The handler looks up the instance instead of capturing this, so a key that arrives after
    // purgeInstance is ignored.
    keyboard_->onKeyReleased = [](engine::KeyCode key) {
        if (key == engine::KeyCode::Back && instance)
            instance->onBackKey();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyboard_.get(),
                                                                                                 this);
    return scene;
}

void GameManager::onBackKey() {
    // Retained because the handler may close the layer, and leaving the list drops the list's own
    // reference.
    engine::Retained<BaseLayer> top = LayerManager::getInstance()->getTopLayer();
    if (top)
        top->backKeyPressed();
}

void GameManager::execute(ExecuteType type, void* param) {
    engine::Retained<GameManager> keep(this);  // a screen's own callback may be what calls us
    // The old screen goes before the image caches are flushed and before the new one loads, so the
    // flush cannot take images the new screen has just cached.
    removeAllChildrenWithCleanup(true);
    current_.reset();
    NodeHelper::removeAllImgRes();
    createEffect(ExecuteEffect_None);

    BaseLayer* screen = nullptr;
    switch (type) {
    case ExecuteType_Logo: screen = UILogo::create(param); break;
    case ExecuteType_Head: screen = UIHead::create(param); break;
    case ExecuteType_SelRole: screen = UISelRole::create(param); break;
    case ExecuteType_Teeth: screen = UITeeth::create(param); break;
    default:
        engine::log("GameManager: no screen of type %d", static_cast<int>(type));
        break;
    }
    if (!screen)
        return;
    addChild(screen);
    current_ = screen;
}

void GameManager::createEffect(ExecuteEffect effect) {
    if (effect == ExecuteEffect_None)
        removeAllChildrenWithCleanup(true);
}

void GameManager::sendNotify(unsigned code, void* data) {
    // A copy, since handlers may add or remove layers while the loop runs. A layer added by a
    // handler does not hear this notification.
    const engine::RetainVector<BaseLayer> layers = LayerManager::getInstance()->getLayerList();
    for (BaseLayer* layer : layers)
        layer->onNotify(code, data);
}

BaseLayer* GameManager::getCurrentScreen() const {
    return current_ && current_->getParent() == this ? current_.get() : nullptr;
}

std::string GameManager::getCurrentScreenName() const {
    const BaseLayer* screen = getCurrentScreen();
    return screen ? screen->getClassName() : std::string();
}
