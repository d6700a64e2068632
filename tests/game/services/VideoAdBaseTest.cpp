/*
 * Checks which network the video service starts, asks and plays in each mode, and what it passes
 * on to its callback. init() takes the mode and registers a listener for each network that mode
 * uses; show() stores the callback and tries the networks in the mode's order. The tests then
 * raise plug-in events through those listeners and compare the recorded (status, data) pairs. The
 * service is a singleton that outlives each test while the fakes are made anew, so a test has to
 * call init() again before it can use the listeners.
 */
#include "game/services/VideoAdBase.h"

#include "host/testing/FakeHost.h"
#include "host/testing/FakeVideoPlugin.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Status = std::pair<int, int>;  // (status, data) as the callback received them

const char* const kZoneA = host::kAdColonyRewardZones[0];
const char* const kZoneB = host::kAdColonyRewardZones[1];

class VideoAdBaseTest : public testing::Test {
protected:
    // The callback from recorder() holds a pointer to its fixture, so one left over from an
    // earlier test would write into a destroyed object.
    void SetUp() override { VideoAdBase::getInstance()->removeCallBack(); }

    // The plug-in's readiness; AdColony's ready video sits in its second zone, so a service
    // that asks only the first zone would miss it.
    void script(bool vungle, bool adColony) {
        plugin->vungleCached = vungle;
        plugin->zoneStatus[kZoneA] = host::AdColonyZoneStatus::Loading;
        plugin->zoneStatus[kZoneB] =
            adColony ? host::AdColonyZoneStatus::Active : host::AdColonyZoneStatus::Off;
    }

    // May be called again within a test to change the mode; a callback set earlier stays in place.
    VideoAdBase* start(int mode) {
        VideoAdBase* service = VideoAdBase::getInstance();
        service->init(mode);
        return service;
    }

    // Appends in the order of arrival, so comparing received checks the sequence as well as the
    // content. The callback must not be called after the fixture is gone.
    VideoAdBase::CallBack recorder() {
        return [this](AdVideoStatus status, int data) { received.emplace_back(status, data); };
    }

    host::ScopedFakeHost fakeHost;
    host::ScopedFakeVideoPlugin plugin;
    std::vector<Status> received;
};

// What one mode must do: which networks are initialised, and which play call results for each
// combination of ready videos.
struct ModeCase {
    int mode;
    bool vungleInitialised;
    bool adColonyInitialised;
    const char* shownWithBoth;       // the network asked first
    const char* shownWithVungleOnly;  // "" when no video is shown
    const char* shownWithAdColonyOnly;
};

// GoogleTest finds this by argument lookup and uses it to print the parameter; without it the
// struct would appear as raw bytes.
void PrintTo(const ModeCase& c, std::ostream* out) { *out << "mode " << c.mode; }

class VideoAdModes : public VideoAdBaseTest, public testing::WithParamInterface<ModeCase> {
protected:
    // Returns the first play call that show() led to, or "" for none, and checks that the result
    // of show() agrees with it.
    std::string shownWith(bool vungle, bool adColony) {
        script(vungle, adColony);
        // Drops the calls from init() and from earlier combinations, so that only this show() is
        // judged.
        plugin->calls.clear();
        const bool shown = VideoAdBase::getInstance()->show(recorder());
        // Readiness queries are recorded too and are skipped here. AdColony's entry carries the
        // zone in brackets, hence the comparison by prefix.
        for (const std::string& call : plugin->calls)
            if (call == "playVungleAd" || call.rfind("showAdColonyVideo", 0) == 0) {
                EXPECT_TRUE(shown);
                return call;
            }
        EXPECT_FALSE(shown);
        return "";
    }
};

TEST_P(VideoAdModes, PickNetworksAndOrder) {
    const ModeCase& c = GetParam();
    start(c.mode);
    EXPECT_EQ(plugin->wasCalled("initVungle"), c.vungleInitialised);
    // A network the mode leaves out must get no listener either, so its events cannot reach the
    // service through the plug-in.
    EXPECT_EQ(plugin->vungleListener != nullptr, c.vungleInitialised);
    EXPECT_EQ(plugin->wasCalled("initAdColony"), c.adColonyInitialised);
    EXPECT_EQ(plugin->adColonyListener != nullptr, c.adColonyInitialised);

    EXPECT_EQ(shownWith(true, true), c.shownWithBoth);
    EXPECT_EQ(shownWith(true, false), c.shownWithVungleOnly);
    EXPECT_EQ(shownWith(false, true), c.shownWithAdColonyOnly);
    EXPECT_EQ(shownWith(false, false), "");
}

// A named string and not a temporary, because the rows below keep pointers from its c_str() for as
// long as the tests run.
const std::string kAdColonyB = std::string("showAdColonyVideo(") + kZoneB + ")";

// Mode 2 is Vungle alone and mode 3 AdColony alone. Mode 1 asks AdColony first: with both ready it
// plays zone B, with only Vungle ready it falls back to playVungleAd. Mode 0 asks Vungle first,
// and 7 must behave the same.
INSTANTIATE_TEST_SUITE_P(
    VideoAd, VideoAdModes,
    testing::Values(ModeCase{2, true, false, "playVungleAd", "playVungleAd", ""},
                    ModeCase{3, false, true, kAdColonyB.c_str(), "", kAdColonyB.c_str()},
                    ModeCase{1, true, true, kAdColonyB.c_str(), "playVungleAd", kAdColonyB.c_str()},
                    ModeCase{0, true, true, "playVungleAd", "playVungleAd", kAdColonyB.c_str()},
                    ModeCase{7, true, true, "playVungleAd", "playVungleAd", kAdColonyB.c_str()}));

// The vungle and adColony fields say which network has a video; ready is the answer expected from
// isReady() for that mode and type.
struct ReadyCase {
    int mode;
    AdVideoType type;
    bool vungle;
    bool adColony;
    bool ready;
};

void PrintTo(const ReadyCase& c, std::ostream* out) {
    *out << "mode " << c.mode << " type " << c.type << " vungle " << c.vungle << " adcolony "
         << c.adColony;
}

class VideoAdReadiness : public VideoAdBaseTest, public testing::WithParamInterface<ReadyCase> {};

TEST_P(VideoAdReadiness, FollowsModeAndType) {
    const ReadyCase& c = GetParam();
    script(c.vungle, c.adColony);
    EXPECT_EQ(start(c.mode)->isReady(c.type), c.ready);
}

// In the first row AdColony has a video, but mode 2 does not use that network, so the answer is
// false. In the fourth, mode 3 has only AdColony to ask, so its video counts even for the Vungle
// type.
INSTANTIATE_TEST_SUITE_P(
    VideoAd, VideoAdReadiness,
    testing::Values(
        // One network: its answer, whatever the type asks for.
        ReadyCase{2, AdVideoType_Any, false, true, false},
        ReadyCase{2, AdVideoType_AdColony, true, false, true},
        ReadyCase{3, AdVideoType_Any, true, false, false},
        ReadyCase{3, AdVideoType_Vungle, false, true, true},
        // AdColony first: type 1 is Vungle's alone, type 2 never falls back to Vungle.
        ReadyCase{1, AdVideoType_Vungle, false, true, false},
        ReadyCase{1, AdVideoType_Vungle, true, false, true},
        ReadyCase{1, AdVideoType_Any, false, true, true},
        ReadyCase{1, AdVideoType_Any, true, false, true},
        ReadyCase{1, AdVideoType_AdColony, true, false, false},
        // Vungle first: type 2 is AdColony's alone, type 1 never falls back to AdColony.
        ReadyCase{0, AdVideoType_AdColony, true, false, false},
        ReadyCase{0, AdVideoType_AdColony, false, true, true},
        ReadyCase{0, AdVideoType_Vungle, false, true, false},
        ReadyCase{0, AdVideoType_Any, true, false, true},
        ReadyCase{0, AdVideoType_Any, false, true, true},
        ReadyCase{0, AdVideoType_Any, false, false, false},
        ReadyCase{5, AdVideoType_Any, false, true, true}));

TEST_F(VideoAdBaseTest, VungleOnlyNeverTouchesAdColony) {
    // AdColony is the one with a video, so consulting it by mistake would turn the two answers
    // below to true.
    script(false, true);
    VideoAdBase* service = start(2);
    EXPECT_FALSE(service->isReady(AdVideoType_Any));
    EXPECT_FALSE(service->show(recorder()));
    // The show() above stored the callback although nothing was played, so an event that got
    // through would appear in received.
    service->onAdColonyAvailabilityChange(true, kZoneB);  // a stray event is ignored too
    EXPECT_FALSE(plugin->wasCalled("initAdColony"));
    EXPECT_FALSE(plugin->wasCalled("getAdColonyZoneStatus"));
    EXPECT_FALSE(plugin->wasCalled("showAdColonyVideo"));
    EXPECT_EQ(received, std::vector<Status>{});
}

TEST_F(VideoAdBaseTest, CompletedVideoReportsEveryStepAndTracksTheReward) {
    script(true, false);
    VideoAdBase* service = start(0);
    ASSERT_TRUE(service->show(recorder()));

    plugin->vungleListener->onVungleStarted();
    EXPECT_TRUE(service->isPlay());
    plugin->vungleListener->onVungleReward();
    plugin->vungleListener->onVungleAdViewed();
    plugin->vungleListener->onVungleFinished();
    EXPECT_FALSE(service->isPlay());

    // Started is 1, the reward 3 with data 1, finished 2. onVungleAdViewed() adds no entry of its
    // own.
    EXPECT_EQ(received, (std::vector<Status>{{1, 0}, {3, 1}, {2, 0}}));
    EXPECT_EQ(fakeHost->callsTo("trackEvent"),
              (std::vector<host::FakeHost::Call>{{"trackEvent", {"TrackEvent_Vungle", "", "0"}}}));
}

TEST_F(VideoAdBaseTest, AdColonyRewardCountsOnlyWhenSuccessful) {
    script(false, true);
    VideoAdBase* service = start(3);
    ASSERT_TRUE(service->show(recorder()));
    plugin->adColonyListener->onAdColonyStarted();
    plugin->adColonyListener->onAdColonyReward(false, kZoneB);
    plugin->adColonyListener->onAdColonyFinished();
    EXPECT_EQ(received, (std::vector<Status>{{1, 0}, {2, 0}}));
    EXPECT_EQ(fakeHost->callsTo("trackEvent"), std::vector<host::FakeHost::Call>{});

    // The callback is still in place after the video has finished, so a late successful reward is
    // reported and tracked.
    plugin->adColonyListener->onAdColonyReward(true, kZoneB);
    EXPECT_EQ(received.back(), Status(3, 1));
    EXPECT_EQ(fakeHost->callsTo("trackEvent"),
              (std::vector<host::FakeHost::Call>{{"trackEvent", {"TrackEvent_AdColony", "", "0"}}}));
}

TEST_F(VideoAdBaseTest, RewardWithoutCallbackPaysNothingButPlayingStillChanges) {
    script(true, true);
    VideoAdBase* service = start(0);
    ASSERT_TRUE(service->show(recorder()));
    // Has to follow show(), which would set the callback again.
    service->removeCallBack();

    plugin->vungleListener->onVungleStarted();
    EXPECT_TRUE(service->isPlay());
    plugin->vungleListener->onVungleReward();
    // Mode 0 registers both listeners, so a reward from either network is tried without a
    // callback.
    plugin->adColonyListener->onAdColonyReward(true, kZoneB);
    plugin->vungleListener->onVungleFinished();
    EXPECT_FALSE(service->isPlay());

    EXPECT_EQ(received, std::vector<Status>{});
    // Tracking goes with the payment: a reward nobody receives is not tracked either.
    EXPECT_EQ(fakeHost->callsTo("trackEvent"), std::vector<host::FakeHost::Call>{});
}

TEST_F(VideoAdBaseTest, AvailabilityEventsFollowTheMode) {
    VideoAdBase* service = VideoAdBase::getInstance();
    service->show(recorder());  // only to set the callback

    script(true, false);
    start(0);
    plugin->adColonyListener->onAdColonyAvailabilityChange(false, kZoneA);  // Vungle still has one
    script(false, false);
    plugin->adColonyListener->onAdColonyAvailabilityChange(false, kZoneA);
    plugin->vungleListener->onVungleCacheAvailable();
    // Status 0 carries the availability. AdColony's loss gives 1 while Vungle has a video and 0
    // once neither has; Vungle's own event then gives 1 although the fake's cache flag is still
    // false.
    EXPECT_EQ(received, (std::vector<Status>{{0, 1}, {0, 0}, {0, 1}}));

    received.clear();
    script(true, false);
    start(3);
    service->onVungleCacheAvailable();  // not AdColony's business: no call back
    plugin->adColonyListener->onAdColonyAvailabilityChange(false, kZoneA);  // no Vungle to lean on
    plugin->adColonyListener->onAdColonyAvailabilityChange(true, kZoneB);
    // With AdColony alone Vungle's cached video no longer counts, so the same loss that gave 1 in
    // mode 0 now gives 0.
    EXPECT_EQ(received, (std::vector<Status>{{0, 0}, {0, 1}}));
}

TEST_F(VideoAdBaseTest, ShowReplacesTheCallback) {
    script(true, false);
    VideoAdBase* service = start(0);
    std::vector<Status> first;
    // This callback refers to a local vector; the second show() replaces it before that vector
    // goes out of scope.
    service->show([&first](AdVideoStatus status, int data) { first.emplace_back(status, data); });
    service->show(recorder());
    plugin->vungleListener->onVungleReward();
    EXPECT_EQ(first, std::vector<Status>{});
    EXPECT_EQ(received, (std::vector<Status>{{3, 1}}));
}

}  // namespace
