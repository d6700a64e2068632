#pragma once

#include "game/ui/BaseLayer.h"

#include <functional>

class BaseNode;

namespace engine {
class ParticleSystem;
class Sprite;
}  // namespace engine

// The gum close-up the probe opens on an inflamed spot: one touch starts the ointment tool's
// 6 s scrub, the inflamed areas fade, and the screen closes and reports (started, spot).
// Close and back work at any time; the report always comes, at the end of the out-animation.
class UIPulpitis : public BaseLayer {
public:
    static constexpr float kScrubSeconds = 6.0f;
    static constexpr float kOutDelayAfterScrub = 2.0f;
    static constexpr float kCloseDelay = 1.0f;
    static constexpr float kOutSeconds = 0.5f;

    static UIPulpitis* create(void* param) { return createLayer<UIPulpitis>(param); }

    void onCreate(void* param) override;
    void onDestroy() override;
    void onTouchEvent(engine::Ref* sender, std::string name, engine::TouchPhase phase) override;
    void onNotify(unsigned int code, void* data) override;
    void backKeyPressed() override;

    void setIndex(int index) { index_ = index; }
    int getIndex() const { return index_; }
    void addCallBackFunc(std::function<void(bool, int)> callback) { callback_ = std::move(callback); }

    void createPromptAnimate();
    void createAnimate();
    void clearPulpitis();
    void createOutAnimate(float delay);

    bool isStarted() const { return started_; }

protected:
    UIPulpitis() = default;
    friend class BaseLayer;

private:
    void finishScrub();
    void finish();

    BaseNode* root_ = nullptr;           // link: our child
    engine::Sprite* hint_ = nullptr;     // link: a child of the tool until the scrub starts
    engine::ParticleSystem* foam_ = nullptr;  // link: a child of the tool while scrubbing
    bool started_ = false;
    bool leaving_ = false;
    int index_ = 0;
    std::function<void(bool, int)> callback_;
};
