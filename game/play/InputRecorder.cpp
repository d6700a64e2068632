/*
 * Turns presses, releases and back presses into script lines, appended to one growing string. A
 * press only stores its point and, if a lookup by name finds the same widget again, its name. The
 * release writes the line, so a release without a press adds nothing. Before each line comes a
 * wait for the game time passed since the line before.
 */
#include "game/play/InputRecorder.h"

#include "engine/director/Director.h"
#include "engine/ui/Widget.h"
#include "game/play/GameProbe.h"

#include <cmath>
#include <cstdio>

namespace {

std::string number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    std::string text = buffer;
    // Zeros go first, then a bare decimal point: 12.500 becomes 12.5 and 3.000 becomes 3.
    while (text.size() > 1 && text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

std::string point(const engine::Vec2& p) { return number(p.x) + " " + number(p.y); }

}  // namespace

InputRecorder::InputRecorder(std::optional<long> seed) {
    lastTime_ = engine::Director::getInstance()->getGameTime();
    if (seed)
        script_ += "seed " + std::to_string(*seed) + "\n";
}

void InputRecorder::waitUntilNow() {
    const double now = engine::Director::getInstance()->getGameTime();
    if (now - lastTime_ > 1e-6)
        script_ += "wait " + number(now - lastTime_) + "\n";
    lastTime_ = now;
}

void InputRecorder::touchBegan(const engine::Vec2& at) {
    pressedAt_ = at;
    pressedName_.clear();
    // Named only when a replay would find this very widget by its name.
    if (engine::Widget* widget = GameProbe::widgetAt(at))
        if (!widget->getName().empty() && GameProbe::findTapTarget(widget->getName()) == widget)
            pressedName_ = widget->getName();
}

void InputRecorder::touchEnded(const engine::Vec2& at) {
    if (!pressedAt_)
        return;
    const engine::Vec2 from = *pressedAt_;
    pressedAt_.reset();
    waitUntilNow();
    const engine::Vec2 moved = at - from;
    // Only the two end points count: 6 across and 8 down is a distance of 10, within the slop of
    // 12, so still a tap.
    const bool tap = std::hypot(moved.x, moved.y) <= kTapSlop;
    if (tap)
        script_ += pressedName_.empty() ? "tap " + point(from) + "\n" : "tap " + pressedName_ + "\n";
    else if (!pressedName_.empty())
        script_ += "drag " + pressedName_ + " " + point(at) + "\n";
    else
        script_ += "# a drag from " + point(from) + " over no named widget\n";
}

void InputRecorder::backPressed() {
    waitUntilNow();
    script_ += "back\n";
}
