// The bot in the mini-game pack: the selector from the main menu (closed by its button), each
// game that has a play won and lost from the menu, the selector from the patient selection
// (closed by the back key), and the slot picker spun from a treatment's inquiry dialog.
#include "game/play/AutoplayMiniGames.h"

#include "game/minigames/miniBaseGame.h"
#include "game/minigames/miniGameOverScene.h"
#include "game/minigames/miniGameSelSlot.h"
#include "game/minigames/miniGameShared.h"
#include "game/minigames/miniGameTable.h"
#include "game/play/AutoplaySteps.h"

#include <memory>

using namespace autoplay;
using Step = Autoplay::Step;

namespace {

constexpr double kGameTimeout = 75;  // a 60 s game, its count-in and some slack

miniGameShared* pack() { return miniGameShared::getInstance(); }
bool packOpen() { return pack()->isOpen(); }
std::string front() { return pack()->getFrontPartName(); }

MiniGameAutoplay playOf(int index) {
    using Play = MiniGameAutoplay (*)();
    static const Play kPlays[kMiniGameCount] = {jewelsAutoplay, hamsterAutoplay, flyBirdAutoplay, airJumpAutoplay,
                                                findDiffAutoplay, fishingAutoplay, krakoutAutoplay, dartAutoplay};
    return kPlays[index]();
}

Action expectFront(const std::string& part, double timeout = 3) {
    return Autoplay::waitUntil([part] { return front() == part; }, "showing " + part, timeout);
}

Action packClosed(double timeout = 3) {
    return Autoplay::waitUntil([] { return !packOpen(); }, "closing the pack", timeout);
}

// Taps a button of the pack's front part once it can be reached.
Action tapPack(const std::string& name, double timeout = 5) { return Autoplay::tap(name, timeout); }

// Taps the game-over screen's OK until the pack has closed: an interstitial the host puts up
// over the panel takes the first tap.
Action okUntilClosed(double timeout = 5) {
    auto taps = std::make_shared<int>(0);
    return [taps, timeout](Autoplay& bot, std::string& why) {
        if (!packOpen()) {
            if (*taps > 1)
                bot.say("OK tapped " + std::to_string(*taps) + " times");
            return Progress::Done;
        }
        if (bot.actionSeconds() > timeout) {
            why = "OK did not close the pack";
            return Progress::Failed;
        }
        if (bot.actionSeconds() + kTimeSlack >= 0.5 * *taps && GameProbe::tap("mini_btn_ok"))
            ++*taps;
        return Progress::Pending;
    };
}

miniGameOverScene* gameOverScreen() { return dynamic_cast<miniGameOverScene*>(pack()->getFrontPart()); }

// Runs `inner` unless the game has already ended (a loss can end before its play is done).
Action whilePlaying(Action inner) {
    return [inner = std::move(inner)](Autoplay& bot, std::string& why) {
        if (pack()->isGameOverShown())
            return Progress::Done;
        return inner(bot, why);
    };
}

// The game of `index` from the open selector: its button, the count-in (a picture of the HUD
// during "ready"), then the play; the game-over panel must say `won`. A winning round may be one
// of several tries (`tries`, shared by them): a try that loses while others are left says so,
// closes the pack and leaves the win to the next try, as a player would play again.
struct WinTries {
    bool won = false;     // a try has won: the later ones are skipped
    bool thisWon = false; // the running try's result
};

void addGameRound(std::vector<Step>& steps, int index, bool won, const std::vector<Action>& play,
                  const std::vector<std::string>& shots = {}, int attempt = 0,
                  std::shared_ptr<WinTries> tries = nullptr, bool lastTry = true) {
    const miniGameEntry& entry = getMiniGameEntry(index);
    const std::string game = entry.className;
    const std::string name = std::string(entry.folder) + (won ? "-win" : "-loss") +
                             (attempt > 0 ? "-try" + std::to_string(attempt + 1) : std::string());
    // Every step of a later try runs only while no earlier one has won.
    auto active = [tries] { return !tries || !tries->won; };
    auto push = [&steps, active](std::string stepName, std::vector<Action> actions, bool picture = true) {
        steps.push_back({std::move(stepName), std::move(actions), picture, active});
    };
    push(name + "-ready", {Autoplay::tap("Button_Mini"), expectFront("miniGameSelector"), Autoplay::wait(0.4),
                           tapPack("mini_ss_btn_" + std::to_string(index + 1)), expectFront(game, 2), Autoplay::wait(0.5),
                           remark([game] { return game + " counting in"; })});
    std::vector<Action> actions = {Autoplay::waitUntil(
        [] {
            miniBaseGame* running = pack()->getRunningGame();
            return running && running->getGameState() == MINI_GAME_STATE_PLAYING;
        },
        "playing " + game, 4)};
    for (std::size_t i = 0; i < play.size(); ++i) {
        actions.push_back(whilePlaying(play[i]));
        if (i < shots.size()) {  // a picture of this moment: the round goes on in a new step
            push(name + "-" + shots[i], std::move(actions));
            actions.clear();
        }
    }
    actions.push_back(Autoplay::waitUntil([] { return pack()->isGameOverShown(); }, "ending " + game, kGameTimeout));
    actions.push_back(Autoplay::check([won, tries, lastTry](Autoplay& bot, std::string& why) {
        miniGameOverScene* over = gameOverScreen();
        miniBaseGame* running = pack()->getRunningGame();
        const int score = running ? running->getScore() : -1;
        bot.say("score " + std::to_string(score) + (pack()->getLastResult() == 1 ? ", won" : ", lost"));
        const bool asWanted = over && over->getResult() == (won ? 1 : -1);
        if (tries) {
            tries->thisWon = asWanted;
            tries->won = asWanted;
        }
        if (!asWanted && won && tries && !lastTry && over) {
            bot.say("playing it again");
            return true;
        }
        if (!asWanted) {
            why = std::string("the game-over panel does not show a ") + (won ? "win" : "loss");
            return false;
        }
        return true;
    }));
    actions.push_back(Autoplay::wait(won ? 0.5 : 0.4));
    push(name, actions);
    if (won) {
        // A lost try closes the pack for the next one.
        steps.push_back({name + "-again", {okUntilClosed(), Autoplay::wait(0.5)}, false,
                         [tries] { return tries && !tries->thisWon && !tries->won; }});
        auto before = std::make_shared<int>(0);
        auto thisWon = [tries] { return !tries || tries->thisWon; };
        steps.push_back({name + "-prize",
                         {remark([before] {
                              *before = gold();
                              return "gold " + std::to_string(*before);
                          }),
                          Autoplay::waitUntil([] { return gameOverScreen() && gameOverScreen()->isOkEnabled(); },
                                              "enabling OK after the prize", 5),
                          Autoplay::wait(0.5)},
                         true, thisWon});
        steps.push_back({name + "-paid",
                         {okUntilClosed(), Autoplay::wait(0.3),
                          Autoplay::check([before, tries](Autoplay& bot, std::string& why) {
                              if (tries)
                                  tries->thisWon = false;  // paid: the later tries are passed over
                              bot.say("gold " + std::to_string(gold()));
                              if (gold() != *before + 1)
                                  why = "a won game paid " + std::to_string(gold() - *before) + " gold, not 1";
                              return gold() == *before + 1;
                          }),
                          Autoplay::wait(3.2)},
                         false, thisWon});
    } else {
        steps.push_back({name + "-closed", {okUntilClosed(), Autoplay::wait(0.5)}, false, active});
    }
}

std::vector<int> playedGames() {
    std::vector<int> games;
    for (int index = 0; index < kMiniGameCount; ++index)
        if (!playOf(index).win.empty())
            games.push_back(index);
    return games;
}

}  // namespace

void addMiniGameMenuAutoplaySteps(std::vector<Step>& steps) {
    steps.push_back({"pack-selector",
                     {Autoplay::tap("Button_Mini"), expectFront("miniGameSelector"), Autoplay::wait(0.5),
                      remark([] { return std::string("eight games"); })}});
    steps.push_back({"pack-closed",
                     {tapPack("mini_btn_close"), packClosed(), Autoplay::waitForScreen("UIHead", 1), Autoplay::wait(0.5),
                      remark([] { return std::string("back on the menu"); })},
                     false});
    const std::vector<int> games = playedGames();
    if (games.empty())
        steps.push_back({"pack-games", {remark([] { return std::string("no game is built yet"); })}, false});
    // A bot's win is likely, not certain: up to three tries, each with a fresh play.
    constexpr int kWinTries = 3;
    for (int index : games) {
        auto tries = std::make_shared<WinTries>();
        for (int attempt = 0; attempt < kWinTries; ++attempt) {
            const MiniGameAutoplay play = playOf(index);
            addGameRound(steps, index, true, play.win, attempt == 0 ? play.winShots : std::vector<std::string>{},
                         attempt, tries, attempt + 1 == kWinTries);
        }
        addGameRound(steps, index, false, playOf(index).loss);
    }
}

void addMiniGameSelectionAutoplaySteps(std::vector<Step>& steps) {
    steps.push_back({"pack-from-selection",
                     {Autoplay::waitForScreen("UISelRole", 6), Autoplay::wait(1.0), Autoplay::tap("Button_Mini"),
                      expectFront("miniGameSelector"), Autoplay::wait(0.5)}});
    steps.push_back({"pack-back-key",
                     {Autoplay::back(), packClosed(), Autoplay::wait(0.3),
                      Autoplay::check([](Autoplay& bot, std::string& why) {
                          // The back key that closed the pack must not also leave the screen.
                          bot.say("still on " + GameProbe::currentScreen());
                          if (GameProbe::currentScreen() != "UISelRole")
                              why = "the back key that closed the pack left the selection";
                          return GameProbe::currentScreen() == "UISelRole";
                      })},
                     false});
    // The slot picker from a treatment's inquiry dialog (its "Button_Win").
    auto picked = std::make_shared<int>(-1);
    auto openScreen = [](const std::string& name) {
        return Autoplay::check([name](Autoplay&, std::string& why) { return GameProbe::openDialog(name, &why); });
    };
    steps.push_back({"inquiry",
                     {openScreen("UITeeth:1"), Autoplay::waitForScreen("UITeeth", 5), Autoplay::wait(1.0),
                      Autoplay::tap("Img_Light"), Autoplay::wait(1.8), openScreen("UIXunWen"),
                      Autoplay::waitUntil([] { return GameProbe::isDialogUp("UIXunWen"); }, "showing the inquiry dialog", 2),
                      Autoplay::wait(1.3)}});
    steps.push_back({"slot-picker", {Autoplay::tap("Button_Win"), expectFront("miniGameSelSlot"), Autoplay::wait(0.5)}});
    steps.push_back({"slot-spinning", {tapPack("mini_btn_start"), Autoplay::wait(1.5)}});
    steps.push_back(
        {"slot-stopped",
         {Autoplay::waitUntil(
              [] {
                  auto* slot = dynamic_cast<miniGameSelSlot*>(pack()->getFrontPart());
                  return slot && slot->getSpinState() == miniGameSelSlot::kStopped;
              },
              "stopping the reel", 20),
          Autoplay::check([picked](Autoplay& bot, std::string&) {
              auto* slot = dynamic_cast<miniGameSelSlot*>(pack()->getFrontPart());
              *picked = slot ? slot->getChosenGame() : -1;
              bot.say(std::string("picked ") + getMiniGameEntry(*picked).className);
              return true;
          }),
          Autoplay::wait(0.2)}});
    steps.push_back(
        {"slot-launch",
         {Autoplay::waitUntil([] { return !packOpen() || pack()->getRunningGame(); }, "launching the picked game", 3),
          Autoplay::check([picked](Autoplay& bot, std::string&) {
              bot.say(packOpen() ? std::string("playing ") + front()
                                 : std::string(getMiniGameEntry(*picked).className) + " is not built yet: the pack closed");
              return true;
          }),
          when(packOpen,
               {Autoplay::wait(2.5), tapPack("mini_btn_close"), expectFront("miniGameOverScene", 2), Autoplay::wait(0.5),
                okUntilClosed()},
               "")},
         false});
    // Lost or quit: the dialog offers again; its close button puts it away.
    steps.push_back({"inquiry-closed",
                     {Autoplay::wait(0.5),
                      when([] { return GameProbe::isDialogUp("UIXunWen"); },
                           {Autoplay::tap("Button_Close"),
                            Autoplay::waitUntil([] { return !GameProbe::isDialogUp("UIXunWen"); }, "closing the inquiry", 3)},
                           "")},
                     false});
}

std::vector<Step> Autoplay::packSteps() {
    std::vector<Step> steps;
    // The menu's own steps (logo, gift, music), without its Start: the pack comes first.
    addMenuAutoplaySteps(steps);
    if (!steps.empty() && steps.back().name == "start")
        steps.pop_back();
    addMiniGameMenuAutoplaySteps(steps);
    steps.push_back({"start", {Autoplay::tap("Button_Start"), Autoplay::waitForScreen("UISelRole", 5)}, false});
    addMiniGameSelectionAutoplaySteps(steps);
    addLeaveAutoplaySteps(steps);
    return steps;
}

void addMiniGameAutoplaySteps(std::vector<Step>& steps) {
    steps.push_back({"pack-home", {goHome(6), Autoplay::wait(1.5)}, false});
    addMiniGameMenuAutoplaySteps(steps);
    steps.push_back({"pack-start", {Autoplay::tap("Button_Start"), Autoplay::waitForScreen("UISelRole", 5)}, false});
    addMiniGameSelectionAutoplaySteps(steps);
}
