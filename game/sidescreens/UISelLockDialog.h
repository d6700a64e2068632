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

// The lock dialogs: a grid of styles, some locked. A tap on an unlocked style reports
// (tooth index, style number) after a 1 s pause and the out-animation; a tap on a locked one
// buys it for 200 gold when the player has that much (the dialog stays open; a second tap
// picks it) and does nothing otherwise. The style's key comes from the button's tag (0-based),
// the reported number from its name (1-based).
class UISelLockDialog : public BaseLayer {
public:
    using PickCallback = std::function<void(int tooth, int style)>;

    static constexpr float kInSeconds = 0.25f;
    static constexpr float kOutDelay = 1.0f;
    static constexpr float kOutSeconds = 0.25f;
    static constexpr int kPrice = 200;

    void addCallBackFunc(PickCallback callback) { pick_ = std::move(callback); }
    void setIndex(int index) { index_ = index; }
    int getIndex() const { return index_; }

    void onCreate(void* param) override;
    void onDestroy() override;
    void onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase) override;

    // Waits 1 s, scales the frame out, then reports (tooth, style) and removes the dialog.
    void createOutAnimate(int tooth, int style);
    bool isLeaving() const { return leaving_; }

protected:
    struct Member {
        const char* layout;
        const char* frame;
        const char* prefix;     // of the style buttons, numbered from 1
        int count;
        const char* lockKey;    // "%d" = the button's tag
        const char* tracking;   // sent on an unlock
        std::vector<const char*> sheets;  // unloaded on leaving
    };
    virtual const Member& member() const = 0;
    // Sets each button's tag and shows its lock where its key reads 0.
    void initLocks();

    UISelLockDialog() = default;

    BaseNode* root_ = nullptr;  // link: our child
    PickCallback pick_;
    int index_ = 0;
    bool leaving_ = false;

private:
    void createInAnimate();
    void stylePressed(engine::Widget* button);
    void styleChosen(engine::Widget* button);
    engine::Node* frame() const;
};

// Braces 1 to 12, "YaGuLock%d"; closing reports (0, 0).
class UISelYagu : public UISelLockDialog {
public:
    static UISelYagu* create(void* param) { return createLayer<UISelYagu>(param); }

    void initYaguStutas() { initLocks(); }
    void CreateOutAnimate(int tooth, int style) { createOutAnimate(tooth, style); }
    void backKeyPressed() override;

protected:
    const Member& member() const override;
    UISelYagu() = default;
    friend class BaseLayer;
};

// Replacement tooth styles 1 to 9, "TeethLock%d"; closing removes it at once and reports nothing.
class UISelTeeth : public UISelLockDialog {
public:
    static UISelTeeth* create(void* param) { return createLayer<UISelTeeth>(param); }

    void initTeethStutas() { initLocks(); }
    void backKeyPressed() override;

protected:
    const Member& member() const override;
    UISelTeeth() = default;
    friend class BaseLayer;
};
