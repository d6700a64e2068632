/*
 * Ties a layer's creation and cleanup to LayerManager and offers empty hooks for subclasses to
 * fill. init runs onCreate and then registers the layer; cleanup runs onDestroy while it is still
 * registered and then takes it off. Touches on a layout loaded through LoadUIFile arrive in
 * onTouchEvent.
 */
#include "game/ui/BaseLayer.h"

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/ui/Widget.h"
#include "game/app/LayerManager.h"
#include "game/ui/BaseNode.h"
#include "game/ui/NodeHelper.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

void BaseLayer::onCreate(void*) {}

void BaseLayer::onDestroy() {}

void BaseLayer::onTouchEvent(engine::Ref*, std::string, engine::TouchPhase) {}

void BaseLayer::onNotify(unsigned int, void*) {}

void BaseLayer::backKeyPressed() {}

bool BaseLayer::init(void* param) {
    if (!engine::Layer::init())
        return false;
    onCreate(param);
    LayerManager::getInstance()->addLayer(this);
    return true;
}

void BaseLayer::onEnter() { engine::Layer::onEnter(); }

void BaseLayer::onExit() { engine::Layer::onExit(); }

void BaseLayer::cleanup() {
    engine::Layer::cleanup();
    onDestroy();
    LayerManager::getInstance()->removeLayer(this);
}

// Returns the layout without adding it to the layer; the caller does that, as UITeeth::initProp
// does, and must expect null.
BaseNode* BaseLayer::LoadUIFile(const char* path, bool flag) {
    BaseNode* node = BaseNode::create(path, flag);
    if (!node)
        return nullptr;
    node->setAnchorPoint({0, 0});
    // The layout is this layer's child (or a child of one), so the layer outlives its touches.
    node->setTouchCallback([this](engine::Ref* sender, std::string name, engine::TouchPhase phase) {
        onTouchEvent(sender, std::move(name), phase);
    });
    return node;
}

void BaseLayer::playClickSound() { engine::Audio::get().playEffect("Sound/btn_click.wav"); }

void BaseLayer::pressButton(engine::Widget* button, std::function<void()> then) {
    playClickSound();
    if (!button) {
        if (then)
            then();
        return;
    }
    button->stopAllActions();
    // Touch stays off after the rebound, so a button that is to be used again needs its callback
    // to switch it back on, as UITeeth::onPageButton does.
    button->setTouchEnabled(false);
    button->runAction(engine::Sequence::create(NodeHelper::createRebound2Animate(),
                                               engine::CallFunc::create(std::move(then))));
}

std::string BaseLayer::getClassName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. If it
    // fails, the mangled name is returned.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? demangled.get() : mangled;
}
