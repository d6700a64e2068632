/*
 * Carries one run from opening the GL context to the exit code. It sets up director, renderer and
 * audio, starts the content, then repeats a frame: events, content, tilt, director step, content
 * again, swap. Whether a display really answers decides most differences: a windowed run has sound
 * and follows the clock, a headless one is silent and advances by fixed steps. Teardown goes from
 * the content through director and caches to the renderer, while the context is still there.
 */
#include "desktop/PlatformLoop.h"

#include "desktop/InputMapper.h"
#include "desktop/Launch.h"
#include "desktop/Options.h"
#include "desktop/Viewport.h"
#include "engine/audio/Audio.h"
#include "engine/audio/mixer/MixerAudio.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gles2/GlesContext.h"
#include "engine/render/gles2/GlesRenderer.h"
#include "engine/scene/LabelBMFontFile.h"
#include "game/services/VyAdsControl.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace desktop {

namespace {

using engine::Director;
using engine::log;

constexpr int kDesignWidth = 640;
constexpr int kDesignHeight = 960;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr float kLongestStep = 0.1f;  // a stalled window must not make the game jump

// The context (and SDL with it) stays until the process ends: unloading the GL driver earlier
// leaves its allocations unreachable, which leak checkers report.
engine::GlesContext* contextKeptUntilExit = nullptr;

// A variable that is set but empty counts as no display.
bool hasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// The design size scaled to fit the usable part of the display (85 % of its height at most),
// and never larger than the design itself.
void windowSizeForDisplay(int& width, int& height) {
    // These 480 by 720 units stand when video cannot start or the display does not tell its
    // bounds.
    width = kDesignWidth * 3 / 4;
    height = kDesignHeight * 3 / 4;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
        // With 1920 by 1080 usable, the height is 918 and the width 612. If only 600 were usable
        // across, the second step would give 600 by 900, which keeps the 2:3 shape.
        height = std::min(kDesignHeight, static_cast<int>(usable.h * 0.85));
        width = height * kDesignWidth / kDesignHeight;
        if (width > usable.w) {
            width = usable.w;
            height = width * kDesignHeight / kDesignWidth;
        }
    }
    // Video was started only to ask for the bounds; this balances the init above before the real
    // context is created.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<engine::GlesContext> openContext(const Options& options) {
    const bool sized = options.width > 0 && options.height > 0;
    if (!options.headless && hasDisplay()) {
        int width = options.width, height = options.height;
        if (!sized)
            windowSizeForDisplay(width, height);
        // When no window can be made, control falls through to the offscreen context below, so
        // null comes back only if that fails too.
        if (auto window = engine::GlesContext::create(true, "Dentist", width, height))
            return window;
        log("dentist: no window; running headless");
    }
    return engine::GlesContext::create(false, "Dentist", sized ? options.width : kDesignWidth,
                                       sized ? options.height : kDesignHeight);
}

// SDL falls back to its offscreen driver when the display named in the environment does not
// answer: that "window" shows nothing, so the run is headless.
bool showsWindow(const engine::GlesContext& context) {
    // SDL gives null here while its video part is not initialised.
    const char* driver = SDL_GetCurrentVideoDriver();
    return context.isWindowed() && driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

// These are window units, which mouse events use too; the drawable can have more pixels. Needs a
// context that has a window.
engine::Size windowSizeOf(const engine::GlesContext& context) {
    int width = 0, height = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(context.getNativeWindow()), &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

// Everything that holds GL objects goes before the context does.
void shutdown(engine::Director& director, Content& content) {
    // The content goes first, while the director still works. The renderer is detached before the
    // caller destroys it, and the pool is drained after the caches are emptied, so that objects
    // waiting in it are also released while the context exists.
    content.stop();
    director.reset();
    director.setRenderer(nullptr);
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::TextureCache::getInstance().dropReusable();
    engine::BMFontCache::getInstance().removeAll();
    engine::AutoreleasePool::current().drain();
    engine::Audio::install(nullptr);
}

}  // namespace

// Returns 1 when nothing could be started or a requested screenshot was not written, otherwise the
// content's exit code.
int runPlatform(const Options& options) {
    engine::FileUtils::getInstance().setResourceRoot(options.resources.empty() ? DENTIST_RESOURCES_DIR
                                                                               : options.resources);
    std::unique_ptr<engine::GlesContext> context = openContext(options);
    if (!context)
        return 1;  // GlesContext logged why
    std::unique_ptr<engine::GlesRenderer> renderer = engine::GlesRenderer::create();
    if (!renderer)
        return 1;
    // A context can have a window that nobody sees, so this can be false while
    // context->isWindowed() is true.
    const bool windowed = showsWindow(*context);
    if (context->isWindowed() && !windowed)
        log("dentist: the display does not answer; running headless");

    Director& director = *Director::getInstance();
    director.setFrameSize(context->getDrawableSize());
    director.setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::FixedWidth);
    fixPhoneShape(director);
    director.setAnimationInterval(kFrameSeconds);
    director.setRenderer(renderer.get());
    director.setDrawEveryFrame(windowed);  // headless frames are drawn only when captured

    // Headless runs stay silent and keep the recording backend the engine starts with.
    if (windowed) {
        if (std::unique_ptr<engine::MixerAudio> mixer = engine::MixerAudio::open())
            engine::Audio::install(std::move(mixer));
    }

    // Headless with nothing to play would run for ever, seen by nobody: the bot plays instead.
    Options run = options;
    const bool somethingToPlay = options.script.size() || options.autoplay || options.monkey || options.frames > 0 ||
                                 options.screenshot.size() || options.gallery.size() || options.demo;
    if (!windowed && !somethingToPlay) {
        std::printf("dentist: %s, so it plays headless: the bot plays the game once through, one line per step "
                    "(as --autoplay). --script FILE, --monkey N or --gallery LIST play otherwise; --help lists all.\n",
                    options.headless ? "no window was asked for" : "there is no display");
        std::fflush(stdout);
        run.autoplay = true;
    }
    // This object is destroyed after the renderer, so its stop() has to let go of whatever needs
    // the renderer.
    std::unique_ptr<Content> content = Content::create(run);
    Platform platform;
    platform.windowed = windowed;
    // Only queues the request and so returns true; the outcome arrives later through `done`, which
    // may be empty. The renderer is captured by reference, so this must not be called once it has
    // been reset.
    platform.capture = [&renderer](const std::string& file, std::string*, std::function<void(bool)> done) {
        renderer->captureNextFrame(file, [done = std::move(done)](bool success, const std::string&) {
            if (done)
                done(success);
        });
        return true;
    };
    // Without a window setTitle stays empty, and calling an empty std::function throws, so content
    // has to test it first.
    if (context->isWindowed()) {
        SDL_Window* window = static_cast<SDL_Window*>(context->getNativeWindow());
        platform.setTitle = [window](const std::string& title) { SDL_SetWindowTitle(window, title.c_str()); };
    }
    if (!content->start(platform)) {
        shutdown(director, *content);
        renderer.reset();
        // release() keeps the context from being destroyed on return, and the global pointer keeps
        // it reachable.
        contextKeptUntilExit = context.release();
        return 1;
    }

    // With --frames 10 the picture shows frame 10; with --screenshot alone the run is one frame
    // long; with neither, 0 means no limit.
    const long frames = options.frames > 0 ? options.frames : (options.screenshot.empty() ? 0 : 1);
    bool screenshotWritten = false;
    InputMapper input(director);
    input.setFullScreenAdKey([] { VyAdsControl::getInstance()->showFullScreenAd(nullptr); });
    // Read after the content has started, so loading time does not count towards the first step.
    Uint64 lastTicks = SDL_GetPerformanceCounter();
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    bool running = true;
    for (long frame = 1; running && !director.isEnding() && (frames == 0 || frame <= frames); ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            // A quit request does not break off here: the remaining events are handled and this
            // frame is completed before the loop condition sees it.
            if (!input.handle(event, windowed ? windowSizeOf(*context) : director.getFrameSize()))
                running = false;
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                director.setFrameSize(context->getDrawableSize());
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_MINIMIZED)
                content->background(true);
            if (event.type == SDL_WINDOWEVENT &&
                (event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_SHOWN))
                content->background(false);
        }
        content->beforeFrame();
        input.sendTilt(SDL_GetTicks() / 1000.0);

        // The request has to come before mainLoop, which draws the frame to be captured.
        if (frame == frames && !options.screenshot.empty()) {
            renderer->captureNextFrame(options.screenshot, [&screenshotWritten](bool success, const std::string& path) {
                screenshotWritten = success;
                if (!success)
                    log("dentist: the screenshot %s was not written", path.c_str());
            });
        }

        float dt = static_cast<float>(kFrameSeconds);
        if (windowed) {
            const Uint64 now = SDL_GetPerformanceCounter();
            // A three-second stall advances the game by 0.1 s only. Headless runs skip this and
            // get 1/60 s per frame whatever the speed of the machine.
            dt = std::clamp(static_cast<float>((now - lastTicks) / ticksPerSecond), 0.0f, kLongestStep);
            lastTicks = now;
        }
        director.mainLoop(dt);
        // Tested right after the step, so the content hears of the ending before its last
        // afterFrame call.
        if (director.isEnding())
            content->ending();
        if (!content->afterFrame())
            running = false;
        if (!windowed && options.ads)
            SDL_Delay(static_cast<Uint32>(kFrameSeconds * 1000));  // at the network's pace: real time
        if (windowed) {
            context->swap();
            // Without vsync the swap returns at once: wait out the rest of the frame.
            const double spent = (SDL_GetPerformanceCounter() - lastTicks) / ticksPerSecond;
            // `lastTicks` was taken just before the step, so this covers update, drawing and swap.
            // After 6 ms about 10.67 ms remain and the delay is cut to 10; less than a millisecond
            // is not waited for.
            if (spent < kFrameSeconds - 0.001)
                SDL_Delay(static_cast<Uint32>((kFrameSeconds - spent) * 1000));
        }
    }

    content->loopEnded();
    // Read before shutdown, because stop() may drop the state that the code comes from.
    const int code = content->exitCode();
    shutdown(director, *content);
    renderer.reset();
    contextKeptUntilExit = context.release();
    // A missing picture overrides the content's code, also when the run ended before the frame to
    // be captured.
    if (!options.screenshot.empty() && !screenshotWritten)
        return 1;
    return code;
}

}  // namespace desktop
