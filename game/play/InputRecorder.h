#pragma once

#include "engine/base/Geometry.h"

#include <optional>
#include <string>

// Writes what a player does, with its game times, as a script that ScriptRunner replays:
// "seed S" first, then "wait" lines between the taps (by widget name when the widget can be
// found again by it, else by point), drags and back presses. Main thread only.
class InputRecorder {
public:
    static constexpr float kTapSlop = 12.0f;  // points a finger may wander in a tap

    explicit InputRecorder(std::optional<long> seed);

    // Call from the program's input mapping, with design points.
    void touchBegan(const engine::Vec2& point);
    void touchEnded(const engine::Vec2& point);
    void backPressed();

    const std::string& script() const { return script_; }

private:
    void waitUntilNow();

    std::string script_;
    double lastTime_ = 0;
    std::optional<engine::Vec2> pressedAt_;
    std::string pressedName_;  // the reachable widget name under the press, or ""
};
