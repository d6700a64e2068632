/*
 * Checks by pixel colour how much of a sprite a progress timer shows and what a frame capture
 * writes to disk. The progress tests set a percentage, draw a frame and sample points on both
 * sides of the expected edge. The capture tests queue a request with a callback, run one frame to
 * carry it out, then compare the reported result with the file. A request has to be queued before
 * the frame it should record.
 */
#include "RenderTestSupport.h"

#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

#include <filesystem>

using namespace engine;
using render_test::colorNear;
using render_test::solid;

namespace {

struct BarCase {
    const char* name;
    // The point the visible part grows from, as a fraction of the bar: x 0 is the left end, 1 the
    // right.
    Vec2 midpoint;
    // The axis along which the percentage shortens the bar; an axis at 0 keeps its full size.
    Vec2 rate;
    std::vector<std::pair<Vec2, bool>> shown;  // design point -> drawn?
};

// The bar is 200 x 40 points with its lower-left corner at (100, 100); 25 % shown.
const BarCase kBarCases[] = {
    {"FromTheLeft", {0, 0.5f}, {1, 0}, {{{105, 120}, true}, {{145, 138}, true}, {{155, 120}, false}, {{295, 120}, false}}},
    {"FromTheRight", {1, 0.5f}, {1, 0}, {{{295, 120}, true}, {{255, 102}, true}, {{245, 120}, false}, {{105, 120}, false}}},
    {"FromTheBottom", {0.5f, 0}, {0, 1}, {{{105, 105}, true}, {{295, 108}, true}, {{200, 112}, false}}},
    {"FromTheMiddleBothWays", {0.5f, 0.5f}, {1, 0}, {{{200, 120}, true}, {{180, 120}, true}, {{170, 120}, false}, {{230, 120}, false}}},
};

class BarProgress : public render_test::RenderTest, public testing::WithParamInterface<BarCase> {};

// A quarter of 200 points is 50: x 100 to 150 from the left, 250 to 300 from the right, 175 to 225
// from the middle. From the bottom it is 10 of 40 points, y 100 to 110. The sample points lie a
// few points to either side of these edges.
TEST_P(BarProgress, ShowsAQuarter) {
    const std::string bar = dir / "bar.png";
    render_test::writePng(bar, 200, 40, [](int, int) { return solid(Color3B::WHITE); });
    ProgressTimer* timer = ProgressTimer::create(Sprite::create(bar));
    ASSERT_NE(timer, nullptr);
    timer->setType(ProgressTimer::Type::Bar);
    timer->setMidpoint(GetParam().midpoint);
    timer->setBarChangeRate(GetParam().rate);
    timer->setPercentage(25);
    // With the anchor at the lower-left corner the position is that corner, which the design
    // points in the table count from.
    timer->setAnchorPoint({0, 0});
    timer->setPosition(100, 100);
    scene->addChild(timer);
    frame();
    for (const auto& [point, drawn] : GetParam().shown)
        EXPECT_TRUE(colorNear(at(point.x, point.y), drawn ? Color3B::WHITE : Color3B::BLACK))
            << "at (" << point.x << ", " << point.y << ")";
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Render, BarProgress, testing::ValuesIn(kBarCases),
                         [](const auto& info) { return std::string(info.param.name); });

using Progress = render_test::RenderTest;

TEST_F(Progress, RadialSweepsClockwiseFromTwelve) {
    const std::string square = dir / "square.png";
    render_test::writePng(square, 100, 100, [](int, int) { return solid(Color3B::WHITE); });
    // No type is set, so this also checks that a new timer is radial. The square spans 250 to 350
    // both ways; a sweep in the wrong direction would light (270, 330) instead of (330, 330).
    ProgressTimer* timer = ProgressTimer::create(Sprite::create(square));
    timer->setPercentage(25);  // the top-right quarter
    timer->setPosition(300, 300);
    scene->addChild(timer);
    frame();
    EXPECT_TRUE(colorNear(at(330, 330), Color3B::WHITE));
    EXPECT_TRUE(colorNear(at(270, 330), Color3B::BLACK));
    EXPECT_TRUE(colorNear(at(330, 270), Color3B::BLACK));
    timer->setPercentage(100);
    frame();
    EXPECT_TRUE(colorNear(at(270, 270), Color3B::WHITE));
}

using Capture = render_test::RenderTest;

struct CaptureResult {
    // Counted rather than flagged, so a callback that runs twice is noticed.
    int calls = 0;
    bool success = false;
    std::string path;
};

TEST_F(Capture, WritesDecodablePngAndJpegOfTheNextFrame) {
    LayerColor* band = LayerColor::create({255, 0, 0, 255}, 640, 100);
    scene->addChild(band);
    // Headless runs draw only frames someone wants: a pending capture is enough.
    Director::getInstance()->setDrawEveryFrame(false);
    for (const char* name : {"shot.png", "shot.JPG", "shot.jpeg"}) {
        SCOPED_TRACE(name);
        CaptureResult result;
        const std::string path = dir / name;
        // The callback writes to result by reference, so it has to run before this pass of the
        // loop ends; the single mainLoop call below sees to that.
        renderer->captureNextFrame(path, [&](bool success, const std::string& written) {
            ++result.calls;
            result.success = success;
            result.path = written;
        });
        EXPECT_TRUE(renderer->wantsFrame());
        Director::getInstance()->mainLoop(1.0f / 60);
        // A request is good for one frame: once served, the renderer no longer asks to be drawn.
        EXPECT_FALSE(renderer->wantsFrame());
        ASSERT_EQ(result.calls, 1);
        EXPECT_TRUE(result.success);
        EXPECT_EQ(result.path, path);

        SDL_Surface* decoded = IMG_Load(path.c_str());
        ASSERT_NE(decoded, nullptr) << IMG_GetError();
        EXPECT_EQ(decoded->w, 640);
        EXPECT_EQ(decoded->h, 960);
        // Decoded PNG and JPEG files can differ in channel count and order. Converting both to
        // RGBA bytes lets pixel() read four bytes per pixel, and using pitch allows for padded
        // rows.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
        auto pixel = [&](int x, int y) {
            const auto* p = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
            return Color4B{p[0], p[1], p[2], p[3]};
        };
        // The red band is at the bottom of the picture: rows are not upside down.
        EXPECT_TRUE(colorNear(pixel(320, 910), Color3B::RED, 12));
        // Rows count from the top, so the band of 100 fills rows 860 to 959. Upside down it would
        // fill rows 0 to 99 and make this pixel red. The tolerance of 12 allows for JPEG loss.
        EXPECT_TRUE(colorNear(pixel(320, 50), Color3B::BLACK, 12));
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(decoded);
    }
}

TEST_F(Capture, FailureToWriteReportsFalse) {
    struct Case {
        std::string path;
        const char* logged;
    };
    // Two ways to fail: a directory that does not exist, and a file extension that the capture
    // does not write.
    const Case cases[] = {{dir / "missing/dir/shot.png", "missing/dir/shot.png"},
                          {dir / "shot.bmp", "shot.bmp"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Created before the frame runs, so that it is there to catch the message logged during
        // the capture.
        render_test::LogCapture log;
        CaptureResult result;
        renderer->captureNextFrame(c.path, [&](bool success, const std::string&) {
            ++result.calls;
            result.success = success;
        });
        frame();
        // A failed capture must still answer, exactly once, and leave no file behind.
        EXPECT_EQ(result.calls, 1);
        EXPECT_FALSE(result.success);
        EXPECT_TRUE(log.contains(c.logged));
        EXPECT_FALSE(std::filesystem::exists(c.path));
    }
}

}  // namespace
