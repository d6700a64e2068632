#pragma once

#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "tests/support/TestFiles.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gles2/GlesContext.h"
#include "engine/render/gles2/GlesRenderer.h"
#include "engine/scene/Scene.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace render_test {

using TempDir = enginetest::TempDir;
using LogCapture = enginetest::LogCapture;

// Writes a PNG whose pixel (x, y from the top-left) is pixel(x, y).
inline bool writePng(const std::string& path, int wide, int high,
                     const std::function<engine::Color4B(int x, int y)>& pixel) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, wide, high, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return false;
    for (int y = 0; y < high; ++y) {
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < wide; ++x) {
            const engine::Color4B c = pixel(x, y);
            row[x * 4] = c.r;
            row[x * 4 + 1] = c.g;
            row[x * 4 + 2] = c.b;
            row[x * 4 + 3] = c.a;
        }
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

inline engine::Color4B solid(const engine::Color3B& c) { return {c, 255}; }

// The one headless GL context of the test process, made on first use. It is never torn down:
// unloading the GL driver at exit would hide its allocations from the leak checker's view.
struct HeadlessGl {
    std::unique_ptr<engine::GlesContext> context;
    std::unique_ptr<engine::GlesRenderer> renderer;

    static HeadlessGl& get() {
        static HeadlessGl* gl = [] {
            auto* made = new HeadlessGl();
            made->context = engine::GlesContext::create(false, "render tests", 640, 960);
            if (made->context)
                made->renderer = engine::GlesRenderer::create();
            return made;
        }();
        return *gl;
    }
};

// Draws a scene headlessly on a 640 x 960 offscreen surface (one pixel a design point) and reads
// pixels back. Caches are emptied between tests.
class RenderTest : public testing::Test {
protected:
    void SetUp() override {
        HeadlessGl& gl = HeadlessGl::get();
        // Loud on purpose: a machine without headless GLES2 must not pass these tests by skipping.
        ASSERT_NE(gl.context, nullptr) << "no headless OpenGL ES context (SDL offscreen driver)";
        ASSERT_NE(gl.renderer, nullptr) << "the GLES2 renderer did not start";
        renderer = gl.renderer.get();
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        director->setContentScaleFactor(1);
        director->setFrameSize(gl.context->getDrawableSize());
        director->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::FixedWidth);
        director->setRenderer(renderer);
        director->setDrawEveryFrame(true);
        renderer->setClearColor({0, 0, 0, 1});
        scene = engine::Scene::create();
        director->runWithScene(scene);
    }

    void TearDown() override {
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        director->setRenderer(nullptr);
        engine::AnimationCache::getInstance().removeAll();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
    }

    // Steps one frame of 1/60 s (drawing it) and keeps its pixels.
    void frame(int count = 1) {
        for (int i = 0; i < count; ++i)
            engine::Director::getInstance()->mainLoop(1.0f / 60);
        pixels_ = renderer->readPixels();
    }

    // The colour of the last frame at a pixel counted from the lower-left: a design point while
    // the frame is 640 x 960.
    engine::Color4B at(float x, float y) const {
        const int wide = renderer->getFramePixelsWide(), high = renderer->getFramePixelsHigh();
        const int px = static_cast<int>(x), py = high - 1 - static_cast<int>(y);
        if (px < 0 || py < 0 || px >= wide || py >= high)
            return {0, 0, 0, 0};
        const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(py) * wide + px) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    engine::GlesRenderer* renderer = nullptr;
    engine::Scene* scene = nullptr;  // kept alive by the director
    TempDir dir;

private:
    std::vector<std::uint8_t> pixels_;
};

// Channels within a tolerance, alpha ignored (the framebuffer is opaque).
inline testing::AssertionResult colorNear(const engine::Color4B& actual, const engine::Color3B& expected,
                                          int tolerance = 6) {
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b))
        return testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", "
                                           << int(actual.b) << "), want (" << int(expected.r) << ", "
                                           << int(expected.g) << ", " << int(expected.b) << ")";
    return testing::AssertionSuccess();
}

}  // namespace render_test
