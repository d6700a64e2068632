#pragma once

// One input of each fuzz target. The libFuzzer programs and the regression test of the normal
// suite (tests/engine/ui/FuzzRegressionTest.cpp) both call these, so a kept crash input is fed
// to exactly the code that crashed.

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/loader/LayoutLoader.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/LabelBMFontFile.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fuzz {

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A folder for files the readers need, made once per process, holding the sheet image and
// removed at exit.
inline const std::string& scratchDir() {
    // Never destroyed, so the exit handler below can still read it.
    static const std::string* dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "dentist-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        // A 64 x 64 PNG for sheets to name as their image.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface || IMG_SavePNG(surface, (pattern + "/sheet.png").c_str()) != 0)
            std::abort();
        SDL_FreeSurface(surface);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*dir, ignored);
        });
        return new std::string(pattern);
    }();
    return *dir;
}

inline void quiet() {
    static const bool muted = [] {
        engine::setLogToStderr(false);
        return true;
    }();
    (void)muted;
}

inline void layout(const std::uint8_t* data, std::size_t size) {
    quiet();
    if (engine::Node* root = engine::LayoutLoader::loadFromString(asText(data, size), "fuzz.csb"))
        engine::LayoutLoader::relayout(root, {480, 800});
    engine::AutoreleasePool::current().drain();
}

// The sheet reader reads files only: the input goes to a file beside the sheet image.
inline void sheetPlist(const std::uint8_t* data, std::size_t size) {
    quiet();
    const std::string path = scratchDir() + "/fuzz.plist";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    cache.addSpriteFramesWithFile(path);
    cache.removeSpriteFramesFromFile(path);
    cache.removeSpriteFrames();
    engine::AutoreleasePool::current().drain();
}

inline void particlePlist(const std::uint8_t* data, std::size_t size) {
    quiet();
    std::optional<engine::ParticleSettings> settings = engine::parseParticlePlist(asText(data, size));
    if (settings) {
        settings->texture.clear();  // the file name is the reader's business, not the emitter's
        if (engine::ParticleSystem* particles = engine::ParticleSystem::createWithSettings(*settings)) {
            particles->onEnter();
            for (int i = 0; i < 5; ++i)
                particles->update(0.25f);
            particles->onExit();
        }
    }
    engine::AutoreleasePool::current().drain();
}

inline void fnt(const std::uint8_t* data, std::size_t size) {
    quiet();
    std::optional<engine::BMFontData> font = engine::parseBMFont(asText(data, size));
    if (!font)
        return;
    for (float width : {0.0f, 40.0f})
        engine::layoutBMFont(*font, U"Hello, world 123\nAB\u4e2d", width, engine::TextAlignment::Center, 1.0f);
}

}  // namespace fuzz
