// layout_viewer LAYOUT OUT.png [--size WxH] [--scale FACTOR] [--search DIR]... [--sheet SHEET.plist]...
// The scale is the content scale factor (the game runs at 0.83333).
// Loads a layout (through the search paths, the built Resources folder first) and writes one
// headless frame of it to a PNG. Exits 1 when the layout does not load or the PNG is not written.
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/loader/LayoutLoader.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/gles2/GlesContext.h"
#include "engine/render/gles2/GlesRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s LAYOUT OUT.png [--size WxH] [--search DIR]... [--sheet FILE]...\n", argv[0]);
        return 2;
    }
    const std::string layout = argv[1], out = argv[2];
    int width = 640, height = 960;
    float contentScale = 0.83333f;
    std::vector<std::string> searchPaths, sheets;
    for (int i = 3; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--size") == 0 && std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2)
            continue;
        if (std::strcmp(argv[i], "--scale") == 0 && std::sscanf(argv[i + 1], "%f", &contentScale) == 1 &&
            contentScale > 0)
            continue;
        if (std::strcmp(argv[i], "--search") == 0) {
            // Relative to where the viewer runs, not to the resource root.
            searchPaths.push_back(std::filesystem::absolute(argv[i + 1]).string());
            continue;
        }
        if (std::strcmp(argv[i], "--sheet") == 0) {
            sheets.push_back(argv[i + 1]);
            continue;
        }
        std::fprintf(stderr, "unknown option %s\n", argv[i]);
        return 2;
    }
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        std::fprintf(stderr, "unusable size %dx%d\n", width, height);
        return 2;
    }

    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setResourceRoot(DENTIST_RESOURCES_DIR);
    for (const std::string& path : searchPaths)
        files.addSearchPath(path, true);
    auto context = engine::GlesContext::create(false, "layout viewer", width, height);
    auto renderer = context ? engine::GlesRenderer::create() : nullptr;
    if (!renderer)
        return 1;  // both log why
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(context->getDrawableSize());
    director->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::FixedWidth);
    director->setRenderer(renderer.get());
    director->setContentScaleFactor(contentScale);
    for (const std::string& sheet : sheets)
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);

    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    engine::Node* root = engine::LayoutLoader::load(layout);
    if (!root)
        return 1;
    scene->addChild(root);
    bool written = false;
    renderer->captureNextFrame(out, [&](bool success, const std::string&) { written = success; });
    director->mainLoop(1.0f / 60);
    director->reset();
    director->setRenderer(nullptr);
    if (written)
        std::printf("%s\n", out.c_str());
    return written ? 0 : 1;
}
