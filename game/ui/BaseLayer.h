#pragma once

#include "engine/event/EventDispatcher.h"
#include "engine/scene/Scene.h"

#include <functional>
#include <string>

class BaseNode;

namespace engine {
class Widget;
}

// The base of every screen and dialog. A subclass is built inside its static create(param):
// init -> onCreate(param) -> listed in LayerManager; clean-up (removal from its parent for
// good) runs onDestroy and takes it off the list.
class BaseLayer : public engine::Layer {
public:
    virtual void onCreate(void* param);
    virtual void onDestroy();
    // Every phase of a touch on one of the layout's touch-enabled widgets, with its name.
    virtual void onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase);
    // A broadcast of GameManager::sendNotify.
    virtual void onNotify(unsigned int code, void* data);
    // The back key, while this is the newest listed layer.
    virtual void backKeyPressed();

    bool init(void* param);
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    // The layout of `path` with its touches routed to onTouchEvent, anchored at (0, 0), added
    // nowhere; nullptr (logged) when it cannot be loaded.
    BaseNode* LoadUIFile(const char* path, bool flag = false);

    // The class of the screen or dialog ("UIHead"), for scripts and logs.
    std::string getClassName() const;

protected:
    BaseLayer() = default;

    // create() for subclasses: builds, runs init(param), autoreleases; nullptr on failure.
    template <typename T>
    static T* createLayer(void* param) {
        T* layer = new T();
        if (!layer->init(param)) {
            layer->release();
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }

    // The fixed handling of a tapped button: the click sound, its actions stopped and its
    // touch off, the squash, then `then`. A screen that stays up turns the touch back on
    // in `then`, which is what makes a double tap act once.
    static void pressButton(engine::Widget* button, std::function<void()> then);
    static void playClickSound();

private:
    using engine::Layer::init;
};
