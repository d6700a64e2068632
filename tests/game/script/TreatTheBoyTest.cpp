// The script beside this file treats the boy to the end without knowing his variant: it must
// pass whatever bar the scene picks, so it is played with seeds until all four have come up.
#include "game/app/GameManager.h"
#include "game/play/ScriptRunner.h"
#include "game/treatment/UITeeth.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string readScript() {
    std::ifstream in(DENTIST_TEST_DATA_DIR "/treat-the-boy.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(TreatTheBoy, TheScriptTreatsEachOfHisFourVariantsToTheEnd) {
    const std::string script = readScript();
    ASSERT_FALSE(script.empty());
    std::set<int> variants;
    for (long seed = 1; seed <= 24 && variants.size() < 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        gametest::GameOptions options;
        options.seed = seed;
        options.draw = false;
        gametest::HeadlessGame game(options);
        ScriptRunner runner;
        std::string error;
        ASSERT_TRUE(runner.load(script, &error)) << error;
        int variant = -1;
        for (int frame = 0; frame < 60 * 400 && runner.advance(); ++frame) {
            game.frames(1);
            if (auto* scene = dynamic_cast<UITeeth*>(GameManager::getInstance()->getCurrentScreen()))
                variant = scene->getVariant();
        }
        ASSERT_FALSE(runner.failed()) << runner.failure();
        ASSERT_TRUE(runner.finished());
        EXPECT_EQ(game.key("ColumnName_Stage0"), "true");
        variants.insert(variant);
    }
    EXPECT_EQ(variants, (std::set<int>{0, 1, 2, 3}));
}

}  // namespace
