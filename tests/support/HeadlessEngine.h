#pragma once

#include "engine/base/Geometry.h"
#include "engine/render/null/NullRenderer.h"
#include "tests/support/TestFiles.h"

#include <string>
#include <vector>

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace enginetest {

// Drives the engine without a window or GL: a fresh director (frame 640 x 960 pixels unless
// given, design 640 x 960 with the fixed width) running an empty scene, fixed 1/60 s frames,
// touches at world points and the back key. A null renderer is installed but draws only the
// frames asked for with drawFrame(). The director is reset again when the driver goes.
class HeadlessEngine {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    explicit HeadlessEngine(const engine::Size& framePixels = {640, 960});
    ~HeadlessEngine();
    HeadlessEngine(const HeadlessEngine&) = delete;
    HeadlessEngine& operator=(const HeadlessEngine&) = delete;

    engine::Scene* scene() const;
    // Replaces the running scene (nullptr: keeps the current one).
    void runScene(engine::Scene* scene);

    // Advances whole frames: seconds are rounded to the nearest frame count, at least one frame
    // for any positive time.
    void step(double seconds);
    void stepFrames(int frames);
    void drawFrame();  // one frame that is also drawn by the null renderer

    // Touches at world (design) points. tap = down, one frame, up, one frame.
    void touchDown(const engine::Vec2& world, int id = 0);
    void touchMove(const engine::Vec2& world, int id = 0);
    void touchUp(const engine::Vec2& world, int id = 0);
    void touchCancel(const engine::Vec2& world, int id = 0);
    void tap(const engine::Vec2& world, int id = 0);
    // Down at `from`, moves each frame over `seconds`, up at `to`.
    void drag(const engine::Vec2& from, const engine::Vec2& to, double seconds, int id = 0);

    // The first node of that name in the running scene, depth first; nullptr if none.
    engine::Node* find(const std::string& name) const;
    // The centre of a node's content in world points.
    static engine::Vec2 worldCenter(const engine::Node* node);
    // Taps the centre of the named node; false, with a log line, when there is none.
    bool tapNode(const std::string& name);

    // Back key pressed, one frame, released, one frame.
    void pressBack();

    engine::NullRenderer& renderer() { return renderer_; }
    LogCapture& log() { return log_; }

private:
    engine::NullRenderer renderer_;
    LogCapture log_;
};

}  // namespace enginetest
