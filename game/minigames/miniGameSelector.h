#pragma once

#include "engine/base/Retained.h"
#include "engine/scene/Scene.h"

namespace engine {
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class MenuItem;
class Ref;
class Sprite;
}  // namespace engine

// The panel of the eight game buttons, four rows of two; a tap launches that game. The close
// button and the back key close the pack. It claims every touch while shown.
class miniGameSelector : public engine::Layer {
public:
    static miniGameSelector* create();  // hidden, its touch listener off

    void showSelector();
    void closeSelector();
    void menuSelGameCallback(engine::MenuItem* button);
    void onClickTagGameBtn(int index);
    void menuBackCallback(engine::Ref* sender);

    engine::Sprite* getPanel() const { return panel_; }

protected:
    miniGameSelector() = default;
    ~miniGameSelector() override;
    bool init() override;

private:
    engine::Sprite* panel_ = nullptr;  // link: our child
    engine::Retained<engine::EventListenerTouchOneByOne> touchListener_;
    engine::Retained<engine::EventListenerKeyboard> keyListener_;
};
