#pragma once

// Reaching a patient's treatment in one layout variant with the lamp lit, for the tests that
// play a treatment through.

#include "game/app/GameManager.h"
#include "game/data/TRTeethData.h"
#include "game/treatment/UITeeth.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <gtest/gtest.h>

namespace treatmenttest {

inline UITeeth* treatmentScene() {
    return dynamic_cast<UITeeth*>(GameManager::getInstance()->getCurrentScreen());
}

// Opens patient `role`'s treatment until the scene picks `variant` (it picks one at random, so
// at most `visits` tries), lights the lamp for `lampSeconds` and enables the bar as the first
// pick-up under the hint hand does. A fatal test failure when any step cannot be done.
inline void openLitVariant(gametest::HeadlessGame& game, int role, int variant, int visits, double lampSeconds) {
    for (int visit = 0; visit < visits; ++visit) {
        TRTeethData::getInstance()->setRoleResPath(role);
        GameManager::getInstance()->execute(ExecuteType_Teeth, nullptr);
        game.step(0.1);
        ASSERT_NE(treatmentScene(), nullptr);
        if (treatmentScene()->getVariant() == variant)
            break;
    }
    ASSERT_EQ(treatmentScene()->getVariant(), variant);
    ASSERT_TRUE(game.tap("Img_Light"));
    game.step(lampSeconds);
    treatmentScene()->setRightTouchEnabel(true);
}

}  // namespace treatmenttest
