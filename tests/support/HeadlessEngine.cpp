/*
 * Runs the engine for tests by calling the global Director directly: the constructor resets and
 * configures it, and the helpers then feed touches and keys to its event dispatcher and run frames
 * of a fixed length. Time passes only inside these calls, so a test must step to see anything that
 * needs a frame. The state lives in that one Director, so making a second driver resets what a
 * first one is still using.
 */
#include "tests/support/HeadlessEngine.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace enginetest {

using engine::Director;
using engine::TouchPhase;
using engine::Vec2;

namespace {

// Tests a node before its children, so a parent wins over a descendant of the same name, and an
// earlier sibling's whole branch is searched before the next sibling.
engine::Node* findByName(engine::Node* node, const std::string& name) {
    if (node->getName() == name)
        return node;
    for (engine::Node* child : node->getChildren())
        if (engine::Node* found = findByName(child, name))
            return found;
    return nullptr;
}

engine::EventDispatcher& events() { return *Director::getInstance()->getEventDispatcher(); }

}  // namespace

HeadlessEngine::HeadlessEngine(const engine::Size& framePixels) {
    Director* director = Director::getInstance();
    director->reset();
    director->setFrameSize(framePixels);
    director->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::FixedWidth);
    director->setAnimationInterval(kFrameSeconds);
    director->setRenderer(&renderer_);
    director->setDrawEveryFrame(false);
    director->runWithScene(engine::Scene::create());
}

HeadlessEngine::~HeadlessEngine() {
    Director* director = Director::getInstance();
    director->reset();
    // renderer_ is a member and is destroyed right after this body, so the director must not keep
    // its pointer.
    director->setRenderer(nullptr);
    director->setDrawEveryFrame(true);
}

engine::Scene* HeadlessEngine::scene() const { return Director::getInstance()->getRunningScene(); }

void HeadlessEngine::runScene(engine::Scene* scene) {
    if (scene)
        Director::getInstance()->replaceScene(scene);
}

void HeadlessEngine::step(double seconds) {
    if (seconds <= 0)
        return;
    // 0.5 s gives 30 frames; 0.001 s rounds to 0 and is raised to 1.
    stepFrames(std::max(1, static_cast<int>(std::lround(seconds / kFrameSeconds))));
}

void HeadlessEngine::stepFrames(int frames) {
    Director* director = Director::getInstance();
    for (int i = 0; i < frames; ++i)
        director->mainLoop(kFrameSeconds);
}

void HeadlessEngine::drawFrame() {
    Director* director = Director::getInstance();
    director->requestDraw();
    director->mainLoop(kFrameSeconds);
}

void HeadlessEngine::touchDown(const Vec2& world, int id) { events().dispatchTouch(TouchPhase::Began, id, world); }

void HeadlessEngine::touchMove(const Vec2& world, int id) { events().dispatchTouch(TouchPhase::Moved, id, world); }

void HeadlessEngine::touchUp(const Vec2& world, int id) { events().dispatchTouch(TouchPhase::Ended, id, world); }

void HeadlessEngine::touchCancel(const Vec2& world, int id) {
    events().dispatchTouch(TouchPhase::Cancelled, id, world);
}

void HeadlessEngine::tap(const Vec2& world, int id) {
    touchDown(world, id);
    stepFrames(1);
    touchUp(world, id);
    stepFrames(1);
}

void HeadlessEngine::drag(const Vec2& from, const Vec2& to, double seconds, int id) {
    const int frames = std::max(1, static_cast<int>(std::lround(seconds / kFrameSeconds)));
    touchDown(from, id);
    // 0.05 s makes 3 frames, with moves to 1/3, 2/3 and the full way. Each move follows its frame,
    // so no frame runs between the last move and the release.
    for (int i = 1; i <= frames; ++i) {
        stepFrames(1);
        touchMove(Vec2::lerp(from, to, static_cast<float>(i) / static_cast<float>(frames)), id);
    }
    touchUp(to, id);
    stepFrames(1);
}

engine::Node* HeadlessEngine::find(const std::string& name) const {
    engine::Scene* running = scene();
    return running ? findByName(running, name) : nullptr;
}

Vec2 HeadlessEngine::worldCenter(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

bool HeadlessEngine::tapNode(const std::string& name) {
    engine::Node* node = find(name);
    if (!node) {
        engine::log("HeadlessEngine: no node named %s to tap", name.c_str());
        return false;
    }
    // The touch goes to a point, not to the node: true means the node was found, not that it took
    // the tap.
    tap(worldCenter(node));
    return true;
}

void HeadlessEngine::pressBack() {
    events().dispatchKey(engine::KeyCode::Back, true);
    stepFrames(1);
    events().dispatchKey(engine::KeyCode::Back, false);
    stepFrames(1);
}

}  // namespace enginetest
