// Every screen of the gallery list, drawn on the GLES2 renderer with and without its drawing
// less (nothing that shows nothing, opaque pictures unblended): the two pictures are the same
// within rounding, so nothing a screen shows vanishes. And a recorded frame drawn again by the
// benchmarks' references (bare GL, SDL2's renderer) is the picture the renderer drew.
#include "bench/support/SameQuads.h"
#include "engine/director/Director.h"
#include "engine/render/gles2/FrameRecording.h"
#include "engine/render/gles2/GlesContext.h"
#include "engine/render/gles2/GlesRenderer.h"
#include "engine/render/null/NullRenderer.h"
#include "tests/gamesupport/GalleryScreen.h"
#include "tests/support/PixelCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

namespace {

using gametest::HeadlessGame;
using gametest::galleryOptions;
using gametest::reachGalleryEntry;
using test_support::pixelsOff;

constexpr int kTolerance = 2;          // per channel: rounding of blended against unblended
constexpr double kMostOff = 0.001;     // share of pixels that may differ beyond it (edges)

const std::vector<GalleryEntry>& entries() {
    const gametest::GalleryFile& file = gametest::galleryFile();
    if (!file.error.empty())
        ADD_FAILURE() << DENTIST_GALLERY_LIST << ": " << file.error;
    return file.entries;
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

// Each case's entry reached with nothing drawn, then drawn on the GLES2 renderer.
class GalleryPictures : public testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override {
        ASSERT_NE(gl.renderer, nullptr) << "no headless OpenGL ES context (SDL offscreen driver)";
        game = std::make_unique<HeadlessGame>(galleryOptions());
        std::string error;
        ASSERT_TRUE(reachGalleryEntry(entry, *game, &error)) << error;
        engine::Director::getInstance()->setRenderer(gl.renderer.get());
    }
    void TearDown() override {
        if (game)
            engine::Director::getInstance()->setRenderer(game->renderer());
    }

    HeadlessGl& gl = HeadlessGl::get();
    const GalleryEntry& entry = entries()[GetParam()];
    std::unique_ptr<HeadlessGame> game;
};

TEST_P(GalleryPictures, DrawingLessLeavesThePictureAsItWas) {
    engine::Director* director = engine::Director::getInstance();

    // The same frame twice, no logic between.
    gl.renderer->setDrawLess(true);
    director->drawScene();
    const std::vector<std::uint8_t> less = gl.renderer->readPixels();
    gl.renderer->setDrawLess(false);
    director->drawScene();
    const std::vector<std::uint8_t> all = gl.renderer->readPixels();
    gl.renderer->setDrawLess(true);

    ASSERT_EQ(less.size(), all.size());
    const std::size_t off = pixelsOff(less, all, kTolerance);
    EXPECT_LE(off, static_cast<std::size_t>(kMostOff * double(less.size() / 4)))
        << entry.name << ": " << off << " pixels differ";
}

TEST(SameQuads, ARecordedFrameDrawnAgainIsThePictureTheRendererDrew) {
    HeadlessGl& gl = HeadlessGl::get();
    ASSERT_NE(gl.renderer, nullptr) << "no headless OpenGL ES context (SDL offscreen driver)";
    struct Case {
        const char* entry;
        bool masks;  // the frame clips with a mask, which SDL2's renderer cannot: its picture is not compared
    };
    for (const Case& c : {Case{"treatment-lit", false}, Case{"microscope", true}, Case{"krakout-play", false}}) {
        SCOPED_TRACE(c.entry);
        const GalleryEntry* entry = gametest::findGalleryEntry(c.entry);
        ASSERT_NE(entry, nullptr);
        HeadlessGame game(galleryOptions());
        std::string error;
        ASSERT_TRUE(reachGalleryEntry(*entry, game, &error)) << error;
        engine::Director* director = engine::Director::getInstance();

        director->setRenderer(gl.renderer.get());
        engine::FrameRecording frame;
        gl.renderer->setRecording(&frame);
        director->drawScene();
        gl.renderer->setRecording(nullptr);
        const std::vector<std::uint8_t> ours = gl.renderer->readPixels();
        director->setRenderer(game.renderer());
        EXPECT_GT(frame.quadCount(), 10u);
        const bool masked = std::any_of(frame.steps.begin(), frame.steps.end(), [](const auto& step) {
            return step.kind == engine::FrameRecording::Kind::BeginMask;
        });
        EXPECT_EQ(masked, c.masks);
        const auto most = static_cast<std::size_t>(kMostOff * double(ours.size() / 4));

        bench::SameQuadsLimit limit(frame);
        ASSERT_TRUE(limit.ok());
        limit.draw();
        EXPECT_LE(pixelsOff(ours, gl.renderer->readPixels(), kTolerance), most) << "bare GL";

        if (!c.masks) {
            bench::SdlSameQuads sdl(frame);
            if (sdl.ok()) {
                sdl.draw();
                const std::vector<std::uint8_t> theirs = sdl.readPixels();
                gl.context->makeCurrent();
                EXPECT_LE(pixelsOff(ours, theirs, kTolerance), most) << "SDL2";
            }
            gl.context->makeCurrent();
        }
        gl.renderer->invalidate();  // the references drew over the renderer's kept picture
    }
}

// Every screen left running, drawn where it changed on the kept headless framebuffer: after
// every frame the picture is the one a whole redraw of the same moment makes, to the pixel.
TEST_P(GalleryPictures, RedrawingOnlyChangesLeavesEveryRunningFrameWhole) {
    ASSERT_TRUE(gl.renderer->isFramebufferKept());
    constexpr int kFrames = 24;
    engine::Director* director = engine::Director::getInstance();
    gl.renderer->invalidate();
    director->drawScene();
    int partial = 0;
    for (int i = 0; i < kFrames; ++i) {
        director->mainLoop(1.0f / 60);
        partial += gl.renderer->getLastRedrawnShare() < 1 ? 1 : 0;
        const std::vector<std::uint8_t> changed = gl.renderer->readPixels();
        gl.renderer->invalidate();
        director->drawScene();
        ASSERT_EQ(pixelsOff(changed, gl.renderer->readPixels(), 0), 0u) << entry.name << ", frame " << i;
    }
    EXPECT_GT(partial, kFrames / 2) << entry.name << ": most frames were drawn in part";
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
