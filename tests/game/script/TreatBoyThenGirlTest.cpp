// The boy's script and then the girl's, played as one: both patients treated to the end blind
// to their variants, with seeds until each of the girl's four variants has come up.
#include "game/app/GameManager.h"
#include "game/data/TRTeethData.h"
#include "game/play/ScriptRunner.h"
#include "game/treatment/UITeeth.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string readScript(const char* name) {
    std::ifstream in(std::string(DENTIST_TEST_DATA_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(TreatBoyThenGirl, TheScriptsTreatBothToTheEndWhateverTheirVariants) {
    // One script means one game, so the girl is treated with the boy's progress in place. The
    // first file has to end in a newline, or its last command would merge with the girl's first.
    const std::string script = readScript("treat-the-boy.txt") + readScript("treat-the-girl.txt");
    std::set<int> girlVariants;
    // Stops early once four different variants are seen.
    for (long seed = 1; seed <= 30 && girlVariants.size() < 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        gametest::GameOptions options;
        options.seed = seed;
        options.draw = false;
        gametest::HeadlessGame game(options);
        ScriptRunner runner;
        std::string error;
        ASSERT_TRUE(runner.load(script, &error)) << error;
        // Stays -1 if the girl's scene is never seen, which would then spoil the final comparison.
        int variant = -1;
        // Allows 54000 frames, 15 minutes of game time.
        for (int frame = 0; frame < 60 * 900 && runner.advance(); ++frame) {
            game.frames(1);
            auto* scene = dynamic_cast<UITeeth*>(GameManager::getInstance()->getCurrentScreen());
            // Read after every frame because the scene is gone when the script ends; role index 1
            // is the girl, so the boy's variant is not taken.
            if (scene && TRTeethData::getInstance()->getRoleResIndex() == 1)
                variant = scene->getVariant();
        }
        ASSERT_FALSE(runner.failed()) << runner.failure();
        ASSERT_TRUE(runner.finished());
        EXPECT_EQ(game.key("ColumnName_Stage0"), "true");
        EXPECT_EQ(game.key("ColumnName_Stage1"), "true");
        girlVariants.insert(variant);
    }
    EXPECT_EQ(girlVariants, (std::set<int>{0, 1, 2, 3}));
}

}  // namespace
