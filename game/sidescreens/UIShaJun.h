#pragma once

#include "game/ui/BaseLayer.h"

#include <functional>
#include <string>

class BaseNode;

namespace engine {
class Node;
}

// The germ hunt: a framed close-up of wriggling germs that die with a splat and a squeak when
// tapped. When the last one dies the screen celebrates, closes and reports success. Opened by
// the treatment scene's spray and laser (with the prop's name, whose care item it marks) and by
// the microscope (without a name).
//
// Report, at the end of the out-animation: with a prop name always, with the care item's
// stored status; without one only when every germ died, with true.
class UIShaJun : public BaseLayer {
public:
    static constexpr float kCelebrationDelay = 1.0f;  // last kill to the sound and the stars
    static constexpr float kOutDelayAfterWin = 2.0f;  // stars to the scale-out
    static constexpr float kBackDelay = 1.0f;
    static constexpr float kOutSeconds = 0.5f;

    static UIShaJun* create(void* param) { return createLayer<UIShaJun>(param); }

    void onCreate(void* param) override;
    void onDestroy() override;
    void onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase) override;
    void onNotify(unsigned int code, void* data) override;
    void backKeyPressed() override;

    void addCallBack(std::function<void(bool)> callback) { callback_ = std::move(callback); }
    void setPropName(const std::string& name) { propName_ = name; }

    void createFramAnimate();
    void createDieAnimate(engine::Node* germ, int number);
    void createOutAnimate(float delay);

    unsigned getKillCount() const { return killCount_; }
    unsigned getGermTotal() const { return germTotal_; }
    const std::string& getPropName() const { return propName_; }

protected:
    UIShaJun() = default;
    friend class BaseLayer;

private:
    void finish();

    BaseNode* root_ = nullptr;  // link: our child
    unsigned killCount_ = 0;
    unsigned germTotal_ = 0;
    std::string propName_;
    std::function<void(bool)> callback_;
    bool leaving_ = false;  // the out-animation runs: a second close does not restart it
};
