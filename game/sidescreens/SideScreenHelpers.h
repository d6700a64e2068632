#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Retained.h"
#include "engine/event/EventDispatcher.h"

#include <string>

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// What the treatment's close-up screens share: the frame's pop-in, the pulsing hint, world
// positions, and a watch of where the finger is (widget events carry no position).
namespace sidescreens {

// The frame starts at scale 0, grows to 1 in 0.25 s and bounces.
void popIn(engine::Node* frame);
// A pulsing hand "help_help.png" at the centre of `host`, added to it; nullptr when the frame
// is missing.
engine::Sprite* createPromptHint(engine::Node* host);
engine::Vec2 worldPositionOf(const engine::Node* node);

// Sees every touch before the widgets do and keeps its latest position.
class TouchWatch {
public:
    TouchWatch() = default;
    ~TouchWatch() { stop(); }
    TouchWatch(const TouchWatch&) = delete;
    TouchWatch& operator=(const TouchWatch&) = delete;

    void start();
    void stop();
    const engine::Vec2& position() const { return position_; }

private:
    engine::Retained<engine::EventListenerTouchOneByOne> listener_;
    engine::Vec2 position_;
};

}  // namespace sidescreens
