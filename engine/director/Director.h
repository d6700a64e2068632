#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Retained.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;

enum class ResolutionPolicy {
    FixedWidth,   // the full design width fits; the visible height follows the screen's aspect
    ExactFit,     // the design size is stretched to the frame
};

// Runs the one scene: advances game time, draws frames and owns the scheduler, the action
// manager and the event dispatcher. Main thread only.
class Director {
public:
    static Director* getInstance();
    // The instance if it exists, without creating it (destructors use it at process exit).
    static Director* peekInstance();

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }

    // ---- the scene
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_.get(); }

    // ---- screen geometry
    // The drawable's size in pixels (window or offscreen surface).
    void setFrameSize(const Size& pixels);
    const Size& getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // Keeps the shown area's shape (width / height) within [narrowest, widest]: a frame of
    // another shape shows the game in the largest centred area of the nearest allowed shape,
    // with plain bars beside it. 0, 0 (the default) lets the area fill the whole frame.
    void setAspectLimits(float narrowest, float widest);
    // The part of the frame the game is drawn into, in frame pixels (origin bottom-left).
    const Rect& getViewportRect() const { return viewport_; }
    // With FixedWidth: the design width by the height the shown area's aspect gives.
    Size getVisibleSize() const { return visibleSize_; }
    Vec2 getVisibleOrigin() const { return visibleOrigin_; }
    Size getWinSize() const { return visibleSize_; }
    // Frame pixels per design point.
    float getFrameScale() const { return frameScale_; }
    // A window position (pixels, y down from the top-left) in design points (y up), relative
    // to the shown area (a point on a bar lies outside the visible size).
    Vec2 convertToDesign(const Vec2& framePixels) const;
    // A texture of p pixels is p / factor points.
    // Applies to textures made from then on.
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return contentScaleFactor_; }

    // ---- time
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    // Paused: game time stands still (no updates, actions or callbacks); frames still draw.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    // Stopped: mainLoop does nothing at all until startAnimation.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    std::uint64_t getTotalFrames() const { return totalFrames_; }
    double getGameTime() const { return gameTime_; }  // seconds of game time advanced so far

    // One frame: advance game time by dt (unless paused), draw (when a renderer is set and
    // drawing is on, or a capture is pending), then drain the autorelease pool.
    void mainLoop(float dt);

    // ---- drawing
    // Not owned; the program keeps it. A new renderer (or none) is a new GL context: textures
    // kept aside for reuse, which hold the old one's names, are dropped.
    void setRenderer(Renderer* renderer);
    Renderer* getRenderer() const { return renderer_; }
    // Headless runs draw only the frames that are captured. File textures decode their pixels
    // only when a frame (or anything else) needs them: a frame drawn after new pictures were
    // made first decodes the ones it shows side by side.
    void setDrawEveryFrame(bool enabled);
    bool isDrawEveryFrame() const { return drawEveryFrame_; }
    // Draws the running scene now (with the renderer set).
    void drawScene();
    // Hook the renderer module installs to draw overlays or capture after the scene.
    void setAfterDrawHook(std::function<void()> hook) { afterDraw_ = std::move(hook); }
    void requestDraw() { drawRequested_ = true; }

    // ---- ending
    void end() { ending_ = true; }  // asks the program loop to stop after this frame
    bool isEnding() const { return ending_; }

    // Drops the scene, every action, callback and listener and drains the pool, leaving a
    // director like a fresh one (tests and program shutdown).
    void reset();

private:
    Director();
    ~Director();
    void decodeNewPictures();

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    Retained<Scene> runningScene_;
    Renderer* renderer_ = nullptr;
    std::function<void()> afterDraw_;

    Size frameSize_{640, 960};
    Size designSize_{640, 960};
    ResolutionPolicy policy_ = ResolutionPolicy::FixedWidth;
    Size visibleSize_{640, 960};
    Vec2 visibleOrigin_;
    Rect viewport_{0, 0, 640, 960};
    float narrowestAspect_ = 0, widestAspect_ = 0;
    float frameScale_ = 1;
    float contentScaleFactor_ = 1;

    double animationInterval_ = 1.0 / 60.0;
    bool paused_ = false;
    bool animating_ = true;
    bool drawEveryFrame_ = true;
    bool drawRequested_ = false;
    bool ending_ = false;
    std::uint64_t totalFrames_ = 0;
    std::uint64_t deferredSeen_ = 0;  // Texture2D::getDeferredCount when the last frame was drawn
    double gameTime_ = 0;
};

}  // namespace engine
