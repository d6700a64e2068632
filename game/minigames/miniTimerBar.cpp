/*
 * Counts a game's time down and shows it as a shrinking bar with a number on top. Setters, the
 * frame update, bonuses and penalties change the current time and then go through
 * updateTimerBar(), which clamps it and redraws both children. Bonuses and penalties also start a
 * short-lived floating label.
 */
#include "game/minigames/miniTimerBar.h"

#include "engine/actions/Actions.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/ProgressTimer.h"
#include "game/minigames/miniGameShared.h"

#include <algorithm>
#include <cstdio>

miniTimerBar* miniTimerBar::create() { return createWith(new miniTimerBar()); }

bool miniTimerBar::init() {
    if (!setTexture("MiniGames/mini_timer01_bg.png"))
        return false;
    engine::Sprite* fill = engine::Sprite::create("MiniGames/mini_timer01_fg.png");
    bar_ = fill ? engine::ProgressTimer::create(fill) : nullptr;
    numberLabel_ = miniGameShared::createNumLabel("0", miniGameShared::kFontNum1);
    if (!bar_ || !numberLabel_)
        return false;
    bar_->setType(engine::ProgressTimer::Type::Bar);
    // Midpoint x 0 pins the left edge and a change rate of {1, 0} varies the width alone, so the
    // bar empties towards the left.
    bar_->setMidpoint({0, 0});
    bar_->setBarChangeRate({1, 0});
    bar_->setAnchorPoint({0, 0});
    bar_->setPosition(0, 0);
    bar_->setPercentage(100);
    addChild(bar_, 1);
    numberLabel_->setAnchorPoint({0.5f, 0.5f});
    numberLabel_->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(numberLabel_, 8);
    return true;
}

// Set the maximum before the current time: while it is still 0, setCurTime(30) is clamped to 0.
void miniTimerBar::setMaxTime(float seconds) {
    maxTime_ = seconds;
    updateTimerBar();
}

void miniTimerBar::setCurTime(float seconds) {
    curTime_ = seconds;
    updateTimerBar();
}

void miniTimerBar::onUpdate(float dt) {
    // One large dt can take this below 0; the clamp in updateTimerBar() brings it back.
    curTime_ = curTime_ > 0 ? curTime_ - dt : 0;
    updateTimerBar();
}

void miniTimerBar::updateTimerBar() {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    curTime_ = std::clamp(curTime_, 0.0f, std::max(maxTime_, 0.0f));
    char text[16];
    // 9.7 s shows 10, 9.5 s shows 9, and 0.5 s already shows 0 while time remains.
    std::snprintf(text, sizeof text, "%d", static_cast<int>(curTime_ + 0.4f));
    numberLabel_->setString(text);
    bar_->setPercentage(maxTime_ > 0 ? curTime_ / maxTime_ * 100.0f : 0.0f);
}

void miniTimerBar::addTime(float seconds) {
    curTime_ = std::min(curTime_ + seconds, maxTime_);
    char text[16];
    // The label shows the whole seconds asked for, even when the maximum cut the bonus short.
    std::snprintf(text, sizeof text, "<%d", static_cast<int>(seconds));
    const engine::Vec2 number = numberLabel_->getPosition();
    floatLabel(text, number + engine::Vec2(0, 50), number);
    updateTimerBar();
}

void miniTimerBar::reduceTime(float seconds) {
    curTime_ = std::max(curTime_ - seconds, 0.0f);
    char text[16];
    std::snprintf(text, sizeof text, ";%d", static_cast<int>(seconds));
    const engine::Vec2 number = numberLabel_->getPosition();
    floatLabel(text, number, number - engine::Vec2(0, 50));
    updateTimerBar();
}

void miniTimerBar::floatLabel(const std::string& text, const engine::Vec2& from, const engine::Vec2& to) {
    engine::LabelAtlas* label = miniGameShared::createNumLabel(text, miniGameShared::kFontNum1);
    if (!label)
        return;
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(from);
    label->setOpacity(0);
    label->setScale(0);
    // The bar sits at the origin with a zero anchor, so positions taken from the number label fit
    // here too.
    bar_->addChild(label, 9);
    // The label grows and fades in for 0.3 s while it moves for 0.5 s, then fades out for 0.3 s
    // and removes itself, so no pointer to it is kept.
    label->runAction(engine::Spawn::create(
        engine::ScaleTo::create(0.3f, 1.0f), engine::FadeTo::create(0.3f, 199),
        engine::Sequence::create(engine::MoveTo::create(0.5f, to), engine::FadeOut::create(0.3f),
                                 engine::RemoveSelf::create())));
}
