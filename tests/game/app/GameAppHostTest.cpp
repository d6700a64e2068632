/*
 * Checks GameApp as the bridge between the game and its host: how online values are read, which
 * calls reach the host and in what form, who shows the banner, and how random draws map to a
 * range. GameApp, the host, the log sinks and the C library's random generator are shared by the
 * whole process. Tests therefore install a fake host, sink or banner first, act through
 * GameApp::getInstance(), and take down what points into their own locals before returning.
 */
#include "game/app/GameApp.h"

#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "host/testing/FakeHost.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Call = host::FakeHost::Call;
using Calls = std::vector<Call>;

// One host text with both of its readings. They are independent: "1" is the number 1 yet not true,
// and "true" is true yet the number 0.
struct OnlineCase {
    const char* name;
    const char* text;
    int asInt;
    bool asBool;
};

// GoogleTest finds this by the argument's type; without it a failing case would be shown as the
// raw bytes of the struct.
void PrintTo(const OnlineCase& c, std::ostream* out) { *out << c.name; }

class OnlineValues : public testing::TestWithParam<OnlineCase> {};

TEST_P(OnlineValues, ReadAsIntAndBool) {
    const OnlineCase& c = GetParam();
    host::ScopedFakeHost fake;
    fake->onlineConfig["OnLine_Video"] = c.text;
    EXPECT_EQ(GameApp::getInstance()->getOnLineConfig_Int("OnLine_Video"), c.asInt);
    EXPECT_EQ(GameApp::getInstance()->getOnLineConfig_Bool("OnLine_Video"), c.asBool);
}

// The number is read from the front: blanks are skipped, a sign is taken, and reading stops at the
// first character that is no digit, so "-7x" gives -7. No digits give 0, and values beyond an int
// stop at its limits. The boolean needs exactly "true", without blanks or capitals. The case names
// become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    GameApp, OnlineValues,
    testing::Values(OnlineCase{"LeadingSpace", " 42", 42, false},
                    OnlineCase{"TrailingLetters", "-7x", -7, false},
                    OnlineCase{"Empty", "", 0, false},
                    OnlineCase{"Letters", "abc", 0, false},
                    OnlineCase{"True", "true", 0, true},
                    OnlineCase{"Capitalised", "True", 0, false},
                    OnlineCase{"One", "1", 1, false},
                    OnlineCase{"SpacedTrue", " true", 0, false},
                    OnlineCase{"PlusSign", "\t+8", 8, false},
                    OnlineCase{"SignOnly", "-", 0, false},
                    OnlineCase{"TooBig", "99999999999", INT_MAX, false},
                    OnlineCase{"TooSmall", "-99999999999", INT_MIN, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GameAppHost, AbsentOnlineValueIsOffAndEveryReadIsLogged) {
    host::ScopedFakeHost fake;
    fake->onlineConfig["OnLine_Activity"] = "Spring";
    std::vector<std::string> lines;
    const int sink = engine::addLogSink([&](const std::string& line) { lines.push_back(line); });
    GameApp* app = GameApp::getInstance();
    EXPECT_EQ(app->getOnLineConfig_String("OnLine_Activity"), "Spring");
    EXPECT_EQ(app->getOnLineConfig_String("OnLine_Sign"), "");
    EXPECT_FALSE(app->getOnLineConfig_Bool("OnLine_Sign"));
    EXPECT_EQ(app->getOnLineConfig_Int("OnLine_Sign"), 0);
    // Removed before the checks: the sink refers to `lines`, and a failing ASSERT would return and
    // leave it registered with a dangling reference.
    engine::removeLogSink(sink);
    // Four reads, one line each: the boolean and number reads log once as well, and so do reads of
    // an absent value. The ASSERT also guards the indexing below.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "getOnLineConfig OnLine_Activity = Spring");
}

TEST(GameAppHost, CallsReachTheHostWithTheirArgumentsInHostOrder) {
    host::ScopedFakeHost fake;
    fake->version = "3.1";
    fake->packageName = "org.example.dentist";
    fake->installedApps = {"org.example.other"};
    GameApp* app = GameApp::getInstance();

    app->trackEvent("TrackEvent_Panda");
    // The float is cut toward zero, 3.9 to 3 and -3.9 to -3. The next calls cover what a plain
    // cast leaves undefined: 1e20 ends at INT_MAX and NAN becomes 0.
    app->trackEventWithParams("Level", 3.9f, "牙齿");
    app->trackEventWithParams("Level", -3.9f, "");
    app->trackEventWithParams("Level", 1e20f, "");
    app->trackEventWithParams("Level", NAN, "");
    app->saveImageToPhotos("/tmp/ScreenShot/shot.png");
    app->showInterAD();
    app->showInterAD();
    app->deviceVibrate();
    EXPECT_TRUE(app->isInstallApp("org.example.other"));
    EXPECT_FALSE(app->isInstallApp("org.example.none"));
    EXPECT_EQ(app->getTargetPlatformString(), "org.example.dentist");
    EXPECT_EQ(app->getCurrentAppVersion(), "3.1");

    // The whole list is compared, so an extra, missing or reordered call fails too. The host takes
    // the text before the number, the reverse of trackEventWithParams, and an event without
    // parameters arrives with "" and "0".
    EXPECT_EQ(fake->calls, (Calls{
                               {"trackEvent", {"TrackEvent_Panda", "", "0"}},
                               {"trackEvent", {"Level", "牙齿", "3"}},
                               {"trackEvent", {"Level", "", "-3"}},
                               {"trackEvent", {"Level", "", std::to_string(INT_MAX)}},
                               {"trackEvent", {"Level", "", "0"}},
                               {"saveImageToGallery", {"/tmp/ScreenShot/shot.png"}},
                               {"showInterAdView", {}},
                               {"showInterAdView", {}},
                               {"shake", {}},
                               {"isInstallApp", {"org.example.other"}},
                               {"isInstallApp", {"org.example.none"}},
                               {"getGamePackageName", {}},
                               {"getVersion", {}},
                           }));
}

TEST(GameAppHost, WithoutAHostEverythingReadsAsOff) {
    // The old host is put back at the end; the checks between are EXPECTs, which do not return
    // early and skip that.
    host::HostServices* previous = host::setHost(nullptr);
    GameApp* app = GameApp::getInstance();
    EXPECT_EQ(app->getCurrentAppVersion(), "1.0");
    EXPECT_EQ(app->getTargetPlatformString(), "");
    EXPECT_FALSE(app->isInstallApp("org.example.other"));
    EXPECT_FALSE(app->getOnLineConfig_Bool("OnLine_RateUs"));
    host::setHost(previous);
}

TEST(GameAppHost, RateUsOpensThisGamesStorePage) {
    // Set first, so the test can read back the address asked for without a store being opened.
    engine::Device::setExternalOpenEnabled(false);
    GameApp::getInstance()->openRateUS();
    EXPECT_EQ(engine::Device::getLastOpenedURL(), "market://details?id=org.dentistgame.kids");
    GameApp::getInstance()->openAppToStore("market://details?id=org.example.other");
    EXPECT_EQ(engine::Device::getLastOpenedURL(), "market://details?id=org.example.other");
}

// Keeps the last value of each call. The mode starts at -1, which none of the expected modes
// equals, so a call that never came cannot pass for a right one.
class RecordingHouseBanner final : public GameApp::HouseBanner {
public:
    void setParent(engine::Node* node) override { parent = node; }
    void setVisible(bool shown) override { visible = shown; }
    void setPositionMode(int value) override { mode = value; }
    engine::Node* parent = nullptr;
    bool visible = false;
    int mode = -1;
};

TEST(GameAppHost, BannerGoesToTheHouseWhenItHasAnAdAndToTheHostOtherwise) {
    host::ScopedFakeHost fake;
    RecordingHouseBanner house;
    GameApp* app = GameApp::getInstance();
    app->setHouseBanner(&house);
    auto* parent = reinterpret_cast<engine::Node*>(&house);  // only compared, never used

    app->onBannerRefresh(false);
    app->setAdView(true, parent);
    EXPECT_EQ(house.parent, parent);
    EXPECT_FALSE(house.visible);
    EXPECT_EQ(fake->calls.back(), (Call{"showAdView", {"1"}}));

    // No new setAdView here: the earlier wish to show the banner is remembered, and the refresh
    // alone moves it from the host to the house.
    app->onBannerRefresh(true);
    EXPECT_TRUE(house.visible);
    EXPECT_EQ(fake->calls.back(), (Call{"showAdView", {"0"}}));

    app->setAdView(false, parent);
    EXPECT_FALSE(house.visible);
    EXPECT_EQ(fake->calls.back(), (Call{"showAdView", {"0"}}));
    // Hiding the banner does not change its source, which still follows the last refresh.
    EXPECT_EQ(app->getBannerSource(), 1);

    // The house gets a translated mode while the host gets the position as given: position 2 sends
    // 5 to the house and "2" to the host. Position 3 gets the same mode as 0.
    const std::vector<std::pair<int, int>> positionModes = {{0, 2}, {1, 1}, {2, 5}, {3, 2}};
    for (const auto& [pos, mode] : positionModes) {
        app->setAdPos(pos);
        EXPECT_EQ(house.mode, mode) << "pos " << pos;
        EXPECT_EQ(fake->calls.back(), (Call{"setAdViewPos", {std::to_string(pos)}}));
    }
    // The app outlives this test, and `house` is a local it would otherwise still point to.
    app->setHouseBanner(nullptr);
}

// Puts the 48-bit generator in the state whose next lrand48() is `draw`, by stepping its
// recurrence X' = a X + c (mod 2^48) back once; lrand48 returns the top 31 bits of X'.
void setNextDraw(long draw) {
    const std::uint64_t mask = (std::uint64_t(1) << 48) - 1;
    const std::uint64_t a = 0x5DEECE66D;
    // An odd number is its own inverse in the lowest 3 bits, so the steps give 6, 12, 24, 48 and
    // then 96 correct bits, more than the 48 needed.
    std::uint64_t inverse = a;  // Newton's iteration doubles the correct low bits each step
    for (int i = 0; i < 5; ++i)
        inverse *= 2 - a * inverse;
    // lrand48 drops the low 17 bits, so they may be anything; zeros are used. A draw of 1 becomes
    // 131072.
    const std::uint64_t next = std::uint64_t(draw) << 17;
    // Unsigned wrap-around does no harm, even when `next` is below 0xB: 2^48 divides 2^64, so the
    // mask still leaves the right residue.
    const std::uint64_t state = ((next - 0xB) * inverse) & mask;
    // seed48 takes the lowest 16 bits first.
    unsigned short seed[3] = {static_cast<unsigned short>(state & 0xFFFF),
                              static_cast<unsigned short>((state >> 16) & 0xFFFF),
                              static_cast<unsigned short>((state >> 32) & 0xFFFF)};
    seed48(seed);
}

struct DrawCase {
    long draw;
    int min;
    int max;
    int expected;
};

TEST(GameAppRandom, EveryDrawLandsInsideTheRange) {
    // Both ends are included, so 0 to 7 has eight values, and half the generator's range (2^30 of
    // 2^31) gives 8 * 0.5 = 4. From -5 to 5 there are eleven: -5 + 5.5 = 0.5, rounded down to 0. A
    // range whose min is above its max gives min.
    const DrawCase cases[] = {
        {0, 0, 10001, 0},
        {1L << 30, 0, 7, 4},
        {2147483647, 0, 10001, 10001},  // rounds to 2^31 in single precision: not max + 1
        {2147483647, 0, 7, 7},
        {107374182, -5, 5, -5},  // 0.05 of the range: -4.45 belongs to -5, not to -4
        {1L << 30, -5, 5, 0},
        {12345, 3, 3, 3},
        {12345, 4, 2, 4},
    };
    for (const DrawCase& c : cases) {
        // Set anew for each case, right before the call, since any draw in between would use up
        // the prepared state.
        setNextDraw(c.draw);
        EXPECT_EQ(GameApp::getInstance()->getRandomInt(c.min, c.max), c.expected)
            << "draw " << c.draw << " in [" << c.min << ", " << c.max << "]";
    }
    // Asks lrand48 directly, so an error in the stepping back is told apart from one in
    // getRandomInt.
    setNextDraw(424242);
    ASSERT_EQ(lrand48(), 424242);  // the helper itself
}

}  // namespace
