#pragma once
// Helpers the bot's steps share across their files (one file per area of the game: menus,
// selection, treatment, the mini-game pack and each game).

#include "game/play/Autoplay.h"

#include "engine/director/Director.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"
#include "game/app/GameManager.h"
#include "game/data/TRUserData.h"
#include "game/play/GameProbe.h"
#include "game/screens/UISelRole.h"
#include "game/treatment/UITeeth.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace autoplay {

using Progress = Autoplay::Progress;
using Action = Autoplay::Action;

inline constexpr double kTimeSlack = 1e-6;
inline constexpr int kStages = UISelRole::kStages;
inline constexpr int kKaolaStage = 6;

inline double gameTime() { return engine::Director::getInstance()->getGameTime(); }

inline engine::KeyValueStore& store() { return engine::KeyValueStore::getInstance(); }
inline int gold() { return TRUserData::getPlayerGoldValue("Gold", 0); }
inline bool kaolaBought() { return store().getIntegerForKey("Kaola", 0) == 1; }
inline bool treated(int stage) { return TRUserData::getGameStageStutas("ColumnName_Stage%d", stage - 1, false); }

// The treatment scene when it is the screen up, else nullptr.
inline UITeeth* treatmentScene() { return dynamic_cast<UITeeth*>(GameManager::getInstance()->getCurrentScreen()); }

// ASCII lower case: patient names as they go into step and picture names.
inline std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

inline bool reachable(const std::string& name) { return GameProbe::findTapTarget(name) != nullptr; }

// The stage the selection highlights: the first one not treated yet (0 when all are).
inline int currentStage() {
    for (int stage = 1; stage <= kStages; ++stage)
        if (!treated(stage))
            return stage;
    return 0;
}

inline std::string stageStates() {
    std::string text;
    const int current = currentStage();
    for (int stage = 1; stage <= kStages; ++stage) {
        text += (stage > 1 ? " " : "") + std::to_string(stage) + ":";
        text += treated(stage) ? "treated" : stage == current ? "current" : "locked";
    }
    return text;
}

// A node of that name below `node`, depth first.
inline engine::Node* below(engine::Node* node, const std::string& name) {
    for (engine::Node* child : node->getChildren()) {
        if (child->getName() == name)
            return child;
        if (engine::Node* found = below(child, name))
            return found;
    }
    return nullptr;
}

// The sticker buttons of the open picker whose lock cover shows.
inline std::vector<engine::Node*> lockedStickerButtons() {
    std::vector<engine::Node*> locked;
    for (engine::Node* item : GameProbe::findAll("Button_Item")) {
        engine::Node* lock = below(item, "Panel_Lock");
        if (lock && lock->isVisible())
            locked.push_back(item);
    }
    return locked;
}

inline std::string lockedStickers() { return std::to_string(lockedStickerButtons().size()) + " stickers locked"; }

// Taps one locked sticker of the open picker.
inline Action tapLockedSticker() {
    return [](Autoplay&, std::string& why) {
        const std::vector<engine::Node*> locked = lockedStickerButtons();
        if (locked.empty()) {
            why = "no locked sticker to unlock";
            return Progress::Failed;
        }
        GameProbe::tapAt(GameProbe::centreOf(locked.back()));
        return Progress::Done;
    };
}

// Runs the actions of `inner` one after another when `condition` holds at the first poll,
// otherwise says `otherwise` and is done.
inline Action when(std::function<bool()> condition, std::vector<Action> inner, std::string otherwise) {
    auto state = std::make_shared<int>(-1);  // -1 undecided, else the running inner action
    return [condition = std::move(condition), inner = std::move(inner), otherwise = std::move(otherwise),
            state](Autoplay& bot, std::string& why) mutable {
        if (*state < 0) {
            if (!condition()) {
                bot.say(otherwise);
                return Progress::Done;
            }
            *state = 0;
        }
        while (*state < static_cast<int>(inner.size())) {
            const Progress progress = inner[*state](bot, why);
            if (progress != Progress::Done)
                return progress;
            ++*state;
        }
        return Progress::Done;
    };
}

inline Action remark(std::function<std::string()> text) {
    return Autoplay::check([text = std::move(text)](Autoplay& bot, std::string&) {
        bot.say(text());
        return true;
    });
}

// Back to the menu: "Button_Home" when the screen has one to tap, else the back key, once a
// second, until the menu is up.
inline Action goHome(double timeout) {
    auto presses = std::make_shared<int>(0);
    auto tapped = std::make_shared<bool>(false);
    return [timeout, presses, tapped](Autoplay& bot, std::string& why) {
        if (GameProbe::currentScreen() == "UIHead") {
            bot.say(*tapped ? "home by Button_Home" : "home by " + std::to_string(*presses) + " back press(es)");
            return Progress::Done;
        }
        if (bot.actionSeconds() > timeout) {
            why = "the menu did not come back; the screen is " + GameProbe::currentScreen();
            return Progress::Failed;
        }
        if (!*tapped && *presses == 0 && GameProbe::tap("Button_Home")) {
            *tapped = true;
        } else if (!*tapped && bot.actionSeconds() + kTimeSlack >= *presses) {
            GameProbe::pressBack();
            ++*presses;
        }
        return Progress::Pending;
    };
}


}  // namespace autoplay
