#include "engine/scene/Scene.h"

#include "engine/director/Director.h"
#include "engine/scene/CullingRecorder.h"

namespace engine {

Scene* Scene::create() { return createWith(new Scene()); }

bool Scene::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

void Scene::setCulling(bool on) { CullingRecorder::setEnabled(on); }

bool Scene::isCulling() { return CullingRecorder::isEnabled(); }

void Scene::visit(Renderer& renderer, const VisitState& parent) {
    // One recorder for the process, its buffers kept from frame to frame; a scene drawn inside
    // another (the renderer is then the recorder itself) is recorded with it.
    static CullingRecorder recorder;
    if (!CullingRecorder::appliesTo(renderer) || &renderer == &recorder) {
        Node::visit(renderer, parent);
        return;
    }
    recorder.setScreen(Rect({}, Director::getInstance()->getVisibleSize()));
    Node::visit(recorder, parent);
    recorder.replay(renderer);
}

Layer* Layer::create() { return createWith(new Layer()); }

bool Layer::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

}  // namespace engine
