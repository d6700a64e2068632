/*
 * Brings up SDL2 video, opens a window and makes an OpenGL ES 2 context on it, then ties the
 * lifetime of all three to one object. Creation runs in a fixed order of driver choice, video
 * start, GL attributes, window and context, and a failed step undoes the earlier ones and returns
 * null. The remaining methods pass the stored handles straight to SDL.
 */
#include "engine/render/gles2/GlesContext.h"

#include "engine/base/Log.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace engine {

namespace {
SDL_Window* asWindow(void* window) { return static_cast<SDL_Window*>(window); }
}  // namespace

std::unique_ptr<GlesContext> GlesContext::create(bool windowed, const std::string& title, int width, int height) {
    const char* wanted = windowed ? nullptr : "offscreen";
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        // The video driver is picked once per SDL_Init; a second context must agree with it.
        const char* current = SDL_GetCurrentVideoDriver();
        const bool isOffscreen = current && std::strcmp(current, "offscreen") == 0;
        // Equal flags mean a mismatch: windowed true on the offscreen driver gives true == true
        // and is refused, while windowed true on x11 gives false == true and goes on.
        if (isOffscreen == windowed) {
            log("GlesContext: video already runs on the %s driver; cannot make a %s context", current ? current : "?",
                windowed ? "windowed" : "headless");
            return nullptr;
        }
    } else if (wanted) {
        // Override, so an SDL_VIDEODRIVER left in the environment cannot send headless runs to X.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, wanted, SDL_HINT_OVERRIDE);
    } else {
        // An override set by an earlier headless call outlives the video shutdown, so without this
        // reset a window would land on the offscreen driver.
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    // SDL counts these starts, so each success needs one matching quit, made by the failure paths
    // below or by the destructor.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("GlesContext: no %s video: %s", windowed ? "windowed" : "offscreen", SDL_GetError());
        return nullptr;
    }

    // Attributes must be set before the window exists, because SDL picks its pixel format from
    // them.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (windowed)
        flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window) {
        log("GlesContext: cannot open a %d x %d window: %s", width, height, SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        log("GlesContext: no OpenGL ES 2 context: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The driver may grant something other than what was requested, so the real size is read back;
    // a shortfall is only logged.
    int stencil = 0;
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    if (stencil < 8)
        log("GlesContext: only %d stencil bits; clipping will be wrong", stencil);
    // Headless frames should not wait for a display that is not there.
    SDL_GL_SetSwapInterval(windowed ? 1 : 0);

    std::unique_ptr<GlesContext> result(new GlesContext());
    result->window_ = window;
    result->context_ = context;
    result->windowed_ = windowed;
    return result;
}

// Released in reverse order of creation; video stays up while another context still holds a count.
GlesContext::~GlesContext() {
    if (context_)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_)
        SDL_DestroyWindow(asWindow(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlesContext::swap() { SDL_GL_SwapWindow(asWindow(window_)); }

void GlesContext::makeCurrent() { SDL_GL_MakeCurrent(asWindow(window_), static_cast<SDL_GLContext>(context_)); }

// On a high-DPI display this can exceed the window size: 1280 x 720 units at scale 2 give 2560 x
// 1440 pixels.
Size GlesContext::getDrawableSize() const {
    int wide = 0, high = 0;
    SDL_GL_GetDrawableSize(asWindow(window_), &wide, &high);
    return {static_cast<float>(wide), static_cast<float>(high)};
}

void GlesContext::setWindowSize(int width, int height) { SDL_SetWindowSize(asWindow(window_), width, height); }

}  // namespace engine
