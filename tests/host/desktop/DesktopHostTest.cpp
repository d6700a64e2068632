/*
 * Checks the desktop host through the files it leaves and the state it reports, then the simulated
 * video networks through the events they send. The fixture points the writable path at a new
 * directory before a test builds a host, since a host reads its settings from there when
 * constructed. Building a second host in one test therefore plays the part of the next run. Log
 * lines are collected as well, because some refusals show up only there.
 */
#include "host/desktop/DesktopHost.h"
#include "host/desktop/DesktopVideoPlugin.h"

#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file that is missing or cannot be opened reads as an empty string. Binary mode keeps line ends
// exactly as the host wrote them.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
    // Existing content is replaced, and the temporary stream closes at the end of the statement,
    // so the text is on disk before a host reads it.
    std::ofstream(path, std::ios::binary) << text;
}

// Every test gets a writable directory of its own, removed afterwards.
class DesktopHostTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "dentist-host-XXXXXX").string();
        // mkdtemp replaces the X letters in place, so the pattern must be a writable string, and
        // holds the real path afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        engine::FileUtils::getInstance().setWritablePath(dir_.string());
        logSink_ = engine::addLogSink([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to go before the fixture does.
        engine::removeLogSink(logSink_);
        std::error_code ignored;
        // Passing an error code keeps a failed removal from throwing out of the teardown.
        fs::remove_all(dir_, ignored);
    }

    fs::path dir_;
    std::vector<std::string> log;

private:
    int logSink_ = 0;
};

TEST_F(DesktopHostTest, FirstRunWritesSettingsThatSwitchEveryFeatureOn) {
    host::DesktopHost host;
    EXPECT_TRUE(fs::exists(dir_ / host::DesktopHost::kSettingsFile));
    EXPECT_EQ(host.getOnlineConfig("OnLine_FreeGems"), "true");
    EXPECT_EQ(host.getOnlineConfig("OnLine_RateUs"), "true");
    EXPECT_EQ(host.getOnlineConfig("OnLine_Sign"), "true");
    // The activity's name is left open; it only has to be something other than empty or "false".
    EXPECT_NE(host.getOnlineConfig("OnLine_Activity"), "");
    EXPECT_NE(host.getOnlineConfig("OnLine_Activity"), "false");
    EXPECT_EQ(host.getOnlineConfig("OnLine_Video"), "0");
    EXPECT_EQ(host.getVersion(), "1.0");
    EXPECT_EQ(host.getPackageName(), "org.dentistgame.kids");
    EXPECT_TRUE(host.isSettingTrue("Video_VungleReady"));
    // An unknown key gives an empty string, not an error.
    EXPECT_EQ(host.getOnlineConfig("OnLine_Unknown"), "");

    // The written file is what a second run reads.
    host::DesktopHost again;
    EXPECT_EQ(again.getOnlineConfig("OnLine_FreeGems"), "true");
}

TEST_F(DesktopHostTest, EditedFileAndCommandLineDecide) {
    // The lines cover a comment, blanks around the equals sign with a carriage return at the end,
    // a list with a blank after its comma, and a line without an equals sign. "OnLine_Video = 2
    // \r\n" must come out as "2", and the broken last line must not disturb the others.
    writeFile(dir_ / host::DesktopHost::kSettingsFile,
              "# mine\n"
              "OnLine_Video = 2 \r\n"
              "OnLine_Sign=false\n"
              "Desktop_InstalledApps=org.example.a, org.example.b\n"
              "no equals sign here\n");
    host::DesktopHost host;
    EXPECT_EQ(host.getOnlineConfig("OnLine_Video"), "2");
    EXPECT_EQ(host.getOnlineConfig("OnLine_Sign"), "false");
    EXPECT_EQ(host.getOnlineConfig("OnLine_RateUs"), "");  // removed from the file: off
    EXPECT_EQ(host.getVersion(), "1.0");                   // not an online value: default
    EXPECT_TRUE(host.isAppInstalled("org.example.b"));
    // Whole ids are compared, so the common beginning of two listed apps does not count as
    // installed.
    EXPECT_FALSE(host.isAppInstalled("org.example"));
    EXPECT_FALSE(host.isAppInstalled(""));

    EXPECT_TRUE(host.applyOnlineOption("OnLine_Sign=true"));
    // The split is at the first equals sign, so the value keeps the second one and reads "a=b".
    EXPECT_TRUE(host.applyOnlineOption("OnLine_Activity=a=b"));
    // An option needs both an equals sign and a key. A refused one changes nothing: OnLine_Video
    // still has the file's 2 below.
    EXPECT_FALSE(host.applyOnlineOption("OnLine_Video"));
    EXPECT_FALSE(host.applyOnlineOption("=5"));
    EXPECT_EQ(host.getOnlineConfig("OnLine_Sign"), "true");
    EXPECT_EQ(host.getOnlineConfig("OnLine_Activity"), "a=b");
    EXPECT_EQ(host.getOnlineConfig("OnLine_Video"), "2");
    EXPECT_EQ(readFile(dir_ / host::DesktopHost::kSettingsFile).find("OnLine_Sign=true"),
              std::string::npos);  // overrides last one run
}

TEST_F(DesktopHostTest, TrackingAppendsOneLinePerEvent) {
    host::DesktopHost host;
    host.trackEvent("TrackEvent_Panda", "", 0);
    // A tab or line break inside a field is written as a backslash and a letter, so each event
    // stays one line of three tab-separated fields. The non-ASCII name goes through unchanged.
    host.trackEvent("牙齿", "two\tfields\nand a line", -3);
    // A new host adds to the log of the earlier one instead of starting it over.
    host::DesktopHost().trackEvent("TrackEvent_Sign", "x", 1);
    EXPECT_EQ(readFile(dir_ / host::DesktopHost::kTrackingLog),
              "TrackEvent_Panda\t\t0\n"
              "牙齿\ttwo\\tfields\\nand a line\t-3\n"
              "TrackEvent_Sign\tx\t1\n");
}

TEST_F(DesktopHostTest, GalleryCopiesReadableFilesOnly) {
    host::DesktopHost host;
    const fs::path shot = dir_ / "shot.png";
    writeFile(shot, "first picture");
    host.saveImageToGallery(shot.string());
    writeFile(shot, "second picture");
    // The same file name is saved again with other content, so the second copy needs a name of its
    // own, shot-1.png, and the first must stay as it was.
    host.saveImageToGallery(shot.string());

    const fs::path gallery = dir_ / host::DesktopHost::kGalleryFolder;
    EXPECT_EQ(readFile(gallery / "shot.png"), "first picture");
    EXPECT_EQ(readFile(gallery / "shot-1.png"), "second picture");

    // Clearing the log lets the count of 3 stand for the three refusals below: a directory, a
    // missing file and an empty path.
    log.clear();
    host.saveImageToGallery(dir_.string());
    host.saveImageToGallery((dir_ / "missing.png").string());
    host.saveImageToGallery("");
    EXPECT_EQ(log.size(), 3u);
    for (const std::string& line : log)
        EXPECT_NE(line.find("not a regular file"), std::string::npos) << line;
    // The gallery still holds just the two copies, so the refused calls left nothing behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(gallery), fs::directory_iterator()), 2);
}

TEST_F(DesktopHostTest, VisibleRequestsAreKeptForTheOverlay) {
    writeFile(dir_ / host::DesktopHost::kSettingsFile, "Desktop_Vibration=log\n");
    host::DesktopHost host;
    host.showBanner(true);
    host.setBannerPosition(1);
    host.showInterstitial();
    host.vibrate();
    EXPECT_TRUE(host.isBannerShown());
    EXPECT_EQ(host.getBannerPosition(), 1);
    EXPECT_TRUE(host.isInterstitialShown());
    host.closeInterstitial();
    EXPECT_FALSE(host.isInterstitialShown());
    EXPECT_EQ(host.takePendingShakes(), 0);  // "log" vibrates in the log only

    // An option takes effect on a running host, without building a new one.
    host.applyOnlineOption("Desktop_Vibration=shake");
    host.vibrate();
    host.vibrate();
    // Taking the shakes also resets them: two vibrations give 2, and asking again gives 0.
    EXPECT_EQ(host.takePendingShakes(), 2);
    EXPECT_EQ(host.takePendingShakes(), 0);
}

TEST_F(DesktopHostTest, AStorePageCountsTheAppInstalledAtOnceAndForLater) {
    std::unique_ptr<host::DesktopHost> host = std::make_unique<host::DesktopHost>();
    EXPECT_FALSE(host->isAppInstalled("com.example.pets"));  // the list starts empty
    // The URL goes in through the engine's device call, as the game would open it, and must reach
    // the host from there.
    engine::Device::openURL("market://details?id=com.example.pets");
    EXPECT_TRUE(host->isAppInstalled("com.example.pets"));
    EXPECT_EQ(host->getStoreNotice(), "com.example.pets");
    EXPECT_FLOAT_EQ(host->getStoreNoticeSeconds(), 2.0f);
    host->stepStoreNotice(1.5f);
    // 1.5 s and 1.0 s add up to more than the notice's 2 s; the time left stops at 0 and does not
    // go to -0.5.
    host->stepStoreNotice(1.0f);
    EXPECT_FLOAT_EQ(host->getStoreNoticeSeconds(), 0.0f);

    engine::Device::openURL("market://details?id=com.example.pets");  // not listed twice
    // Neither this URL nor the next adds an app: one has a blank in its id, the other is a web
    // page whose id is not a store package.
    engine::Device::openURL("market://details?id=bad id&x");
    engine::Device::openURL("https://example.com/?id=com.example.web");
    // The new host is built before the old one is destroyed, so it can know the app only if the
    // old one saved the list at once and not in its destructor.
    host = std::make_unique<host::DesktopHost>();  // the next run reads the settings again
    EXPECT_TRUE(host->isAppInstalled("com.example.pets"));
    EXPECT_FALSE(host->isAppInstalled("com.example.web"));
    // The line break in the searched text rules out a second entry after the first, so it also
    // proves that nothing was listed twice.
    EXPECT_NE(readFile(dir_ / host::DesktopHost::kSettingsFile).find("Desktop_InstalledApps=com.example.pets\n"),
              std::string::npos);
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find("names no package") != std::string::npos;
    }));
}

// Records the simulated networks' events as text.
class EventLog final : public host::VungleListener, public host::AdColonyListener {
public:
    void onVungleCacheAvailable() override { events.push_back("vungle cached"); }
    void onVungleStarted() override { events.push_back("vungle started"); }
    void onVungleFinished() override { events.push_back("vungle finished"); }
    void onVungleReward() override { events.push_back("vungle reward"); }
    void onVungleAdViewed() override { events.push_back("vungle viewed"); }
    void onAdColonyAvailabilityChange(bool available, const std::string& zone) override {
        events.push_back("adcolony " + zone + (available ? " ready" : " empty"));
    }
    void onAdColonyStarted() override { events.push_back("adcolony started"); }
    void onAdColonyFinished() override { events.push_back("adcolony finished"); }
    void onAdColonyReward(bool success, const std::string& zone) override {
        events.push_back("adcolony reward " + zone + (success ? " yes" : " no"));
    }
    // Swapping hands over the events so far and leaves the log empty, so each check sees only what
    // came since the last one.
    std::vector<std::string> take() {
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(DesktopHostTest, SimulatedVungleVideoCountsDownThenRewards) {
    host::DesktopHost host;
    // A two-second video keeps the arithmetic below easy to follow.
    host.applyOnlineOption("Video_Seconds=2");
    host::DesktopVideoPlugin plugin(host);
    EventLog listener;
    plugin.setVungleListener(&listener);
    EXPECT_FALSE(plugin.isVungleCacheAvailable());  // not before initialisation
    plugin.initVungle();
    // Listeners are called from step(), so initialising queues the event and the log is still
    // empty here.
    EXPECT_EQ(listener.take(), Events{});  // later, never from inside the call
    plugin.step(0.016f);
    EXPECT_EQ(listener.take(), Events{"vungle cached"});

    ASSERT_TRUE(plugin.isVungleCacheAvailable());
    plugin.playVungleAd();
    EXPECT_FALSE(plugin.isVungleCacheAvailable());
    // One step both announces the start and counts down: 2 - 0.5 leaves 1.5 s.
    plugin.step(0.5f);
    EXPECT_EQ(listener.take(), Events{"vungle started"});
    EXPECT_FLOAT_EQ(plugin.getSecondsLeft(), 1.5f);
    plugin.step(1.0f);
    // The second full second overruns the 0.5 s left, which ends the video.
    plugin.step(1.0f);
    EXPECT_EQ(plugin.getPlaying(), host::DesktopVideoPlugin::Network::None);
    // One more step lets the next video's cache event arrive. The reward comes ahead of the viewed
    // and finished events, and the order is part of the check.
    plugin.step(0.016f);
    EXPECT_EQ(listener.take(),
              (Events{"vungle reward", "vungle viewed", "vungle finished", "vungle cached"}));
}

TEST_F(DesktopHostTest, SkippedAdColonyVideoPaysNothing) {
    host::DesktopHost host;
    host.applyOnlineOption("Video_Outcome=skipped");
    // With Vungle off, its listener is attached all the same, so a stray Vungle event would show
    // up in the list compared at the end.
    host.applyOnlineOption("Video_VungleReady=false");
    host::DesktopVideoPlugin plugin(host);
    EventLog listener;
    plugin.setAdColonyListener(&listener);
    plugin.setVungleListener(&listener);
    plugin.initVungle();
    plugin.initAdColony();
    const std::string zone = host::kAdColonyRewardZones[0];
    // The zone is active as soon as initialisation returns, although its event is sent only with a
    // later step.
    EXPECT_EQ(plugin.getAdColonyZoneStatus(zone), host::AdColonyZoneStatus::Active);
    EXPECT_EQ(plugin.getAdColonyZoneStatus("no such zone"), host::AdColonyZoneStatus::Invalid);
    EXPECT_FALSE(plugin.isVungleCacheAvailable());

    plugin.showAdColonyVideo(zone);
    // 240 steps of 1/60 s make 4 s, enough for the video to run to its end and for the zone to be
    // ready again.
    for (int frame = 0; frame < 60 * 4; ++frame)
        plugin.step(1.0f / 60);
    // A skipped video still sends a reward event, with success false, so a listener must look at
    // the flag and not take the call itself as payment.
    EXPECT_EQ(listener.take(), (Events{"adcolony " + zone + " ready", "adcolony started",
                                       "adcolony reward " + zone + " no", "adcolony finished",
                                       "adcolony " + zone + " ready"}));
}

}  // namespace
