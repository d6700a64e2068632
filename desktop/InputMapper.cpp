/*
 * Turns SDL window events into the engine's touches, Back key and tilt. handle() plays the left
 * mouse button as a single finger, tracked by touching_ and lastTouch_, and returns false only
 * when the window is to close. Arrow keys merely set flags there; nothing tilts until sendTilt()
 * is called and turns the flags into an acceleration.
 */
#include "desktop/InputMapper.h"

#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace desktop {

namespace {

constexpr int kMouseTouchId = 0;
constexpr double kTiltG = 0.5;  // how far an arrow key tips the device, in g

}  // namespace

engine::Vec2 InputMapper::toDesign(int windowX, int windowY, const engine::Size& windowSize) const {
    // Window units differ from drawable pixels on high-density screens.
    const engine::Size frame = director_.getFrameSize();
    // With a window 640 wide and a frame 1280 wide the factor is 2, so a click at 100 lands on
    // 200. A window without a size gets factor 1 instead of a division by zero.
    const float scaleX = windowSize.width > 0 ? frame.width / windowSize.width : 1;
    const float scaleY = windowSize.height > 0 ? frame.height / windowSize.height : 1;
    return director_.convertToDesign({windowX * scaleX, windowY * scaleY});
}

// Ends the finger at its last known point, since no new position comes with the loss of focus.
void InputMapper::cancelTouch() {
    if (!touching_)
        return;
    touching_ = false;
    director_.getEventDispatcher()->dispatchTouch(engine::TouchPhase::Cancelled, kMouseTouchId, lastTouch_);
}

bool InputMapper::handle(const SDL_Event& event, const engine::Size& windowSize) {
    engine::EventDispatcher& events = *director_.getEventDispatcher();
    switch (event.type) {
    case SDL_QUIT:
        return false;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            return false;
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            cancelTouch();  // the button-up may never come to this window
        return true;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT && !touching_) {
            const engine::Vec2 point = toDesign(event.button.x, event.button.y, windowSize);
            const engine::Size visible = director_.getVisibleSize();
            // A press refused here leaves touching_ false, so its later motion and release are
            // ignored as well.
            if (point.x < 0 || point.y < 0 || point.x > visible.width || point.y > visible.height)
                return true;  // on a bar beside the game: no finger on the phone's screen
            touching_ = true;
            lastTouch_ = point;
            events.dispatchTouch(engine::TouchPhase::Began, kMouseTouchId, lastTouch_);
        }
        return true;
    case SDL_MOUSEMOTION:
        // There is no bounds check here: a drag that began inside the game may leave it and still
        // be followed.
        if (touching_) {
            lastTouch_ = toDesign(event.motion.x, event.motion.y, windowSize);
            events.dispatchTouch(engine::TouchPhase::Moved, kMouseTouchId, lastTouch_);
        }
        return true;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && touching_) {
            touching_ = false;
            lastTouch_ = toDesign(event.button.x, event.button.y, windowSize);
            events.dispatchTouch(engine::TouchPhase::Ended, kMouseTouchId, lastTouch_);
        }
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool pressed = event.type == SDL_KEYDOWN;
        switch (event.key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
            // Key repeat is skipped, so holding the key gives one press and one release.
            if (!event.key.repeat)
                events.dispatchKey(engine::KeyCode::Back, pressed);
            break;
        case SDLK_F2:
            if (pressed && !event.key.repeat && fullScreenAdKey_)
                fullScreenAdKey_();
            break;
        case SDLK_LEFT:
            left_ = pressed;
            break;
        case SDLK_RIGHT:
            right_ = pressed;
            break;
        case SDLK_UP:
            up_ = pressed;
            break;
        case SDLK_DOWN:
            down_ = pressed;
            break;
        default:
            break;
        }
        return true;
    }
    default:
        return true;
    }
}

void InputMapper::sendTilt(double timestamp) {
    // Opposite keys held together cancel out to 0.
    const double x = (right_ ? kTiltG : 0) - (left_ ? kTiltG : 0);
    const double y = (up_ ? kTiltG : 0) - (down_ ? kTiltG : 0);
    const bool tilted = x != 0 || y != 0;
    // tilted_ lets one level reading, (0, 0, -1), through after the last key is released; then
    // nothing is sent until the next tilt.
    if (!tilted && !tilted_)
        return;
    tilted_ = tilted;
    // Lying face up the device feels -1 g along z; tipping moves some of it to x and y.
    const double z = -std::sqrt(std::max(0.0, 1.0 - x * x - y * y));
    // Right alone gives x 0.5 and z about -0.866; right and up together give z about -0.707, so
    // the total stays 1 g.
    director_.getEventDispatcher()->dispatchAcceleration({x, y, z, timestamp});
}

}  // namespace desktop
