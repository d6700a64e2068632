/*
 * Checks host::JniVideoPlugin against a Java twin whose static fields script its answers and count
 * its calls. Calls go to Java at once, but the events Java raises wait in the plugin until
 * deliverEvents() passes them to the listeners on the calling thread. Recorder turns each event
 * into a line, so that order, content and thread are compared together. The twin's fields live as
 * long as the JVM, and the first test expects its counters and cache flag to be untouched when it
 * starts.
 */
#include "host/jni/JniVideoPlugin.h"
#include "tests/host/jni/TestVm.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using jnitest::testVm;

const char* const kTwin = "dentist/testhost/VideoPluginTwin";

// Repeated attaching returns the same JNIEnv, so the helpers call this inline instead of keeping
// the pointer.
JNIEnv* env() {
    JNIEnv* attached = nullptr;
    testVm()->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr);
    return attached;
}

void setStatic(const char* field, const char* signature, jvalue value) {
    jclass twin = env()->FindClass(kTwin);
    jfieldID id = env()->GetStaticFieldID(twin, field, signature);
    // Only two kinds of field are handled: "Z" reads value.z, and anything else is taken as an
    // object in value.l. The caller must fill the union member that matches.
    if (signature[0] == 'Z')
        env()->SetStaticBooleanField(twin, id, value.z);
    else
        env()->SetStaticObjectField(twin, id, value.l);
    env()->DeleteLocalRef(twin);
}

int staticInt(const char* field) {
    jclass twin = env()->FindClass(kTwin);
    const int value = env()->GetStaticIntField(twin, env()->GetStaticFieldID(twin, field, "I"));
    env()->DeleteLocalRef(twin);
    return value;
}

void callTwin(const char* method) {
    jclass twin = env()->FindClass(kTwin);
    env()->CallStaticVoidMethod(twin, env()->GetStaticMethodID(twin, method, "()V"));
    env()->DeleteLocalRef(twin);
}

// Every event as a line, with whether it came on the thread that delivers.
struct Recorder : host::VungleListener, host::AdColonyListener {
    std::vector<std::string> events;
    // Taken where the Recorder is made, so it has to be made on the thread that will call
    // deliverEvents().
    std::thread::id expected = std::this_thread::get_id();
    // An event from elsewhere gets a suffix and no longer matches the expected line.
    void add(std::string event) { events.push_back(event + (std::this_thread::get_id() == expected ? "" : " (other thread)")); }
    void onVungleCacheAvailable() override { add("vungle cache"); }
    void onVungleStarted() override { add("vungle started"); }
    void onVungleFinished() override { add("vungle finished"); }
    void onVungleReward() override { add("vungle reward"); }
    void onVungleAdViewed() override { add("vungle viewed"); }
    void onAdColonyAvailabilityChange(bool available, const std::string& zone) override {
        add("adcolony " + std::string(available ? "available " : "gone ") + zone);
    }
    void onAdColonyStarted() override { add("adcolony started"); }
    void onAdColonyFinished() override { add("adcolony finished"); }
    void onAdColonyReward(bool success, const std::string& zone) override {
        add("adcolony reward " + std::string(success ? "1 " : "0 ") + zone);
    }
};

TEST(JniVideoPlugin, CallsReachJavaAndEventsComeBackOnTheGamesThread) {
    ASSERT_NE(testVm(), nullptr);
    host::JniVideoPlugin plugin(testVm(), kTwin);
    ASSERT_TRUE(plugin.hasNatives());
    Recorder recorder;
    plugin.setVungleListener(&recorder);
    plugin.setAdColonyListener(&recorder);

    plugin.initVungle();
    plugin.initAdColony();
    EXPECT_EQ(staticInt("vungleInits"), 1);
    EXPECT_EQ(staticInt("adColonyInits"), 1);
    EXPECT_FALSE(plugin.isVungleCacheAvailable());
    // False before and true after shows that the plugin asks Java each time and does not keep the
    // first answer.
    setStatic("vungleCached", "Z", jvalue{.z = JNI_TRUE});
    EXPECT_TRUE(plugin.isVungleCacheAvailable());
    jvalue zone;
    zone.l = env()->NewStringUTF(host::kAdColonyRewardZones[1]);
    setStatic("readyZone", "Ljava/lang/String;", zone);
    // Only the zone the twin holds as ready is Active; another known zone is Off, which differs
    // from the Invalid of a missing class.
    EXPECT_EQ(plugin.getAdColonyZoneStatus(host::kAdColonyRewardZones[0]), host::AdColonyZoneStatus::Off);
    EXPECT_EQ(plugin.getAdColonyZoneStatus(host::kAdColonyRewardZones[1]), host::AdColonyZoneStatus::Active);

    callTwin("announce");
    plugin.playVungleAd();
    plugin.showAdColonyVideo(host::kAdColonyRewardZones[1]);
    EXPECT_TRUE(recorder.events.empty());  // queued until the game's thread asks
    plugin.deliverEvents();
    // Events keep the order in which Java raised them, across both networks. The zone text mixes a
    // three-byte character with one outside the basic plane, to test the conversion from Java.
    const std::vector<std::string> expected = {
        "vungle cache", "adcolony available zone \u5e26 \U0001F600", "vungle started", "vungle reward", "vungle viewed",
        "vungle finished", "adcolony started", std::string("adcolony reward 1 ") + host::kAdColonyRewardZones[1],
        "adcolony finished"};
    EXPECT_EQ(recorder.events, expected);
    // The first delivery emptied the queue, so the count must stay the same.
    plugin.deliverEvents();
    EXPECT_EQ(recorder.events.size(), expected.size());  // delivered once
}

TEST(JniVideoPlugin, AJavaExceptionOrAMissingClassMeansNoVideo) {
    host::JniVideoPlugin plugin(testVm(), kTwin);
    setStatic("throwOnPlay", "Z", jvalue{.z = JNI_TRUE});
    plugin.playVungleAd();  // cleared: the next call works
    setStatic("vungleCached", "Z", jvalue{.z = JNI_TRUE});
    EXPECT_TRUE(plugin.isVungleCacheAvailable());
    // The flag is static in Java and would make later plays throw as well.
    setStatic("throwOnPlay", "Z", jvalue{.z = JNI_FALSE});

    host::JniVideoPlugin missing(testVm(), "dentist/testhost/NoSuchPlugin");
    EXPECT_FALSE(missing.hasNatives());
    EXPECT_FALSE(missing.isVungleCacheAvailable());
    EXPECT_EQ(missing.getAdColonyZoneStatus("z"), host::AdColonyZoneStatus::Invalid);
    // Nothing to compare: the call just has to return quietly without its class.
    missing.playVungleAd();
}

}  // namespace
