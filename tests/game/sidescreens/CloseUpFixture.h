#pragma once

// The real game with one of the treatment's close-ups opened straight on the running scene.

#include "engine/audio/recording/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "game/data/TRTeethData.h"
#include "game/play/GameProbe.h"
#include "tests/gamesupport/HeadlessGame.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace closeuptest {

class CloseUp : public testing::Test {
protected:
    CloseUp() {
        TRTeethData* data = TRTeethData::getInstance();
        data->setSmallIceStutas(false);
        data->setSmallXJStutas(false);
        data->setSmallKYStutas(false);
        data->clearHuliData();
        game.step(0.1);
    }

    template <typename Screen>
    Screen* open(Screen* screen) {
        engine::Director::getInstance()->getRunningScene()->addChild(screen, 100);
        game.frames(1);
        return screen;
    }

    // Taps every germ still alive in the germ hunt; how many were tapped.
    int killGerms(int most = 10) {
        int killed = 0;
        while (killed < most && game.tap("Panel_Jun")) {
            ++killed;
            game.frames(1);
        }
        return killed;
    }

    bool played(const std::string& file) const {
        for (const auto& effect : game.audio().effects)
            if (effect.file == file)
                return true;
        return false;
    }

    gametest::HeadlessGame game;
};

}  // namespace closeuptest
