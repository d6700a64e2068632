/*
 * Launches the game headless and checks what that leaves in the key-value store, the director and
 * the recorded audio, then how a trip to the background and back changes them. Each test creates
 * its own HeadlessGame first and reaches the engine through singletons afterwards. Settings such
 * as MusicOption are changed in the store and take effect through restart(), which launches again
 * with the stored values kept.
 */
#include "engine/audio/recording/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/platform/KeyValueStore.h"
#include "game/app/GameApp.h"
#include "game/services/VideoAdBase.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using gametest::HeadlessGame;

TEST(Launch, FirstLaunchWritesDefaultsAndLaterLaunchesKeepProgress) {
    HeadlessGame game;
    EXPECT_EQ(game.key("Gold"), "0");
    EXPECT_EQ(game.key("MusicOption"), "1");
    EXPECT_EQ(game.key("SignLock4"), "1");
    // The launch writes defaults for some keys only; this one stays unset.
    EXPECT_EQ(game.key("ColumnName_Stage0"), "absent");

    engine::KeyValueStore::getInstance().setIntegerForKey("Gold", 77);
    engine::KeyValueStore::getInstance().setIntegerForKey("YaGuLock5", 1);
    game.restart();
    EXPECT_EQ(game.key("Gold"), "77");
    EXPECT_EQ(game.key("YaGuLock5"), "1");
}

TEST(Launch, SetsGeometryAndStartsTheMusicAtHalfVolume) {
    HeadlessGame game;
    engine::Director* director = engine::Director::getInstance();
    // The float comparison allows only a few rounding steps, so the factor has to be 0.83333
    // itself; 5/6 would fail.
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 0.83333f);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_FLOAT_EQ(director->getVisibleSize().width, 640);
    EXPECT_EQ(game.audio().music, "Sound/bgm.wav");
    EXPECT_TRUE(game.audio().musicLoop);
    EXPECT_EQ(game.audio().musicState, engine::RecordingAudio::MusicState::Playing);
    EXPECT_FLOAT_EQ(game.audio().musicVolume, 0.5f);
    EXPECT_TRUE(game.log().contains("writable path: " + game.dataDir()));
    EXPECT_EQ(game.screen(), "UILogo");
}

TEST(Launch, MusicSwitchedOffIsStartedThenPausedAtOnce) {
    HeadlessGame game;
    engine::KeyValueStore::getInstance().setIntegerForKey("MusicOption", 0);
    game.restart();
    const std::vector<std::string>& events = game.audio().events;
    const auto play = std::find(events.begin(), events.end(), "playMusic Sound/bgm.wav loop");
    ASSERT_NE(play, events.end());
    // The search starts at the play event, so a pause recorded before it doesn't count.
    EXPECT_NE(std::find(play, events.end(), "pauseMusic"), events.end());
    EXPECT_EQ(game.audio().musicState, engine::RecordingAudio::MusicState::Paused);
    EXPECT_FLOAT_EQ(game.audio().effectsVolume, 0);
}

// The same background call is made twice, during a video and after it, and only the second may
// pause anything.
TEST(Background, PausesEngineAndMusicExceptWhileAVideoPlays) {
    HeadlessGame game;
    GameApp* app = GameApp::getInstance();
    engine::Director* director = engine::Director::getInstance();

    VideoAdBase::getInstance()->onVungleStarted();
    app->applicationDidEnterBackground();
    EXPECT_FALSE(director->isPaused());
    EXPECT_TRUE(director->isAnimating());
    EXPECT_EQ(game.audio().musicState, engine::RecordingAudio::MusicState::Playing);
    // Without this the video would still count as playing and the next call would pause nothing.
    VideoAdBase::getInstance()->onVungleFinished();

    app->applicationDidEnterBackground();
    EXPECT_TRUE(director->isPaused());
    EXPECT_FALSE(director->isAnimating());
    EXPECT_EQ(game.audio().musicState, engine::RecordingAudio::MusicState::Paused);

    app->applicationWillEnterForeground();
    EXPECT_FALSE(director->isPaused());
    EXPECT_TRUE(director->isAnimating());
    EXPECT_EQ(game.audio().musicState, engine::RecordingAudio::MusicState::Playing);
}

// Returning to the foreground resumes music that was playing, but must not start music the player
// has switched off.
TEST(Background, MusicSwitchedOffStaysPausedThroughResume) {
    HeadlessGame game;
    engine::KeyValueStore::getInstance().setIntegerForKey("MusicOption", 0);
    game.restart();
    GameApp::getInstance()->applicationDidEnterBackground();
    GameApp::getInstance()->applicationWillEnterForeground();
    EXPECT_EQ(game.audio().musicState, engine::RecordingAudio::MusicState::Paused);
}

}  // namespace
