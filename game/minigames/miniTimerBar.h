#pragma once

#include "engine/scene/Sprite.h"

namespace engine {
class LabelAtlas;
class ProgressTimer;
}  // namespace engine

// The countdown bar of a game: a background picture, a bar filling from the left and the
// seconds left as a number. The game advances it from its own frame update.
class miniTimerBar : public engine::Sprite {
public:
    static miniTimerBar* create();  // nullptr, logged, without its pictures

    void setMaxTime(float seconds);
    float getMaxTime() const { return maxTime_; }
    void setCurTime(float seconds);
    float getCurTime() const { return curTime_; }
    void onUpdate(float dt);
    // A bonus, at most up to the maximum, with a floating "<n" over the number.
    void addTime(float seconds);
    // A penalty, at least down to 0, with a floating ";n" under the number.
    void reduceTime(float seconds);
    // Clamps the time and shows it: the number is the integer part of time + 0.4.
    void updateTimerBar();

    engine::LabelAtlas* getNumberLabel() const { return numberLabel_; }
    engine::ProgressTimer* getBar() const { return bar_; }

protected:
    miniTimerBar() = default;
    bool init() override;

private:
    void floatLabel(const std::string& text, const engine::Vec2& from, const engine::Vec2& to);

    engine::LabelAtlas* numberLabel_ = nullptr;  // link: our child
    engine::ProgressTimer* bar_ = nullptr;       // link: our child
    float maxTime_ = 0;
    float curTime_ = 0;
};
