#pragma once

#include "engine/base/Retained.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "game/ui/BaseLayer.h"
#include "game/app/ExecuteType.h"

#include <string>

namespace engine {
class Scene;
}

// The root node of the one scene the game runs. Each switch empties it and attaches a fresh
// full screen; the back key goes to the newest listed layer. Main thread only.
class GameManager : public engine::Node {
public:
    // Created on first use. The instance holds a reference to itself until purgeInstance, so
    // callers never see it die with a scene.
    static GameManager* getInstance();
    // Drops the instance (a test or the program tearing the game down); the next
    // getInstance makes a fresh one.
    static void purgeInstance();

    // The scene with this root and the back-key listener on it. Called once per launch.
    engine::Scene* scene();
    // Empties the root, flushes the image caches and attaches the screen of `type`, built
    // with `param`. An unknown type, or a screen that fails to build, leaves the root empty.
    void execute(ExecuteType type, void* param);
    void createEffect(ExecuteEffect effect);
    engine::EventListenerKeyboard* getKeyboard() const { return keyboard_.get(); }
    // onNotify(code, data) on every listed layer, oldest first; layers removed by a handler
    // still hear it.
    void sendNotify(unsigned code, void* data);

    // The screen the last execute attached, while it is still attached; nullptr otherwise.
    BaseLayer* getCurrentScreen() const;
    // The class name of the current screen ("UIHead"), "" when there is none.
    std::string getCurrentScreenName() const;

    void onBackKey();

protected:
    GameManager() = default;
    ~GameManager() override;

private:
    engine::Retained<engine::EventListenerKeyboard> keyboard_;
    engine::Retained<BaseLayer> current_;  // kept only until the next switch
};
