#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using namespace engine;

// One frame of game logic (scheduler, 2,000 nodes each running a repeat-forever sequence, the
// pool drain) without a renderer, the way headless runs step.
void mainLoopFrameWithTwoThousandAnimatedNodes(benchmark::State& state) {
    Director* director = Director::getInstance();
    director->reset();
    director->setRenderer(nullptr);
    director->setFrameSize({640, 960});
    director->setDesignResolutionSize(640, 960, ResolutionPolicy::FixedWidth);
    Scene* scene = Scene::create();
    director->runWithScene(scene);

    const int nodeCount = static_cast<int>(state.range(0));
    for (int i = 0; i < nodeCount; ++i) {
        Node* node = Node::create();
        node->setPosition(static_cast<float>(i % 40) * 16, static_cast<float>(i / 40) * 19);
        scene->addChild(node, i % 3);
        const float duration = 0.5f + 0.01f * static_cast<float>(i % 50);
        node->runAction(RepeatForever::create(Sequence::create(
            {EaseSineInOut::create(MoveBy::create(duration, {20, 0})), ScaleTo::create(duration, 1.2f),
             DelayTime::create(0.1f), MoveBy::create(duration, {-20, 0}), ScaleTo::create(duration, 1.0f)})));
    }
    director->mainLoop(1.0f / 60);  // drain the pool of set-up objects outside the timing

    for (auto _ : state)
        director->mainLoop(1.0f / 60);
    benchmark::DoNotOptimize(scene->getChildren().front()->getPosition());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * nodeCount);
    director->reset();
}

BENCHMARK(mainLoopFrameWithTwoThousandAnimatedNodes)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
