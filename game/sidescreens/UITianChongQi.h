#pragma once

#include "game/ui/BaseLayer.h"

#include <functional>
#include <string>

class BaseNode;

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// The filler close-up: a cracked tooth waits for one touch; then drops fall, the paste shows
// up piece by piece, sparkles burst, the crack is gone, and the screen closes and reports the
// tooth's index. The close button and the back key cancel before the touch and report -1; the
// back key after the touch closes sooner and reports the index.
class UITianChongQi : public BaseLayer {
public:
    using ResultCallback = std::function<void(int index)>;

    static constexpr float kInSeconds = 0.25f;
    static constexpr float kOutSeconds = 0.5f;
    static constexpr float kBackDelay = 1.0f;
    static constexpr float kDoneDelay = 2.0f;
    static constexpr float kPieceFade = 0.15f;
    static constexpr float kClearFade = 0.2f;

    static UITianChongQi* create(void* param) { return createLayer<UITianChongQi>(param); }

    void setIndex(int index) { index_ = index; }
    int getIndex() const { return index_; }
    void addCallBackFunc(ResultCallback callback) { result_ = std::move(callback); }
    bool isStarted() const { return started_; }

    void onCreate(void* param) override;
    void onDestroy() override;
    void onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase) override;
    void backKeyPressed() override;

    void createPromptAnimate();
    void createYaodiAnimate();
    void createShowYaogaoAnimate();
    void CreateClearYaoGaoAnimate();
    // "Parent_Node" waits `delay`, scales out, then the report and the removal.
    void createOutAnimate(float delay);

protected:
    UITianChongQi() = default;
    friend class BaseLayer;

private:
    engine::Node* find(const char* name) const;

    BaseNode* root_ = nullptr;          // link: our child
    engine::Sprite* hint_ = nullptr;    // link: a child of "Panel_Tiancq" until the start
    bool started_ = false;
    bool closing_ = false;  // the out-animation runs once
    int index_ = 0;
    ResultCallback result_;
};
