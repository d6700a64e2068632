/*
 * Drives the desktop host and its overlay through real frames and checks by reading pixels back
 * whether banner, interstitial, video countdown and vibration show up and go away. A test changes
 * state on host_ or videos_, runs frame() so that the director draws and pixels_ is refreshed,
 * then asks isScene() whether a point is still the green background. pixels_ is a snapshot, so
 * isScene() says nothing about a change until another frame() has run. The GL context and renderer
 * are shared by the tests of the process, while the host, video plugin, scene and overlay are made
 * anew for each.
 */
#include "host/desktop/overlay/DesktopHostOverlay.h"

#include "engine/base/Retained.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/gles2/GlesContext.h"
#include "engine/render/gles2/GlesRenderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/DesktopVideoPlugin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The real desktop host and its overlay over a plain green scene, drawn headlessly at
// 640 x 960 (one pixel a point).
class DesktopHostOverlayTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "dentist-overlay-XXXXXX").string();
        // mkdtemp writes the final name over the X's, so it needs a writable buffer, and dir_ is
        // taken only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        engine::FileUtils::getInstance().setWritablePath(dir_.string());

        // One context and renderer for the whole process, never torn down: unloading the GL
        // driver before exit hides its allocations from the leak checker, which then reports them.
        static engine::GlesContext* context = engine::GlesContext::create(false, "overlay test", 640, 960).release();
        // Static initialisers run once, so later tests reuse the same pair. Without a context no
        // renderer is tried, and the asserts below end SetUp() and skip the test body.
        static engine::GlesRenderer* renderer = context ? engine::GlesRenderer::create().release() : nullptr;
        context_ = context;
        renderer_ = renderer;
        ASSERT_NE(context_, nullptr) << "no headless OpenGL ES context";
        ASSERT_NE(renderer_, nullptr);
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        director->setFrameSize(context_->getDrawableSize());
        // The design width equals the frame width, which lets isScene() use design points as pixel
        // positions without scaling.
        director->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::FixedWidth);
        director->setRenderer(renderer_);
        director->setDrawEveryFrame(true);

        host_ = std::make_unique<host::DesktopHost>();
        // The countdown test relies on these two seconds for its number of frames.
        host_->applyOnlineOption("Video_Seconds=2");
        videos_ = std::make_unique<host::DesktopVideoPlugin>(*host_);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create({0, 160, 0, 255}));
        director->runWithScene(scene);
        overlay_ = host::DesktopHostOverlay::create(*host_, *videos_);
        ASSERT_TRUE(overlay_);
        overlay_->attachTo(scene);
    }

    void TearDown() override {
        // The overlay was created from *host_ and *videos_, so it is let go while both still
        // exist.
        overlay_.reset();
        engine::Director::getInstance()->reset();
        engine::Director::getInstance()->setRenderer(nullptr);
        std::error_code ignored;
        // The error_code overload does not throw, so a directory that cannot be removed does not
        // fail the test.
        fs::remove_all(dir_, ignored);
    }

    // Time is simulated: each step is 1/60 s however long it really takes, so 60 frames are one
    // second. Only the last frame is read back.
    void frame(int count = 1) {
        for (int i = 0; i < count; ++i)
            engine::Director::getInstance()->mainLoop(1.0f / 60);
        pixels_ = renderer_->readPixels();
    }

    void screenshot(const std::string& name) {
        bool saved = false;
        renderer_->captureNextFrame(std::string(DENTIST_SCREENSHOT_DIR) + "/" + name,
                                    [&saved](bool success, const std::string&) { saved = success; });
        // The callback writes to a local of this function, so the capture has to finish within
        // these two frames. They also refresh pixels_, and callers can use isScene() straight
        // away.
        frame(2);
        EXPECT_TRUE(saved) << name;
    }

    // Green (the scene), or something the overlay drew, at a design point (y up).
    bool isScene(float x, float y) const {
        const int wide = renderer_->getFramePixelsWide(), high = renderer_->getFramePixelsHigh();
        // Rows are stored from the top while y counts from the bottom, four bytes a pixel. In a
        // 640 x 960 frame (320, 50) is row 909, so byte (909 * 640 + 320) * 4 = 2328320.
        const std::size_t at =
            (static_cast<std::size_t>(high - 1 - static_cast<int>(y)) * wide + static_cast<int>(x)) * 4;
        // The scene's colour is (0, 160, 0); the margins allow for small rounding but not for
        // something blended over it.
        return pixels_[at] < 10 && pixels_[at + 1] > 150 && pixels_[at + 2] < 10;
    }

    void tap(float x, float y) {
        engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
        events->dispatchTouch(engine::TouchPhase::Began, 1, {x, y});
        events->dispatchTouch(engine::TouchPhase::Ended, 1, {x, y});
    }

    fs::path dir_;
    engine::GlesContext* context_ = nullptr;
    engine::GlesRenderer* renderer_ = nullptr;
    std::unique_ptr<host::DesktopHost> host_;
    std::unique_ptr<host::DesktopVideoPlugin> videos_;
    engine::Retained<host::DesktopHostOverlay> overlay_;
    std::vector<std::uint8_t> pixels_;
};

TEST_F(DesktopHostOverlayTest, BannerStripSitsWhereTheGameAsked) {
    frame();
    EXPECT_TRUE(isScene(320, 50));

    // The frame before showed green at this spot, so a different colour now can only come from the
    // banner.
    host_->showBanner(true);
    screenshot("desktop-host-banner.png");
    EXPECT_FALSE(isScene(320, 50));   // the strip along the bottom
    EXPECT_TRUE(isScene(320, 480));
    EXPECT_TRUE(isScene(320, 910));

    host_->setBannerPosition(1);
    frame();
    EXPECT_TRUE(isScene(320, 50));
    EXPECT_FALSE(isScene(320, 910));  // now along the top

    host_->showBanner(false);
    frame();
    EXPECT_TRUE(isScene(320, 910));
}

TEST_F(DesktopHostOverlayTest, InterstitialCoversTheWindowUntilTapped) {
    host_->showBanner(true);
    host_->showInterstitial();
    screenshot("desktop-host-interstitial.png");
    for (const auto& [x, y] : std::vector<std::pair<float, float>>{{5, 5}, {320, 480}, {635, 955}})
        EXPECT_FALSE(isScene(x, y)) << x << ", " << y;

    // The banner is still on, so after the tap only the middle is expected to be green again, not
    // the bottom edge.
    tap(320, 480);
    frame();
    EXPECT_FALSE(host_->isInterstitialShown());
    EXPECT_TRUE(isScene(320, 480));
}

TEST_F(DesktopHostOverlayTest, VideoCountdownCoversTheWindowWhilePlaying) {
    videos_->initVungle();
    frame();
    ASSERT_TRUE(videos_->isVungleCacheAvailable());
    videos_->playVungleAd();
    frame();
    EXPECT_FALSE(isScene(320, 480));
    // 122 frames are a little over two seconds, which leaves room for rounding in the summed frame
    // times.
    frame(60 * 2 + 2);
    EXPECT_EQ(videos_->getPlaying(), host::DesktopVideoPlugin::Network::None);
    EXPECT_TRUE(isScene(320, 480));
}

TEST_F(DesktopHostOverlayTest, VibrationShakesTheSceneBriefly) {
    host_->vibrate();
    frame(3);
    EXPECT_NE(engine::Director::getInstance()->getRunningScene()->getPositionX(), 0.0f);
    frame(60);
    // Compared exactly: the shake has to put the scene back at 0, not just near it.
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene()->getPositionX(), 0.0f);
}

}  // namespace
