// Every screen of the gallery list, drawn on the GLES2 renderer with and without its drawing
// less (nothing that shows nothing, opaque pictures unblended): the two pictures are the same
// within rounding, so nothing a screen shows vanishes.
#include "engine/director/Director.h"
#include "engine/render/gles2/GlesContext.h"
#include "engine/render/gles2/GlesRenderer.h"
#include "engine/render/null/NullRenderer.h"
#include "game/play/GalleryList.h"
#include "game/play/ScriptRunner.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <memory>

namespace {

using gametest::GameOptions;
using gametest::HeadlessGame;

constexpr double kLongestEntry = 120;  // game seconds; far beyond any entry
constexpr int kTolerance = 2;          // per channel: rounding of blended against unblended
constexpr double kMostOff = 0.001;     // share of pixels that may differ beyond it (edges)

const std::vector<GalleryEntry>& entries() {
    static const std::vector<GalleryEntry> list = [] {
        std::vector<GalleryEntry> read;
        std::string error;
        if (!readGalleryFile(DENTIST_GALLERY_LIST, read, &error))
            ADD_FAILURE() << DENTIST_GALLERY_LIST << ": " << error;
        return read;
    }();
    return list;
}

// One headless context for the process, never torn down (the driver's exit would hide its
// allocations from the leak checker).
struct HeadlessGl {
    std::unique_ptr<engine::GlesContext> context;
    std::unique_ptr<engine::GlesRenderer> renderer;
    static HeadlessGl& get() {
        static HeadlessGl* gl = [] {
            auto* made = new HeadlessGl();
            made->context = engine::GlesContext::create(false, "drawing tests", 640, 960);
            if (made->context)
                made->renderer = engine::GlesRenderer::create();
            return made;
        }();
        return *gl;
    }
};

class GalleryPictures : public testing::TestWithParam<std::size_t> {};

TEST_P(GalleryPictures, DrawingLessLeavesThePictureAsItWas) {
    HeadlessGl& gl = HeadlessGl::get();
    ASSERT_NE(gl.renderer, nullptr) << "no headless OpenGL ES context (SDL offscreen driver)";
    const GalleryEntry& entry = entries()[GetParam()];
    GameOptions options;
    options.seed = 7;  // as the gallery plays it
    options.online = {{"OnLine_FreeGems", "true"}, {"OnLine_Activity", "SpringSmile"}, {"OnLine_Video", "0"},
                      {"OnLine_RateUs", "true"},   {"OnLine_Sign", "true"}};
    HeadlessGame game(options);
    ScriptRunner runner;
    std::string error;
    ASSERT_TRUE(runner.load(entry.script(), &error)) << entry.explain(error);
    engine::Director* director = engine::Director::getInstance();
    const double start = director->getGameTime();
    while (runner.advance() && director->getGameTime() - start < kLongestEntry)
        game.frames(1);
    ASSERT_FALSE(runner.failed()) << entry.explain(runner.failure());

    // The same frame twice, no logic between.
    director->setRenderer(gl.renderer.get());
    gl.renderer->setDrawLess(true);
    director->drawScene();
    const std::vector<std::uint8_t> less = gl.renderer->readPixels();
    gl.renderer->setDrawLess(false);
    director->drawScene();
    const std::vector<std::uint8_t> all = gl.renderer->readPixels();
    gl.renderer->setDrawLess(true);
    director->setRenderer(game.renderer());

    ASSERT_EQ(less.size(), all.size());
    std::size_t off = 0;
    for (std::size_t i = 0; i < less.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(int(less[i + c]) - int(all[i + c])) > kTolerance) {
                ++off;
                break;
            }
    EXPECT_LE(off, static_cast<std::size_t>(kMostOff * double(less.size() / 4)))
        << entry.name << ": " << off << " pixels differ";
}

INSTANTIATE_TEST_SUITE_P(Gallery, GalleryPictures, testing::Range<std::size_t>(0, entries().size()),
                         [](const auto& info) {
                             std::string name = entries()[info.param].name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

}  // namespace
