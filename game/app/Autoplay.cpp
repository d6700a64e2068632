/*
 * Plays the game by itself through a list of named steps, each a row of actions polled until they
 * are done, pending or failed. Autoplay::advance runs the current action, moves on as long as
 * actions finish, and returns at the first pending one. What actions say gathers in one line,
 * which finishStep echoes, with a picture if a handler is set. The factories build closures that
 * look at the live game only when polled. standardSteps joins them into one run from the logo to
 * the exit dialog, passing values between steps through shared pointers.
 */
#include "game/app/Autoplay.h"

#include "engine/director/Director.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"
#include "game/app/GameProbe.h"
#include "game/data/TRUserData.h"
#include "game/screens/UISelRole.h"

#include <cstdio>
#include <memory>

namespace {

using Progress = Autoplay::Progress;
using Action = Autoplay::Action;

// Times are differences of doubles and may land a hair below the wanted second; without the slack
// such a wait would last one more poll.
constexpr double kTimeSlack = 1e-6;
constexpr int kStages = UISelRole::kStages;
constexpr int kKaolaStage = 6;

double gameTime() { return engine::Director::getInstance()->getGameTime(); }

engine::KeyValueStore& store() { return engine::KeyValueStore::getInstance(); }
int gold() { return TRUserData::getPlayerGoldValue("Gold", 0); }
bool kaolaBought() { return store().getIntegerForKey("Kaola", 0) == 1; }
// Stages count from 1 here but from 0 in the stored columns, so stage 1 asks for index 0.
bool treated(int stage) { return TRUserData::getGameStageStutas("ColumnName_Stage%d", stage - 1, false); }

bool reachable(const std::string& name) { return GameProbe::findTapTarget(name) != nullptr; }

// The stage the selection highlights: the first one not treated yet (0 when all are).
int currentStage() {
    for (int stage = 1; stage <= kStages; ++stage)
        if (!treated(stage))
            return stage;
    return 0;
}

std::string stageStates() {
    std::string text;
    const int current = currentStage();
    // With only stages 1 and 3 treated the text begins "1:treated 2:current 3:treated 4:locked".
    // When all are treated, current is 0 and matches no stage.
    for (int stage = 1; stage <= kStages; ++stage) {
        text += (stage > 1 ? " " : "") + std::to_string(stage) + ":";
        text += treated(stage) ? "treated" : stage == current ? "current" : "locked";
    }
    return text;
}

// A node of that name below `node`, depth first.
engine::Node* below(engine::Node* node, const std::string& name) {
    // The node itself is not tested, only what lies under it. A matching child wins over its own
    // descendants, and the descendants of an earlier child come before a later child.
    for (engine::Node* child : node->getChildren()) {
        if (child->getName() == name)
            return child;
        if (engine::Node* found = below(child, name))
            return found;
    }
    return nullptr;
}

// The sticker buttons of the open picker whose lock cover shows.
std::vector<engine::Node*> lockedStickerButtons() {
    std::vector<engine::Node*> locked;
    for (engine::Node* item : GameProbe::findAll("Button_Item")) {
        engine::Node* lock = below(item, "Panel_Lock");
        // Items without a cover, or with a hidden one, count as unlocked, so the count drops once
        // a cover is hidden.
        if (lock && lock->isVisible())
            locked.push_back(item);
    }
    return locked;
}

std::string lockedStickers() { return std::to_string(lockedStickerButtons().size()) + " stickers locked"; }

// Taps one locked sticker of the open picker.
Action tapLockedSticker() {
    return [](Autoplay&, std::string& why) {
        // Looked up when the action runs, because the action itself is built long before the
        // picker is open. An empty list fails at once instead of being polled again.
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
Action when(std::function<bool()> condition, std::vector<Action> inner, std::string otherwise) {
    // Held by pointer so that copies of the action share one position. It is not reset at the end,
    // so an action made here serves for one run.
    auto state = std::make_shared<int>(-1);  // -1 undecided, else the running inner action
    return [condition = std::move(condition), inner = std::move(inner), otherwise = std::move(otherwise),
            state](Autoplay& bot, std::string& why) mutable {
        // The condition is asked once only. The gift step needs this: its own tap closes the
        // dialog, and asking again would then drop the remaining inner actions.
        if (*state < 0) {
            if (!condition()) {
                bot.say(otherwise);
                return Progress::Done;
            }
            *state = 0;
        }
        // Inner actions that finish at once run in the same poll. They share one clock, since
        // advance restarts it only between outer actions: inner waits of 0.5 and 1.2 seconds end
        // together 1.2 seconds after the start, not after 1.7.
        while (*state < static_cast<int>(inner.size())) {
            const Progress progress = inner[*state](bot, why);
            if (progress != Progress::Done)
                return progress;
            ++*state;
        }
        return Progress::Done;
    };
}

// Takes a function rather than a string so that gold, stages and stickers are read when the action
// runs, not when the list is built.
Action remark(std::function<std::string()> text) {
    return Autoplay::check([text = std::move(text)](Autoplay& bot, std::string&) {
        bot.say(text());
        return true;
    });
}

// Back to the menu: "Button_Home" when the screen has one to tap, else the back key, once a
// second, until the menu is up.
Action goHome(double timeout) {
    auto presses = std::make_shared<int>(0);
    auto tapped = std::make_shared<bool>(false);
    return [timeout, presses, tapped](Autoplay& bot, std::string& why) {
        // Tested before the time-out and before any input, so a menu that is already up gets no
        // back press, which there would ask for the exit dialog.
        if (GameProbe::currentScreen() == "UIHead") {
            bot.say(*tapped ? "home by Button_Home" : "home by " + std::to_string(*presses) + " back press(es)");
            return Progress::Done;
        }
        if (bot.actionSeconds() > timeout) {
            why = "the menu did not come back; the screen is " + GameProbe::currentScreen();
            return Progress::Failed;
        }
        // The button is tried only before the first back press, and once it is tapped no back key
        // follows. Without a button, the presses fall due at 0, 1, 2 seconds and so on, because
        // press number n waits for second n.
        if (!*tapped && *presses == 0 && GameProbe::tap("Button_Home")) {
            *tapped = true;
        } else if (!*tapped && bot.actionSeconds() + kTimeSlack >= *presses) {
            GameProbe::pressBack();
            ++*presses;
        }
        return Progress::Pending;
    };
}

}  // namespace

Autoplay::Autoplay(std::vector<Step> steps) : steps_(std::move(steps)) {}

void Autoplay::setShotHandler(ShotHandler handler, std::string folder) {
    shot_ = std::move(handler);
    shotFolder_ = std::move(folder);
    // File names are appended directly, so the folder must end in a slash. An empty folder stays
    // empty, as a lone slash would point at the root.
    if (!shotFolder_.empty() && shotFolder_.back() != '/')
        shotFolder_ += '/';
}

void Autoplay::say(const std::string& text) {
    if (text.empty())
        return;
    // Several remarks in one step are joined, as in "MusicOption 1; gold 300", until finishStep
    // clears the line.
    line_ += (line_.empty() ? "" : "; ") + text;
}

void Autoplay::echo(const std::string& text) const {
    if (echo_)
        echo_(text);
}

// A negative start means that no action has begun, and the clock then reads 0.
double Autoplay::actionSeconds() const { return actionStart_ < 0 ? 0 : gameTime() - actionStart_; }

// Returns true while there is more to play, and false both after the last step and after a
// failure.
bool Autoplay::advance() {
    if (failed())
        return false;
    // The call after a picture does nothing, which leaves the finished step on the screen for one
    // more round.
    if (skipFrame_) {
        skipFrame_ = false;
        return !finished();
    }
    // A non-empty text means that something in front of the game was dealt with, so no action is
    // polled in this call. The same text in a row is said once.
    if (interruption_ && !finished()) {
        const std::string dealt = interruption_();
        if (!dealt.empty()) {
            if (dealt != lastInterruption_)
                say(dealt);
            // Only the first of a row of interruptions sets the time, so two different ones in
            // succession count as one pause.
            if (lastInterruption_.empty())
                interruptedAt_ = gameTime();
            lastInterruption_ = dealt;
            return true;
        }
        // An action begun at 10 and interrupted from 12 to 15 gets the start 13, so its clock
        // reads 2 again, as it did before the pause. Between actions there is no start to shift.
        if (!lastInterruption_.empty() && actionStart_ >= 0)
            actionStart_ += gameTime() - interruptedAt_;  // time in front of the game is no time-out
        lastInterruption_.clear();
    }
    // One call can finish several actions and even several steps; it stops at a pending action, a
    // failure, a picture or the end of the list.
    while (!finished()) {
        Step& step = steps_[next_];
        if (action_ >= step.actions.size()) {
            finishStep();
            // Leaves the loop before the next step's first action can change the screen that was
            // just pictured.
            if (skipFrame_)
                break;
            continue;
        }
        if (actionStart_ < 0)
            actionStart_ = gameTime();
        std::string why;
        const Progress progress = step.actions[action_](*this, why);
        if (progress == Progress::Pending)
            break;
        if (progress == Progress::Failed) {
            failure_ = "step " + std::to_string(next_ + 1) + " " + step.name + ": " + (why.empty() ? "failed" : why);
            echo("autoplay " + failure_);
            return false;
        }
        ++action_;
        // Marks the clock as unset, so the next action counts its time from its own first poll.
        actionStart_ = -1;
    }
    return !finished();
}

// Reports the step and moves to the next. The picture is taken before the echo because its outcome
// belongs in the text; a failed picture is noted there and does not stop the run. With 30 steps
// the third could read "autoplay 03/30 activity-gift: no gift offered
// [shots/03-activity-gift.png]".
void Autoplay::finishStep() {
    const Step& step = steps_[next_];
    char number[16];
    std::snprintf(number, sizeof number, "%02zu", next_ + 1);
    std::string text = "autoplay " + std::string(number) + "/" + std::to_string(steps_.size()) + " " + step.name;
    if (!line_.empty())
        text += ": " + line_;
    if (shot_ && step.picture) {
        const std::string file = shotFolder_ + number + "-" + step.name + ".png";
        std::string why;
        if (shot_(file, &why)) {
            text += " [" + file + "]";
            skipFrame_ = true;  // the picture shows this step, not the next one's first action
        } else {
            text += " [no picture: " + why + "]";
        }
    }
    echo(text);
    // Line, action index and clock all belong to the step just finished; a leftover would show up
    // in the next step's report or skip its actions.
    line_.clear();
    ++next_;
    action_ = 0;
    actionStart_ = -1;
}

// ---- Actions ------------------------------------------------------------------------------

Autoplay::Action Autoplay::wait(double seconds) {
    return [seconds](Autoplay& bot, std::string&) {
        return bot.actionSeconds() + kTimeSlack >= seconds ? Progress::Done : Progress::Pending;
    };
}

Autoplay::Action Autoplay::waitForScreen(const std::string& screen, double timeout) {
    return [screen, timeout](Autoplay& bot, std::string& why) {
        const std::string current = GameProbe::currentScreen();
        // Success is tested before the time-out, here as in the other waiting actions, so a screen
        // that arrives on the very last poll still counts.
        if (current == screen)
            return Progress::Done;
        if (bot.actionSeconds() > timeout) {
            why = "no " + screen + " after " + std::to_string(static_cast<int>(timeout)) + " s; the screen is " +
                  (current.empty() ? std::string("none") : current);
            return Progress::Failed;
        }
        return Progress::Pending;
    };
}

Autoplay::Action Autoplay::waitUntil(std::function<bool()> condition, const std::string& what, double timeout) {
    return [condition = std::move(condition), what, timeout](Autoplay& bot, std::string& why) {
        if (condition())
            return Progress::Done;
        if (bot.actionSeconds() > timeout) {
            why = "still not " + what + " after " + std::to_string(static_cast<int>(timeout)) + " s";
            return Progress::Failed;
        }
        return Progress::Pending;
    };
}

Autoplay::Action Autoplay::tap(const std::string& name, double timeout) {
    return [name, timeout](Autoplay& bot, std::string& why) {
        std::string reason;
        // A failed tap is repeated at each poll until the time is up, and the message then gives
        // the reason of the last try.
        if (GameProbe::tap(name, &reason))
            return Progress::Done;
        if (bot.actionSeconds() > timeout) {
            why = "cannot tap " + name + ": " + reason;
            return Progress::Failed;
        }
        return Progress::Pending;
    };
}

Autoplay::Action Autoplay::back() {
    return [](Autoplay&, std::string&) {
        GameProbe::pressBack();
        return Progress::Done;
    };
}

// The function's answer is final at the first poll, as false fails the whole run. Anything that
// needs time to come true belongs in waitUntil ahead of it.
Autoplay::Action Autoplay::check(std::function<bool(Autoplay& bot, std::string& why)> check) {
    return [check = std::move(check)](Autoplay& bot, std::string& why) {
        return check(bot, why) ? Progress::Done : Progress::Failed;
    };
}

// ---- The road -----------------------------------------------------------------------------

std::vector<Autoplay::Step> Autoplay::standardSteps() {
    // Everything below only builds the list; nothing is tapped or read until advance polls the
    // actions, so values passed from step to step live in shared pointers.
    auto giftUp = [] { return GameProbe::isDialogUp("UIActivity"); };
    // The music switch flips the stored option; the second flip puts back what was there.
    auto music = std::make_shared<int>(1);
    auto musicFlipped = [music](bool back) {
        return check([music, back](Autoplay& bot, std::string& why) {
            // The default -1 equals neither wanted value, so an option that was never stored fails
            // the check. If 1 was remembered, the first flip must give 0 and the second 1.
            const int stored = store().getIntegerForKey("MusicOption", -1);
            const int wanted = back ? *music : (*music != 0 ? 0 : 1);
            bot.say("MusicOption " + std::to_string(stored));
            if (stored != wanted)
                why = "MusicOption is " + std::to_string(stored) + ", not " + std::to_string(wanted);
            return stored == wanted;
        });
    };
    // Has to run before the first tap on the switch, since both checks compare with the value it
    // keeps.
    auto rememberMusic = check([music](Autoplay&, std::string&) {
        *music = store().getIntegerForKey("MusicOption", 1) != 0 ? 1 : 0;
        return true;
    });
    // Stage n's button, or its head when the button cannot be reached.
    auto pickStage = [](Autoplay& bot, std::string& why) {
        // Worked out again at each poll. The button is tried before the head, and the poll stays
        // pending for up to 5 seconds while neither takes a tap.
        int stage = currentStage();
        if (stage == 0 || (stage == kKaolaStage && !kaolaBought()))
            stage = 1;  // every stage treated, or the koala still locked: the first patient again
        for (const std::string& name :
             {"Img_Stage_" + std::to_string(stage), "Img_Head_" + std::to_string(stage)}) {
            if (GameProbe::tap(name)) {
                bot.say("patient " + std::to_string(stage) + " by " + name);
                return Progress::Done;
            }
        }
        if (bot.actionSeconds() > 5) {
            why = "neither Img_Stage_" + std::to_string(stage) + " nor Img_Head_" + std::to_string(stage) +
                  " can be tapped";
            return Progress::Failed;
        }
        return Progress::Pending;
    };
    auto shared = std::make_shared<int>(0);  // gold before the koala step

    std::vector<Step> steps;
    steps.push_back({"logo",
                     {waitForScreen("UILogo", 1), wait(1.5), remark([] { return std::string("the logo, 5 s"); })}});
    // A gift dialog may come up instead of a reachable start button, so either one counts as the
    // menu being ready.
    steps.push_back({"menu",
                     {waitForScreen("UIHead", 8),
                      waitUntil([giftUp] { return reachable("Button_Start") || giftUp(); },
                                "showing the start button", 5),
                      wait(0.5), remark([] { return "gold " + std::to_string(gold()); })}});
    steps.push_back({"activity-gift", {when(giftUp, {wait(1.2)}, "no gift offered")}});
    // Asks again whether the gift is up. The step before only waited and left it open, so that it
    // could be pictured before being collected.
    steps.push_back({"gift-collected",
                     {when(giftUp,
                           {tap("Button_Get"),
                            waitUntil([giftUp] { return !giftUp(); }, "closing the gift", 5), wait(2.0),
                            remark([] { return "gold " + std::to_string(gold()); })},
                           "nothing to collect")}});
    steps.push_back({"music-switch", {rememberMusic, tap("Button_Music"), musicFlipped(false)}});
    steps.push_back({"music-back", {wait(0.8), tap("Button_Music"), musicFlipped(true), wait(0.8)}});
    steps.push_back({"start", {tap("Button_Start"), waitForScreen("UISelRole", 5)}, false});
    steps.push_back({"selection", {wait(1.0), remark([] { return stageStates() + "; gold " + std::to_string(gold()); })}});
    steps.push_back(
        {"koala",
         {remark([shared] {
              *shared = gold();
              return kaolaBought() ? std::string("already bought") : "gold " + std::to_string(*shared) + " of 900";
          }),
          when([] { return !kaolaBought(); },
               {tap("Panel_Lock"), wait(0.3),
                check([shared](Autoplay& bot, std::string& why) {
                    const bool canPay = *shared >= UISelRole::kKaolaPrice;
                    // Purchase and gold must agree. At a price of 900, a start with 1000 must end
                    // bought with 100 left, and a start with 500 must end locked with 500 still
                    // there.
                    if (canPay != kaolaBought() || gold() != *shared - (canPay ? UISelRole::kKaolaPrice : 0)) {
                        why = "after the lock tap gold is " + std::to_string(gold()) + " and Kaola " +
                              (kaolaBought() ? "bought" : "locked");
                        return false;
                    }
                    bot.say(canPay ? "bought for 900, gold " + std::to_string(gold()) : std::string("stays locked"));
                    return true;
                })},
               "")}});
    // The prompts: the video button of the selection, and the dialogs the result screen will
    // offer (rate-us, sticker picker), opened here as that screen would.
    auto before = std::make_shared<int>(0);
    // Keeps the amount that goldGain compares with. The variable is shared by the video, rate-us
    // and sticker steps, so each has to run this before the action that may change the gold.
    auto keepGold = remark([before] {
        *before = gold();
        return "gold " + std::to_string(*before);
    });
    // From 300 to 450 reads "gold 450 (+150)"; a loss brings its own minus sign.
    auto goldGain = remark([before] {
        const int change = gold() - *before;
        return "gold " + std::to_string(gold()) + " (" + (change >= 0 ? "+" : "") + std::to_string(change) + ")";
    });
    auto open = [](const std::string& name) {
        return check([name](Autoplay&, std::string& why) { return GameProbe::openDialog(name, &why); });
    };
    auto closed = [](const std::string& name) {
        return waitUntil([name] { return !GameProbe::isDialogUp(name); }, "closing " + name, 3);
    };
    // A host without videos never shows the button: the bot says so and goes on.
    auto offered = std::make_shared<bool>(false);
    auto lookForVideo = [offered](Autoplay& bot, std::string&) {
        *offered = reachable("Button_Video");
        if (*offered)
            return Progress::Done;
        if (bot.actionSeconds() > 8) {
            bot.say("no video offered");
            return Progress::Done;
        }
        return Progress::Pending;
    };
    // Answers from what lookForVideo found, not from the screen, so the offer and the reward step
    // take the same branch even if the button is gone after the tap.
    auto videoOffered = [offered] { return *offered; };
    steps.push_back({"video-offer", {lookForVideo, when(videoOffered, {keepGold, tap("Button_Video")}, "")}});
    steps.push_back({"video-reward",
                     {when(videoOffered,
                           {waitUntil([before] { return gold() > *before; }, "paying the video", 12), wait(0.3),
                            goldGain},
                           "")}});
    steps.push_back({"rate-us", {wait(2.5), open("UIRateUs"), wait(0.6)}});
    steps.push_back({"rate-us-followed", {keepGold, tap("Button_RateUs"), closed("UIRateUs"), goldGain}});
    steps.push_back({"sticker-picker", {open("UISign"), wait(0.8), remark([] { return lockedStickers(); })}});
    // The locked count is said again after the tap, to be compared with the one from the picker
    // step.
    steps.push_back({"sticker-unlocked", {keepGold, tapLockedSticker(), wait(1.0), goldGain,
                                          remark([] { return lockedStickers(); })}});
    steps.push_back({"sticker-closed", {tap("Button_Close"), closed("UISign"), wait(0.3)}, false});
    steps.push_back({"introduction", {pickStage, wait(1.4)}});
    steps.push_back({"treatment", {waitForScreen("UITeeth", 6), wait(1.0)}});
    // Appends its steps at this point, so they run after the treatment screen is up and before the
    // way home.
    addTreatmentAutoplaySteps(steps);
    steps.push_back({"home", {goHome(6), wait(1.5)}, false});
    // The back key is pressed only once the menu shows its start button or a gift dialog.
    steps.push_back({"exit-dialog",
                     {waitUntil([] { return reachable("Button_Start") || GameProbe::isDialogUp("UIActivity"); },
                                "showing the menu", 5),
                      back(), waitUntil([] { return GameProbe::isDialogUp("UIExit"); }, "showing the exit dialog", 2),
                      wait(0.3)}});
    steps.push_back({"leave",
                     {tap("Button_OK"),
                      waitUntil([] { return engine::Director::getInstance()->isEnding(); }, "ending the game", 1),
                      remark([] { return std::string("the game ends"); })},
                     false});
    return steps;
}
