#pragma once

#include "engine/base/Geometry.h"

#include <memory>
#include <string>

namespace engine {

// An OpenGL ES 2 context made by SDL2 (RGBA8, 24-bit depth, 8-bit stencil), current on the
// calling thread. Windowed: a real resizable window. Headless: SDL2's offscreen video driver
// (EGL underneath), which needs no display. Same code path and the same renderer either way.
class GlesContext {
public:
    // nullptr + log when SDL cannot give the context (windowed without a display, say).
    // width/height: the window (or offscreen surface) size in screen units.
    static std::unique_ptr<GlesContext> create(bool windowed, const std::string& title, int width, int height);
    ~GlesContext();
    GlesContext(const GlesContext&) = delete;
    GlesContext& operator=(const GlesContext&) = delete;

    void swap();
    void makeCurrent();
    // The drawable in pixels (what Director::setFrameSize wants); follows window resizes.
    Size getDrawableSize() const;
    void setWindowSize(int width, int height);
    bool isWindowed() const { return windowed_; }
    // The SDL_Window, for the program's event loop (SDL_GetWindowID and the like).
    void* getNativeWindow() const { return window_; }

private:
    GlesContext() = default;

    void* window_ = nullptr;   // SDL_Window
    void* context_ = nullptr;  // SDL_GLContext
    bool windowed_ = false;
};

}  // namespace engine
