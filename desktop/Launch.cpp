/*
 * Picks what the program runs from the parsed options: the engine's demo scene, or else the game.
 * The demo loads its pictures, builds a scene on them and hands that scene to the director.
 */
#include "desktop/Launch.h"

#include "desktop/GameContent.h"
#include "desktop/Options.h"
#include "desktop/demo/DemoScene.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

namespace desktop {

namespace {

// The engine's demo scene, with the pictures it draws at start-up.
class DemoContent final : public Content {
public:
    bool start(const Platform&) override {
        assets_ = DemoAssets::create();
        if (!assets_)
            return false;
        engine::Scene* scene = createDemoScene(*assets_);
        if (!scene)
            return false;
        engine::Director::getInstance()->runWithScene(scene);
        return true;
    }
    void stop() override {
        // The scene was built on the assets, so the director lets go of it before they are freed.
        engine::Director::getInstance()->reset();
        assets_.reset();
    }

private:
    std::unique_ptr<DemoAssets> assets_;
};

}  // namespace

std::unique_ptr<Content> Content::create(const Options& options) {
    if (options.demo)
        return std::make_unique<DemoContent>();
    return std::make_unique<GameContent>(options);
}

}  // namespace desktop
