/*
 * Checks host::JniHost against small Java classes in a real JVM: calls must reach the static Java
 * methods with their arguments intact, and answers must come back as UTF-8. The recording class
 * notes each call as a line of text, which takeCalls() fetches and empties, and the script
 * functions set what it returns. The partial and throwing classes, and a class that does not
 * exist, show the fallback values and exact log lines. What the Java classes hold is static and
 * outlives a test, so the fixture drains old calls first and tests script the answers they depend
 * on.
 */
#include "host/jni/JniHost.h"
#include "tests/host/jni/TestVm.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using jnitest::testVm;

using namespace std::string_literals;

const char* const kRecording = "dentist/testhost/RecordingHost";
const char* const kPartial = "dentist/testhost/PartialHost";
const char* const kThrowing = "dentist/testhost/ThrowingHost";

// Attaching a thread that is already attached just gives its JNIEnv again, so helpers can call
// this freely. It needs a running JVM, which SetUp() asserts before anything else.
JNIEnv* testEnv() {
    JNIEnv* env = nullptr;
    testVm()->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
    return env;
}

// Java's own UTF-16 turned into UTF-8 here, apart from the host's conversions, so that a
// mistake made both ways cannot cancel out.
std::string utf8FromJava(JNIEnv* env, jstring string) {
    // A visible marker, so that a null in a list of calls differs from an empty string.
    if (!string)
        return "<null>";
    const jsize length = env->GetStringLength(string);
    // The units are not zero-terminated; the length above is what bounds the loop, and a NUL
    // inside the text is kept.
    const jchar* units = env->GetStringChars(string, nullptr);
    std::u32string points;
    for (jsize i = 0; i < length; ++i) {
        char32_t unit = units[i];
        // A surrogate pair becomes one code point, and ++i uses up its second half. D83E DDB7
        // gives 0x10000 + (0x3E << 10) + 0x1B7 = U+1F9B7. A high surrogate at the very end has no
        // partner and is passed on as it is.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length)
            unit = 0x10000 + ((unit - 0xD800) << 10) + (units[++i] - 0xDC00);
        points += unit;
    }
    env->ReleaseStringChars(string, units);
    std::string out;
    for (char32_t p : points) {
        // U+0000 falls in here too and becomes a single zero byte, so it compares equal to a "\0"
        // in a std::string.
        if (p < 0x80) {
            out += char(p);
        } else if (p < 0x800) {
            out += char(0xC0 | (p >> 6));
            out += char(0x80 | (p & 0x3F));
        } else if (p < 0x10000) {
            // For example U+7259 (牙) becomes E7 89 99.
            out += char(0xE0 | (p >> 12));
            out += char(0x80 | ((p >> 6) & 0x3F));
            out += char(0x80 | (p & 0x3F));
        } else {
            // For example U+1F9B7 becomes F0 9F A6 B7.
            out += char(0xF0 | (p >> 18));
            out += char(0x80 | ((p >> 12) & 0x3F));
            out += char(0x80 | ((p >> 6) & 0x3F));
            out += char(0x80 | (p & 0x3F));
        }
    }
    return out;
}

// Returns the calls in the order Java noted them and leaves the class's list empty, so a second
// take shows only what happened in between.
std::vector<std::string> takeCalls(const char* className) {
    JNIEnv* env = testEnv();
    jclass owner = env->FindClass(className);
    jmethodID take = env->GetStaticMethodID(owner, "takeCalls", "()[Ljava/lang/String;");
    auto array = static_cast<jobjectArray>(env->CallStaticObjectMethod(owner, take));
    // Hardly any JNI call is allowed while an exception is pending, so it is reported as a test
    // failure before the array is touched.
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        ADD_FAILURE() << "takeCalls threw";
        return {};
    }
    std::vector<std::string> calls;
    for (jsize i = 0; i < env->GetArrayLength(array); ++i) {
        auto element = static_cast<jstring>(env->GetObjectArrayElement(array, i));
        calls.push_back(utf8FromJava(env, element));
        // The test thread does not return into Java, which would free local references, so each
        // one is dropped by hand.
        env->DeleteLocalRef(element);
    }
    env->DeleteLocalRef(array);
    env->DeleteLocalRef(owner);
    return calls;
}

// Scripts a return value of the recording host; the text is given as UTF-16 so that it
// reaches Java without passing through the host's encoder. Null scripts a null string.
void scriptRecordingText(const char* field, const std::u16string* value) {
    JNIEnv* env = testEnv();
    jclass owner = env->FindClass(kRecording);
    jfieldID id = env->GetStaticFieldID(owner, field, "Ljava/lang/String;");
    // NewString takes a count of UTF-16 units, not a terminator, so u"a\0b"s arrives as three
    // units.
    jstring string = value ? env->NewString(reinterpret_cast<const jchar*>(value->data()),
                                            static_cast<jsize>(value->size()))
                           : nullptr;
    // From here the static field keeps the string alive, and the local reference can go.
    env->SetStaticObjectField(owner, id, string);
    if (string)
        env->DeleteLocalRef(string);
    env->DeleteLocalRef(owner);
}

// The answer stays set for later tests until it is scripted again.
void scriptRecordingInstalled(bool installed) {
    JNIEnv* env = testEnv();
    jclass owner = env->FindClass(kRecording);
    env->SetStaticBooleanField(owner, env->GetStaticFieldID(owner, "installed", "Z"), installed);
    env->DeleteLocalRef(owner);
}

class LogLines {
public:
    // The sink holds this object's address, so a LogLines must stay where it was made. lines is
    // declared before id_ and therefore exists when the sink is added; the destructor removes the
    // sink before lines goes.
    LogLines() : id_(engine::addLogSink([this](const std::string& line) { lines.push_back(line); })) {}
    ~LogLines() { engine::removeLogSink(id_); }
    std::vector<std::string> lines;

private:
    int id_;
};

class JniHostTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(testVm(), nullptr) << "the JVM did not start";
        // Empties what earlier tests left behind, since the tests compare whole lists.
        takeCalls(kRecording);
        takeCalls(kPartial);
    }
};

TEST_F(JniHostTest, EveryCallReachesJavaWithItsArguments) {
    host::JniHost host(testVm(), kRecording);
    LogLines log;

    host.getVersion();
    host.showBanner(true);
    host.showBanner(false);
    host.setBannerPosition(2);
    host.showInterstitial();
    host.vibrate();
    // The arguments cover three-byte characters, empty strings, a character outside the basic
    // plane, a negative number and the largest int.
    host.trackEvent("牙齿", "", 7);
    host.trackEvent("", "level 3", -1);
    host.trackEvent("TrackEvent_Panda", "\U0001F9B7 tooth", 2147483647);
    host.saveImageToGallery("/data/ScreenShot/牙齿.png");
    host.isAppInstalled("org.example.other");
    host.getPackageName();
    host.getOnlineConfig("OnLine_Video");
    // The s suffix keeps the NUL and what follows; a plain literal would end at "a".
    host.getOnlineConfig("a\0b"s);
    // 0xFF never occurs in valid UTF-8, so Java is expected to see U+FFFD in its place, with the
    // text around it unharmed.
    host.getOnlineConfig("bad \xff byte");

    // Comparing the whole list checks the order as well, and that no call was made twice or in
    // addition.
    EXPECT_EQ(takeCalls(kRecording), (std::vector<std::string>{
                                         "getVersion()",
                                         "showAdView(1)",
                                         "showAdView(0)",
                                         "setAdViewPos(2)",
                                         "showInterAdView()",
                                         "shake()",
                                         "trackEvent(牙齿,,7)",
                                         "trackEvent(,level 3,-1)",
                                         "trackEvent(TrackEvent_Panda,\U0001F9B7 tooth,2147483647)",
                                         "saveImageToGallery(/data/ScreenShot/牙齿.png)",
                                         "isInstallApp(org.example.other)",
                                         "getGamePackageName()",
                                         "getOnLineConfig(OnLine_Video)",
                                         "getOnLineConfig(a\0b)"s,
                                         "getOnLineConfig(bad \uFFFD byte)",
                                     }));
    // The interstitial is announced even when it works; the other calls log nothing on success.
    EXPECT_EQ(log.lines, std::vector<std::string>{"show intAd"});
}

// One text as Java holds it and as the host must return it. Both forms are written out, so no
// conversion under test produces the expected value. scriptNull is separate because a u16string
// cannot stand for null.
struct TextCase {
    const char* name;
    std::u16string scripted;
    bool scriptNull;
    std::string expected;
};

// Keeps the test names that CTest lists short.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class JniHostReturnedText : public JniHostTest, public testing::WithParamInterface<TextCase> {};

TEST_P(JniHostReturnedText, ComesBackAsUtf8) {
    const TextCase& c = GetParam();
    host::JniHost host(testVm(), kRecording);
    // The three getters read different fields, so all of them are given the same text.
    for (const char* field : {"version", "packageName", "onlineValue"})
        scriptRecordingText(field, c.scriptNull ? nullptr : &c.scripted);

    // A null string is the host not knowing: the version then reads as the documented default.
    EXPECT_EQ(host.getVersion(), c.scriptNull ? std::string("1.0") : c.expected);
    EXPECT_EQ(host.getPackageName(), c.expected);
    EXPECT_EQ(host.getOnlineConfig("OnLine_Activity"), c.expected);
}

// The last argument turns each name into the end of the test's name, so names must be unique and
// limited to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Jni, JniHostReturnedText,
    testing::Values(TextCase{"Ascii", u"2.3.4", false, "2.3.4"},
                    TextCase{"Chinese", u"牙齿", false, "牙齿"},
                    TextCase{"Empty", u"", false, ""},
                    TextCase{"OutsideBasicPlane", u"\U0001F9B7!", false, "\U0001F9B7!"},
                    TextCase{"EmbeddedNul", u"a\0b"s, false, "a\0b"s},
                    TextCase{"Null", u"", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JniHostTest, InstalledAnswerIsJavas) {
    host::JniHost host(testVm(), kRecording);
    // True is the telling answer here, since false is also what a failed call gives.
    scriptRecordingInstalled(true);
    EXPECT_TRUE(host.isAppInstalled("org.example.other"));
    scriptRecordingInstalled(false);
    EXPECT_FALSE(host.isAppInstalled("org.example.other"));
}

// Runs every call on a host that cannot serve them and checks the documented defaults and
// log lines; the working call after each failure shows that no exception was left pending.
void expectDefaultsAndLogLines(const char* className) {
    host::JniHost broken(testVm(), className);
    host::JniHost working(testVm(), kRecording);
    LogLines log;
    // Taking the calls empties the list, so each use expects exactly the one call it has just
    // made.
    const auto afterwardsWorks = [&] {
        working.setBannerPosition(9);
        return takeCalls(kRecording) == std::vector<std::string>{"setAdViewPos(9)"};
    };

    // vibrate() is left out of this sequence because the partial class does have a working
    // shake(); the callers test it themselves.
    EXPECT_EQ(broken.getVersion(), "1.0");
    EXPECT_TRUE(afterwardsWorks());
    broken.showBanner(true);
    EXPECT_TRUE(afterwardsWorks());
    broken.setBannerPosition(1);
    EXPECT_TRUE(afterwardsWorks());
    broken.showInterstitial();
    EXPECT_TRUE(afterwardsWorks());
    broken.trackEvent("TrackEvent_Panda", "", 0);
    EXPECT_TRUE(afterwardsWorks());
    broken.saveImageToGallery("/tmp/shot.png");
    EXPECT_TRUE(afterwardsWorks());
    EXPECT_FALSE(broken.isAppInstalled("org.example.other"));
    EXPECT_TRUE(afterwardsWorks());
    EXPECT_EQ(broken.getPackageName(), "");
    EXPECT_TRUE(afterwardsWorks());
    EXPECT_EQ(broken.getOnlineConfig("OnLine_Video"), "");
    EXPECT_TRUE(afterwardsWorks());

    // The two "Ad error" lines come from showBanner() and setBannerPosition(), which share one
    // text. The order follows the calls above.
    std::vector<std::string> expected = {"getVersion error", "Ad error", "Ad error"};
    if (std::string(className) == kThrowing)
        expected.push_back("show intAd");  // found, so announced, then it throws
    expected.insert(expected.end(), {"intAd error", "Tracking error", "saveImageToGallery error",
                                     "isInstallApp error", "getGamePackageName error",
                                     "getOnLineConfig error: OnLine_Video"});
    EXPECT_EQ(log.lines, expected);
}

TEST_F(JniHostTest, MissingOrMistypedMethodsGiveDefaults) {
    expectDefaultsAndLogLines(kPartial);
    // The lookalikes with other signatures or without static were never run.
    EXPECT_EQ(takeCalls(kPartial), std::vector<std::string>{});

    host::JniHost partial(testVm(), kPartial);
    // One good method works although its neighbours are missing, so a lookup that fails must not
    // disable the whole class.
    partial.vibrate();
    EXPECT_EQ(takeCalls(kPartial), std::vector<std::string>{"shake()"});
}

TEST_F(JniHostTest, ThrowingMethodsGiveDefaults) {
    expectDefaultsAndLogLines(kThrowing);

    LogLines log;
    host::JniHost(testVm(), kThrowing).vibrate();
    EXPECT_EQ(log.lines, std::vector<std::string>{"shake error"});
}

TEST_F(JniHostTest, MissingClassGivesDefaults) {
    host::JniHost host(testVm(), "dentist/testhost/NoSuchActivity");
    // Starts after the host is built, so only lines logged by the calls themselves are compared.
    LogLines log;
    EXPECT_EQ(host.getVersion(), "1.0");
    EXPECT_FALSE(host.isAppInstalled("x"));
    host.showBanner(true);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"getVersion error", "isInstallApp error", "Ad error"}));
}

TEST_F(JniHostTest, WorksFromAThreadJavaDoesNotKnow) {
    host::JniHost host(testVm(), kRecording);
    scriptRecordingText("onlineValue", nullptr);
    const std::u16string value = u"牙齿";
    scriptRecordingText("onlineValue", &value);
    std::string answer;
    // A new std::thread is unknown to the JVM, so the host has to attach it for the call. join()
    // makes sure the answer is written before it is read.
    std::thread([&] { answer = host.getOnlineConfig("OnLine_Activity"); }).join();
    EXPECT_EQ(answer, "牙齿");
    EXPECT_EQ(takeCalls(kRecording), std::vector<std::string>{"getOnLineConfig(OnLine_Activity)"});
}

}  // namespace
