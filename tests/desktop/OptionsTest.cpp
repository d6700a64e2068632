/*
 * Checks the desktop program's command line and its defaults taken from the environment.
 * parseOptions gets the arguments as a list, fills an Options and returns false with a message
 * when something is unusable, so the tests pair accepted lines and their resulting fields with a
 * table of refused ones. The helpers for language and data folder take the environment's values as
 * parameters, which lets the tests cover unset and empty variables without touching the real
 * environment.
 */
#include "desktop/Options.h"

#include <gtest/gtest.h>

namespace {

using desktop::Options;

// A value may follow as the next argument or after an equals sign. Only the first equals sign
// splits, so --online=Video_Seconds=1 keeps "Video_Seconds=1" whole, and "-42" after --seed is
// read as its value, not as another option.
TEST(DesktopOptions, ReadsFlagsAndValuesInBothForms) {
    Options options;
    std::string error;
    ASSERT_TRUE(desktop::parseOptions({"--headless", "--frames", "60", "--screenshot=shot.png", "--resources", "/r",
                                       "--lang", "zh", "--data-dir=/d", "--seed", "-42", "--record", "rec.txt",
                                       "--autoplay", "--screenshots", "shots", "--online", "OnLine_Activity=",
                                       "--online=Video_Seconds=1"},
                                      options, error))
        << error;
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.frames, 60);
    EXPECT_EQ(options.screenshot, "shot.png");
    EXPECT_EQ(options.resources, "/r");
    EXPECT_EQ(options.language, "zh");
    EXPECT_EQ(options.dataDir, "/d");
    EXPECT_EQ(options.seed, -42);
    EXPECT_EQ(options.record, "rec.txt");
    EXPECT_TRUE(options.autoplay);
    EXPECT_EQ(options.screenshots, "shots");
    // --online may be repeated: entries add up in the order given, and one with nothing after its
    // equals sign is kept.
    EXPECT_EQ(options.online, (std::vector<std::string>{"OnLine_Activity=", "Video_Seconds=1"}));
    // Options that were not on the line keep their defaults.
    EXPECT_FALSE(options.help);
    EXPECT_FALSE(options.demo);
    EXPECT_TRUE(options.script.empty());
}

TEST(DesktopOptions, RejectsWhatItCannotUse) {
    // Numbers must be used up to the last character and fit their range, so "12x" and the
    // twenty-digit count fail. Flags such as --headless take no value, and languages are matched
    // by exact case. Gallery parts count from zero, which makes 2/2 out of range. The update
    // server needs an http address, so a bare host or a file address is refused.
    const std::vector<std::vector<std::string>> bad = {
        {"--fps"}, {"--frames"}, {"--frames", "0"}, {"--frames", "-3"}, {"--frames", "12x"},
        {"--frames=99999999999999999999"}, {"--headless=yes"}, {"--screenshot="}, {"frames"},
        {"--lang", "fr"}, {"--lang", "EN"}, {"--lang="}, {"--seed", "abc"}, {"--seed="}, {"--seed", "1.5"},
        {"--online", "novalue"}, {"--online", "=v"}, {"--script="}, {"--data-dir="},
        // combinations without a meaning
        {"--script", "a.txt", "--autoplay"}, {"--screenshots", "shots"}, {"--demo", "--autoplay"},
        {"--demo", "--lang", "en"}, {"--script", "a.txt", "--record", "a.txt"},
        {"--monkey", "0"}, {"--monkey", "many"}, {"--monkey", "5", "--autoplay"}, {"--monkey", "5", "--script", "a.txt"},
        {"--monkey", "5", "--record", "r.txt"}, {"--demo", "--monkey", "5"},
        {"--size", "640"}, {"--size", "0x960"}, {"--size", "640x"}, {"--size", "x960"}, {"--size", "640x960x2"},
        {"--size", "99999x960"}, {"--size", "-640x960"}, {"--size", "640X960"},
        {"--gallery", "g.txt"}, {"--gallery", "g.txt", "--screenshots", "s", "--autoplay"},
        {"--gallery-part", "2/2"}, {"--gallery-part", "1"}, {"--gallery-part", "-1/2"}, {"--gallery-part", "0/0"},
        {"--update-server", "127.0.0.1:8765"}, {"--update-server", "file:///etc"},
    };
    for (const auto& arguments : bad) {
        // Fresh for each case, so neither a field nor a message left by the previous one can
        // affect the result.
        Options options;
        std::string error;
        EXPECT_FALSE(desktop::parseOptions(arguments, options, error)) << arguments[0] << " " << arguments.back();
        EXPECT_FALSE(error.empty());
    }
}

TEST(DesktopOptions, SizeGalleryAndServer) {
    desktop::Options options;
    std::string error;
    ASSERT_TRUE(desktop::parseOptions({"--size", "200x200", "--gallery", "g.txt", "--screenshots", "s", "--gallery-part",
                                       "1/3", "--update-server", "http://127.0.0.1:8765", "--verbose"},
                                      options, error))
        << error;
    EXPECT_EQ(options.width, 200);
    EXPECT_EQ(options.height, 200);
    // No --headless was passed; --gallery turns it on by itself.
    EXPECT_TRUE(options.headless);  // the gallery draws offscreen
    EXPECT_EQ(options.galleryPart, 1);
    EXPECT_EQ(options.galleryParts, 3);
    EXPECT_EQ(options.updateServer, std::optional<std::string>("http://127.0.0.1:8765"));
    EXPECT_TRUE(options.verbose);
}

// --monkey also switches headless on by itself, and it can be combined with --seed, unlike with
// --autoplay, --script, --record or --demo.
TEST(DesktopOptions, MonkeyRunsHeadlessWithItsSeed) {
    Options options;
    std::string error;
    ASSERT_TRUE(desktop::parseOptions({"--monkey", "20000", "--seed", "7"}, options, error)) << error;
    EXPECT_EQ(options.monkey, 20000);
    EXPECT_EQ(options.seed, 7);
    EXPECT_TRUE(options.headless);
}

// Walks the option table itself, so an option added there without appearing in the usage text
// fails here.
TEST(DesktopOptions, HelpListsEveryOption) {
    const std::string usage = desktop::usageText("dentist");
    for (const desktop::OptionSpec& spec : desktop::optionTable())
        EXPECT_NE(usage.find(spec.name), std::string::npos) << spec.name;
}

TEST(DesktopOptions, LanguageComesFromTheFirstSetLocaleVariable) {
    struct Case {
        // Null stands for an unset variable, which is distinct from one set to an empty string,
        // though both are skipped.
        const char *all, *messages, *lang, *expected;
    };
    // The first variable with content decides alone, and a later one is not consulted even if the
    // first names no supported language: "C" gives English although the last says zh_CN. Values
    // starting with zh give Chinese whatever the region, and the rest fall back to English.
    for (const Case& c : std::vector<Case>{
             {nullptr, nullptr, nullptr, "en"},
             {nullptr, nullptr, "zh_CN.UTF-8", "zh"},
             {nullptr, nullptr, "zh_TW", "zh"},
             {nullptr, nullptr, "de_DE.UTF-8", "en"},
             {"", "", "zh_CN.UTF-8", "zh"},               // empty ones do not count
             {"en_US.UTF-8", nullptr, "zh_CN.UTF-8", "en"},  // LC_ALL first
             {nullptr, "zh_HK", "en_GB", "zh"},
             {"C", nullptr, "zh_CN", "en"},
         })
        EXPECT_EQ(desktop::languageFromLocale(c.all, c.messages, c.lang), c.expected)
            << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " " << (c.lang ? c.lang : "-");
}

// An absolute first path wins and gets the program's folder appended; otherwise the folder is
// built under the home directory. With both empty the result is an empty string, not a path
// relative to the current directory.
TEST(DesktopOptions, DataFolderFollowsTheDesktopConvention) {
    EXPECT_EQ(desktop::defaultDataDir("/x/data", "/home/u"), "/x/data/dentist");
    EXPECT_EQ(desktop::defaultDataDir(nullptr, "/home/u"), "/home/u/.local/share/dentist");
    EXPECT_EQ(desktop::defaultDataDir("relative", "/home/u"), "/home/u/.local/share/dentist");  // ignored
    EXPECT_EQ(desktop::defaultDataDir("", ""), "");
}

}  // namespace
