/*
 * Exercises the static calls on Device: the language code taken from the locale variables, its
 * override, the opening of URLs, the vibration counter and the accelerometer flag. The language
 * table feeds one parameterised test, which builds a LocaleEnvironment before it asks for the
 * code. Device keeps its state for the whole process, so the tests lift the override again and
 * compare the counter with its earlier value.
 */
#include "engine/platform/Device.h"

#include "tests/engine/platform/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

using engine::Device;
using platform_test::LogCapture;

namespace {

// Sets the locale variables for one case and restores the previous ones afterwards.
class LocaleEnvironment {
public:
    // Unsets all four variables before applying the arguments, so the settings of the machine
    // running the tests cannot leak into a case. A null argument leaves its variable unset.
    LocaleEnvironment(const char* lcAll, const char* lang) {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // The value is copied because the pointer from getenv may not survive a later setenv
            // or unsetenv. An empty optional marks a variable that was not set, so the destructor
            // unsets it instead of giving it an empty value.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        if (lcAll)
            setenv("LC_ALL", lcAll, 1);
        if (lang)
            setenv("LANG", lang, 1);
    }
    ~LocaleEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
    }

private:
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

struct LanguageCase { const char* name; const char* lcAll; const char* lang; const char* expected; };

const LanguageCase kLanguageCases[] = {
    {"ChineseFromLcAll", "zh_CN.UTF-8", nullptr, "zh"},
    {"UpperCaseIsLowered", nullptr, "DE_de", "de"},
    {"PosixLocaleFallsBackToEnglish", "POSIX", "C", "en"},
    {"NothingSetIsEnglish", nullptr, nullptr, "en"},
};

class DeviceLanguage : public testing::TestWithParam<LanguageCase> {};

TEST_P(DeviceLanguage, ComesFromTheEnvironment) {
    const LanguageCase& c = GetParam();
    LocaleEnvironment environment(c.lcAll, c.lang);
    EXPECT_EQ(Device::deviceLanguageCode(), c.expected);
}

// The generator puts the row name into the test name, so each name must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Device, DeviceLanguage, testing::ValuesIn(kLanguageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Device, LanguageOverrideWinsUntilCleared) {
    LocaleEnvironment environment("zh_CN.UTF-8", nullptr);
    Device::setLanguageOverride("en");
    EXPECT_EQ(Device::deviceLanguageCode(), "en");
    // This lifts the override, so zh_CN.UTF-8 yields "zh" again and no later test inherits "en".
    Device::setLanguageOverride("");
    EXPECT_EQ(Device::deviceLanguageCode(), "zh");
}

TEST(Device, OpenURLRecordsEveryRequestButOnlyAcceptsWebAndStoreLinks) {
    Device::setExternalOpenEnabled(false);
    struct Case { const char* url; bool accepted; };
    const Case cases[] = {
        {"https://example.org/app", true},
        {"HTTP://example.org", true},
        {"market://details?id=app", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://example.org/a b", false},  // a space could split into a second argument
        {"https:", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // A new capture per URL makes front() this URL's own line.
        LogCapture log;
        EXPECT_EQ(Device::openURL(c.url), c.accepted);
        EXPECT_EQ(Device::getLastOpenedURL(), c.url);
        ASSERT_FALSE(log.lines().empty());
        EXPECT_EQ(log.lines().front(), std::string("openURL: ") + c.url);
    }
}

TEST(Device, VibrateIsCountedAndAccelerometerFlagIsKept) {
    // Other tests may have vibrated already, so only the difference counts.
    const int before = Device::getVibrateCount();
    Device::vibrate(0.2f);
    Device::vibrate(0.5f);
    EXPECT_EQ(Device::getVibrateCount(), before + 2);

    Device::setAccelerometerEnabled(true);
    EXPECT_TRUE(Device::isAccelerometerEnabled());
    Device::setAccelerometerEnabled(false);
    EXPECT_FALSE(Device::isAccelerometerEnabled());
}

}  // namespace
