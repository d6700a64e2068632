#pragma once

#include "game/ui/BaseLayer.h"

#include <functional>

class BaseNode;

namespace engine {
class Widget;
}

// The sticker picker: fifteen stickers in a grid, the first five free, each other one unlocked
// for 30 gold and then kept. Picking an unlocked sticker reports its number (1 to 15) to the
// opener and closes the dialog; closing it or the back key reports nothing.
class UISign : public BaseLayer {
public:
    static constexpr int kStickers = 15;
    static constexpr int kColumns = 3;
    static constexpr int kPrice = 30;
    static constexpr float kOutSeconds = 0.5f;

    using PickCallback = std::function<void(int sticker)>;

    static UISign* create(void* param) { return createLayer<UISign>(param); }

    void addCallBackFunc(PickCallback callback) { pick_ = std::move(callback); }

    void onCreate(void* param) override;
    void onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase) override;
    void backKeyPressed() override;

protected:
    UISign() = default;
    friend class BaseLayer;

private:
    void createItems();
    void createInAnimate();
    void createOutAnimate();
    void itemPressed(engine::Widget* item);
    void itemChosen(engine::Widget* item);

    BaseNode* root_ = nullptr;  // link: our child
    PickCallback pick_;
    bool leaving_ = false;  // after a pick or a close nothing else is picked or bought
};
