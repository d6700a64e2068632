#pragma once

#include <functional>

#include "engine/base/Geometry.h"

union SDL_Event;

namespace engine {
class Director;
}

namespace desktop {

// Turns desktop input into what a phone would send: the left mouse button is one finger,
// Escape and Backspace are the back key, the arrow keys tilt the device. Main thread only.
class InputMapper {
public:
    explicit InputMapper(engine::Director& director) : director_(director) {}

    // Handles one event; false when it asks the program to quit (window closed).
    // windowSize: the window in SDL's window units; the drawable may have more pixels.
    bool handle(const SDL_Event& event, const engine::Size& windowSize);
    // Sends the tilt once a frame while an arrow key is held, and once more (level) on release.
    void sendTilt(double timestamp);
    // F2 (a development key): the program shows the full-screen house advertisement with it.
    void setFullScreenAdKey(std::function<void()> action) { fullScreenAdKey_ = std::move(action); }

private:
    engine::Vec2 toDesign(int windowX, int windowY, const engine::Size& windowSize) const;
    void cancelTouch();

    engine::Director& director_;
    bool touching_ = false;
    engine::Vec2 lastTouch_;
    bool left_ = false, right_ = false, up_ = false, down_ = false;
    bool tilted_ = false;  // a non-level tilt was sent last
    std::function<void()> fullScreenAdKey_;
};

}  // namespace desktop
