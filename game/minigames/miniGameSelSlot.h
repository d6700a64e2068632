#pragma once

#include "engine/base/Retained.h"
#include "engine/base/RetainVector.h"
#include "engine/scene/Scene.h"

#include <cstdint>

namespace engine {
class ClippingNode;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class MenuItemImage;
class Ref;
class Sprite;
}  // namespace engine

// The slot machine: a reel of the eight game icons behind a 400 x 400 window and a start
// button. One spin accelerates, cruises and slows until an icon stops centred in the window;
// it pulses and its game is launched. The close button and the back key close the pack at
// any moment, cancelling the spin.
class miniGameSelSlot : public engine::Layer {
public:
    enum SpinState : std::int16_t { kIdle = 0, kAccelerating = 1, kCruising = 2, kSlowing = 3, kStopped = 4 };

    static constexpr float kWindowWidth = 400;
    static constexpr float kWindowHeight = 400;
    static constexpr float kSpacing = 280;  // reel units between two icons
    static constexpr float kReelLength = kSpacing * 8;

    static miniGameSelSlot* create();  // hidden, its touch listener off

    void showSelector();
    void closeSelector();
    void menuBackCallback(engine::Ref* sender);
    void menuOKCallback(engine::Ref* sender);
    void startSlot();
    void update(float dt) override;
    void updateSlotIconsView(float position);
    void onSlotStoped();
    void openTagGame();

    std::int16_t getSpinState() const { return spinState_; }
    float getReelPosition() const { return reelPosition_; }
    float getSpeed() const { return speed_; }
    float getStopPosition() const { return stopPosition_; }
    int getChosenGame() const { return chosenGame_; }
    const engine::RetainVector<engine::Sprite>& getIcons() const { return icons_; }
    engine::MenuItemImage* getStartButton() const { return startButton_; }

protected:
    miniGameSelSlot() = default;
    ~miniGameSelSlot() override;
    bool init() override;

private:
    engine::Sprite* panel_ = nullptr;          // links: our children
    engine::ClippingNode* clipper_ = nullptr;
    engine::Node* reel_ = nullptr;
    engine::MenuItemImage* startButton_ = nullptr;
    engine::RetainVector<engine::Sprite> icons_;
    engine::Retained<engine::EventListenerTouchOneByOne> touchListener_;
    engine::Retained<engine::EventListenerKeyboard> keyListener_;

    float reelPosition_ = 0;
    float speed_ = 0;
    std::int16_t spinState_ = kIdle;
    float accelerateUntil_ = 0;
    float slowFrom_ = 0;
    float stopPosition_ = 0;
    float nextTickPosition_ = 0;
    int chosenGame_ = -1;
};
