/*
 * Runs the frame loop and owns the systems it drives: scheduler, actions and events. A frame
 * updates the scheduler, writes pending stored values, draws if there is a reason to, and drains
 * the autorelease pool last, so temporary objects last through the drawing. The resolution methods
 * work out the viewport and visible size that drawing and touch conversion share. One scene runs
 * at a time, and a change of scene closes the old one before the new one enters.
 */
#include "engine/director/Director.h"

#include "engine/platform/KeyValueStore.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/Ref.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/sched/Scheduler.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace engine {

namespace {
Director* instance = nullptr;

// Walks a frame as the renderer would take it, drawing nothing: which pictures not decoded yet
// it shows (what is drawn at zero alpha shows nothing).
class TextureCollector final : public Renderer {
public:
    void beginFrame() override {}
    void endFrame() override {}
    void drawQuads(Texture2D* texture, BlendMode, const Quad* quads, std::size_t count) override {
        // Reads the quads as one run of vertices, so Quad must be four Vertex values in a row with
        // tl first; 3 quads give 12 vertices.
        if (quads)
            note(texture, &quads->tl, count * 4);
    }
    void drawTriangles(Texture2D* texture, BlendMode, const Vertex* vertices, std::size_t vertexCount,
                       const std::uint16_t*, std::size_t) override {
        note(texture, vertices, vertexCount);
    }
    void beginStencilMask(float) override {}
    void endStencilMask(bool) override {}
    void popStencil() override {}

    std::vector<Texture2D*> textures;

private:
    void note(Texture2D* texture, const Vertex* vertices, std::size_t count) {
        if (!texture || texture->isDecoded() || !vertices)
            return;
        // Catches only repeats in a row, the usual case for batched drawing; textures drawn in the
        // order A, B, A are listed as A, B, A.
        if (!textures.empty() && textures.back() == texture)
            return;
        for (std::size_t i = 0; i < count; ++i)
            if (vertices[i].color.a != 0) {
                // One vertex that is not fully transparent is enough to need the picture.
                textures.push_back(texture);
                return;
            }
    }
};
}  // namespace

Director* Director::getInstance() {
    if (!instance)
        instance = new Director();  // lives for the whole process
    return instance;
}

// Null until getInstance() has been called; unlike it, this creates nothing.
Director* Director::peekInstance() { return instance; }

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {
    // The raw pointer in the callback stays valid because the director owns the action manager.
    ActionManager* actions = actionManager_.get();
    // Actions step before every other update, as one system update.
    scheduler_->scheduleUpdate(actions, INT_MIN, false, [actions](float dt) { actions->update(dt); });
}

Director::~Director() = default;

void Director::runWithScene(Scene* scene) { replaceScene(scene); }

void Director::replaceScene(Scene* scene) {
    // Holds the old scene until this function returns, so it outlives the assignment to
    // runningScene_ below.
    Retained<Scene> old = runningScene_;
    if (old) {
        old->onExit();
        old->cleanup();
    }
    runningScene_ = scene;
    if (scene) {
        // Sized before onEnter(), so the scene can lay itself out for the visible area. A null
        // scene leaves nothing running.
        scene->setContentSize(visibleSize_);
        scene->onEnter();
    }
}

void Director::setFrameSize(const Size& pixels) {
    frameSize_ = pixels;
    setDesignResolutionSize(designSize_.width, designSize_.height, policy_);
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // Stored before the size check, so frame and design size can be set in either order; the call
    // that completes the pair does the calculation.
    designSize_ = {width, height};
    policy_ = policy;
    if (frameSize_.width <= 0 || frameSize_.height <= 0 || width <= 0 || height <= 0)
        return;
    viewport_ = {0, 0, frameSize_.width, frameSize_.height};
    float aspect = frameSize_.width / frameSize_.height;  // of the shown area
    if (widestAspect_ > 0) {
        // The largest centred area whose shape is within the limits, in whole pixels so the
        // bars are crisp; the visible size follows the exact shape, not the rounded pixels.
        Size area = frameSize_;
        // With a 2000x1000 frame and a widest aspect of 1.5, the area becomes 1500x1000 and the
        // viewport starts at x = (2000 - 1500) / 2 = 250. A design width of 750 under FixedWidth
        // then gives a frame scale of 2 and a visible size of 750x500.
        if (aspect > widestAspect_) {
            aspect = widestAspect_;
            area.width = std::max(1.0f, std::floor(frameSize_.height * widestAspect_));
        } else if (aspect < narrowestAspect_) {
            aspect = narrowestAspect_;
            area.height = std::max(1.0f, std::floor(frameSize_.width / narrowestAspect_));
        }
        viewport_ = {std::floor((frameSize_.width - area.width) / 2), std::floor((frameSize_.height - area.height) / 2),
                     area.width, area.height};
    }
    switch (policy) {
    case ResolutionPolicy::FixedWidth:
        frameScale_ = viewport_.size.width / width;
        visibleSize_ = {width, width / aspect};
        break;
    case ResolutionPolicy::ExactFit:
        frameScale_ = viewport_.size.width / width;
        // The whole design is shown whatever the shape, so the picture stretches when the aspects
        // differ; frameScale_ follows the width alone.
        visibleSize_ = designSize_;
        break;
    }
    visibleOrigin_ = {};
}

void Director::setAspectLimits(float narrowest, float widest) {
    if (narrowest > 0 && widest >= narrowest) {
        narrowestAspect_ = narrowest;
        widestAspect_ = widest;
    } else {
        // A pair out of order or not above zero turns the limits off, as widestAspect_ at 0 skips
        // them.
        narrowestAspect_ = widestAspect_ = 0;
    }
    setDesignResolutionSize(designSize_.width, designSize_.height, policy_);
}

void Director::setContentScaleFactor(float factor) {
    if (factor <= 0)
        return;
    contentScaleFactor_ = factor;
    Texture2D::setDefaultContentScale(factor);
}

Vec2 Director::convertToDesign(const Vec2& framePixels) const {
    const float x = framePixels.x - viewport_.origin.x;
    // Frame pixels count down from the top while design points count up from the bottom. With the
    // 2000x1000 example, pixel (1000, 250) is (750, 750) inside the viewport and (375, 375) in
    // design points.
    const float y = frameSize_.height - framePixels.y - viewport_.origin.y;
    return {x * visibleSize_.width / viewport_.size.width, y * visibleSize_.height / viewport_.size.height};
}

void Director::setRenderer(Renderer* renderer) {
    // Setting the same renderer again keeps the cache's reusable entries.
    if (renderer != renderer_)
        TextureCache::getInstance().dropReusable();
    renderer_ = renderer;
}

void Director::setDrawEveryFrame(bool enabled) {
    drawEveryFrame_ = enabled;
}

void Director::mainLoop(float dt) {
    if (!animating_) {
        // Even with the animation stopped the pool is drained, or autoreleased objects would pile
        // up.
        AutoreleasePool::current().drain();
        return;
    }
    // A pause stops updates and game time, but drawing and the frame count go on.
    if (!paused_) {
        scheduler_->update(dt);
        gameTime_ += dt;
    }
    // Changes the store could not write (another process held it) go out as soon as it is free.
    KeyValueStore::getInstance().writePending();
    ++totalFrames_;
    if (renderer_ && (drawEveryFrame_ || drawRequested_ || renderer_->wantsFrame())) {
        // Cleared before drawing, so a request made while drawing leads to another frame.
        drawRequested_ = false;
        drawScene();
    }
    AutoreleasePool::current().drain();
}

void Director::drawScene() {
    if (!renderer_)
        return;
    // Done before beginFrame(), so the extra walk over the scene stays outside the real frame.
    if (runningScene_)
        decodeNewPictures();
    renderer_->setViewport(frameSize_, viewport_, visibleSize_);
    renderer_->beginFrame();
    if (runningScene_) {
        VisitState root;
        runningScene_->visit(*renderer_, root);
    }
    // Runs after the scene but before endFrame(), so it still belongs to this frame.
    if (afterDraw_)
        afterDraw_();
    renderer_->endFrame();
}

void Director::decodeNewPictures() {
    // Only after new pictures were made (a screen built, a sheet loaded): most frames draw
    // only what earlier frames decoded.
    const std::uint64_t made = Texture2D::getDeferredCount();
    if (made == deferredSeen_)
        return;
    // Takes the count read before the walk; pictures made during the walk raise it again and get
    // their own pass next frame.
    deferredSeen_ = made;
    TextureCollector collector;
    VisitState root;
    // Calls the same visit() as real drawing, so on such frames the scene is visited twice. The
    // caller has checked that a scene is running.
    runningScene_->visit(collector, root);
    Texture2D::decodeSideBySide(collector.textures);
}

void Director::reset() {
    if (runningScene_) {
        Retained<Scene> old = runningScene_;
        // Unlike in replaceScene(), the scene is no longer the running one by the time onExit() is
        // called.
        runningScene_.reset();
        old->onExit();
        old->cleanup();
    }
    AutoreleasePool::current().drain();
    actionManager_->removeAllActions();
    eventDispatcher_->removeAllEventListeners();
    scheduler_->unscheduleAll();
    ActionManager* actions = actionManager_.get();
    // unscheduleAll() also takes away the action update set up in the constructor; without this
    // line actions would stop stepping after a reset.
    scheduler_->scheduleUpdate(actions, INT_MIN, false, [actions](float dt) { actions->update(dt); });
    // Frame and design sizes, aspect limits, the renderer and the after-draw callback are kept.
    paused_ = false;
    animating_ = true;
    ending_ = false;
    drawRequested_ = false;
    totalFrames_ = 0;
    gameTime_ = 0;
    // Drained again for objects that the removals above handed to the pool.
    AutoreleasePool::current().drain();
}

}  // namespace engine
