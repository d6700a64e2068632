#include "content/check/Checker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

const std::string kNames = DENTIST_CONTENT_DIR "/names";

// The screens that exist so far; each must find everything it loads in the built Resources.
class ScreenContent : public testing::TestWithParam<std::string> {};

TEST_P(ScreenContent, NothingMissing) {
    EXPECT_EQ(contentcheck::checkScreen(kNames + "/" + GetParam() + ".txt", DENTIST_RESOURCES_DIR),
              std::vector<std::string>{});
}

// Every names file is a screen to check: a new screen is checked as soon as its list exists.
INSTANTIATE_TEST_SUITE_P(Content, ScreenContent, testing::ValuesIn(contentcheck::listScreens(kNames)),
                         [](const auto& info) { return info.param; });

TEST(ContentCheck, EveryScreenOfTheListIsChecked) {
    const std::vector<std::string> screens = contentcheck::listScreens(kNames);
    for (const char* screen : {"App", "UILogo", "UIHead", "UIExit", "SelectRole", "UISign", "UIActivity", "UIRateUs",
                               "UIVideo", "UIReward", "UITeeth"})
        EXPECT_NE(std::find(screens.begin(), screens.end(), screen), screens.end()) << screen;
}

TEST(ContentCheck, ReportsEachKindOfMissingName) {
    const std::string fixture = DENTIST_TEST_DATA_DIR "/fixture";
    const std::vector<std::string> missing =
        contentcheck::checkScreen(fixture + "/names/Broken.txt", fixture + "/Resources");
    EXPECT_THAT(missing, ElementsAre(HasSubstr("node Button_Gone"),
                                     // a prefix lookup would find Img_Teeth_10 first
                                     HasSubstr("node Img_Teeth_1 in Broken.csb is shadowed by Img_Teeth_10"),
                                     HasSubstr("frame tiny_gone.png"), HasSubstr("file Sound/gone.wav"),
                                     HasSubstr("text key @Text_Gone")));
}

TEST(ContentCheck, MissingLayoutIsReportedOnceNotPerNode) {
    const std::string fixture = DENTIST_TEST_DATA_DIR "/fixture";
    const std::vector<std::string> missing = contentcheck::checkScreen(fixture + "/names/Broken.txt", fixture);
    EXPECT_THAT(missing, testing::Contains(HasSubstr("layout Broken.csb is missing")));
    EXPECT_THAT(missing, testing::Not(testing::Contains(HasSubstr("node Button_Play"))));
}

}  // namespace
