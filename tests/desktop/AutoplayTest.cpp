#include "engine/director/Director.h"
#include "engine/platform/KeyValueStore.h"
#include "game/app/GameManager.h"
#include "game/data/TRTeethData.h"
#include "game/play/Autoplay.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Runs the bot against the headless game, one frame per advance, for at most `seconds`.
std::vector<std::string> play(gametest::HeadlessGame& game, Autoplay& bot, double seconds = 3600) {
    std::vector<std::string> lines;
    bot.setEcho([&lines](const std::string& line) { lines.push_back(line); });
    for (int frame = 0; frame < seconds * 60 && bot.advance(); ++frame)
        game.frames(1);
    return lines;
}

// The whole road with the recording host: no gift is offered, so the koala stays locked.
TEST(Autoplay, PlaysTheRoadToTheTreatmentAndLeavesThroughTheExitDialog) {
    gametest::HeadlessGame game;
    Autoplay bot(Autoplay::standardSteps());
    const std::vector<std::string> lines = play(game, bot);
    std::string last;
    for (std::size_t i = lines.size() > 8 ? lines.size() - 8 : 0; i < lines.size(); ++i)
        last += "\n" + lines[i];
    ASSERT_FALSE(bot.failed()) << bot.failure() << last;
    EXPECT_TRUE(bot.finished());
    // One line per step, plus the lines of the actions inside a step (indented, no "NN/MM").
    const std::string ofAll = "/" + std::to_string(bot.stepCount()) + " ";
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&ofAll](const std::string& line) { return line.find(ofAll) != std::string::npos; }),
              static_cast<long>(bot.stepCount()));
    auto said = [&lines](const std::string& text) {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(said("activity-gift: no gift offered"));
    EXPECT_TRUE(said("music-back: MusicOption 1"));
    EXPECT_TRUE(said("selection: 1:current 2:locked 3:locked 4:locked 5:locked 6:locked; gold 0"));
    EXPECT_TRUE(said("koala: gold 0 of 900; stays locked"));
    EXPECT_TRUE(said("introduction: patient 1 by Img_Stage_1"));
    // The boy is treated to the end with his free styles (no gold), which opens the girl's stage.
    EXPECT_TRUE(said("boy-treated: treated; stage stored: yes"));
    const auto boyDone = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("boy-treated:") != std::string::npos;
    });
    EXPECT_TRUE(std::none_of(lines.begin(), boyDone,
                             [](const std::string& line) { return line.find("bought") != std::string::npos; }));
    EXPECT_EQ(game.key("ColumnName_Stage0"), "true");
    EXPECT_TRUE(engine::Director::getInstance()->isEnding());
    EXPECT_EQ(game.key("Kaola"), "0");
    EXPECT_EQ(game.key("MusicOption"), "1");
}

TEST(Autoplay, BuysTheKoalaWhenTheGoldAllows) {
    gametest::HeadlessGame game;
    game.step(1);
    engine::KeyValueStore::getInstance().setIntegerForKey("Gold", 901);
    std::vector<Autoplay::Step> steps = Autoplay::standardSteps();
    for (std::size_t at = 0; at < steps.size(); ++at)
        if (steps[at].name == "koala")
            steps.resize(at + 1);  // the road up to the purchase
    Autoplay bot(std::move(steps));
    const std::vector<std::string> lines = play(game, bot);
    ASSERT_FALSE(bot.failed()) << bot.failure();
    ASSERT_TRUE(bot.finished());
    EXPECT_NE(lines.back().find("koala: gold 901 of 900; bought for 900, gold 1"), std::string::npos) << lines.back();
    EXPECT_EQ(game.key("Kaola"), "1");
    EXPECT_EQ(game.key("Gold"), "1");
}

// A step whose widget never shows says which and why, and nothing after it runs.
TEST(Autoplay, AMissingWidgetStopsTheBotWithTheReason) {
    gametest::HeadlessGame game;
    bool laterRan = false;
    std::vector<Autoplay::Step> steps;
    steps.push_back({"wait", {Autoplay::wait(0.5)}});
    steps.push_back({"ghost", {Autoplay::tap("Button_Ghost", 0.5)}});
    steps.push_back({"later", {Autoplay::check([&laterRan](Autoplay&, std::string&) { return laterRan = true; })}});
    Autoplay bot(std::move(steps));
    const std::vector<std::string> lines = play(game, bot, 5);
    EXPECT_TRUE(bot.failed());
    EXPECT_FALSE(laterRan);
    EXPECT_NE(bot.failure().find("step 2 ghost: cannot tap Button_Ghost"), std::string::npos) << bot.failure();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("autoplay 01/3 wait"), std::string::npos);
}

}  // namespace

namespace {

// The end of one treatment as the bot plays it, on visits until the rate-us offer has come once.
TEST(Autoplay, PlaysTheResultScreenAndClosesTheRateUsOfferWhenItComes) {
    gametest::GameOptions options;
    options.online = {{"OnLine_RateUs", "true"}, {"OnLine_Sign", "true"}};
    gametest::HeadlessGame game(options);
    game.step(1);
    bool closed = false;
    for (long seed = 1; seed <= 20 && !closed; ++seed) {
        srand48(seed);
        TRTeethData::getInstance()->setRoleResPath(0);
        GameManager::getInstance()->execute(ExecuteType_Teeth, nullptr);
        game.step(0.5);
        std::vector<Autoplay::Step> steps;
        addResultAutoplaySteps(steps, 0);
        Autoplay bot(std::move(steps));
        const std::vector<std::string> lines = play(game, bot, 60);
        ASSERT_FALSE(bot.failed()) << bot.failure();
        ASSERT_TRUE(bot.finished());
        for (const std::string& line : lines)
            closed |= line.find("rate-us offered and closed") != std::string::npos;
        EXPECT_EQ(game.screen(), "UISelRole");
        EXPECT_FALSE(game.dialogUp("UIRateUs"));
        EXPECT_EQ(game.key("PingLun"), "absent");  // closed, not followed
    }
    EXPECT_TRUE(closed);
}

}  // namespace
