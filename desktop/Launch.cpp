#include "desktop/Launch.h"

#include "desktop/Options.h"
#include "desktop/demo/DemoScene.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

#include <memory>

namespace desktop {

namespace {
std::unique_ptr<DemoAssets> demoAssets;  // the demo's generated pictures, removed at shutdown
}  // namespace

bool launchContent(const Options&) {
    demoAssets = DemoAssets::create();
    if (!demoAssets)
        return false;
    engine::Scene* scene = createDemoScene(*demoAssets);
    if (!scene)
        return false;
    engine::Director::getInstance()->runWithScene(scene);
    return true;
}

void shutdownContent() { demoAssets.reset(); }

}  // namespace desktop
