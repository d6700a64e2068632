#pragma once

#include "game/ui/BaseLayer.h"

#include <functional>
#include <string>
#include <vector>

class BaseNode;

namespace engine {
class Node;
class Widget;
}  // namespace engine

// The item dialogs: a handful of tools, each picked at most once per treatment. The frame pops
// in with the choices not used yet spaced evenly across it; a tap squashes the choice, flags it
// used and reports its index at the end of the out-animation; the close button and the back
// key report -1. The callback runs just before the dialog removes itself.
class UISelItemDialog : public BaseLayer {
public:
    using PickCallback = std::function<void(int choice)>;

    static constexpr float kInSeconds = 0.25f;
    static constexpr float kOutSeconds = 0.5f;
    static constexpr int kClosed = -1;

    void addCallBackFunc(PickCallback callback) { pick_ = std::move(callback); }

    void onCreate(void* param) override;
    void onDestroy() override;
    void onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase) override;
    void backKeyPressed() override;

    // Scales the frame out, then reports `value` and removes the dialog.
    void createOutAnimate(int value);
    bool isLeaving() const { return leaving_; }

protected:
    struct Member {
        const char* layout;
        std::vector<bool>& (*usedFlags)();
        std::vector<const char*> sheets;  // unloaded on leaving
    };
    virtual const Member& member() const = 0;

    UISelItemDialog() = default;

private:
    void removeUsedItems();
    void createInAnimate();
    void itemPressed(engine::Widget* item);
    engine::Node* frame() const;

    BaseNode* root_ = nullptr;  // link: our child
    PickCallback pick_;
    bool leaving_ = false;  // after a pick or a close nothing else is picked
};

// Toothbrushes: 0 the real one, 1 the plunger, 2 the scrubbing brush.
class UISelYaShua : public UISelItemDialog {
public:
    static UISelYaShua* create(void* param) { return createLayer<UISelYaShua>(param); }

protected:
    const Member& member() const override;
    UISelYaShua() = default;
    friend class BaseLayer;
};

// Handpieces: 0 the real one, 1 the toothpick that snaps.
class UISelPhone : public UISelItemDialog {
public:
    static UISelPhone* create(void* param) { return createLayer<UISelPhone>(param); }

protected:
    const Member& member() const override;
    UISelPhone() = default;
    friend class BaseLayer;
};

// Magic bottles: 0 the real one, 1 the power drill that ends in smoke.
class UISelMoPing : public UISelItemDialog {
public:
    static UISelMoPing* create(void* param) { return createLayer<UISelMoPing>(param); }

protected:
    const Member& member() const override;
    UISelMoPing() = default;
    friend class BaseLayer;
};
