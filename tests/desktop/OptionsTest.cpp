#include "desktop/Options.h"

#include <gtest/gtest.h>

namespace {

using desktop::Options;

TEST(DesktopOptions, ReadsFlagsAndValuesInBothForms) {
    Options options;
    std::string error;
    ASSERT_TRUE(desktop::parseOptions({"--headless", "--frames", "60", "--screenshot=shot.png", "--resources", "/r"},
                                      options, error))
        << error;
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.frames, 60);
    EXPECT_EQ(options.screenshot, "shot.png");
    EXPECT_EQ(options.resources, "/r");
    EXPECT_FALSE(options.help);
}

TEST(DesktopOptions, RejectsWhatItCannotUse) {
    const std::vector<std::vector<std::string>> bad = {
        {"--fps"}, {"--frames"}, {"--frames", "0"}, {"--frames", "-3"}, {"--frames", "12x"},
        {"--frames=99999999999999999999"}, {"--headless=yes"}, {"--screenshot="}, {"frames"},
    };
    for (const auto& arguments : bad) {
        Options options;
        std::string error;
        EXPECT_FALSE(desktop::parseOptions(arguments, options, error)) << arguments[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(DesktopOptions, HelpListsEveryOption) {
    const std::string usage = desktop::usageText("dentist");
    for (const desktop::OptionSpec& spec : desktop::optionTable())
        EXPECT_NE(usage.find(spec.name), std::string::npos) << spec.name;
}

}  // namespace
