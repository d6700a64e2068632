#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Retained.h"
#include "game/ui/BaseLayer.h"

#include <functional>
#include <string>

class BaseNode;

namespace engine {
class Node;
class Sprite;
class Widget;
}  // namespace engine

// The inquiry dialog of a locked tool: it flies out of the tool's icon on the prop bar and
// offers to buy the tool for good (400 gold) or to win it for this treatment in the slot
// picker of the mini-game pack. Either way the opener is told with (icon, true); closing
// reports nothing.
class UIXunWen : public BaseLayer {
public:
    static constexpr int kPrice = 400;
    static constexpr float kFlySeconds = 0.5f;
    static constexpr int kDimOpacity = 180;

    using UnlockCallback = std::function<void(engine::Node* icon, bool unlocked)>;

    static UIXunWen* create(void* param) { return createLayer<UIXunWen>(param); }

    // Keeps the icon (a prop of the bar) and the callback and starts the flight out of it.
    void createInAnimate(engine::Node* icon, UnlockCallback callback);
    // The pack's result: 1 once for a won game, -1 whenever the pack closes.
    void miniGamesCallBack(int result);

    void onCreate(void* param) override;
    void onDestroy() override;
    void onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase) override;
    void backKeyPressed() override;

    // 0 for English, 1 for every other language: the rule of the pack's text pictures here.
    static int packLanguage();
    bool isBackKeyArmed() const { return backKeyArmed_; }
    engine::Node* getPropIcon() const { return propIcon_.get(); }

protected:
    UIXunWen() = default;
    friend class BaseLayer;

private:
    void createOutAnimate();
    void buy();
    // The host's side of opening the mini-game pack on its slot picker, in the order every
    // host follows; the pack's own entry is the one call at its end.
    void openMiniGameSlotPicker();
    void report();

    BaseNode* root_ = nullptr;  // link: our child
    engine::Retained<engine::Node> propIcon_;
    engine::Vec2 origin_;  // the icon's world position: where the frame comes from and goes back to
    UnlockCallback callback_;
    bool backKeyArmed_ = true;
    bool leaving_ = false;  // bought or closed: nothing else is bought or opened
};
