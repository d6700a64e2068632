#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of what the director runs; its size is the visible size.
class Scene : public Node {
public:
    static Scene* create();

    // When the renderer draws less, the frame is recorded first and only what can show is sent
    // on (see CullingRecorder); otherwise drawn straight through.
    void visit(Renderer& renderer, const VisitState& parent) override;
    // On by default; off leaves only the renderer's own savings (benchmarks weigh the two).
    static void setCulling(bool on);
    static bool isCulling();

protected:
    Scene() = default;
    bool init() override;
};

// A full-screen node for screens and dialogs.
class Layer : public Node {
public:
    static Layer* create();

protected:
    Layer() = default;
    bool init() override;
};

}  // namespace engine
